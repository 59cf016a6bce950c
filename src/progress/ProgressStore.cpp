#include "progress/ProgressStore.h"

#include "progress/PendingFile.h"
#include "progress/ProgressReport.h"
#include "progress/QuestionVersion.h"
#include "questionbank/DataPaths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

#include <memory>

#include <sys/stat.h>

namespace {

// SQLite's primary result codes that decide what happens to an exam.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteFull = 13;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteNotADatabase = 26;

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

// The box of an answered question in one statement, so that two copies of
// the program writing at once lose no step: a wrong answer (third value 0)
// puts it in box 1, a right one moves it up one box, up to 5. Values: the
// question's row, the time answered, whether the answer was right.
constexpr char kMoveBoxSql[] =
    "INSERT INTO boxes (question_id, box, last_answered) VALUES (?, 1, ?) "
    "ON CONFLICT (question_id) DO UPDATE SET "
    "box = CASE WHEN ? THEN min(box + 1, 5) ELSE 1 END, "
    "last_answered = excluded.last_answered";

// The boxes of a store made before there were boxes, from its exams' answers
// at once rather than one answer at a time (a thousand exams took 0.4 s on
// the window's thread). The box statement's rule, answers taken in the order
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

int primaryCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}

QString isoUtc(const QDateTime& t)
{
    return t.toUTC().toString(Qt::ISODate);
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

int serial()
{
    static int next = 0;
    return ++next;
}

bool fileIdentity(const QString& path, dev_t* device, ino_t* inode)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *device = st.st_dev;
    *inode = st.st_ino;
    return true;
}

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

QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces);
}

// A free name beside the store for a file set aside or kept:
// STEM-TAG-YYYYMMDD-HHMMSS[-N]SUFFIX, local time.
QString datedPath(const QString& store, const QString& tag, const QString& suffix)
{
    const QFileInfo file(store);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString stem = file.absolutePath() + u'/' + file.completeBaseName() + tag + stamp;
    QString target = stem + suffix;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo::exists(target + QStringLiteral("-wal"));
         ++n)
        target = stem + u'-' + QString::number(n) + suffix;
    return target;
}

// "2 εξετάσεις και 1 απάντηση της εξάσκησης": what a list of records holds.
QString recordsInWords(const std::vector<StoreRecord>& records)
{
    int exams = 0;
    int answers = 0;
    int bookmarks = 0;
    for (const StoreRecord& r : records)
        ++(std::holds_alternative<ExamRecord>(r)       ? exams
           : std::holds_alternative<PracticeRecord>(r) ? answers
                                                       : bookmarks);
    QStringList parts;
    if (exams > 0)
        parts << (exams == 1 ? QStringLiteral("1 εξέταση")
                             : QStringLiteral("%1 εξετάσεις").arg(exams));
    if (answers > 0)
        parts << (answers == 1 ? QStringLiteral("1 απάντηση της εξάσκησης")
                               : QStringLiteral("%1 απαντήσεις της εξάσκησης").arg(answers));
    if (bookmarks > 0)
        parts << (bookmarks == 1 ? QStringLiteral("1 αλλαγή σελιδοδείκτη")
                                 : QStringLiteral("%1 αλλαγές σελιδοδεικτών").arg(bookmarks));
    const QString last = parts.takeLast();
    return parts.isEmpty() ? last
                           : parts.join(QStringLiteral(", ")) + QStringLiteral(" και ") + last;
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

ProgressStore::ProgressStore(QObject* parent) : ProgressStore(QString(), parent) {}

ProgressStore::ProgressStore(const QString& path, QObject* parent)
    : QObject(parent), m_fixedPath(path),
      m_connectionName(QStringLiteral("progress#%1").arg(serial())), m_notices(this)
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &ProgressStore::retryPending);
}

ProgressStore::~ProgressStore()
{
    finishWaiting();
    closeConnection();
}

QString ProgressStore::resolvedPath()
{
    if (m_mode == Mode::Closed)
        m_path = m_fixedPath.isEmpty() ? dataPath(kProgressStoreTail) : m_fixedPath;
    return m_path;
}

QSqlDatabase ProgressStore::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool ProgressStore::openConnection(const QString& options, const QString& uriQuery,
                                   QSqlError* error)
{
    closeConnection();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        if (!db.isValid()) {
            *error = QSqlError(QStringLiteral("λείπει το πρόγραμμα οδήγησης QSQLITE της Qt "
                                              "(πακέτο libqt6sql6-sqlite)"),
                               QString(), QSqlError::ConnectionError);
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            return false;
        }
        db.setConnectOptions(options);
        db.setDatabaseName(uriQuery.isEmpty()
                               ? m_path
                               : QUrl::fromLocalFile(m_path).toString(QUrl::FullyEncoded) + u'?' +
                                     uriQuery);
        if (db.open()) {
            if (!fileIdentity(m_path, &m_device, &m_inode))
                m_device = m_inode = 0;
            return true;
        }
        *error = db.lastError();
    }
    closeConnection();
    return false;
}

void ProgressStore::closeConnection()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = connection();
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_mode = Mode::Closed;
    m_questionRows.clear();
}

void ProgressStore::setBusyTimeout(int ms)
{
    m_busyTimeoutMs = ms;
    if (m_mode != Mode::Closed)
        QSqlQuery(connection()).exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms));
}

QString ProgressStore::cannotWriteReason(const QSqlError& error) const
{
    const QFileInfo folder(QFileInfo(m_path).absolutePath());
    switch (primaryCode(error)) {
    case kSqliteReadOnly:
    case kSqliteCantOpen:
        if (!folder.isDir())
            return QStringLiteral("ο φάκελος %1 δεν υπάρχει").arg(native(folder.filePath()));
        return QStringLiteral("ο φάκελος ή το αρχείο δεν επιτρέπει εγγραφή");
    case kSqliteFull:
        return QStringLiteral("ο δίσκος είναι γεμάτος");
    default:
        break;
    }
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return primaryCode(error) < 0 ? text : QStringLiteral("σφάλμα SQLite: %1").arg(text);
}

ProgressStore::Attempt ProgressStore::classify(const QSqlError& error)
{
    switch (primaryCode(error)) {
    case kSqliteBusy:
    case kSqliteLocked:
        return Attempt::Busy;
    case kSqliteCorrupt:
    case kSqliteNotADatabase:
        return Attempt::Damaged;
    default:
        m_failure = cannotWriteReason(error);
        return Attempt::Failed;
    }
}

namespace {

enum class MigrationEnd
{
    Done,
    Failed, // error says why; rolled back
    Newer,  // another copy has taken it past this format meanwhile
};

// Brings the store on db to kFormatVersion in one transaction.
MigrationEnd migrateOn(const QSqlDatabase& db, QSqlError* error)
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

void addReportIndexes(const QSqlDatabase& db)
{
    for (const char* statement : reportIndexSql())
        QSqlQuery(db).exec(QString::fromLatin1(statement));
}

} // namespace

ProgressStore::Attempt ProgressStore::openForWriting()
{
    if (m_mode == Mode::Writable)
        return Attempt::Done;
    // Reached from a timer while this opening migrates: one opening at a time.
    if (m_migrating)
        return Attempt::Busy;
    if (m_newerVersion)
        return Attempt::Refused;
    resolvedPath();
    m_device = 0;
    m_inode = 0;
    if (!beginsLikeSqlite())
        return Attempt::Damaged;
    QSqlError error;
    if (!openConnection(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeoutMs), {}, &error))
        return classify(error);

    QSqlQuery query(connection());
    const auto fail = [&](const QSqlError& e) {
        const Attempt attempt = classify(e);
        query.finish();
        closeConnection();
        return attempt;
    };
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return fail(query.lastError());
    const int version = query.value(0).toInt();
    query.finish();
    if (version > kFormatVersion) {
        closeConnection();
        m_newerVersion = true;
        // A caller that shows what it read says so itself; one that cannot
        // read it has nothing to show it in.
        if (openForReading() && m_newerVersionTold == NewerVersionTold::ByCaller)
            m_notices.markSaid(ProgressNotices::Kind::NewerVersion);
        else
            m_notices.report(
                ProgressNotices::Kind::NewerVersion,
                QStringLiteral(
                    "Το αρχείο προόδου %1 γράφτηκε από νεότερη έκδοση του προγράμματος. "
                    "Διαβάζεται μόνο· οι εξετάσεις αυτής της έκδοσης δεν καταγράφονται σε "
                    "αυτό.")
                    .arg(native(m_path)));
        return Attempt::Refused;
    }
    // WAL lets another copy read while this one writes and survives a killed
    // process; it is kept in the file, so this changes a new store only.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !query.next())
        return fail(query.lastError());
    if (query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        query.finish();
        closeConnection();
        m_failure = QStringLiteral("το αρχείο δεν μπορεί να γραφτεί με αρχείο καταγραφής WAL");
        return Attempt::Failed;
    }
    query.finish();
    if (!query.exec(QStringLiteral("PRAGMA foreign_keys = ON")))
        return fail(query.lastError());
    if (version < kFormatVersion) {
        const Attempt migrated = migrate(version);
        if (migrated != Attempt::Done) {
            closeConnection();
            return migrated;
        }
    }
    // The indexes the progress window reads by; they change no meaning, so a
    // store of this version that lacks them (an earlier release's) gets them
    // here, and one that cannot take them now is only read more slowly.
    addReportIndexes(connection());
    m_mode = Mode::Writable;
    queueKeptFiles();
    return Attempt::Done;
}

ProgressStore::Attempt ProgressStore::migrate(int version)
{
    QSqlError error;
    MigrationEnd end = MigrationEnd::Done;
    if (version == 0) {
        // A new store: a few tables, nothing worth a thread.
        end = migrateOn(connection(), &error);
    } else {
        // Exams to replay (a thousand take over 0.1 s): on a connection of a
        // worker's own, while this thread goes on painting its windows.
        const QString name = m_connectionName + QStringLiteral("-migration");
        const QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeoutMs);
        const QString path = m_path;
        std::unique_ptr<QThread> worker(QThread::create([&end, &error, name, options, path] {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setConnectOptions(options);
                db.setDatabaseName(path);
                if (!db.open()) {
                    error = db.lastError();
                    end = MigrationEnd::Failed;
                } else if (QSqlQuery keys(db);
                           !keys.exec(QStringLiteral("PRAGMA foreign_keys = ON"))) {
                    error = keys.lastError();
                    end = MigrationEnd::Failed;
                } else {
                    end = migrateOn(db, &error);
                    if (end == MigrationEnd::Done)
                        addReportIndexes(db);
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }));
        m_migrating = true;
        QEventLoop loop;
        connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
        worker->start();
        // Input waits; timers and painting go on. What they record meanwhile
        // waits in line (m_migrating).
        if (QCoreApplication::instance() != nullptr)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        // Also when the application quit the loop early.
        worker->wait();
        m_migrating = false;
        if (m_queuedWhileMigrating) {
            m_queuedWhileMigrating = false;
            // Written by the drain that opened the store, else by the timer.
            m_retry.start(0);
        }
    }
    switch (end) {
    case MigrationEnd::Done:
        return Attempt::Done;
    case MigrationEnd::Newer:
        // Seen as newer at the next attempt.
        return Attempt::Busy;
    case MigrationEnd::Failed:
        break;
    }
    return classify(error);
}

bool ProgressStore::openForReading()
{
    m_readProblem.clear();
    QSqlError error;
    QStringList ways = {QStringLiteral("mode=ro")};
    // A read-only folder cannot take the -shm file that a WAL store is read
    // with; without a -wal file there is nothing it could hold, and the file
    // can be read as it stands.
    if (QFileInfo(m_path + QStringLiteral("-wal")).size() == 0)
        ways << QStringLiteral("immutable=1");
    for (const QString& way : std::as_const(ways)) {
        if (!openConnection(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"), way, &error))
            continue;
        QSqlQuery query(connection());
        if (query.exec(QStringLiteral("PRAGMA user_version")) && query.next()) {
            m_mode = Mode::ReadOnly;
            return true;
        }
        error = query.lastError();
        query.finish();
        closeConnection();
    }
    m_readProblem = QStringLiteral("Το αρχείο προόδου %1 δεν μπορεί να διαβαστεί: %2.")
                        .arg(native(m_path),
                             error.databaseText().isEmpty() ? error.text() : error.databaseText());
    return false;
}

QSqlDatabase ProgressStore::database(NewerVersionTold told)
{
    // While a migration runs, its store as it was before, as a first-format one is read.
    if (m_mode != Mode::Closed || m_migrating)
        return connection();
    resolvedPath();
    if (!QFileInfo::exists(m_path)) {
        m_readProblem.clear();
        return QSqlDatabase();
    }
    m_newerVersionTold = told;
    const bool writable = openForWriting() == Attempt::Done;
    m_newerVersionTold = NewerVersionTold::ByNotices;
    if (writable) {
        // Files kept by an earlier run count in what is read.
        if (!m_pending.empty() && !m_retry.isActive())
            drain();
        if (m_mode != Mode::Closed)
            return connection();
    }
    if (m_mode == Mode::ReadOnly || openForReading())
        return connection();
    return QSqlDatabase();
}

void ProgressStore::step(WriteStep s)
{
    if (m_writeStepHook)
        m_writeStepHook(s);
}

// The statements of one write transaction, prepared once, with the errors
// of the first that fails.
class ProgressStore::WriteStatements
{
public:
    // known maps "id:hash" to the rows of versions already committed; found
    // gets those this transaction finds or adds.
    WriteStatements(const QSqlDatabase& db, const QHash<QString, qint64>& known,
                    QHash<QString, qint64>& found)
        : m_findQuestion(db), m_addQuestion(db), m_moveBox(db), m_known(known), m_found(found)
    {
        m_fine =
            prepare(m_findQuestion,
                    QStringLiteral("SELECT id FROM questions WHERE bank_id = ? AND hash = ?")) &&
            prepare(m_addQuestion,
                    QStringLiteral("INSERT INTO questions (bank_id, chapter, hash, text, "
                                   "picture, answer1, answer2, answer3, answer4, correct) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")) &&
            prepare(m_moveBox, QString::fromLatin1(kMoveBoxSql));
    }
    ~WriteStatements()
    {
        for (QSqlQuery* query : {&m_findQuestion, &m_addQuestion, &m_moveBox})
            query->finish();
    }
    WriteStatements(const WriteStatements&) = delete;
    WriteStatements& operator=(const WriteStatements&) = delete;

    bool fine() const { return m_fine; }
    const QSqlError& error() const { return m_error; }

    // The caller's own statements are finished by their destruction.
    bool prepare(QSqlQuery& query, const QString& sql) { return ok(query, query.prepare(sql)); }

    // Each statement with its values bound in column order.
    bool run(QSqlQuery& query, const QVariantList& values)
    {
        if (!m_fine)
            return false;
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values[i]);
        return ok(query, query.exec());
    }

    // The row of the question's version, added when the store has not seen it.
    qint64 versionRow(const RecordedQuestion& q)
    {
        const QString hash = questionVersionHash(q.erotisi, q.apantiseis, q.sosto);
        const QString key = QString::number(q.erotisiAA) + u':' + hash;
        qint64 row = m_known.value(key, m_found.value(key, 0));
        if (row != 0 || !m_fine)
            return row;
        if (run(m_findQuestion, {q.erotisiAA, hash}) && m_findQuestion.next()) {
            row = m_findQuestion.value(0).toLongLong();
        } else if (m_fine) {
            run(m_addQuestion, {q.erotisiAA, q.kefalaio, hash, text(q.erotisi), text(q.eikona),
                                text(q.apantiseis[0]), text(q.apantiseis[1]), text(q.apantiseis[2]),
                                text(q.apantiseis[3]), q.sosto});
            row = m_addQuestion.lastInsertId().toLongLong();
        }
        m_findQuestion.finish();
        m_found.insert(key, row);
        return row;
    }

    // An answered question's box; an unanswered one moves nothing.
    bool moveBox(qint64 questionRow, const QDateTime& when, int marked, int correct)
    {
        if (marked == 0)
            return m_fine;
        return run(m_moveBox, {questionRow, isoUtc(when), marked == correct ? 1 : 0});
    }

    // An absent field of the bank (a question of two or three answers) comes
    // as a null string, which the driver would bind as NULL: it is stored empty.
    static QVariant text(const QString& value)
    {
        return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
    }

private:
    bool ok(QSqlQuery& query, bool done)
    {
        if (!done && m_fine) {
            m_error = query.lastError();
            m_fine = false;
        }
        return done;
    }

    QSqlQuery m_findQuestion;
    QSqlQuery m_addQuestion;
    QSqlQuery m_moveBox;
    const QHash<QString, qint64>& m_known;
    QHash<QString, qint64>& m_found;
    bool m_fine = true;
    QSqlError m_error;
};

ProgressStore::Attempt
ProgressStore::writeTransaction(const std::function<void(WriteStatements&)>& rows)
{
    QSqlDatabase db = connection();
    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return classify(begin.lastError());
    step(WriteStep::Begun);

    QHash<QString, qint64> newRows;
    QSqlError error;
    {
        WriteStatements w(db, m_questionRows, newRows);
        rows(w);
        if (w.fine())
            step(WriteStep::BeforeCommit);
        error = w.error();
    }
    QSqlQuery end(db);
    if (!error.isValid() && !end.exec(QStringLiteral("COMMIT")))
        error = end.lastError();
    if (error.isValid()) {
        end.exec(QStringLiteral("ROLLBACK"));
        return classify(error);
    }
    // Question versions are remembered only once committed.
    m_questionRows.insert(newRows);
    return Attempt::Done;
}

template <typename Record> void ProgressStore::recordRows(WriteStatements& w, const Record& record)
{
    if (const auto* exam = std::get_if<ExamRecord>(&record))
        examRows(w, *exam);
    else if (const auto* answer = std::get_if<PracticeRecord>(&record))
        practiceRows(w, *answer);
    else if (const auto* bookmark = std::get_if<BookmarkRecord>(&record))
        bookmarkRows(w, *bookmark);
}

// A record whose identity the store holds already (a kept file moved in
// before) is refused, and its answers and box moves with it.
void ProgressStore::examRows(WriteStatements& w, const ExamRecord& exam)
{
    QSqlQuery addExam(connection());
    QSqlQuery addAnswer(connection());
    w.prepare(addExam, QStringLiteral("INSERT INTO exams (started, ended, exam_type, "
                                      "question_count, correct, percentage, passed, "
                                      "clock_seconds, ended_by, uuid) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                      "ON CONFLICT (uuid) DO NOTHING")) &&
        w.prepare(addAnswer, QStringLiteral("INSERT INTO answers (exam_id, position, question_id, "
                                            "marked, correct, confirmed, seconds, times_shown) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    if (!w.run(addExam, {isoUtc(exam.started), isoUtc(exam.ended), exam.examType,
                         static_cast<int>(exam.questions.size()), exam.correct, exam.percentage,
                         exam.passed ? 1 : 0, exam.clockSeconds, endName(exam.endedBy),
                         idText(exam.id)}) ||
        addExam.numRowsAffected() == 0)
        return;
    const qint64 examRow = addExam.lastInsertId().toLongLong();
    step(WriteStep::ExamWritten);
    for (size_t i = 0; w.fine() && i < exam.questions.size(); ++i) {
        if (i == exam.questions.size() / 2)
            step(WriteStep::HalfTheAnswersWritten);
        const RecordedQuestion& q = exam.questions[i];
        const qint64 questionRow = w.versionRow(q);
        w.run(addAnswer, {examRow, q.position, questionRow, q.epilogi, q.sosto,
                          q.confirmed ? 1 : 0, q.secondsShown, q.timesShown}) &&
            w.moveBox(questionRow, exam.ended, q.epilogi, q.sosto);
    }
}

void ProgressStore::practiceRows(WriteStatements& w, const PracticeRecord& answer)
{
    QSqlQuery add(connection());
    w.prepare(add, QStringLiteral("INSERT INTO practice_answers (answered, question_id, marked, "
                                  "correct, seconds, uuid) VALUES (?, ?, ?, ?, ?, ?) "
                                  "ON CONFLICT (uuid) DO NOTHING"));
    const RecordedQuestion& q = answer.question;
    const qint64 row = w.versionRow(q);
    if (w.run(add, {isoUtc(answer.answered), row, q.epilogi, q.sosto, q.secondsShown,
                    idText(answer.id)}) &&
        add.numRowsAffected() > 0)
        w.moveBox(row, answer.answered, q.epilogi, q.sosto);
}

void ProgressStore::bookmarkRows(WriteStatements& w, const BookmarkRecord& bookmark)
{
    QSqlQuery change(connection());
    if (bookmark.on)
        w.prepare(change, QStringLiteral(
                              "INSERT OR IGNORE INTO bookmarks (bank_id, added) VALUES (?, ?)")) &&
            w.run(change, {bookmark.erotisiAA, isoUtc(bookmark.when)});
    else
        w.prepare(change, QStringLiteral("DELETE FROM bookmarks WHERE bank_id = ?")) &&
            w.run(change, {bookmark.erotisiAA});
}

ProgressStore::Attempt ProgressStore::writeWaiting(const Waiting& item)
{
    if (const auto* kept = std::get_if<KeptFile>(&item)) {
        const Attempt attempt = writeTransaction([&](WriteStatements& w) {
            for (size_t i = 0; w.fine() && i < kept->records.size(); ++i)
                recordRows(w, kept->records[i]);
        });
        if (attempt == Attempt::Done) {
            step(WriteStep::PendingMovedIn);
            // Gone already when another copy moved it in at the same time.
            QFile::remove(kept->path);
        }
        return attempt;
    }
    return writeTransaction([&](WriteStatements& w) { recordRows(w, item); });
}

bool ProgressStore::setBookmark(int erotisiAA, bool on)
{
    m_pending.emplace_back(BookmarkRecord{erotisiAA, on, QDateTime::currentDateTimeUtc()});
    if (waitsItsTurn())
        return true;
    return drain() != Outcome::NotStored;
}

void ProgressStore::queueKeptFiles()
{
    if (m_keptFilesQueued)
        return;
    m_keptFilesQueued = true;
    const QFileInfo store(m_path);
    const QDir folder = store.absoluteDir();
    std::vector<Waiting> kept;
    for (const QString& name :
         folder.entryList({store.completeBaseName() + QStringLiteral("-pending-*.json")},
                          QDir::Files, QDir::Name)) {
        const QString path = folder.filePath(name);
        QFile file(path);
        // Gone: another copy has moved it in since the folder was listed.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        pendingfile::Contents contents = pendingfile::read(file.readAll());
        file.close();
        switch (contents.state) {
        case pendingfile::Contents::State::Read:
            kept.emplace_back(KeptFile{path, std::move(contents.records)});
            break;
        case pendingfile::Contents::State::Foreign:
        case pendingfile::Contents::State::Damaged:
            setKeptFileAside(path, contents.problem);
            break;
        case pendingfile::Contents::State::Newer:
            break;
        }
    }
    // Before what this run has waiting: the kept records are older.
    m_pending.insert(m_pending.begin(), std::make_move_iterator(kept.begin()),
                     std::make_move_iterator(kept.end()));
}

void ProgressStore::setKeptFileAside(const QString& path, const QString& problem)
{
    const QString target = datedPath(m_path, QStringLiteral("-damaged-"), QStringLiteral(".json"));
    // Another copy may have set it aside first.
    if (!QFile::rename(path, target))
        return;
    m_notices.report(ProgressNotices::Kind::PendingSetAside,
                     QStringLiteral("Το αρχείο %1 δεν διαβάστηκε, γιατί %2· μετακινήθηκε ως %3. "
                                    "Τίποτα από αυτό δεν καταγράφηκε στο αρχείο προόδου.")
                         .arg(native(path), problem, native(target)));
}

void ProgressStore::finishWaiting()
{
    if (m_pending.empty() || flushPending(kExitWaitMs))
        return;
    keepWaiting();
}

void ProgressStore::keepWaiting()
{
    std::vector<StoreRecord> records;
    for (const Waiting& item : m_pending) {
        // A kept file not moved in stays where it is.
        std::visit(
            [&](const auto& r) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(r)>, KeptFile>)
                    records.emplace_back(r);
            },
            item);
    }
    m_pending.clear();
    m_retry.stop();
    if (records.empty())
        return;
    // A random part: two copies ending in the same second must not write one file.
    const QString path =
        datedPath(m_path, QStringLiteral("-pending-"),
                  u'-' + QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".json"));
    const QByteArray bytes = pendingfile::write(records);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) {
        qWarning("Progress store: %s busy until the end; kept in %s", qPrintable(native(m_path)),
                 qPrintable(native(path)));
        return;
    }
    const QFileInfo folder(QFileInfo(m_path).absolutePath());
    const QString reason =
        folder.isWritable()
            ? file.errorString()
            : QStringLiteral("ο φάκελος %1 δεν επιτρέπει εγγραφή").arg(native(folder.filePath()));
    const QString text =
        QStringLiteral("Το αρχείο προόδου %1 το χρησιμοποιούσε άλλο αντίγραφο του προγράμματος ως "
                       "το τέλος, και η φύλαξη δίπλα του απέτυχε (%2). Δεν κρατήθηκαν: %3.")
            .arg(native(m_path), reason, recordsInWords(records));
    qWarning("Progress store: %s", qPrintable(text));
    m_notices.report(ProgressNotices::Kind::CannotWrite, text);
}

void ProgressStore::reportCannotWrite(const QString& what, const QString& goesOn)
{
    m_notices.report(ProgressNotices::Kind::CannotWrite,
                     QStringLiteral("%1 στο αρχείο προόδου %2: %3. %4, αλλά δεν καταγράφεται.")
                         .arg(what, native(m_path), m_failure, goesOn));
}

bool ProgressStore::beginsLikeSqlite()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // missing, or SQLite will say why it cannot be opened
    struct stat st
    {
    };
    if (::fstat(file.handle(), &st) == 0) {
        m_device = st.st_dev;
        m_inode = st.st_ino;
    }
    static const QByteArray magic("SQLite format 3", 16);
    return file.size() == 0 || file.read(magic.size()) == magic;
}

bool ProgressStore::sameFileAsOpened() const
{
    dev_t device = 0;
    ino_t inode = 0;
    return fileIdentity(m_path, &device, &inode) && device == m_device && inode == m_inode;
}

bool ProgressStore::moveAside()
{
    const QFileInfo file(m_path);
    const QString target = datedPath(m_path, QStringLiteral("-damaged-"),
                                     file.suffix().isEmpty() ? QString() : u'.' + file.suffix());
    if (!QFile::rename(m_path, target)) {
        m_failure = QStringLiteral("το αρχείο δεν είναι αναγνώσιμο και δεν μπορεί να μετακινηθεί");
        return false;
    }
    // The -wal and -shm files belong to the moved file; a new store must not find them.
    for (const QString& companion : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(m_path + companion) &&
            !QFile::rename(m_path + companion, target + companion))
            QFile::remove(m_path + companion);
    }
    m_notices.report(ProgressNotices::Kind::MovedAside,
                     QStringLiteral("Το αρχείο προόδου %1 δεν ήταν αναγνώσιμο και μετακινήθηκε ως "
                                    "%2. Ξεκίνησε νέο αρχείο προόδου.")
                         .arg(native(m_path), native(target)));
    return true;
}

ProgressStore::Attempt ProgressStore::writeFirstPending()
{
    for (int round = 0;; ++round) {
        Attempt attempt = openForWriting();
        // Read the front only now: the opening puts kept files before it.
        // Empty when what waited was kept in a file during a migration's wait.
        if (attempt == Attempt::Done && !m_pending.empty())
            attempt = writeWaiting(m_pending.front());
        if (attempt != Attempt::Damaged)
            return attempt;
        // Only the file this process found unreadable is moved: another copy
        // may have put a new store in its place already.
        const bool opened = m_device != 0 || m_inode != 0;
        const bool same = !opened || sameFileAsOpened();
        closeConnection();
        if (round > 0) {
            m_failure = QStringLiteral("το αρχείο δεν είναι αναγνώσιμο");
            return Attempt::Failed;
        }
        if (same && !moveAside())
            return Attempt::Failed;
    }
}

ProgressStore::Outcome ProgressStore::drain()
{
    while (!m_pending.empty()) {
        switch (writeFirstPending()) {
        case Attempt::Done:
            if (!m_pending.empty())
                m_pending.pop_front();
            break;
        case Attempt::Busy:
            if (m_waitingSinceMs < 0)
                m_waitingSinceMs = QDateTime::currentMSecsSinceEpoch();
            else if (QDateTime::currentMSecsSinceEpoch() - m_waitingSinceMs >= kBusyNoticeAfterMs)
                m_notices.report(
                    ProgressNotices::Kind::Busy,
                    QStringLiteral("Το αρχείο προόδου %1 χρησιμοποιείται από άλλο "
                                   "αντίγραφο του προγράμματος. %2 θα "
                                   "καταγραφεί μόλις ελευθερωθεί.")
                        .arg(native(m_path),
                             std::holds_alternative<ExamRecord>(m_pending.front())
                                 ? QStringLiteral("Η εξέταση")
                             : std::holds_alternative<PracticeRecord>(m_pending.front())
                                 ? QStringLiteral("Η απάντηση της εξάσκησης")
                             : std::holds_alternative<BookmarkRecord>(m_pending.front())
                                 ? QStringLiteral("Ο σελιδοδείκτης")
                                 : QStringLiteral("Ό,τι είχε φυλαχτεί δίπλα του")));
            m_retry.start(m_retryDelayMs);
            m_retryDelayMs = qMin(m_retryDelayMs * 2, kLongestRetryMs);
            return Outcome::Pending;
        case Attempt::Failed:
            if (const auto* kept = std::get_if<KeptFile>(&m_pending.front())) {
                // The file stays for the next opening; what this run records goes on.
                qWarning("Progress store: %s not moved in: %s", qPrintable(native(kept->path)),
                         qPrintable(m_failure));
                m_pending.pop_front();
                break;
            }
            if (std::holds_alternative<BookmarkRecord>(m_pending.front()))
                reportCannotWrite(QStringLiteral("Ο σελιδοδείκτης δεν φυλάχτηκε"),
                                  QStringLiteral("Η μελέτη γίνεται κανονικά"));
            else if (std::holds_alternative<ExamRecord>(m_pending.front()))
                m_notices.report(ProgressNotices::Kind::CannotWrite,
                                 QStringLiteral("Η εξέταση δεν καταγράφηκε στο αρχείο προόδου %1: "
                                                "%2. Οι εξετάσεις γίνονται κανονικά, αλλά δεν "
                                                "καταγράφονται.")
                                     .arg(native(m_path), m_failure));
            else
                reportCannotWrite(QStringLiteral("Η απάντηση δεν καταγράφηκε"),
                                  QStringLiteral("Η εξάσκηση γίνεται κανονικά"));
            [[fallthrough]];
        case Attempt::Refused:
        case Attempt::Damaged:
            m_pending.clear();
            m_retry.stop();
            m_waitingSinceMs = -1;
            m_retryDelayMs = kFirstRetryMs;
            return Outcome::NotStored;
        }
    }
    m_retry.stop();
    m_waitingSinceMs = -1;
    m_retryDelayMs = kFirstRetryMs;
    return Outcome::Stored;
}

ProgressStore::Outcome ProgressStore::recordPractice(const PracticeRecord& answer)
{
    m_pending.emplace_back(answer);
    if (waitsItsTurn())
        return Outcome::Pending;
    return drain();
}

ProgressStore::Outcome ProgressStore::record(const ExamRecord& exam)
{
    m_pending.emplace_back(exam);
    if (waitsItsTurn())
        return Outcome::Pending;
    return drain();
}

bool ProgressStore::waitsItsTurn()
{
    // With records waiting already, the store is busy: this one waits its turn.
    if (m_retry.isActive())
        return true;
    m_queuedWhileMigrating = m_queuedWhileMigrating || m_migrating;
    return m_migrating;
}

void ProgressStore::retryPending()
{
    if (waitsItsTurn())
        return;
    setBusyTimeout(kRetryBusyTimeoutMs);
    const Outcome outcome = drain();
    setBusyTimeout(kBusyTimeoutMs);
    if (outcome == Outcome::Stored)
        emit pendingStored();
}

bool ProgressStore::flushPending(int waitMs)
{
    if (m_pending.empty())
        return true;
    m_retry.stop();
    setBusyTimeout(waitMs);
    const bool stored = drain() == Outcome::Stored;
    setBusyTimeout(kBusyTimeoutMs);
    if (stored)
        emit pendingStored();
    return stored;
}
