#include "../progress/ClockEndedStore.h"
#include "../progress/SampleExam.h"
#include "progress/ProgressStore.h"
#include "questionbank/QuestionVersion.h"
#include "progress/StudyRecords.h"
#include "study/PracticeChoice.h"
#include "study/Repetition.h"
#include "testutil/FileFaults.h"
#include "testutil/FixtureDb.h"
#include "study/StudyData.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <numeric>
#include <random>

// The store's second format on real SQLite files: practice answers, boxes,
// bookmarks, the migration of a first-format store, and the readings.
class TestStudyStore : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_work;
    int m_readers = 0;

    QString path() const { return m_work->path() + "/Proodos.db"; }

    QVariant scalar(const QString& sql)
    {
        QVariant value;
        const QString name = QStringLiteral("reader%1").arg(++m_readers);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(path());
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(sql) && q.next())
                    value = q.value(0);
                else
                    qWarning() << sql << q.lastError().text();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return value;
    }

    // A first-format store made with the statements of that format, holding
    // the given exams: the file a program of the first format leaves.
    void makeVersion1Store(const std::vector<ExamRecord>& exams)
    {
        const QString name = QStringLiteral("v1maker%1").arg(++m_readers);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(path());
            QVERIFY(db.open());
            QSqlQuery q(db);
            const QStringList statements =
                FixtureDb::dataFile("progress_v1.sql").split(u';', Qt::SkipEmptyParts);
            for (const QString& s : statements) {
                if (!s.trimmed().isEmpty())
                    QVERIFY2(q.exec(s), qPrintable(q.lastError().text() + " in " + s));
            }
            QVERIFY(q.exec("PRAGMA journal_mode = WAL"));
            for (const ExamRecord& exam : exams) {
                QVERIFY(q.prepare("INSERT INTO exams (started, ended, exam_type, question_count, "
                                  "correct, percentage, passed, clock_seconds, ended_by) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
                const QVariantList values = {exam.started.toString(Qt::ISODate),
                                             exam.ended.toString(Qt::ISODate),
                                             exam.examType,
                                             int(exam.questions.size()),
                                             exam.correct,
                                             exam.percentage,
                                             exam.passed ? 1 : 0,
                                             exam.clockSeconds,
                                             endName(exam.endedBy)};
                for (int i = 0; i < values.size(); ++i)
                    q.bindValue(i, values[i]);
                QVERIFY(q.exec());
                const qint64 examId = q.lastInsertId().toLongLong();
                for (const RecordedQuestion& r : exam.questions) {
                    const QString hash = questionVersionHash(r.question);
                    q.prepare("INSERT OR IGNORE INTO questions (bank_id, chapter, hash, text, "
                              "picture, answer1, answer2, answer3, answer4, correct) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
                    const QVariantList qv = {
                        r.question.id,         r.question.chapter,    hash,
                        r.question.text,       r.question.picture,    r.question.answers[0],
                        r.question.answers[1], r.question.answers[2], r.question.answers[3],
                        r.question.key};
                    for (int i = 0; i < qv.size(); ++i)
                        q.bindValue(i, qv[i]);
                    QVERIFY(q.exec());
                    q.prepare("INSERT INTO answers SELECT ?, ?, id, ?, ?, ?, ?, ? FROM questions "
                              "WHERE bank_id = ? AND hash = ?");
                    const QVariantList av = {examId,         r.position,          r.marked,
                                             r.question.key, r.confirmed ? 1 : 0, r.secondsShown,
                                             r.timesShown,   r.question.id,       hash};
                    for (int i = 0; i < av.size(); ++i)
                        q.bindValue(i, av[i]);
                    QVERIFY(q.exec());
                }
            }
        }
        QSqlDatabase::removeDatabase(name);
        QCOMPARE(scalar("PRAGMA user_version").toInt(), 1);
    }

    // Bank ids as ranges: "1-11, 50".
    static QString ranges(QList<int> ids)
    {
        std::sort(ids.begin(), ids.end());
        QStringList parts;
        for (int i = 0; i < ids.size();) {
            int j = i;
            while (j + 1 < ids.size() && ids[j + 1] == ids[j] + 1)
                ++j;
            parts << (i == j ? QString::number(ids[i])
                             : QStringLiteral("%1-%2").arg(ids[i]).arg(ids[j]));
            i = j + 1;
        }
        return parts.join(", ");
    }

    // What practice and the search read of the clock-ended store's bank:
    // some questions' right and wrong, and practice's two filters over all
    // chapters.
    static QString studyReadings(ProgressStore& store)
    {
        const std::vector<Question> bank = clockEndedBank();
        const QHash<int, QuestionStudy> study = studyOfBank(BankContents(bank), store);
        QStringList counts;
        for (int id : {1, 10, 11, 36, 37, 41, 50, 60}) {
            const QuestionStudy s = study.value(id);
            counts << QStringLiteral("%1: %2/%3").arg(id).arg(s.right).arg(s.wrong);
        }
        const auto chosen = [&](PracticeFilter filter) {
            PracticeChoice choice;
            choice.chapters = {1, 2, 3, 4};
            choice.filter = filter;
            choice.count = 0;
            std::mt19937 random(7);
            return ranges(choosePractice(practicePool(bank, nullptr), study, choice,
                                         QDateTime::currentDateTimeUtc(), QTimeZone::utc(),
                                         random));
        };
        return QStringLiteral("right/wrong %1; wrong before: %2; never answered: %3")
            .arg(counts.join(", "), chosen(PracticeFilter::AnsweredWrong),
                 chosen(PracticeFilter::NeverAnswered));
    }

    static PracticeRecord practice(int id, int marked, const QDateTime& when, int key = 2)
    {
        PracticeRecord p;
        p.answered = when;
        RecordedQuestion& q = p.asked;
        q.question.id = id;
        q.question.chapter = id < 566 ? 1 : 2;
        q.question.text = QStringLiteral("Ερώτηση %1").arg(id);
        q.question.picture = QStringLiteral("0");
        q.question.answers = {"α", "β", "γ", "δ"};
        q.question.key = key;
        q.marked = marked;
        q.secondsShown = 4;
        return p;
    }

    int boxOf(int bankId)
    {
        return scalar(QStringLiteral("SELECT coalesce((SELECT b.box FROM boxes b JOIN questions q "
                                     "ON q.id = b.question_id WHERE q.bank_id = %1), 0)")
                          .arg(bankId))
            .toInt();
    }

private slots:
    void init()
    {
        m_work = std::make_unique<QTemporaryDir>();
        QVERIFY(m_work->isValid());
    }

    // Every exam of a first-format store survives, and the boxes are what
    // its answers, replayed in order, give.
    void migrationFromVersion1()
    {
        const std::vector<ExamRecord> exams = {sampleExam(20, 0), sampleExam(20, 1)};
        makeVersion1Store(exams);
        {
            ProgressStore store(path());
            QVERIFY(store.database().isValid());
            QVERIFY(!store.isReadOnly());
        }
        QCOMPARE(scalar("PRAGMA user_version").toInt(), ProgressStore::kFormatVersion);
        QCOMPARE(scalar("SELECT count(*) FROM exams").toInt(), 2);
        QCOMPARE(scalar("SELECT count(*) FROM answers").toInt(), 40);
        QCOMPARE(scalar("SELECT count(*) FROM practice_answers").toInt(), 0);
        QCOMPARE(scalar("SELECT count(*) FROM bookmarks").toInt(), 0);
        for (const RecordedQuestion& q : exams[0].questions) {
            int box = 0;
            for (const ExamRecord& e : exams) {
                const RecordedQuestion& r = e.questions[size_t(q.position - 1)];
                if (r.marked != 0)
                    box = repetition::nextBox(box, r.marked == r.question.key);
            }
            QCOMPARE(boxOf(q.question.id), box);
        }
    }

    // The boxes of a migrated store are a replay of the rule over its exams'
    // answers in the order the exams ended (ties by exam id, then position),
    // whatever the order the exams were stored in; last_answered is the end of
    // the last exam that answered the question.
    void migrationReplaysExamsInTheOrderTheyEnded()
    {
        // Eight questions, drawn with repeats (also twice in one exam): the
        // first always answered right, the last never answered, the others
        // right seven times in ten, wrong twice, unanswered once.
        std::mt19937 random(20261218);
        const ExamRecord pool = sampleExam(8, 0, 40);
        const QDateTime t0(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
        std::vector<ExamRecord> exams;
        for (int e = 0; e < 40; ++e) {
            ExamRecord exam = sampleExam(0, e);
            // Every fifth exam ends with the one before: the ids decide.
            exam.ended = t0.addSecs(3600 * (e - (e % 5 == 4 ? 1 : 0)));
            for (int p = 1; p <= 6; ++p) {
                const size_t j = random() % pool.questions.size();
                RecordedQuestion q = pool.questions[j];
                q.position = p;
                const unsigned roll = random() % 10;
                q.marked = j == 7 || roll == 0  ? 0
                           : j == 0 || roll > 2 ? q.question.key
                                                : q.question.key % 4 + 1;
                exam.questions.push_back(q);
            }
            exams.push_back(exam);
        }
        std::shuffle(exams.begin(), exams.end(), random);
        makeVersion1Store(exams);

        // The replay: exam ids are 1 + the place in the vector.
        std::vector<size_t> order(exams.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return exams[a].ended < exams[b].ended; });
        QHash<int, std::pair<int, QDateTime>> expected; // bank id -> box, last answered
        for (size_t e : order) {
            for (const RecordedQuestion& q : exams[e].questions) {
                if (q.marked == 0)
                    continue;
                auto& [box, last] = expected[q.question.id];
                box = repetition::nextBox(box, q.marked == q.question.key);
                last = exams[e].ended;
            }
        }
        QVERIFY(ProgressStore(path()).database().isValid());
        QCOMPARE(scalar("PRAGMA user_version").toInt(), ProgressStore::kFormatVersion);
        QCOMPARE(scalar("SELECT count(*) FROM boxes").toInt(), int(expected.size()));
        for (const RecordedQuestion& q : pool.questions) {
            const auto want = expected.value(q.question.id, {0, QDateTime()});
            QCOMPARE(boxOf(q.question.id), want.first);
            const QString last =
                scalar(QStringLiteral("SELECT b.last_answered FROM boxes b JOIN questions q "
                                      "ON q.id = b.question_id WHERE q.bank_id = %1")
                           .arg(q.question.id))
                    .toString();
            QCOMPARE(last, want.second.isValid() ? want.second.toString(Qt::ISODate) : QString());
        }
    }

    // Due dates of answers stored on both sides of Athens' clock changes
    // (the last Sundays of March and October, at 01:00 UTC) and of the local
    // midnights next to them: the due day is the answer's local day plus the
    // box's interval, due from that day's local midnight.
    void dueDatesAcrossTheClockChanges()
    {
        const QTimeZone athens("Europe/Athens");
        QVERIFY(athens.isValid());
        const auto utc = [](int m, int d, int h, int min) {
            return QDateTime(QDate(2026, m, d), QTime(h, min), QTimeZone::utc());
        };
        const struct
        {
            QDateTime answered;
            int box;
            QDate due;
        } rows[] = {
            {utc(3, 28, 21, 59), 1, {2026, 3, 28}},   // 23:59 EET
            {utc(3, 28, 22, 1), 2, {2026, 3, 30}},    // 00:01 EET, Sunday
            {utc(3, 29, 0, 59), 3, {2026, 4, 1}},     // 02:59 EET
            {utc(3, 29, 1, 1), 3, {2026, 4, 1}},      // 04:01 EEST
            {utc(3, 29, 20, 59), 4, {2026, 4, 5}},    // 23:59 EEST
            {utc(3, 29, 21, 1), 4, {2026, 4, 6}},     // 00:01 EEST, Monday
            {utc(10, 24, 20, 59), 2, {2026, 10, 25}}, // 23:59 EEST
            {utc(10, 24, 21, 1), 2, {2026, 10, 26}},  // 00:01 EEST, Sunday
            {utc(10, 25, 0, 59), 5, {2026, 11, 8}},   // 03:59 EEST
            {utc(10, 25, 1, 0), 5, {2026, 11, 8}},    // 03:00 EET, the hour again
            {utc(10, 25, 21, 59), 1, {2026, 10, 25}}, // 23:59 EET
            {utc(10, 25, 22, 1), 1, {2026, 10, 26}},  // 00:01 EET, Monday
        };
        ProgressStore store(path());
        for (int i = 0; i < int(std::size(rows)); ++i) {
            // box right answers, the last one at the row's time.
            for (int k = rows[i].box - 1; k >= 0; --k)
                QCOMPARE(
                    store.recordPractice(practice(100 + i, 2, rows[i].answered.addSecs(-60 * k))),
                    ProgressStore::Outcome::Stored);
        }
        const QHash<QString, QuestionHistory> histories = readQuestionHistories(store.database());
        for (int i = 0; i < int(std::size(rows)); ++i) {
            const PracticeRecord p = practice(100 + i, 2, rows[i].answered);
            const QuestionHistory h =
                histories.value(questionVersionKey(100 + i, questionVersionHash(p.asked.question)));
            const QByteArray row = rows[i].answered.toString(Qt::ISODate).toLatin1();
            QVERIFY2(h.box == rows[i].box, row.constData());
            QVERIFY2(h.lastAnswered == rows[i].answered, row.constData());
            QVERIFY2(repetition::dueDate(h.box, h.lastAnswered, athens) == rows[i].due,
                     row.constData());
            // Not due in the last minute before that day (when answered by
            // then), due from its local midnight on.
            const QDateTime midnight(rows[i].due, QTime(0, 0), athens);
            const QDateTime lastMinute = midnight.addSecs(-60);
            QVERIFY2(lastMinute < h.lastAnswered ||
                         !repetition::isDue(h.box, h.lastAnswered, lastMinute, athens),
                     row.constData());
            QVERIFY2(repetition::isDue(h.box, h.lastAnswered, std::max(midnight, h.lastAnswered),
                                       athens),
                     row.constData());
        }
    }

    // Every table and index of the store at path and every row but the
    // exams' identities and the bookmarks' times, times as instants, in a fixed order: two stores
    // compare as lists.
    QStringList contents(const QString& at)
    {
        QStringList rows;
        const QString name = QStringLiteral("dump%1").arg(++m_readers);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(at);
            if (!db.open())
                return {db.lastError().text()};
            QSqlQuery q(db);
            for (const char* sql :
                 {"SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name",
                  "SELECT * FROM questions ORDER BY id",
                  "SELECT id, datetime(started), datetime(ended), exam_type, question_count, "
                  "correct, percentage, passed, clock_seconds, ended_by FROM exams ORDER BY id",
                  "SELECT * FROM answers ORDER BY exam_id, position",
                  "SELECT question_id, box, datetime(last_answered) FROM boxes "
                  "ORDER BY question_id",
                  "SELECT * FROM practice_answers ORDER BY id",
                  "SELECT bank_id FROM bookmarks ORDER BY bank_id", "PRAGMA user_version"}) {
                if (!q.exec(QString::fromLatin1(sql)))
                    rows << q.lastError().text();
                while (q.next()) {
                    QStringList row;
                    for (int i = 0; i < q.record().count(); ++i)
                        row << q.value(i).toString();
                    rows << row.join(u'|');
                }
            }
        }
        QSqlDatabase::removeDatabase(name);
        return rows;
    }

    void migrationLetsEventsThrough_data()
    {
        QTest::addColumn<bool>("byRecording"); // the opening: by record(), else by database()
        QTest::addRow("opened to read") << false;
        QTest::addRow("opened to record") << true;
    }

    // A first-format store is migrated while the opening thread handles its
    // events: a call queued before the opening runs during it, and what it
    // records and bookmarks waits for the migration and is then written. The
    // migrated store is what recording the same exams in this format gives.
    void migrationLetsEventsThrough()
    {
        QFETCH(bool, byRecording);
        const std::vector<ExamRecord> exams = {sampleExam(20, 0), sampleExam(20, 1),
                                               sampleExam(20, 2)};
        const ExamRecord opening = sampleExam(20, 3);
        const ExamRecord during = sampleExam(20, 4);
        const QString direct = m_work->filePath("direct.db");
        {
            ProgressStore store(direct);
            for (const ExamRecord& e : exams)
                QCOMPARE(store.record(e), ProgressStore::Outcome::Stored);
            if (byRecording)
                QCOMPARE(store.record(opening), ProgressStore::Outcome::Stored);
            QCOMPARE(store.record(during), ProgressStore::Outcome::Stored);
            QVERIFY(store.setBookmark(7, true));
        }
        makeVersion1Store(exams);

        ProgressStore store(path());
        bool ran = false;
        ProgressStore::Outcome duringOutcome = ProgressStore::Outcome::NotStored;
        bool bookmarked = false;
        QMetaObject::invokeMethod(
            &store,
            [&] {
                ran = true;
                duringOutcome = store.record(during);
                bookmarked = store.setBookmark(7, true);
            },
            Qt::QueuedConnection);
        if (byRecording)
            QCOMPARE(store.record(opening), ProgressStore::Outcome::Stored);
        else
            QVERIFY(store.database().isValid());
        QVERIFY(ran);
        QCOMPARE(duringOutcome, ProgressStore::Outcome::Pending);
        QVERIFY(bookmarked);
        QVERIFY(!store.isReadOnly());
        QTRY_COMPARE_WITH_TIMEOUT(store.pendingCount(), 0, 30000);
        QVERIFY(store.notices().texts().isEmpty());
        store.finishWaiting();

        QCOMPARE(contents(path()), contents(direct));
    }

    // A migration that fails leaves the first format as it was: one transaction.
    void failedMigrationChangesNothing()
    {
        makeVersion1Store({sampleExam(5)});
        // A table of the new format's name already there makes the migration fail.
        QCOMPARE(scalar("CREATE TABLE bookmarks (x)"), QVariant());
        ProgressStore store(path());
        QCOMPARE(store.recordPractice(practice(3, 2, QDateTime::currentDateTimeUtc())),
                 ProgressStore::Outcome::NotStored);
        QCOMPARE(scalar("PRAGMA user_version").toInt(), 1);
        QCOMPARE(scalar("SELECT count(*) FROM sqlite_master WHERE name = 'boxes'").toInt(), 0);
        QCOMPARE(store.notices().texts().size(), 1);
    }

    void boxesFollowTheAnswers_data()
    {
        QTest::addColumn<QString>(
            "answers"); // p/P practice wrong/right, e/E exam, u exam unanswered
        QTest::addColumn<int>("box");
        QTest::addRow("practice right") << "P" << 1;
        QTest::addRow("practice up to five") << "PPPPPPP" << 5;
        QTest::addRow("wrong resets") << "PPPp" << 1;
        QTest::addRow("exam answers count") << "PEE" << 3;
        QTest::addRow("an unanswered exam question moves nothing") << "PPu" << 2;
        QTest::addRow("exam wrong") << "PPe" << 1;
    }

    // The store's one statement gives the same boxes as the rule.
    void boxesFollowTheAnswers()
    {
        QFETCH(QString, answers);
        QFETCH(int, box);
        ProgressStore store(path());
        const QDateTime t0(QDate(2026, 4, 1), QTime(10, 0), QTimeZone::utc());
        int rule = 0;
        for (int i = 0; i < answers.size(); ++i) {
            const QChar a = answers[i];
            const QDateTime when = t0.addSecs(60 * i);
            if (a == u'p' || a == u'P') {
                QCOMPARE(store.recordPractice(practice(3, a == u'P' ? 2 : 1, when)),
                         ProgressStore::Outcome::Stored);
            } else {
                ExamRecord exam = sampleExam(1, i, 3);
                // The same version of question 3 as the practice answers.
                exam.questions[0] = practice(3, a == u'E' ? 2 : a == u'e' ? 1 : 0, when).asked;
                exam.questions[0].position = 1;
                exam.questions[0].timesShown = 1; // an exam's question is marked on screen
                exam.ended = when;
                QCOMPARE(store.record(exam), ProgressStore::Outcome::Stored);
            }
            if (a != u'u')
                rule = repetition::nextBox(rule, a.isUpper());
        }
        QCOMPARE(boxOf(3), rule);
        QCOMPARE(boxOf(3), box);
        QCOMPARE(scalar("SELECT count(*) FROM questions WHERE bank_id = 3").toInt(), 1);
        const QHash<QString, QuestionHistory> histories = readQuestionHistories(store.database());
        const PracticeRecord p = practice(3, 0, t0);
        const QuestionHistory h =
            histories.value(questionVersionKey(3, questionVersionHash(p.asked.question)));
        QCOMPARE(h.box, box);
        QCOMPARE(h.right, int(answers.count(u'P') + answers.count(u'E')));
        QCOMPARE(h.wrong, int(answers.count(u'p') + answers.count(u'e')));
        QCOMPARE(h.lastAnswered,
                 t0.addSecs(60 * (answers.size() - 1 - (answers.endsWith(u'u') ? 1 : 0))));
    }

    // Two copies of the program, each with its own connection, answering the
    // same question in turn: every answer moves the box.
    void twoConnectionsLoseNoUpdate()
    {
        ProgressStore first(path());
        ProgressStore second(path());
        const QDateTime t0 = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < 4; ++i) {
            ProgressStore& store = i % 2 ? second : first;
            QCOMPARE(store.recordPractice(practice(9, 2, t0.addSecs(i))),
                     ProgressStore::Outcome::Stored);
        }
        QCOMPARE(boxOf(9), 4);
        QCOMPARE(scalar("SELECT count(*) FROM practice_answers").toInt(), 4);
    }

    // An exam ended by the clock (1-10 wrong, 11-35 right, 36-40 left
    // unanswered, 41-80 never reached), one broken off with Escape (41-44
    // wrong) and practice (1 right, 11 and 50 wrong): only marked answers are
    // right or wrong; the exam broken off leaves its answers out of right and
    // wrong but makes those questions answered.
    void readingsCountMarkedAnswersOnly()
    {
        QCOMPARE(writeClockEndedStore(path()), QString());
        ProgressStore store(path());
        QCOMPARE(studyReadings(store),
                 QString("right/wrong 1: 1/1, 10: 0/1, 11: 1/1, 36: 0/0, 37: 0/0, 41: 0/0, "
                         "50: 0/1, 60: 0/0; wrong before: 1-11, 50; "
                         "never answered: 36-40, 45-49, 51-80"));
    }

    // A first-format store in a read-only folder is not brought up to date:
    // the tables it lacks read as empty, and its exams still count.
    void version1StoreInReadOnlyFolder()
    {
        const std::vector<Question> bank = clockEndedBank();
        makeVersion1Store({clockEndedExam(bank), brokenOffExam(bank)});
        ReadOnly closed(m_work->path());
        REQUIRE_READ_ONLY(closed);
        ProgressStore store(path());
        QVERIFY2(store.database().isValid(), qPrintable(store.readProblem()));
        QVERIFY(store.isReadOnly());
        QCOMPARE(studyReadings(store),
                 QString("right/wrong 1: 0/1, 10: 0/1, 11: 1/0, 36: 0/0, 37: 0/0, 41: 0/0, "
                         "50: 0/0, 60: 0/0; wrong before: 1-10; never answered: 36-40, 45-80"));
        QVERIFY(practiceByChapter(store.database()).isEmpty());
        QVERIFY(readBookmarks(store.database()).isEmpty());
    }

    // A changed question is a new version: its box and answers start afresh.
    void aChangedQuestionCountsAsNew()
    {
        ProgressStore store(path());
        const QDateTime t = QDateTime::currentDateTimeUtc();
        QCOMPARE(store.recordPractice(practice(5, 2, t)), ProgressStore::Outcome::Stored);
        QCOMPARE(store.recordPractice(practice(5, 2, t, 3)), ProgressStore::Outcome::Stored);
        const auto histories = readQuestionHistories(store.database());
        PracticeRecord changed = practice(5, 2, t, 3);
        const QuestionHistory h =
            histories.value(questionVersionKey(5, questionVersionHash(changed.asked.question)));
        QCOMPARE(h.box, 1);
        QCOMPARE(h.wrong, 1);
        QCOMPARE(h.right, 0);
    }

    void bookmarksAndPracticePerChapter()
    {
        ProgressStore store(path());
        QVERIFY(store.setBookmark(12, true));
        QVERIFY(store.setBookmark(600, true));
        QVERIFY(store.setBookmark(600, true)); // twice is once
        QVERIFY(store.setBookmark(12, false));
        QCOMPARE(readBookmarks(store.database()), QSet<int>{600});
        const QDateTime t = QDateTime::currentDateTimeUtc();
        for (const auto& [id, marked] : {std::pair{3, 2}, {4, 1}, {600, 2}, {601, 2}, {602, 3}})
            QCOMPARE(store.recordPractice(practice(id, marked, t)), ProgressStore::Outcome::Stored);
        // Exams are not practice.
        QCOMPARE(store.record(sampleExam(10)), ProgressStore::Outcome::Stored);
        const QList<PracticeChapterRow> rows = practiceByChapter(store.database());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].chapter, 1);
        QCOMPARE(rows[0].right, 1);
        QCOMPARE(rows[0].wrong, 1);
        QCOMPARE(rows[1].chapter, 2);
        QCOMPARE(rows[1].right, 2);
        QCOMPARE(rows[1].wrong, 1);
    }

    // A store that cannot be written (its folder is missing, which holds for
    // root too): nothing kept, one message for the run.
    void unwritableStoreSaysSoOnce()
    {
        const QString folder = m_work->path() + "/missing";
        ProgressStore store(folder + "/Proodos.db");
        const QDateTime t = QDateTime::currentDateTimeUtc();
        QCOMPARE(store.recordPractice(practice(1, 2, t)), ProgressStore::Outcome::NotStored);
        QCOMPARE(store.recordPractice(practice(2, 2, t)), ProgressStore::Outcome::NotStored);
        QVERIFY(!store.setBookmark(2, true));
        QCOMPARE(store.notices().texts().size(), 1);
        QVERIFY(store.notices().texts().front().contains("Η απάντηση δεν καταγράφηκε"));
    }

    // A store of a newer format is read and never written.
    void newerStoreIsReadOnly()
    {
        {
            ProgressStore store(path());
            QVERIFY(store.setBookmark(7, true));
        }
        QCOMPARE(
            scalar(
                QStringLiteral("PRAGMA user_version = %1").arg(ProgressStore::kFormatVersion + 1)),
            QVariant());
        ProgressStore store(path());
        QCOMPARE(store.recordPractice(practice(1, 2, QDateTime::currentDateTimeUtc())),
                 ProgressStore::Outcome::NotStored);
        QVERIFY(!store.setBookmark(8, true));
        QVERIFY(store.isReadOnly());
        QCOMPARE(readBookmarks(store.database()), QSet<int>{7});
        QCOMPARE(store.notices().texts().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestStudyStore)
#include "tst_studystore.moc"
