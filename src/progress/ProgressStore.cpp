#include "progress/ProgressStore.h"

#include "progress/StoreFiles.h"
#include "progress/StoreSchema.h"
#include "questionbank/DataPaths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

#include <memory>

#include <sys/stat.h>
// The opening of the store: for writing or reading, migrated when it may be,
// and a damaged file moved aside.

namespace {

// SQLite's primary result codes that decide what happens to an exam.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteFull = 13;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteNotADatabase = 26;

int primaryCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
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

namespace storefiles {

QString isoUtc(const QDateTime& t)
{
    return t.toUTC().toString(Qt::ISODate);
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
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

} // namespace storefiles

using namespace storefiles;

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
    storeschema::addIndexes(connection());
    m_mode = Mode::Writable;
    queueKeptFiles();
    return Attempt::Done;
}

ProgressStore::Attempt ProgressStore::migrate(int version)
{
    QSqlError error;
    storeschema::MigrationEnd end = storeschema::MigrationEnd::Done;
    if (version == 0) {
        // A new store: a few tables, nothing worth a thread.
        end = storeschema::migrate(connection(), &error);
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
                    end = storeschema::MigrationEnd::Failed;
                } else if (QSqlQuery keys(db);
                           !keys.exec(QStringLiteral("PRAGMA foreign_keys = ON"))) {
                    error = keys.lastError();
                    end = storeschema::MigrationEnd::Failed;
                } else {
                    end = storeschema::migrate(db, &error);
                    if (end == storeschema::MigrationEnd::Done)
                        storeschema::addIndexes(db);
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
    case storeschema::MigrationEnd::Done:
        return Attempt::Done;
    case storeschema::MigrationEnd::Newer:
        // Seen as newer at the next attempt.
        return Attempt::Busy;
    case storeschema::MigrationEnd::Failed:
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
