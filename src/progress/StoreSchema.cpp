#include "progress/StoreSchema.h"

#include "progress/BoxRule.h"
#include "progress/ProgressStore.h"

#include <QSqlQuery>

#include <vector>

namespace storeschema {

namespace {

// The statements that take a store from version i to version i + 1, each
// list run in the one transaction of the migration.
const std::vector<std::vector<const char*>> kMigrations = {
    // 0 -> 1: the first format.
    {
        "CREATE TABLE questions ("
        " id INTEGER PRIMARY KEY,"
        " bank_id INTEGER NOT NULL,"
        " chapter INTEGER NOT NULL,"
        " hash TEXT NOT NULL,"
        " text TEXT NOT NULL,"
        " picture TEXT NOT NULL,"
        " answer1 TEXT NOT NULL,"
        " answer2 TEXT NOT NULL,"
        " answer3 TEXT NOT NULL,"
        " answer4 TEXT NOT NULL,"
        " correct INTEGER NOT NULL CHECK (correct BETWEEN 0 AND 4),"
        " UNIQUE (bank_id, hash))",
        "CREATE TABLE exams ("
        " id INTEGER PRIMARY KEY,"
        " started TEXT NOT NULL,"
        " ended TEXT NOT NULL,"
        " exam_type INTEGER NOT NULL CHECK (exam_type BETWEEN 1 AND 4),"
        " question_count INTEGER NOT NULL,"
        " correct INTEGER NOT NULL,"
        " percentage INTEGER NOT NULL,"
        " passed INTEGER NOT NULL CHECK (passed IN (0, 1)),"
        " clock_seconds INTEGER NOT NULL,"
        " ended_by TEXT NOT NULL CHECK (ended_by IN ('clock', 'last_confirmation', 'escape')))",
        "CREATE INDEX exams_by_start ON exams (started)",
        "CREATE TABLE answers ("
        " exam_id INTEGER NOT NULL REFERENCES exams (id),"
        " position INTEGER NOT NULL,"
        " question_id INTEGER NOT NULL REFERENCES questions (id),"
        " marked INTEGER NOT NULL CHECK (marked BETWEEN 0 AND 4),"
        " correct INTEGER NOT NULL CHECK (correct BETWEEN 0 AND 4),"
        " confirmed INTEGER NOT NULL CHECK (confirmed IN (0, 1)),"
        " seconds INTEGER NOT NULL,"
        " times_shown INTEGER NOT NULL,"
        " PRIMARY KEY (exam_id, position)) WITHOUT ROWID",
        "CREATE INDEX answers_by_question ON answers (question_id)",
    },
    // 1 -> 2: practice answers, repetition boxes, bookmarks. The boxes of the
    // exams already kept are filled after these (fillBoxesFromExams).
    {
        "CREATE TABLE practice_answers ("
        " id INTEGER PRIMARY KEY,"
        " answered TEXT NOT NULL,"
        " question_id INTEGER NOT NULL REFERENCES questions (id),"
        " marked INTEGER NOT NULL CHECK (marked BETWEEN 0 AND 4),"
        " correct INTEGER NOT NULL CHECK (correct BETWEEN 0 AND 4),"
        " seconds INTEGER NOT NULL)",
        "CREATE INDEX practice_answers_by_question ON practice_answers (question_id)",
        "CREATE TABLE boxes ("
        " question_id INTEGER PRIMARY KEY REFERENCES questions (id),"
        " box INTEGER NOT NULL CHECK (box BETWEEN 1 AND 5),"
        " last_answered TEXT NOT NULL)",
        "CREATE TABLE bookmarks ("
        " bank_id INTEGER PRIMARY KEY,"
        " added TEXT NOT NULL)",
    },
};
static_assert(ProgressStore::kFormatVersion == 3,
              "one list of statements per version up to 2; 2 -> 3 is addRecordIdentities()");

// The boxes of a store made before there were boxes, from its exams' answers
// at once rather than one answer at a time (a thousand exams took 0.4 s on
// the window's thread). The rule of BoxRule.h, answers taken in the order
// the exams ended (ties by exam id, then position), unanswered ones left out,
// comes to: with no wrong answer min(answers, 5), else min(1 + the right
// answers after the last wrong one, 5); last_answered is when the last exam
// that answered it ended. Each answer's place in that order is one integer,
// the exam's rank times 2^32 plus the position, so that neither the exams'
// times nor a sort of every answer is carried through the grouping.
constexpr char kBoxesFromExamsSql[] =
    "WITH exam_order AS MATERIALIZED ("
    " SELECT id, row_number() OVER (ORDER BY ended, id) AS r, ended FROM exams),"
    " answered AS MATERIALIZED ("
    " SELECT a.question_id AS q, o.r * 4294967296 + a.position AS k, a.marked = a.correct AS right"
    " FROM exam_order o CROSS JOIN answers a ON a.exam_id = o.id WHERE a.marked <> 0),"
    " per_question AS MATERIALIZED ("
    " SELECT q, count(*) AS n, max(CASE WHEN NOT right THEN k END) AS last_wrong, max(k) AS last"
    " FROM answered GROUP BY +q),"
    " right_after AS ("
    " SELECT x.q AS q, count(*) AS n FROM answered x JOIN per_question p ON p.q = x.q"
    " WHERE x.k > p.last_wrong GROUP BY x.q) "
    "INSERT INTO boxes (question_id, box, last_answered) "
    "SELECT p.q, CASE WHEN p.last_wrong IS NULL THEN min(p.n, 5)"
    " ELSE min(1 + coalesce(t.n, 0), 5) END,"
    " (SELECT ended FROM exam_order WHERE r = p.last / 4294967296) "
    "FROM per_question p LEFT JOIN right_after t ON t.q = p.q";
static_assert(repetition::kMaxBox == 5, "the boxes' closed form and the table's CHECK say 5");

// The indexes the figures' queries rely on.
const std::vector<const char*> kIndexes = {
    "CREATE INDEX IF NOT EXISTS answers_by_question_figures"
    " ON answers (question_id, marked, correct, seconds, times_shown)",
};

// 2 -> 3: each exam and practice answer gets the identity it was made with,
// which the store takes once only (rows of earlier versions have none).
bool addRecordIdentities(const QSqlDatabase& db, QSqlError* error)
{
    QSqlQuery query(db);
    for (const char* statement :
         {"ALTER TABLE exams ADD COLUMN uuid TEXT",
          "ALTER TABLE practice_answers ADD COLUMN uuid TEXT",
          "CREATE UNIQUE INDEX exams_by_uuid ON exams (uuid)",
          "CREATE UNIQUE INDEX practice_answers_by_uuid ON practice_answers (uuid)"}) {
        if (!query.exec(QString::fromLatin1(statement))) {
            *error = query.lastError();
            return false;
        }
    }
    return true;
}

// Fills the boxes from the answers of the exams already kept.
bool fillBoxesFromExams(const QSqlDatabase& db, QSqlError* error)
{
    QSqlQuery fill(db);
    if (fill.exec(QString::fromLatin1(kBoxesFromExamsSql)))
        return true;
    *error = fill.lastError();
    return false;
}

} // namespace

MigrationEnd migrate(const QSqlDatabase& db, QSqlError* error)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        *error = query.lastError();
        return MigrationEnd::Failed;
    }
    const auto fail = [&](const QSqlError& e) {
        *error = e;
        query.finish();
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return MigrationEnd::Failed;
    };
    // Another copy may have migrated the store since it was read.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return fail(query.lastError());
    int version = query.value(0).toInt();
    query.finish();
    if (version >= ProgressStore::kFormatVersion) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return version == ProgressStore::kFormatVersion ? MigrationEnd::Done : MigrationEnd::Newer;
    }
    for (; version < static_cast<int>(kMigrations.size()); ++version) {
        for (const char* statement : kMigrations[static_cast<size_t>(version)]) {
            if (!query.exec(QString::fromLatin1(statement)))
                return fail(query.lastError());
        }
        if (version == 1) {
            QSqlError e;
            if (!fillBoxesFromExams(db, &e))
                return fail(e);
        }
    }
    QSqlError e;
    if (version == 2 && !addRecordIdentities(db, &e))
        return fail(e);
    if (!query.exec(
            QStringLiteral("PRAGMA user_version = %1").arg(ProgressStore::kFormatVersion)) ||
        !query.exec(QStringLiteral("COMMIT")))
        return fail(query.lastError());
    return MigrationEnd::Done;
}

void addIndexes(const QSqlDatabase& db)
{
    for (const char* statement : kIndexes)
        QSqlQuery(db).exec(QString::fromLatin1(statement));
}

} // namespace storeschema
