#include "progress/ProgressStore.h"

#include "progress/ProgressReport.h"
#include "progress/QuestionVersion.h"
#include "questionbank/DataPaths.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUrl>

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
};
static_assert(ProgressStore::kFormatVersion == 1, "one list of statements per version");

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
    if (!m_pending.empty() && !flushPending(kExitWaitMs))
        qWarning("Progress store: %d finished exams could not be recorded in %s", pendingCount(),
                 qPrintable(native(m_path)));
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

ProgressStore::Attempt ProgressStore::openForWriting()
{
    if (m_mode == Mode::Writable)
        return Attempt::Done;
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
        openForReading();
        m_notices.report(
            ProgressNotices::Kind::NewerVersion,
            QStringLiteral("Το αρχείο προόδου %1 γράφτηκε από νεότερη έκδοση του προγράμματος. "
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
        const Attempt migrated = migrate();
        if (migrated != Attempt::Done) {
            closeConnection();
            return migrated;
        }
    }
    // The indexes the progress window reads by; they change no meaning, so a
    // store of this version that lacks them (an earlier release's) gets them
    // here, and one that cannot take them now is only read more slowly.
    for (const char* statement : reportIndexSql())
        QSqlQuery(connection()).exec(QString::fromLatin1(statement));
    m_mode = Mode::Writable;
    return Attempt::Done;
}

ProgressStore::Attempt ProgressStore::migrate()
{
    QSqlDatabase db = connection();
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return classify(query.lastError());
    const auto fail = [&](const QSqlError& e) {
        const Attempt attempt = classify(e);
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return attempt;
    };
    // Another copy may have migrated the store since it was read.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return fail(query.lastError());
    int version = query.value(0).toInt();
    query.finish();
    if (version >= kFormatVersion) {
        // Another copy got there first; a newer one is seen at the next attempt.
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return version == kFormatVersion ? Attempt::Done : Attempt::Busy;
    }
    for (; version < kFormatVersion; ++version) {
        for (const char* statement : kMigrations[static_cast<size_t>(version)]) {
            if (!query.exec(QString::fromLatin1(statement)))
                return fail(query.lastError());
        }
    }
    if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(kFormatVersion)) ||
        !query.exec(QStringLiteral("COMMIT")))
        return fail(query.lastError());
    return Attempt::Done;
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

QSqlDatabase ProgressStore::database()
{
    if (m_mode != Mode::Closed)
        return connection();
    resolvedPath();
    if (!QFileInfo::exists(m_path)) {
        m_readProblem.clear();
        return QSqlDatabase();
    }
    if (openForWriting() == Attempt::Done || m_mode == Mode::ReadOnly || openForReading())
        return connection();
    return QSqlDatabase();
}

void ProgressStore::step(WriteStep s)
{
    if (m_writeStepHook)
        m_writeStepHook(s);
}

ProgressStore::Attempt ProgressStore::writeExam(const ExamRecord& exam)
{
    QSqlDatabase db = connection();
    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return classify(begin.lastError());
    step(WriteStep::Begun);

    QSqlError error;
    QSqlQuery findQuestion(db);
    QSqlQuery addQuestion(db);
    QSqlQuery addExam(db);
    QSqlQuery addAnswer(db);
    const auto ok = [&](QSqlQuery& query, bool done) {
        if (!done)
            error = query.lastError();
        return done;
    };
    // An absent field of the bank (a question of two or three answers) comes
    // as a null string, which the driver would bind as NULL: it is stored empty.
    const auto text = [](const QString& value) {
        return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
    };
    // Each statement with its values bound in column order.
    const auto run = [&](QSqlQuery& query, const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values[i]);
        return ok(query, query.exec());
    };
    bool fine =
        ok(findQuestion, findQuestion.prepare(QStringLiteral(
                             "SELECT id FROM questions WHERE bank_id = ? AND hash = ?"))) &&
        ok(addQuestion, addQuestion.prepare(QStringLiteral(
                            "INSERT INTO questions (bank_id, chapter, hash, text, picture, "
                            "answer1, answer2, answer3, answer4, correct) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))) &&
        ok(addExam, addExam.prepare(QStringLiteral(
                        "INSERT INTO exams (started, ended, exam_type, question_count, correct, "
                        "percentage, passed, clock_seconds, ended_by) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"))) &&
        ok(addAnswer, addAnswer.prepare(QStringLiteral(
                          "INSERT INTO answers (exam_id, position, question_id, marked, correct, "
                          "confirmed, seconds, times_shown) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")));

    // The row of each question's version, added when the store has not seen it.
    QHash<QString, qint64> newRows;
    std::vector<qint64> questionRows;
    questionRows.reserve(exam.questions.size());
    for (size_t i = 0; fine && i < exam.questions.size(); ++i) {
        const RecordedQuestion& q = exam.questions[i];
        const QString hash = questionVersionHash(q.erotisi, q.apantiseis, q.sosto);
        const QString key = QString::number(q.erotisiAA) + u':' + hash;
        qint64 row = m_questionRows.value(key, newRows.value(key, 0));
        if (row == 0) {
            fine = run(findQuestion, {q.erotisiAA, hash});
            if (fine && findQuestion.next()) {
                row = findQuestion.value(0).toLongLong();
            } else if (fine) {
                fine =
                    run(addQuestion, {q.erotisiAA, q.kefalaio, hash, text(q.erotisi),
                                      text(q.eikona), text(q.apantiseis[0]), text(q.apantiseis[1]),
                                      text(q.apantiseis[2]), text(q.apantiseis[3]), q.sosto});
                row = addQuestion.lastInsertId().toLongLong();
            }
            findQuestion.finish();
            newRows.insert(key, row);
        }
        questionRows.push_back(row);
    }
    qint64 examRow = 0;
    if (fine) {
        fine = run(addExam, {isoUtc(exam.started), isoUtc(exam.ended), exam.examType,
                             static_cast<int>(exam.questions.size()), exam.correct, exam.percentage,
                             exam.passed ? 1 : 0, exam.clockSeconds, endName(exam.endedBy)});
        examRow = addExam.lastInsertId().toLongLong();
    }
    if (fine)
        step(WriteStep::ExamWritten);
    for (size_t i = 0; fine && i < exam.questions.size(); ++i) {
        if (i == exam.questions.size() / 2)
            step(WriteStep::HalfTheAnswersWritten);
        const RecordedQuestion& q = exam.questions[i];
        fine = run(addAnswer, {examRow, q.position, questionRows[i], q.epilogi, q.sosto,
                               q.confirmed ? 1 : 0, q.secondsShown, q.timesShown});
    }
    if (fine)
        step(WriteStep::BeforeCommit);
    for (QSqlQuery* query : {&findQuestion, &addQuestion, &addExam, &addAnswer})
        query->finish();
    QSqlQuery end(db);
    if (fine)
        fine = ok(end, end.exec(QStringLiteral("COMMIT")));
    if (!fine) {
        end.exec(QStringLiteral("ROLLBACK"));
        return classify(error);
    }
    m_questionRows.insert(newRows);
    return Attempt::Done;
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
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString stem =
        file.absolutePath() + u'/' + file.completeBaseName() + QStringLiteral("-damaged-") + stamp;
    const QString suffix = file.suffix().isEmpty() ? QString() : u'.' + file.suffix();
    QString target = stem + suffix;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo::exists(target + QStringLiteral("-wal"));
         ++n)
        target = stem + u'-' + QString::number(n) + suffix;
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
        if (attempt == Attempt::Done)
            attempt = writeExam(m_pending.front());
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
            m_pending.pop_front();
            break;
        case Attempt::Busy:
            if (m_waitingSinceMs < 0)
                m_waitingSinceMs = QDateTime::currentMSecsSinceEpoch();
            else if (QDateTime::currentMSecsSinceEpoch() - m_waitingSinceMs >= kBusyNoticeAfterMs)
                m_notices.report(ProgressNotices::Kind::Busy,
                                 QStringLiteral("Το αρχείο προόδου %1 χρησιμοποιείται από άλλο "
                                                "αντίγραφο του προγράμματος. Η εξέταση θα "
                                                "καταγραφεί μόλις ελευθερωθεί.")
                                     .arg(native(m_path)));
            m_retry.start(m_retryDelayMs);
            m_retryDelayMs = qMin(m_retryDelayMs * 2, kLongestRetryMs);
            return Outcome::Pending;
        case Attempt::Failed:
            m_notices.report(ProgressNotices::Kind::CannotWrite,
                             QStringLiteral("Η εξέταση δεν καταγράφηκε στο αρχείο προόδου %1: %2. "
                                            "Οι εξετάσεις γίνονται κανονικά, αλλά δεν "
                                            "καταγράφονται.")
                                 .arg(native(m_path), m_failure));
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

ProgressStore::Outcome ProgressStore::record(const ExamRecord& exam)
{
    m_pending.push_back(exam);
    // With exams waiting already, the store is busy: this one waits its turn.
    if (m_retry.isActive())
        return Outcome::Pending;
    return drain();
}

void ProgressStore::retryPending()
{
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
