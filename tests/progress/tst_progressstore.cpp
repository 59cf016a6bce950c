/*
 * Exercises the progress store from outside: a test hands it exams, practice answers or bookmarks,
 * then opens the same SQLite file through a separate connection and checks what arrived. Before a
 * test function runs, and again for each of its data rows, init() makes a fresh temporary folder
 * and makes it the current directory, which is where a store built without a path looks for its
 * data folder. Contention comes from a second connection holding a lock, and crashes and
 * simultaneous copies come from a helper program run as separate processes. Much of the checking
 * relies on scope: a closing brace destroys a store, and its destructor is where waiting records
 * are written or put into a file.
 */
#include "SampleExam.h"
#include "progress/BoxRule.h"
#include "progress/PendingFile.h"
#include "progress/ProgressStore.h"
#include "progress/BoxRule.h"
#include "questionbank/QuestionVersion.h"
#include "testutil/FileFaults.h"
#include "testutil/TestConfig.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <numeric>
#include <optional>

using Answers = std::array<QString, 4>;
// Lets QTest carry the four answers in a data column and QFETCH read them back. The alias is
// needed because the comma in std::array<QString, 4> would split the macro's argument in two.
Q_DECLARE_METATYPE(Answers)

// The progress store on real SQLite files in temporary folders.
class TestProgressStore : public QObject
{
    Q_OBJECT

private:
    // Helper program that opens a store in a process of its own, so that it can be killed or run
    // beside another copy. Its path comes from the build through the TEST_BINARY_DIR macro.
    const QString m_probe = QStringLiteral(TEST_BINARY_DIR "/progress/storeprobe");
    // Held by pointer so that cleanup() can delete one test's folder and init() can make a new one
    // for the next.
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_previousDir;
    // Numbers the connections made by reader(). Qt replaces an existing connection when a name is
    // used again, so two readers open at once need different names.
    int m_readers = 0;

    QString images() const { return m_work->path() + "/Images"; }
    QString storePath() const { return images() + "/Proodos.db"; }

    // A connection of the test's own, as sqlite3 or another program would read the file.
    QSqlDatabase reader(const QString& path, const QString& options = {})
    {
        // Qt keeps the connection in its own list under this name, so letting the returned handle
        // go out of scope does not close the file. A test that needs the file released must drop
        // its handles and then call removeDatabase().
        QSqlDatabase db =
            QSqlDatabase::addDatabase("QSQLITE", QStringLiteral("reader%1").arg(++m_readers));
        db.setConnectOptions(options);
        db.setDatabaseName(path);
        if (!db.open())
            qWarning() << db.lastError().text();
        return db;
    }

    // Returns the first column of the first row. A statement that fails and one that gives no row
    // both end in a logged warning and an invalid QVariant.
    static QVariant scalar(const QSqlDatabase& db, const QString& sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next()) {
            qWarning() << sql << q.lastError().text();
            return {};
        }
        return q.value(0);
    }

    // Opens a connection for one query and removes it again, so that no lock or open file is left
    // to affect the store under test.
    QVariant scalarIn(const QString& path, const QString& sql)
    {
        QVariant value;
        QString name;
        {
            // The inner scope ends the handle before removeDatabase() is called; Qt warns that a
            // connection is still in use if a handle to it is alive at that point. The name is
            // copied out first because it is needed afterwards.
            QSqlDatabase db = reader(path);
            name = db.connectionName();
            value = scalar(db, sql);
        }
        QSqlDatabase::removeDatabase(name);
        return value;
    }

    // Files of the folder whose names say they were moved aside.
    QStringList movedAside() const
    {
        // The pattern has no fixed ending, so it also finds the -wal and -shm companions and the
        // JSON files that were set aside. Sorting by name gives the callers a fixed order to
        // compare with.
        return QDir(images()).entryList({"*damaged*"}, QDir::Files, QDir::Name);
    }

    static QByteArray randomBytes(int size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        // The fixed seed gives the same bytes on each run, so a failure with random contents can
        // be repeated.
        QRandomGenerator generator(7);
        for (char& b : bytes)
            b = static_cast<char>(generator.bounded(256));
        return bytes;
    }

    // QVERIFY and QCOMPARE return from this helper alone. After a failure here the calling test is
    // marked as failed but carries on with its next line.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    static QByteArray readFile(const QString& path)
    {
        // A file that cannot be opened gives the same empty array as an empty file.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A store that holds count exams, written and closed by a store of its own.
    void makeStore(const QString& path, int count)
    {
        // The exams have 20 questions and the numbers 0 to count - 1, so a count of 3 leaves 60
        // answers. The store is destroyed at the end of the function, before the caller touches
        // the file.
        ProgressStore store(path);
        for (int i = 0; i < count; ++i)
            QCOMPARE(store.record(sampleExam(20, i)), ProgressStore::Outcome::Stored);
    }

    // storeprobe once per argument list, all at once; each must say it stored count.
    void runProbesAtOnce(const std::vector<QStringList>& runs, int count)
    {
        // QProcess can be neither copied nor moved, so the vector holds pointers.
        std::vector<std::unique_ptr<QProcess>> probes;
        // The whole set is started before the first wait below. Waiting inside this loop would run
        // the copies one after another, and they would not compete for the store.
        for (const QStringList& args : runs) {
            probes.push_back(std::make_unique<QProcess>());
            probes.back()->start(m_probe, args);
        }
        for (const auto& p : probes) {
            QVERIFY(p->waitForFinished(120000));
            QCOMPARE(p->exitCode(), 0);
            QCOMPARE(p->readAllStandardOutput().trimmed(), "stored " + QByteArray::number(count));
        }
    }

    // Files kept beside the store at the end of a run, waiting to be moved in.
    QStringList keptFiles() const
    {
        // Matches the names of waiting files and not those of files set aside, which begin with
        // Proodos-damaged.
        return QDir(images()).entryList({"Proodos-pending-*.json"}, QDir::Files, QDir::Name);
    }

    // An answer to a single practice question. The question is taken from a one-question sample
    // exam that starts at bankId, so the same bankId gives the same question in exams and in
    // practice. The time of answering is fixed, which lets boxes from two different stores be
    // compared as text.
    static PracticeRecord practiceAnswer(int bankId, int marked)
    {
        PracticeRecord p;
        p.answered = QDateTime(QDate(2026, 11, 20), QTime(18, 0), QTimeZone::utc());
        p.asked = sampleExam(1, 0, bankId).questions[0];
        p.asked.marked = marked;
        return p;
    }

    // Hands the records to a store while another connection holds BEGIN
    // IMMEDIATE until the store is gone: the program ending behind a busy store.
    void endBehindABusyStore(const std::vector<StoreRecord>& records)
    {
        // Declared outside the scope because the connection can be removed only after its handle
        // is gone.
        QString name;
        {
            QSqlDatabase other = reader(storePath());
            name = other.connectionName();
            // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first
            // change. The store can therefore open the file but not write to it, and its records
            // come back as Pending.
            QVERIFY(QSqlQuery(other).exec("BEGIN IMMEDIATE"));
            {
                // This scope ends before the ROLLBACK below, so the store's destructor meets the
                // lock as well and has to keep the records some other way.
                ProgressStore store(storePath());
                for (const StoreRecord& r : records) {
                    if (const auto* exam = std::get_if<ExamRecord>(&r))
                        QCOMPARE(store.record(*exam), ProgressStore::Outcome::Pending);
                    else if (const auto* answer = std::get_if<PracticeRecord>(&r))
                        QCOMPARE(store.recordPractice(*answer), ProgressStore::Outcome::Pending);
                    else
                        QVERIFY(store.setBookmark(std::get<BookmarkRecord>(r).bankId,
                                                  std::get<BookmarkRecord>(r).on));
                }
                // Bookmarks count as waiting records too, so the number matches the whole list.
                QCOMPARE(store.pendingCount(), static_cast<int>(records.size()));
            }
            QVERIFY(QSqlQuery(other).exec("ROLLBACK"));
        }
        QSqlDatabase::removeDatabase(name);
    }

    // Every box as "bank id:box:last answered", in bank id order.
    QStringList boxesIn(const QString& path)
    {
        QStringList boxes;
        QString name;
        {
            QSqlDatabase db = reader(path);
            name = db.connectionName();
            QSqlQuery q(db);
            // One question of the bank can have several rows, one for each version of its text, so
            // q.id breaks ties between equal bank ids and keeps the list in a fixed order.
            if (!q.exec("SELECT q.bank_id || ':' || b.box || ':' || b.last_answered FROM boxes b "
                        "JOIN questions q ON q.id = b.question_id ORDER BY q.bank_id, q.id"))
                qWarning() << q.lastError().text();
            while (q.next())
                boxes << q.value(0).toString();
        }
        QSqlDatabase::removeDatabase(name);
        return boxes;
    }

    // The boxes of a store that took each of the records once, in order.
    QStringList boxesOfOnce(const std::vector<ExamRecord>& exams,
                            const std::vector<PracticeRecord>& answers)
    {
        // Gives the expected boxes by running the same records through an undisturbed store, so
        // the tests need not repeat the box rule. Exams go in before practice answers, and callers
        // must list the records in the order the tested store took them, since a box depends on
        // the answers before it.
        QTemporaryDir elsewhere;
        const QString path = elsewhere.path() + "/Proodos.db";
        {
            ProgressStore store(path);
            for (const ExamRecord& e : exams)
                store.record(e);
            for (const PracticeRecord& a : answers)
                store.recordPractice(a);
        }
        return boxesIn(path);
    }

    // Checks the file's structure, the two row counts and that exams and answers belong together.
    // The last check finds a half-written exam even where the totals happen to agree: exams of 20
    // questions holding 19 and 21 answers would still add up to 40.
    void checkIntact(const QString& path, int exams, int answers)
    {
        QCOMPARE(scalarIn(path, "PRAGMA integrity_check").toString(), QString("ok"));
        QCOMPARE(scalarIn(path, "SELECT count(*) FROM exams").toInt(), exams);
        QCOMPARE(scalarIn(path, "SELECT count(*) FROM answers").toInt(), answers);
        // Every exam is whole: as many answers as it says it has questions.
        QCOMPARE(scalarIn(path, "SELECT count(*) FROM exams e WHERE question_count <> "
                                "(SELECT count(*) FROM answers a WHERE a.exam_id = e.id)")
                     .toInt(),
                 0);
    }

private slots:
    void initTestCase()
    {
        // Remembered once, before init() changes the current directory for the first time.
        m_previousDir = QDir::currentPath();
        QVERIFY(QSqlDatabase::isDriverAvailable("QSQLITE"));
    }

    void init()
    {
        // QTest calls init() before each data row as well as before each plain test, so rows do
        // not see one another's files.
        m_work = std::make_unique<QTemporaryDir>();
        QVERIFY(m_work->isValid());
        QVERIFY(QDir().mkpath(images()));
        // Tests that build a ProgressStore without a path depend on this: the store then looks for
        // the Images folder under the current directory.
        QVERIFY(QDir::setCurrent(m_work->path()));
    }

    void cleanup()
    {
        // The process leaves the folder before it is deleted, since some systems refuse to remove
        // a directory that is a process's current one.
        QDir::setCurrent(m_previousDir);
        m_work.reset();
    }

    void cleanupTestCase() { QDir::setCurrent(m_previousDir); }

    // Building a store and asking it for something to read must leave the disk untouched. The file
    // appears with the first record, and so does the path, which is empty until then.
    void openedAtFirstNeedOnly()
    {
        ProgressStore store;
        QVERIFY(store.path().isEmpty());
        QVERIFY(!QFileInfo::exists(storePath()));
        QVERIFY(!store.database().isValid()); // nothing to read yet, and nothing made
        QVERIFY(!QFileInfo::exists(storePath()));
        QCOMPARE(store.record(sampleExam(5)), ProgressStore::Outcome::Stored);
        QCOMPARE(store.path(), storePath());
        QVERIFY(store.notices().texts().isEmpty());
    }

    void recordsTheExamAndItsAnswers()
    {
        // The values are chosen to differ from what a careless write would give: an end by the
        // clock, a text with both kinds of quotes, a line break and Greek letters, and a question
        // with two answers missing.
        ExamRecord exam = sampleExam(100, 3);
        exam.endedBy = ExamEnd::Clock;
        exam.clockSeconds = 7200;
        exam.questions[4].question.text = "Κείμενο με \"εισαγωγικά\", ' και\r\nνέα γραμμή";
        // A question of two answers: the bank gives the absent ones as null strings.
        exam.questions[5].question.answers[2] = QString();
        exam.questions[5].question.answers[3] = QString();
        {
            ProgressStore store(storePath());
            QCOMPARE(store.record(exam), ProgressStore::Outcome::Stored);
        }
        // Read back through another connection after the store is gone, so the values come from
        // the file and not from anything the store still holds.
        QSqlDatabase db = reader(storePath());
        QCOMPARE(scalar(db, "PRAGMA user_version").toInt(), ProgressStore::kFormatVersion);
        QCOMPARE(scalar(db, "PRAGMA journal_mode").toString(), QString("wal"));

        QSqlQuery q(db);
        QVERIFY(q.exec("SELECT started, ended, exam_type, question_count, correct, percentage, "
                       "passed, clock_seconds, ended_by FROM exams"));
        QVERIFY(q.next());
        // Times are stored as ISO text in UTC, which the final Z marks.
        QCOMPARE(q.value(0).toString(), QString("2026-11-05T09:30:00Z"));
        QCOMPARE(q.value(1).toString(), exam.ended.toUTC().toString(Qt::ISODate));
        QCOMPARE(q.value(2).toInt(), exam.examType);
        QCOMPARE(q.value(3).toInt(), 100);
        QCOMPARE(q.value(4).toInt(), exam.correct);
        QCOMPARE(q.value(5).toInt(), exam.percentage);
        QCOMPARE(q.value(6).toInt(), exam.passed ? 1 : 0);
        QCOMPARE(q.value(7).toInt(), 7200);
        QCOMPARE(q.value(8).toString(), QString("clock"));
        QVERIFY(!q.next());

        // Ordering by position puts the rows in the same order as exam.questions, so the loop can
        // compare the two lists step by step.
        QVERIFY(q.exec("SELECT a.position, q.bank_id, q.chapter, q.hash, q.text, q.picture, "
                       "q.answer1, q.answer4, q.correct, a.marked, a.correct, a.confirmed, "
                       "a.seconds, a.times_shown FROM answers a JOIN questions q "
                       "ON q.id = a.question_id ORDER BY a.position"));
        for (const RecordedQuestion& r : exam.questions) {
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), r.position);
            QCOMPARE(q.value(1).toInt(), r.question.id);
            QCOMPARE(q.value(2).toInt(), r.question.chapter);
            QCOMPARE(q.value(3).toString(), questionVersionHash(r.question));
            QCOMPARE(q.value(4).toString(), r.question.text);
            QCOMPARE(q.value(5).toString(), r.question.picture);
            QCOMPARE(q.value(6).toString(), r.question.answers[0]);
            QCOMPARE(q.value(7).toString(), r.question.answers[3]);
            QCOMPARE(q.value(8).toInt(), r.question.key);
            QCOMPARE(q.value(9).toInt(), r.marked);
            // The answer's own column "correct" holds the number of the right answer, not a yes or
            // no. It is compared with the question's key here; whether the answer was right
            // follows from marked = correct.
            QCOMPARE(q.value(10).toInt(), r.question.key);
            QCOMPARE(q.value(11).toInt(), r.confirmed ? 1 : 0);
            QCOMPARE(q.value(12).toInt(), r.secondsShown);
            QCOMPARE(q.value(13).toInt(), r.timesShown);
        }
        QVERIFY(!q.next());
        // In SQL, joining text with NULL gives NULL, which would read here as an empty string.
        // Getting "|" proves that the absent answers were stored as empty texts.
        QCOMPARE(scalar(db, "SELECT answer3 || '|' || answer4 FROM questions WHERE bank_id = " +
                                QString::number(exam.questions[5].question.id))
                     .toString(),
                 QString("|"));
        QCOMPARE(
            scalar(db, "SELECT sum(seconds) FROM answers").toInt(),
            std::accumulate(exam.questions.begin(), exam.questions.end(), 0,
                            [](int s, const RecordedQuestion& r) { return s + r.secondsShown; }));
    }

    // On a file system that tells capitals from small letters, "proodos.db" and "Proodos.db" are
    // two files. The store must go on with the one it finds and not start a second beside it.
    void findsTheStoreWhateverItsLetterCase_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("existing"); // empty: no store yet
        QTest::addColumn<QString>("expected");
        QTest::addRow("new store") << "Images"
                                   << ""
                                   << "Images/Proodos.db";
        QTest::addRow("new store, folder in lower case") << "images"
                                                         << ""
                                                         << "images/Proodos.db";
        QTest::addRow("existing store in capitals") << "IMAGES"
                                                    << "PROODOS.DB"
                                                    << "IMAGES/PROODOS.DB";
        QTest::addRow("existing store in lower case") << "Images"
                                                      << "proodos.db"
                                                      << "Images/proodos.db";
    }

    void findsTheStoreWhateverItsLetterCase()
    {
        QFETCH(QString, folder);
        QFETCH(QString, existing);
        QFETCH(QString, expected);
        // init() has already made "Images". It is removed so that the row's spelling of the folder
        // is the one present.
        QVERIFY(QDir(images()).removeRecursively());
        QVERIFY(QDir(m_work->path()).mkdir(folder));
        const QString base = m_work->path() + u'/';
        if (!existing.isEmpty())
            makeStore(base + folder + u'/' + existing, 1);
        {
            ProgressStore store;
            QCOMPARE(store.record(sampleExam(3, 9)), ProgressStore::Outcome::Stored);
            QCOMPARE(store.path(), base + expected);
        }
        // A store that missed the existing file would leave two databases here.
        QCOMPARE(QDir(base + folder).entryList({"*.db", "*.DB"}, QDir::Files).size(), 1);
        // With an existing store, the exam from makeStore() and the new one add up to 2; without
        // one there is just the new exam.
        QCOMPARE(scalarIn(base + expected, "SELECT count(*) FROM exams").toInt(),
                 existing.isEmpty() ? 1 : 2);
    }

    void migratesAnOlderStore_data()
    {
        QTest::addColumn<QString>("setup"); // statements of the version-0 file, ';'-separated
        QTest::addRow("empty file") << "";
        QTest::addRow("SQLite file with a table of someone else's") << "CREATE TABLE notes (x)";
    }

    void migratesAnOlderStore()
    {
        QFETCH(QString, setup);
        // SQLite accepts a file of no bytes as an empty database with user_version 0, so this is
        // the oldest state a migration can start from.
        writeFile(storePath(), {});
        {
            QSqlDatabase db = reader(storePath());
            for (const QString& sql : setup.split(';', Qt::SkipEmptyParts))
                QVERIFY(QSqlQuery(db).exec(sql));
        }
        {
            ProgressStore store(storePath());
            QCOMPARE(store.record(sampleExam(10)), ProgressStore::Outcome::Stored);
        }
        QCOMPARE(scalarIn(storePath(), "PRAGMA user_version").toInt(),
                 ProgressStore::kFormatVersion);
        checkIntact(storePath(), 1, 10);
        if (!setup.isEmpty())
            QCOMPARE(scalarIn(storePath(), "SELECT count(*) FROM notes").toInt(), 0);
    }

    // A migration must succeed as a whole or leave no trace, so that a later attempt starts from
    // the same state.
    void aFailedMigrationLeavesTheStoreAsItWas()
    {
        // A table of the same name but another shape: the migration's CREATE fails midway.
        writeFile(storePath(), {});
        {
            QSqlDatabase db = reader(storePath());
            QVERIFY(QSqlQuery(db).exec("CREATE TABLE answers (x)"));
        }
        ProgressStore store(storePath());
        // The migration runs at the first record, so its failure shows up as the result of
        // record(). The second exam fails in the same way but adds no second message.
        QCOMPARE(store.record(sampleExam(10)), ProgressStore::Outcome::NotStored);
        QCOMPARE(store.record(sampleExam(10, 1)), ProgressStore::Outcome::NotStored);
        QCOMPARE(store.notices().texts().size(), 1);
        QVERIFY2(store.notices().texts().first().contains("δεν καταγράφηκε"),
                 qPrintable(store.notices().texts().first()));
        QCOMPARE(scalarIn(storePath(), "PRAGMA user_version").toInt(), 0);
        // The tables made before the failing one were rolled back with it.
        QCOMPARE(scalarIn(storePath(), "SELECT count(*) FROM sqlite_master WHERE name IN "
                                       "('questions', 'exams')")
                     .toInt(),
                 0);
        // A file that cannot be migrated is still a readable database, so it is not treated as
        // damaged.
        QVERIFY(movedAside().isEmpty());
    }

    // A store written in a later format may hold things this program does not know. It can be
    // read, but a record is refused, the file stays byte for byte the same, and two refusals give
    // one message.
    void aNewerVersionIsOnlyRead()
    {
        makeStore(storePath(), 2);
        {
            QSqlDatabase db = reader(storePath());
            // Stands for a later format: 7 lies above the version this program writes.
            QVERIFY(QSqlQuery(db).exec("PRAGMA user_version = 7"));
        }
        const QByteArray before = readFile(storePath());
        ProgressStore store(storePath());
        QSignalSpy said(&store.notices(), &ProgressNotices::reported);
        QCOMPARE(store.record(sampleExam(10, 5)), ProgressStore::Outcome::NotStored);
        QCOMPARE(store.record(sampleExam(10, 6)), ProgressStore::Outcome::NotStored);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().first().toString().contains("νεότερη έκδοση"),
                 qPrintable(said.first().first().toString()));
        QSqlDatabase db = store.database();
        QVERIFY(db.isValid());
        QVERIFY(store.isReadOnly());
        QCOMPARE(scalar(db, "SELECT count(*) FROM exams").toInt(), 2);
        // The connection handed out by the store refuses changes itself, so read-only does not
        // depend on the caller's good manners.
        QVERIFY(!QSqlQuery(db).exec("DELETE FROM exams"));
        QCOMPARE(readFile(storePath()), before);
    }

    void aKillInsideTheWriteTransactionLosesNothingEarlier_data()
    {
        // The step travels as a plain number because it is passed to the helper on its command
        // line and printed back by it.
        QTest::addColumn<int>("step");
        QTest::addRow("after BEGIN") << static_cast<int>(ProgressStore::WriteStep::Begun);
        QTest::addRow("after the exam row")
            << static_cast<int>(ProgressStore::WriteStep::ExamWritten);
        QTest::addRow("half the answers")
            << static_cast<int>(ProgressStore::WriteStep::HalfTheAnswersWritten);
        QTest::addRow("before COMMIT") << static_cast<int>(ProgressStore::WriteStep::BeforeCommit);
    }

    void aKillInsideTheWriteTransactionLosesNothingEarlier()
    {
        QFETCH(int, step);
        QProcess probe;
        // The helper records four exams and halts at the given step while writing the fourth. The
        // three before it are committed, so 3 exams and 60 answers must survive the kill whichever
        // step is chosen.
        probe.start(m_probe, {storePath(), "4", "--stop-at", QString::number(step)});
        QVERIFY2(probe.waitForStarted(), qPrintable(probe.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(probe.canReadLine(), 20000);
        // The helper reports the step once it has reached it. Killing it before this line arrives
        // could hit an earlier moment than the row names.
        QCOMPARE(probe.readLine().trimmed(), QByteArray("at ") + QByteArray::number(step));
        probe.kill(); // SIGKILL: no handler, no clean-up
        QVERIFY(probe.waitForFinished());
        QCOMPARE(probe.exitStatus(), QProcess::CrashExit);
        // SQLite removes the -wal file when the last connection closes in good order. Finding it
        // here shows that the process really ended with its log still open.
        QVERIFY(QFileInfo::exists(storePath() + "-wal"));

        // Opening the file makes SQLite recover from the log, and the pages of the unfinished
        // transaction are passed over because no commit follows them.
        checkIntact(storePath(), 3, 3 * 20);
        // The store must also be usable afterwards, without taking the leftovers of a crash for
        // damage.
        ProgressStore store(storePath());
        QCOMPARE(store.record(sampleExam(20, 9)), ProgressStore::Outcome::Stored);
        checkIntact(storePath(), 4, 4 * 20);
        QVERIFY(movedAside().isEmpty());
    }

    // A semicolon separates the statements, which are run one after another on the second
    // connection.
    void anotherWriterIsWaitedForWithoutFreezing_data()
    {
        QTest::addColumn<QString>("hold");
        QTest::addRow("BEGIN IMMEDIATE") << "BEGIN IMMEDIATE";
        // The other connection keeps every lock until it closes: even reading is refused.
        QTest::addRow("exclusive locking") << "PRAGMA locking_mode = EXCLUSIVE;BEGIN EXCLUSIVE";
    }

    void anotherWriterIsWaitedForWithoutFreezing()
    {
        QFETCH(QString, hold);
        makeStore(storePath(), 1);
        const QByteArray before = readFile(storePath());
        QSqlDatabase other = reader(storePath());
        for (const QString& sql : hold.split(';'))
            QVERIFY2(QSqlQuery(other).exec(sql), qPrintable(sql));
        // Makes the other program's transaction a real one that must survive too. Its exam has 0
        // questions and no answers, so it still passes the check that an exam is whole.
        QVERIFY(QSqlQuery(other).exec("INSERT INTO exams (started, ended, exam_type, "
                                      "question_count, correct, percentage, passed, "
                                      "clock_seconds, ended_by) VALUES ('2026-11-01T08:00:00Z', "
                                      "'2026-11-01T08:10:00Z', 1, 0, 0, 0, 0, 600, 'escape')"));

        ProgressStore store(storePath());
        QSignalSpy stored(&store, &ProgressStore::pendingStored);
        // Pending means that the store has accepted the exam and will write it later; record()
        // returns without waiting for the lock to go.
        QCOMPARE(store.record(sampleExam(20, 1)), ProgressStore::Outcome::Pending);
        QCOMPARE(store.record(sampleExam(20, 2)), ProgressStore::Outcome::Pending);
        QCOMPARE(store.pendingCount(), 2);
        // The event loop goes on while the exams wait.
        bool ticked = false;
        QTimer::singleShot(0, this, [&] { ticked = true; });
        // QTRY_VERIFY runs the event loop until the timer has fired. The count checked after it is
        // still 2 because the other connection has not let go yet.
        QTRY_VERIFY(ticked);
        QCOMPARE(store.pendingCount(), 2);

        QVERIFY(QSqlQuery(other).exec("COMMIT"));
        const QString name = other.connectionName();
        // The handle is emptied first so that removeDatabase() finds the connection unused and
        // closes it.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(name); // ends exclusive locking
        QTRY_COMPARE_WITH_TIMEOUT(store.pendingCount(), 0, 10000);
        // Both exams are written in one go, so the signal comes once and not once per exam.
        QCOMPARE(stored.size(), 1);
        QVERIFY(store.notices().texts().isEmpty());
        QVERIFY(movedAside().isEmpty());
        // One exam from makeStore(), one from the other connection and two that waited make 4. The
        // other connection's exam has no answers, so there are 3 * 20 = 60.
        checkIntact(storePath(), 4, 3 * 20);
    }

    // Destroying the store must write what still waits if the lock has been released by then, even
    // though the event loop gives it no more turns.
    void waitingExamsAreWrittenWhenTheStoreCloses()
    {
        makeStore(storePath(), 1);
        QSqlDatabase other = reader(storePath());
        QVERIFY(QSqlQuery(other).exec("BEGIN IMMEDIATE"));
        {
            ProgressStore store(storePath());
            QCOMPARE(store.record(sampleExam(20, 1)), ProgressStore::Outcome::Pending);
            // The other writer finishes while the program is closing.
            QTimer::singleShot(0, [&] { QSqlQuery(other).exec("COMMIT"); });
            // Runs the timer above, which commits the other transaction. The lock is therefore
            // free when the closing brace destroys the store.
            QCoreApplication::processEvents();
        }
        checkIntact(storePath(), 2, 2 * 20);
    }

    // Follows the three kinds of record through the whole detour: refused by a busy store, kept in
    // a JSON file when the store closes, and moved into the database the next time it is opened.
    void whatABusyStoreHasNotTakenAtTheEndIsKeptAndMovedIn()
    {
        makeStore(storePath(), 1);
        const ExamRecord exam = sampleExam(20, 5);
        const PracticeRecord answer = practiceAnswer(3, 1);
        endBehindABusyStore({exam, answer, BookmarkRecord{7, true, {}}});
        // Just the exam from makeStore() is there, so the records were not written behind the
        // lock.
        QCOMPARE(scalarIn(storePath(), "SELECT count(*) FROM exams").toInt(), 1);

        const QStringList kept = keptFiles();
        // One closing store writes one file, whatever the number and kinds of records in it.
        QCOMPARE(kept.size(), 1);
        // The name holds a date, a time and eight hexadecimal digits.
        QVERIFY2(QRegularExpression("^Proodos-pending-\\d{8}-\\d{6}-[0-9a-f]{8}\\.json$")
                     .match(kept.first())
                     .hasMatch(),
                 qPrintable(kept.first()));
        const QByteArray bytes = readFile(images() + u'/' + kept.first());
        const QJsonObject root = QJsonDocument::fromJson(bytes).object();
        QCOMPARE(root.value("format").toString(), QString("Aitherodromos progress pending"));
        QCOMPARE(root.value("version").toInt(), 1);
        const QJsonArray records = root.value("records").toArray();
        QCOMPARE(records.size(), 3);
        QCOMPARE(records[0].toObject().value("kind").toString(), QString("exam"));
        QCOMPARE(records[0].toObject().value("id").toString(),
                 exam.id.toString(QUuid::WithoutBraces));
        QCOMPARE(records[0].toObject().value("questions").toArray().size(), 20);
        QCOMPARE(records[1].toObject().value("kind").toString(), QString("practice"));
        QCOMPARE(records[2].toObject().value("kind").toString(), QString("bookmark"));

        {
            ProgressStore store(storePath());
            // Opening the store for reading is enough to move the file in; no new record is
            // needed.
            QVERIFY(store.database().isValid());
            QCOMPARE(store.pendingCount(), 0);
            QVERIFY(store.notices().texts().isEmpty());
        }
        QVERIFY(keptFiles().isEmpty());
        checkIntact(storePath(), 2, 40);
        // The exam as it was recorded, under the identity it was made with.
        const QString where = " WHERE e.uuid = '" + exam.id.toString(QUuid::WithoutBraces) + "'";
        // Three columns are joined into one text so that a single query compares them. The search
        // goes by the exam's own uuid, which shows that the identity came through the file
        // unchanged.
        QCOMPARE(scalarIn(storePath(), "SELECT e.started || e.ended_by || e.clock_seconds FROM "
                                       "exams e" +
                                           where)
                     .toString(),
                 exam.started.toUTC().toString(Qt::ISODate) + "last_confirmation" +
                     QString::number(exam.clockSeconds));
        // Multiplying before adding ties an answer's time to its mark. With 10 and 20 seconds and
        // marks 1 and 3 the sum is 10 + 60 = 70; with the marks exchanged it would be 30 + 20 =
        // 50, though separate sums would be equal.
        QCOMPARE(scalarIn(storePath(), "SELECT sum(a.seconds * a.marked) FROM answers a JOIN "
                                       "exams e ON e.id = a.exam_id" +
                                           where)
                     .toInt(),
                 std::accumulate(exam.questions.begin(), exam.questions.end(), 0,
                                 [](int s, const RecordedQuestion& q) {
                                     return s + q.secondsShown * q.marked;
                                 }));
        QCOMPARE(
            scalarIn(storePath(), "SELECT marked || ':' || uuid FROM practice_answers").toString(),
            "1:" + answer.id.toString(QUuid::WithoutBraces));
        QCOMPARE(scalarIn(storePath(), "SELECT group_concat(bank_id) FROM bookmarks").toString(),
                 QString("7"));
        // Exam 0 comes from makeStore(), so it has to be replayed first.
        QCOMPARE(boxesIn(storePath()), boxesOfOnce({sampleExam(20, 0), exam}, {answer}));
    }

    // Two programs find the same kept file at the same moment. Its records must enter the store
    // once, and neither copy may fail or complain about a file the other has already dealt with.
    void twoCopiesOpeningAtOnceMoveAKeptFileInOnce()
    {
        makeStore(storePath(), 1);
        const ExamRecord exam = sampleExam(20, 3);
        // (4 + 1) % 4 is 1, so the mark is 2.
        const PracticeRecord answer = practiceAnswer(4, 1 + (4 + 1) % 4);
        endBehindABusyStore({exam, answer});
        QCOMPARE(keptFiles().size(), 1);

        const QString go = m_work->path() + "/go";
        QProcess first, second;
        for (QProcess* p : {&first, &second}) {
            // The helper is to record 0 exams, so opening the store is all it does. It announces
            // itself as ready and then waits for the file named by --when.
            p->start(m_probe, {storePath(), "0", "--when", go});
            QVERIFY2(p->waitForStarted(), qPrintable(p->errorString()));
        }
        // Both copies must be waiting before the file is made; otherwise the first could finish
        // its work while the second is still starting.
        for (QProcess* p : {&first, &second}) {
            QTRY_VERIFY_WITH_TIMEOUT(p->canReadLine(), 20000);
            QCOMPARE(p->readLine().trimmed(), QByteArray("ready"));
        }
        // The appearance of this file is the signal that starts both copies together.
        writeFile(go, {});
        for (QProcess* p : {&first, &second}) {
            QVERIFY(p->waitForFinished(60000));
            QCOMPARE(p->exitCode(), 0);
            QCOMPARE(p->readAllStandardOutput().trimmed(), QByteArray("stored 0"));
            // An empty error stream shows that the slower copy did not warn about anything either.
            QCOMPARE(p->readAllStandardError(), QByteArray());
        }
        QVERIFY(keptFiles().isEmpty());
        QVERIFY(movedAside().isEmpty());
        checkIntact(storePath(), 2, 40);
        QCOMPARE(scalarIn(storePath(), "SELECT count(*) FROM practice_answers").toInt(), 1);
        // Doubled exams would show in the counts above, but a box moved twice shows only in this
        // comparison.
        QCOMPARE(boxesIn(storePath()), boxesOfOnce({sampleExam(20, 0), exam}, {answer}));
    }

    // Committing the records and deleting their file cannot be one atomic step. If the program
    // dies in between, the file is found again at the next start, and the identities in it must
    // keep its records from being counted twice.
    void aKillBetweenMovingInAndRemovingDuplicatesNothing()
    {
        makeStore(storePath(), 1);
        const ExamRecord exam = sampleExam(20, 4);
        const PracticeRecord answer = practiceAnswer(5, 2);
        endBehindABusyStore({exam, answer});

        QProcess probe;
        probe.start(m_probe, {storePath(), "0", "--stop-at",
                              QString::number(int(ProgressStore::WriteStep::PendingMovedIn))});
        QVERIFY2(probe.waitForStarted(), qPrintable(probe.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(probe.canReadLine(), 20000);
        QCOMPARE(probe.readLine().trimmed(),
                 "at " + QByteArray::number(int(ProgressStore::WriteStep::PendingMovedIn)));
        probe.kill();
        QVERIFY(probe.waitForFinished());
        QCOMPARE(probe.exitStatus(), QProcess::CrashExit);
        // The file is still there while the store already holds both exams, which is the state
        // this test needs.
        QCOMPARE(keptFiles().size(), 1);
        checkIntact(storePath(), 2, 40);
        // Taken before the second opening, so that the comparison at the end shows whether that
        // opening moved a box.
        const QStringList boxes = boxesIn(storePath());
        QCOMPARE(boxes, boxesOfOnce({sampleExam(20, 0), exam}, {answer}));

        {
            ProgressStore store(storePath());
            QVERIFY(store.database().isValid());
            QCOMPARE(store.pendingCount(), 0);
        }
        QVERIFY(keptFiles().isEmpty());
        checkIntact(storePath(), 2, 40);
        QCOMPARE(scalarIn(storePath(), "SELECT count(*) FROM practice_answers").toInt(), 1);
        QCOMPARE(boxesIn(storePath()), boxes);
    }

    // Covers contents that are not JSON, JSON of another program, and files in the right form
    // whose values the store refuses. For the last group the message has to name the offending
    // field.
    void aKeptFileThatIsNotOneOfOursIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason"); // in the message; empty: left where it is
        ExamRecord badType = sampleExam(5);
        badType.examType = 9;
        ExamRecord badMark = sampleExam(5);
        badMark.questions[2].marked = 5;
        ExamRecord twice = sampleExam(5);
        // Puts the second answer in place 1, so that two answers of one exam claim the same place.
        twice.questions[1].position = 1;
        const QByteArray whole = pendingfile::write({sampleExam(5)});
        QByteArray later = whole;
        // The search text must match the spacing that write() produces. If the layout changed,
        // nothing would be replaced and the row would hand over an ordinary version 1 file.
        later.replace("\"version\": 1", "\"version\": 2");
        QTest::addRow("random bytes") << randomBytes(3000) << "δεν είναι έγκυρο JSON";
        QTest::addRow("empty") << QByteArray() << "δεν είναι έγκυρο JSON";
        // Cutting the text in half leaves its brackets open, so it cannot be parsed.
        QTest::addRow("cut short") << whole.left(whole.size() / 2) << "δεν είναι έγκυρο JSON";
        QTest::addRow("another program's JSON")
            << QByteArray(R"({"name": "x", "records": []})") << "δεν είναι αρχείο του προγράμματος";
        QTest::addRow("a JSON array")
            << QByteArray("[1, 2]") << "δεν είναι αρχείο του προγράμματος";
        QTest::addRow("an exam type the store refuses")
            << pendingfile::write({badType}) << "«exam_type»";
        QTest::addRow("an answer the store refuses") << pendingfile::write({badMark}) << "«marked»";
        QTest::addRow("two answers in one place") << pendingfile::write({twice}) << "«position»";
        // A higher version means that another release can still read the file, so it must stay
        // where it is, and without a message.
        QTest::addRow("a later release's file") << later << "";
    }

    void aKeptFileThatIsNotOneOfOursIsSetAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // The name has the form of a kept file, which is what makes the store look inside.
        const QString name = "Proodos-pending-20261201-100000-0badf11e.json";
        writeFile(images() + u'/' + name, bytes);
        ProgressStore store(storePath());
        // A bad file beside the store must not stop new exams from being recorded. The exam here
        // has 10 questions while the samples in the files have 5, so the counts below would show
        // anything taken from them.
        QCOMPARE(store.record(sampleExam(10)), ProgressStore::Outcome::Stored);
        checkIntact(storePath(), 1, 10);
        const QStringList aside =
            QDir(images()).entryList({"Proodos-damaged-*.json"}, QDir::Files, QDir::Name);
        if (reason.isEmpty()) {
            QCOMPARE(keptFiles(), QStringList{name});
            QVERIFY(aside.isEmpty());
            QVERIFY(store.notices().texts().isEmpty());
            return;
        }
        QVERIFY(keptFiles().isEmpty());
        QCOMPARE(aside.size(), 1);
        QVERIFY2(QRegularExpression("^Proodos-damaged-\\d{8}-\\d{6}\\.json$")
                     .match(aside.first())
                     .hasMatch(),
                 qPrintable(aside.first()));
        // Setting aside is a rename in effect: the contents must be preserved exactly, however
        // useless they look.
        QCOMPARE(readFile(images() + u'/' + aside.first()), bytes);
        QCOMPARE(store.notices().texts().size(), 1);
        const QString text = store.notices().texts().first();
        // The user must be able to find the file again, so the message gives the old name, the new
        // name and the reason.
        QVERIFY2(text.contains(name) && text.contains(aside.first()) && text.contains(reason),
                 qPrintable(text));
    }

    void inAReadOnlyFolderNothingIsKeptAndTheMessageSaysSo()
    {
        makeStore(storePath(), 1);
        // Collected outside the store's scope because the message comes while the store is being
        // destroyed, when its own list of notices can no longer be asked.
        QStringList said;
        // Declared out here so that the folder stays closed through the store's destruction and
        // can be opened again afterwards.
        std::optional<ReadOnly> closed;
        QString name;
        {
            QSqlDatabase other = reader(storePath());
            name = other.connectionName();
            QVERIFY(QSqlQuery(other).exec("BEGIN IMMEDIATE"));
            {
                ProgressStore store(storePath());
                connect(&store.notices(), &ProgressNotices::reported,
                        [&](const QString& text) { said << text; });
                QCOMPARE(store.record(sampleExam(20, 1)), ProgressStore::Outcome::Pending);
                QCOMPARE(store.recordPractice(practiceAnswer(3, 2)),
                         ProgressStore::Outcome::Pending);
                QCOMPARE(store.recordPractice(practiceAnswer(4, 2)),
                         ProgressStore::Outcome::Pending);
                // The folder is closed after the records are already waiting. Closed earlier, it
                // would make the store refuse them at once, and there would be nothing left to
                // keep at the end.
                closed.emplace(images());
                REQUIRE_READ_ONLY(*closed);
            }
            QVERIFY(QSqlQuery(other).exec("ROLLBACK"));
        }
        QSqlDatabase::removeDatabase(name);
        QVERIFY(keptFiles().isEmpty());
        QCOMPARE(said.size(), 1);
        // The message must count what was lost by kind, here one exam and two practice answers,
        // and give the cause.
        QVERIFY2(
            said.first().contains("Δεν κρατήθηκαν: 1 εξέταση και 2 απαντήσεις της εξάσκησης") &&
                said.first().contains("δεν επιτρέπει εγγραφή"),
            qPrintable(said.first()));
        // Makes the folder writable again before the database is read and the temporary folder is
        // deleted.
        closed.reset();
        checkIntact(storePath(), 1, 20);
    }

    // setBookmark() reports success while the change is still waiting, and waiting gives no
    // message. The one message per store must still be free when something really fails.
    void aBookmarkWaitsForABusyStoreAndLeavesTheMessageForARealFailure()
    {
        makeStore(storePath(), 1);
        QSqlDatabase other = reader(storePath());
        QVERIFY(QSqlQuery(other).exec("BEGIN IMMEDIATE"));
        ProgressStore store(storePath());
        QVERIFY(store.setBookmark(5, true));
        QVERIFY(store.setBookmark(6, true));
        QVERIFY(store.setBookmark(5, false));
        // The three changes are kept separately and in order. Bookmark 5 is set and then cleared,
        // so writing them in turn leaves just 6; in another order 5 could remain.
        QCOMPARE(store.pendingCount(), 3);
        QVERIFY(store.notices().texts().isEmpty());

        QVERIFY(QSqlQuery(other).exec("COMMIT"));
        QTRY_COMPARE_WITH_TIMEOUT(store.pendingCount(), 0, 10000);
        QCOMPARE(scalar(store.database(), "SELECT group_concat(bank_id) FROM bookmarks").toString(),
                 QString("6"));
        QVERIFY(store.notices().texts().isEmpty());

        // An exam the store refuses is still announced.
        ExamRecord refused = sampleExam(5, 2);
        // The store's own rules refuse this exam type. Waiting would not help, so the result is
        // NotStored and not Pending.
        refused.examType = 9;
        QCOMPARE(store.record(refused), ProgressStore::Outcome::NotStored);
        QCOMPARE(store.notices().texts().size(), 1);
        QVERIFY2(store.notices().texts().first().contains("Η εξέταση δεν καταγράφηκε"),
                 qPrintable(store.notices().texts().first()));
    }

    // Turns a current store back into the second format and lets the program migrate it. Records
    // from before have no identity, new ones do, and offering a new one twice must change nothing.
    void aVersion2StoreGetsIdentitiesThatAreTakenOnce()
    {
        {
            ProgressStore store(storePath());
            QCOMPARE(store.record(sampleExam(20, 0)), ProgressStore::Outcome::Stored);
            QCOMPARE(store.recordPractice(practiceAnswer(3, 1)), ProgressStore::Outcome::Stored);
        }
        {
            // The second format: no identities.
            QSqlDatabase db = reader(storePath());
            // The indexes go first because SQLite refuses to drop a column that an index uses. The
            // version is set last, once the tables have the older shape.
            for (const char* sql :
                 {"DROP INDEX exams_by_uuid", "DROP INDEX practice_answers_by_uuid",
                  "ALTER TABLE exams DROP COLUMN uuid",
                  "ALTER TABLE practice_answers DROP COLUMN uuid", "PRAGMA user_version = 2"})
                QVERIFY2(QSqlQuery(db).exec(sql), sql);
        }
        const ExamRecord exam = sampleExam(20, 1);
        // Right: a second move would raise its box.
        const PracticeRecord answer = practiceAnswer(3, 4);
        ProgressStore store(storePath());
        QCOMPARE(store.record(exam), ProgressStore::Outcome::Stored);
        QCOMPARE(store.recordPractice(answer), ProgressStore::Outcome::Stored);
        QCOMPARE(scalarIn(storePath(), "PRAGMA user_version").toInt(), 3);
        // The exam from before the migration keeps a NULL identity; none is made up for it.
        QCOMPARE(scalarIn(storePath(), "SELECT count(*) FROM exams WHERE uuid IS NULL").toInt(), 1);
        const QStringList boxes = boxesIn(storePath());

        // The same records again: refused, with their answers and box moves.
        QCOMPARE(store.record(exam), ProgressStore::Outcome::Stored);
        QCOMPARE(store.recordPractice(answer), ProgressStore::Outcome::Stored);
        checkIntact(storePath(), 2, 40);
        QCOMPARE(scalarIn(storePath(), "SELECT count(*) FROM practice_answers").toInt(), 2);
        QCOMPARE(boxesIn(storePath()), boxes);
        QVERIFY(store.notices().texts().isEmpty());
    }

    void twoCopiesRecordingAtOnceKeepEveryExam()
    {
        makeStore(storePath(), 1);
        // The copies number their exams from 100 and from 200, so fifteen exams each cannot
        // overlap. With the one made beforehand that is 1 + 15 + 15 = 31 exams.
        runProbesAtOnce(
            {{storePath(), "15", "--first", "100"}, {storePath(), "15", "--first", "200"}}, 15);
        // A failed check inside runProbesAtOnce() ends that helper and not this function, so the
        // test has to stop itself before checking counts that cannot be right.
        if (QTest::currentTestFailed())
            return;
        checkIntact(storePath(), 31, 31 * 20);
    }

    // Two copies answering the same questions in practice at once: each
    // answer's box is read and moved by the rule inside its transaction, so
    // the boxes are a replay of every answer in the order the store took them.
    void twoCopiesPractisingAtOnceMoveEveryBox()
    {
        runProbesAtOnce(
            {{storePath(), "200", "--practice", "1"}, {storePath(), "200", "--practice", "2"}},
            200);
        if (QTest::currentTestFailed())
            return;
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "replay");
        db.setDatabaseName(storePath());
        QVERIFY(db.open());
        QHash<qint64, std::pair<int, QString>> replay; // question row -> box, last answered
        {
            QSqlQuery q(db);
            // The row id gives the order in which the store took the answers, which the time of
            // answering cannot do for two programs working at once. The comparison marked =
            // correct gives 1 for a right answer and 0 for a wrong one.
            QVERIFY(q.exec("SELECT question_id, marked = correct, answered FROM practice_answers "
                           "ORDER BY id"));
            int answers = 0;
            while (q.next()) {
                // A question met for the first time gets a new entry with box 0 and no date, which
                // is the starting point handed to the rule.
                auto& [box, last] = replay[q.value(0).toLongLong()];
                box = repetition::nextBox(box, q.value(1).toBool());
                last = q.value(2).toString();
                ++answers;
            }
            // 200 answers from each of the two copies; a lost one would make the replay
            // meaningless.
            QCOMPARE(answers, 400);
            QCOMPARE(replay.size(), kPracticeQuestions);
            QVERIFY(q.exec("SELECT question_id, box, last_answered FROM boxes"));
            // The rows are counted because the loop checks only boxes that exist; a missing box
            // would otherwise go unnoticed.
            int boxes = 0;
            while (q.next()) {
                ++boxes;
                const auto want = replay.value(q.value(0).toLongLong());
                QCOMPARE(q.value(1).toInt(), want.first);
                QCOMPARE(q.value(2).toString(), want.second);
            }
            QCOMPARE(boxes, kPracticeQuestions);
        }
        // The query's scope has ended, so the connection can be closed, its handle emptied and its
        // name removed, in that order.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("replay");
    }

    void anUnreadableStoreIsMovedAside_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("companions"); // -wal and -shm files beside it
        QTest::addRow("random bytes") << "random" << false;
        QTest::addRow("random bytes with -wal and -shm") << "random" << true;
        QTest::addRow("SQLite header, then random bytes") << "header" << false;
        QTest::addRow("a store whose pages were overwritten") << "pages" << false;
    }

    void anUnreadableStoreIsMovedAside()
    {
        QFETCH(QString, kind);
        QFETCH(bool, companions);
        QByteArray bytes;
        if (kind == "random") {
            bytes = randomBytes(20000);
        } else if (kind == "header") {
            // The length 16 takes in the terminating zero of the literal, which belongs to the 16
            // bytes that open an SQLite file. The file passes for a database until the rest of its
            // header is read.
            bytes = QByteArray("SQLite format 3", 16) + randomBytes(8000);
        } else {
            makeStore(storePath(), 3);
            bytes = readFile(storePath());
            // Makes sure there is something after the first 4096 bytes to overwrite.
            QVERIFY(bytes.size() > 4096);
            // Page 1 (header and schema) stays; every table's pages are garbage.
            bytes = bytes.left(4096) + randomBytes(static_cast<int>(bytes.size()) - 4096);
        }
        writeFile(storePath(), bytes);
        if (companions) {
            // SQLite pairs these files with the database by name. Left behind, they would be taken
            // for the log of the new store, so they have to move together with the damaged one.
            writeFile(storePath() + "-wal", randomBytes(5000));
            writeFile(storePath() + "-shm", randomBytes(32768));
        }

        ProgressStore store(storePath());
        // The exam that runs into the damage is not lost: it goes into a new store made in the
        // same place.
        QCOMPARE(store.record(sampleExam(20)), ProgressStore::Outcome::Stored);
        checkIntact(storePath(), 1, 20);

        const QStringList aside = movedAside();
        QCOMPARE(aside.size(), companions ? 3 : 1);
        const QString moved = aside.first();
        QVERIFY2(QRegularExpression("^Proodos-damaged-\\d{8}-\\d{6}\\.db$").match(moved).hasMatch(),
                 qPrintable(moved));
        QCOMPARE(readFile(images() + u'/' + moved), bytes);
        if (companions) {
            // Sorted by name, the database comes first, then -shm, then -wal. The companions keep
            // their endings after the new name, so the three still belong together.
            QCOMPARE(aside, QStringList({moved, moved + "-shm", moved + "-wal"}));
        }
        QCOMPARE(store.notices().texts().size(), 1);
        QVERIFY2(store.notices().texts().first().contains(moved),
                 qPrintable(store.notices().texts().first()));
    }

    void aStoreThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<int>("earlierExams"); // in a store made before the folder is closed
        QTest::addColumn<QString>("reason");
        QTest::addRow("no data folder") << "missing" << 0 << "δεν υπάρχει";
        QTest::addRow("read-only folder") << "read-only" << 0 << "δεν επιτρέπει εγγραφή";
        QTest::addRow("read-only folder with a store")
            << "read-only" << 2 << "δεν επιτρέπει εγγραφή";
    }

    // A store that cannot be written must say why, once, and leave the disk as it found it. An
    // older store in a closed folder can still be read.
    void aStoreThatCannotBeWritten()
    {
        QFETCH(QString, condition);
        QFETCH(int, earlierExams);
        QFETCH(QString, reason);
        if (earlierExams > 0)
            makeStore(storePath(), earlierExams);
        if (condition == "missing")
            QVERIFY(QDir(images()).removeRecursively());
        std::optional<ReadOnly> closed;
        if (condition == "read-only") {
            closed.emplace(images());
            REQUIRE_READ_ONLY(*closed);
        }
        // Lists the folder above the data folder, so a store that made a missing data folder by
        // itself would be noticed.
        const QStringList filesBefore = QDir(m_work->path()).entryList(QDir::AllEntries);

        ProgressStore store;
        QSignalSpy said(&store.notices(), &ProgressNotices::reported);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(store.record(sampleExam(10, i)), ProgressStore::Outcome::NotStored);
        // Three refused exams give one message, so the user is not told the same thing after each
        // exam.
        QCOMPARE(said.size(), 1);
        const QString text = said.first().first().toString();
        QVERIFY2(text.contains(reason) && text.contains(QDir::toNativeSeparators(storePath())),
                 qPrintable(text));
        QCOMPARE(QDir(m_work->path()).entryList(QDir::AllEntries), filesBefore);
        // A -wal or -shm file left by an attempt to open the store would raise this count.
        if (condition == "read-only")
            QCOMPARE(QDir(images()).entryList(QDir::Files).size(), earlierExams > 0 ? 1 : 0);

        // What is there can still be read.
        QSqlDatabase db = store.database();
        // Reading works exactly when a store was there before the folder was closed; otherwise the
        // store's own explanation is printed with the failure.
        QVERIFY2(db.isValid() == (earlierExams > 0), qPrintable(store.readProblem()));
        if (earlierExams > 0) {
            QVERIFY(store.isReadOnly());
            QCOMPARE(scalar(db, "SELECT count(*) FROM exams").toInt(), earlierExams);
        }
    }

    // Answers belong to a version of a question, not just to its number in the bank. A question
    // whose text or key changes gets a new row, and an exam of the old edition finds the old row
    // again.
    void aChangedBankStartsChangedQuestionsAfresh()
    {
        ProgressStore store(storePath());
        ExamRecord first = sampleExam(3, 0, 10);
        QCOMPARE(store.record(first), ProgressStore::Outcome::Stored);
        // The new edition rewords question 11 and moves the key of question 12.
        ExamRecord second = sampleExam(3, 1, 10);
        second.questions[1].question.text += " (νέα διατύπωση)";
        // Moves the key to the next answer and from 4 back to 1, so it differs from before and
        // stays between 1 and 4.
        second.questions[2].question.key = 1 + second.questions[2].question.key % 4;
        QCOMPARE(store.record(second), ProgressStore::Outcome::Stored);
        // An exam of the old edition again, after the new one.
        QCOMPARE(store.record(sampleExam(3, 2, 10)), ProgressStore::Outcome::Stored);

        QSqlDatabase db = store.database();
        QSqlQuery q(db);
        // Grouping by the row's own id counts the answers of one version at a time. For question
        // 11, the first and third exams share the old version and the second has the new one,
        // which gives 2 and 1.
        QVERIFY(q.exec("SELECT q.bank_id, q.hash, count(*) FROM questions q JOIN answers a "
                       "ON a.question_id = q.id GROUP BY q.id ORDER BY q.bank_id, q.id"));
        QList<QPair<int, int>> counts;
        while (q.next())
            counts.append({q.value(0).toInt(), q.value(2).toInt()});
        // Question 10 unchanged: one version, three answers. 11 and 12: two versions each.
        const QList<QPair<int, int>> expected = {{10, 3}, {11, 2}, {11, 1}, {12, 2}, {12, 1}};
        QCOMPARE(counts, expected);
    }

    void aQuestionVersionIsItsTextsAndKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("same");
        const Answers answers{"10 Ω", "100 Ω", "1 kΩ", ""};
        QTest::addRow("the same question") << "Πόσα Ohm;" << answers << 2 << true;
        // One added space is enough to make another version.
        QTest::addRow("text changed") << "Πόσα Ohm ;" << answers << 2 << false;
        QTest::addRow("an answer changed")
            << "Πόσα Ohm;" << Answers{"10 Ω", "100 Ω", "1 kΩ", "x"} << 2 << false;
        QTest::addRow("answers swapped")
            << "Πόσα Ohm;" << Answers{"100 Ω", "10 Ω", "1 kΩ", ""} << 2 << false;
        QTest::addRow("key moved") << "Πόσα Ohm;" << answers << 3 << false;
        // Text and first answer joined together read the same as in the original, "Πόσα Ohm;10 Ω".
        // The hash must differ all the same, so it has to take in where one field ends and the
        // next begins.
        QTest::addRow("text running into an answer")
            << "Πόσα Ohm;10 Ω" << Answers{"", "100 Ω", "1 kΩ", ""} << 2 << false;
    }

    void aQuestionVersionIsItsTextsAndKey()
    {
        QFETCH(QString, text);
        QFETCH(Answers, answers);
        QFETCH(int, key);
        QFETCH(bool, same);
        Question original;
        original.text = "Πόσα Ohm;";
        original.answers = {"10 Ω", "100 Ω", "1 kΩ", ""};
        original.key = 2;
        const QString reference = questionVersionHash(original);
        // The hash is text of a fixed length of 64 characters.
        QCOMPARE(reference.size(), 64);
        Question q;
        q.text = text;
        q.answers = answers;
        q.key = key;
        // Compares the equality itself with the expected flag, so one line serves both the rows
        // that must match and those that must differ.
        QCOMPARE(questionVersionHash(q) == reference, same);
    }
};

// Runs the tests with a core application and no GUI; the timers and processes above need its event
// loop. The include after it brings in the code that moc generates, since the Q_OBJECT class is
// defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestProgressStore)
#include "tst_progressstore.moc"
