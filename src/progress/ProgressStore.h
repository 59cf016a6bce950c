#pragma once

#include "progress/ExamRecord.h"
#include "progress/ProgressNotices.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTimer>

#include <deque>
#include <functional>
#include <sys/types.h>
#include <variant>

// The progress store beside the result sheet, spelled as the data tails are.
inline constexpr char16_t kProgressStoreTail[] = u"\\Images\\Proodos.db";

// Every finished exam and its answers, kept across runs in an SQLite file
// (Qt's QSQLITE driver, WAL mode) whose format docs/progress-format.md
// describes. Nothing is opened until the first exam is recorded or the store
// is read, so start-up does not pay for it.
//
// A store that cannot be written never stops an exam: record() reports what
// failed through notices(), once per kind and run, and returns. A store
// another copy of the program is writing is waited for briefly, then the exam
// is kept in memory and retried from a timer, so the window never freezes.
// A store SQLite cannot read is moved aside with its -wal and -shm files under
// a dated name and a new one started; a busy one is never moved. What a busy
// store has still not taken when the program ends is kept beside it in a
// file (PendingFile.h) that the next opening moves in.
//
// The one object the program talks to, in parts: the schema and migrations
// (StoreSchema.h), the writing of records (ProgressStoreWriting.cpp), the
// queue and the kept file (ProgressStoreQueue.cpp), the opening, notices and
// damaged files (ProgressStore.cpp).
class ProgressStore : public QObject
{
    Q_OBJECT

public:
    // PRAGMA user_version of the format this program writes.
    static constexpr int kFormatVersion = 3;
    // The wait for another copy's write at the first attempt: its exam takes
    // a few milliseconds, and longer would be felt in the window.
    static constexpr int kBusyTimeoutMs = 200;
    // The wait of each later attempt from the timer, short enough to go unnoticed.
    static constexpr int kRetryBusyTimeoutMs = 20;
    static constexpr int kFirstRetryMs = 250;
    static constexpr int kLongestRetryMs = 2000;
    // The user hears that the store is busy once the wait grows this long.
    static constexpr int kBusyNoticeAfterMs = 10000;
    // The last wait for exams still waiting when the store is destroyed.
    static constexpr int kExitWaitMs = 2000;

    enum class Outcome
    {
        Stored,    // in the store
        Pending,   // kept in memory until the store is free
        NotStored, // the store cannot take it; notices() has said why
    };

    // Places inside the write transaction; a test stops the process there.
    enum class WriteStep
    {
        Begun,
        ExamWritten,
        HalfTheAnswersWritten,
        BeforeCommit,
        // A kept file's records are in the store; the file is not yet removed.
        PendingMovedIn,
    };

    // The program's store: kProgressStoreTail in the current working folder,
    // resolved at first need without regard to letter case.
    explicit ProgressStore(QObject* parent = nullptr);
    // A store at a fixed path.
    explicit ProgressStore(const QString& path, QObject* parent = nullptr);
    ~ProgressStore() override;
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    // Records exam in one transaction, after any exams still waiting, and
    // moves the repetition box of each question answered in it.
    Outcome record(const ExamRecord& exam);
    // Records one practice answer and moves its question's box, in one
    // transaction, after anything still waiting; waits as an exam does.
    Outcome recordPractice(const PracticeRecord& answer);
    // Sets or clears the bookmark of the bank's question; waits for a busy
    // store as an answer does. False when the store cannot take it (notices()
    // says why, once per run).
    bool setBookmark(int bankId, bool on);

    // The last wait (kExitWaitMs) for what still waits, then keeps the rest
    // in a file beside the store; done by the destructor when not before.
    void finishWaiting();

    // Records (and kept files being moved in) waiting until the store is free.
    int pendingCount() const { return static_cast<int>(m_pending.size()); }

    // One more attempt for the waiting exams, waiting up to waitMs for the
    // store; true when none is left waiting.
    bool flushPending(int waitMs);

    // Who tells the user that the store was written by a newer version, when
    // the opening for reading finds it so.
    enum class NewerVersionTold
    {
        ByNotices,
        ByCaller, // the caller's window says so; notices() counts it as said
    };

    // The store for reading, opened at first need: writable and migrated when
    // the folder and the version allow, else read-only. Invalid when there is
    // no store to read or it cannot be read (readProblem() says why).
    QSqlDatabase database(NewerVersionTold told = NewerVersionTold::ByNotices);
    bool isReadOnly() const { return m_mode == Mode::ReadOnly; }
    QString readProblem() const { return m_readProblem; }

    // The file, once resolved.
    QString path() const { return m_path; }

    ProgressNotices& notices() { return m_notices; }

    // Called at each WriteStep of record(); for tests that kill the process there.
    void setWriteStepHook(std::function<void(WriteStep)> hook)
    {
        m_writeStepHook = std::move(hook);
    }

signals:
    // Waiting exams have reached the store.
    void pendingStored();

private:
    class WriteStatements;
    // A file of records kept when an earlier run ended, being moved in.
    struct KeptFile
    {
        QString path;
        std::vector<StoreRecord> records;
    };
    using Waiting = std::variant<ExamRecord, PracticeRecord, BookmarkRecord, KeptFile>;

    enum class Mode
    {
        Closed,
        Writable,
        ReadOnly,
    };
    enum class Attempt
    {
        Done,
        Busy,    // another connection holds the lock
        Damaged, // not a database, or a corrupt one
        Failed,  // cannot be written; m_failure says why
        Refused, // newer format: read-only, the user has been told
    };

    // The opening and the damaged file (ProgressStore.cpp; the tables and
    // migrations are StoreSchema.h).
    QString resolvedPath();
    QSqlDatabase connection() const;
    // Opens the file with the driver's options, as a URI with uriQuery when
    // one is given; on failure leaves the connection closed.
    bool openConnection(const QString& options, const QString& uriQuery, QSqlError* error);
    void closeConnection();
    Attempt classify(const QSqlError& error);
    Attempt openForWriting();
    // Brings the store from version to kFormatVersion in one transaction; a
    // store with exams on a worker thread, this one handling events but input.
    Attempt migrate(int version);
    bool openForReading();
    // The writing of records (ProgressStoreWriting.cpp).
    // One write transaction: the rows, then COMMIT, or ROLLBACK on a failure.
    Attempt writeTransaction(const std::function<void(WriteStatements&)>& rows);
    // A StoreRecord or a Waiting other than a KeptFile.
    template <typename Record> void recordRows(WriteStatements& w, const Record& record);
    void examRows(WriteStatements& w, const ExamRecord& exam);
    void practiceRows(WriteStatements& w, const PracticeRecord& answer);
    void bookmarkRows(WriteStatements& w, const BookmarkRecord& bookmark);
    Attempt writeWaiting(const Waiting& item);
    // The queue that retries a busy store, and the file kept at exit
    // (ProgressStoreQueue.cpp).
    // Puts the files kept by earlier runs first in line, once per store;
    // sets aside those that are not files of ours.
    void queueKeptFiles();
    void setKeptFileAside(const QString& path, const QString& problem);
    // Writes what still waits to a new file beside the store.
    void keepWaiting();
    // Reports a store that cannot be written, naming what was not kept.
    void reportCannotWrite(const QString& what, const QString& goesOn);
    // Writes the first waiting exam, moving a damaged store aside once.
    Attempt writeFirstPending();
    Outcome drain();
    void retryPending();
    // True when a new record is to wait in line: others wait already, or a
    // migration is running.
    bool waitsItsTurn();
    // A damaged store moved aside, and the rest of the opening (ProgressStore.cpp).
    bool moveAside();
    // A file that does not begin as every SQLite file does is not handed to
    // SQLite: it would take the -wal and -shm files beside it for its own and
    // remove them when it closes, and they are to be moved aside with it.
    bool beginsLikeSqlite();
    bool sameFileAsOpened() const;
    void setBusyTimeout(int ms);
    void step(WriteStep s);
    QString cannotWriteReason(const QSqlError& error) const;

    QString m_fixedPath;
    QString m_path;
    QString m_connectionName;
    Mode m_mode = Mode::Closed;
    bool m_newerVersion = false;
    NewerVersionTold m_newerVersionTold = NewerVersionTold::ByNotices;
    // The opened file, to tell whether the path still names it.
    dev_t m_device = 0;
    ino_t m_inode = 0;
    QString m_failure;
    QString m_readProblem;
    // (bank id, version hash) -> row of questions, for versions already committed.
    QHash<QString, qint64> m_questionRows;
    std::deque<Waiting> m_pending;
    bool m_keptFilesQueued = false;
    bool m_migrating = false;
    bool m_queuedWhileMigrating = false;
    QTimer m_retry;
    int m_retryDelayMs = kFirstRetryMs;
    int m_busyTimeoutMs = kBusyTimeoutMs;
    qint64 m_waitingSinceMs = -1;
    ProgressNotices m_notices;
    std::function<void(WriteStep)> m_writeStepHook;
};
