/*
 * Moves records into the store in the order they came, whether at once, from a timer or at exit.
 * record() and recordPractice() append to m_pending, and drain() writes from its front through
 * writeFirstPending(), which opens the store when needed. A busy store leaves the queue as it is
 * and starts m_retry, whose timeout comes back through retryPending(). At the end finishWaiting()
 * tries once more, and keepWaiting() saves the rest as JSON, which queueKeptFiles() puts back in
 * line at a later opening.
 */
#include "progress/ProgressStore.h"

#include "progress/PendingFile.h"
#include "progress/StoreFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// The queue of records a busy store has not taken yet, retried from a timer,
// and the file they are kept in when the program ends before it is free.

using namespace storefiles;

namespace {

// "2 εξετάσεις και 1 απάντηση της εξάσκησης": what a list of records holds.
QString recordsInWords(const std::vector<StoreRecord>& records)
{
    int exams = 0;
    int answers = 0;
    int bookmarks = 0;
    // The conditional yields the counter itself, so ++ raises it in place. The last branch takes
    // whatever is neither exam nor answer, so a type added to StoreRecord would be counted as a
    // bookmark.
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
    // Needs at least one record, since takeLast() must not meet an empty list; keepWaiting()
    // returns before this when there are none. With three parts the first two are joined by a
    // comma and the last by "και".
    const QString last = parts.takeLast();
    return parts.isEmpty() ? last
                           : parts.join(QStringLiteral(", ")) + QStringLiteral(" και ") + last;
}

} // namespace

void ProgressStore::queueKeptFiles()
{
    if (m_keptFilesQueued)
        return;
    // Set before the folder is read, so a store closed and opened again by this object does not
    // queue the same files twice.
    m_keptFilesQueued = true;
    const QFileInfo store(m_path);
    const QDir folder = store.absoluteDir();
    std::vector<Waiting> kept;
    // The names carry date and time after the tag, so sorting by name gives the older files first.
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
        // Neither queued nor renamed: the file stays under its name for a program that knows its
        // format.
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
    // With "-damaged-" in place of "-pending-" the name no longer matches the pattern
    // queueKeptFiles() lists, so the file is not read and reported again.
    const QString target = datedPath(m_path, QStringLiteral("-damaged-"), QStringLiteral(".json"));
    // Another copy may have set it aside first.
    if (!QFile::rename(path, target))
        return;
    m_notices.report(ProgressNotices::Kind::PendingSetAside,
                     QStringLiteral("Το αρχείο %1 δεν διαβάστηκε, γιατί %2· μετακινήθηκε ως %3. "
                                    "Τίποτα από αυτό δεν καταγράφηκε στο αρχείο προόδου.")
                         .arg(native(path), problem, native(target)));
}

// May be called more than once: both ways out leave the queue empty, so the destructor's call then
// does nothing. If flushPending() fails because the store refused the records, they are already
// dropped and keepWaiting() finds nothing to write.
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
    // The records are copied by now. Emptying the queue and stopping the timer keeps a later
    // attempt from storing what the file will bring in again.
    m_pending.clear();
    m_retry.stop();
    if (records.empty())
        return;
    // A random part: two copies ending in the same second must not write one file.
    const QString path = datedPath(m_path, QStringLiteral("-pending-"),
                                   u'-' + QUuid::createUuid().toString(QUuid::Id128).left(8) +
                                       QStringLiteral(".json"));
    const QByteArray bytes = pendingfile::write(records);
    // QSaveFile writes to a temporary file and gives it the final name in commit(), so another
    // copy listing the folder does not find a half-written one.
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

// Reads m_failure, so it must be called right after the failed attempt, before another opening
// replaces the text.
void ProgressStore::reportCannotWrite(const QString& what, const QString& goesOn)
{
    m_notices.report(ProgressNotices::Kind::CannotWrite,
                     QStringLiteral("%1 στο αρχείο προόδου %2: %3. %4, αλλά δεν καταγράφεται.")
                         .arg(what, native(m_path), m_failure, goesOn));
}

// Makes at most two rounds. If round 0 finds a damaged store, it is moved aside and round 1 writes
// the same item to a new one; damage in round 1 ends as Failed. Damaged is therefore not returned
// to drain().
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
        // Device and inode both 0 mean no identity was noted, so there is nothing to compare and
        // the file counts as the same. If the path now names another file, the move is skipped and
        // round 1 opens that one.
        const bool same = !opened || sameFileAsOpened();
        // Must come before the next round: it sets the mode to Closed, without which
        // openForWriting() would return Done at once, and it forgets question rows that belong to
        // the old file.
        closeConnection();
        if (round > 0) {
            // classify() sets no reason for damage, and the report made from Failed needs one.
            m_failure = QStringLiteral("το αρχείο δεν είναι αναγνώσιμο");
            return Attempt::Failed;
        }
        if (same && !moveAside())
            return Attempt::Failed;
    }
}

// Stored means the whole queue was written, not just the newest record. Each pass handles one
// item, and an item leaves the front only after its write succeeded or was given up.
ProgressStore::Outcome ProgressStore::drain()
{
    while (!m_pending.empty()) {
        switch (writeFirstPending()) {
        case Attempt::Done:
            if (!m_pending.empty())
                m_pending.pop_front();
            break;
        case Attempt::Busy:
            // The first busy attempt only notes the time; the notice can come from a later one,
            // once kBusyNoticeAfterMs has passed.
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
            // The delays run 250, 500, 1000, 2000 and then stay at 2000 ms. Retries thus fall
            // about 0.25, 0.75, 1.75, 3.75 s and so on after the first attempt, and the 10 s
            // notice comes with the one near 11.75 s.
            m_retry.start(m_retryDelayMs);
            m_retryDelayMs = qMin(m_retryDelayMs * 2, kLongestRetryMs);
            return Outcome::Pending;
        case Attempt::Failed:
            if (const auto* kept = std::get_if<KeptFile>(&m_pending.front())) {
                // The file stays for the next opening; what this run records goes on.
                qWarning("Progress store: %s not moved in: %s", qPrintable(native(kept->path)),
                         qPrintable(m_failure));
                m_pending.pop_front();
                // Leaves the switch only; the loop goes on with the next item.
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
            // Gives up the whole queue, not only the front item. Kept files among them remain on
            // disk, and the reset lets a later record start afresh.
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
    // Queued before anything is tried, so it stays behind older records and is still held if the
    // store turns out busy.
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
    // Tells migrate() to start the timer when it is done, because nothing else would wake the
    // queue for this record. Once set, the flag holds until migrate() clears it.
    m_queuedWhileMigrating = m_queuedWhileMigrating || m_migrating;
    return m_migrating;
}

void ProgressStore::retryPending()
{
    // A single-shot timer is no longer active when its timeout arrives, so only a running
    // migration stops the retry here.
    if (waitsItsTurn())
        return;
    // Applies to an open connection and to one drain() opens. The normal wait is put back
    // afterwards for the next new record.
    setBusyTimeout(kRetryBusyTimeoutMs);
    const Outcome outcome = drain();
    setBusyTimeout(kBusyTimeoutMs);
    if (outcome == Outcome::Stored)
        emit pendingStored();
}

// waitMs limits a single wait for the lock, not the whole call. False means either still waiting,
// with the timer started again by drain(), or dropped because the store cannot take it.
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
