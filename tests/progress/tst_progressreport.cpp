/*
 * Checks the progress report's figures by writing exams to a real SQLite store and reading them
 * back, mostly against values worked out by hand. The helpers build small papers from an
 * eight-question bank. A case records them through ProgressStore, then opens a second, plain
 * connection to the same file and hands it to readProgressReport or readStoredQuestion. Other
 * cases compare the C++ answer rule with its SQL fragments, feed in unreadable stores, and check
 * the query plans and a generated store of 1000 exams. Each case or data row gets its own
 * temporary directory, so no row sees another's exams.
 */
#include "ClockEndedStore.h"
#include "progress/AnswerOutcome.h"
#include "progress/ProgressReport.h"
#include "progress/ProgressStore.h"
#include "testutil/GeneratedStore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using End = ExamRecord::End;

namespace {

// One question of a hand-made exam: the bank's id, right or wrong, its seconds.
struct Given
{
    // Counts from 1 and is used as kBank[id - 1], so it must stay within 1 to 8.
    int id;
    // Has no effect when shown is false: such a question is recorded unmarked whatever stands
    // here.
    bool right;
    // Added to the exam's clock even when shown is false, so a question never reached needs 0
    // here.
    int seconds;
    // False makes a question the exam holds but never put on screen: marked 0, not confirmed,
    // shown 0 times.
    bool shown = true;
};

// Eight questions: chapter 1 + id % 4, so ids 4 and 8 are chapter 1, 1 and 5
// chapter 2, 2 and 6 chapter 3, 3 and 7 chapter 4.
const std::vector<Question> kBank = generatedBank(8);

// Needs at least one question, because the percentage divides by their number. Day sets the start,
// so exams of one store should get different days for their order to be clear.
ExamRecord handMade(int day, int type, End end, const std::vector<Given>& given)
{
    ExamRecord exam;
    exam.started = QDateTime(QDate(2026, 3, 1), QTime(10, 0), QTimeZone::utc()).addDays(day);
    exam.examType = type;
    exam.endedBy = end;
    int position = 0;
    for (const Given& g : given) {
        const Question& b = kBank[size_t(g.id - 1)];
        RecordedQuestion q = recordedBankQuestion(b);
        q.position = ++position;
        // For keys 1 to 4, 1 + key % 4 is the next answer and never the key itself: key 2 gives 3,
        // key 4 wraps round to 1.
        q.marked = !g.shown ? 0 : g.right ? b.key : 1 + b.key % 4;
        q.confirmed = g.shown;
        q.secondsShown = g.seconds;
        q.timesShown = g.shown ? 1 : 0;
        exam.clockSeconds += g.seconds;
        // The result sheet's comparison, which does not ask whether the question was shown. A
        // question not shown has mark 0 and so stays out of the count as long as its key is not 0.
        exam.correct += q.marked == q.question.key;
        exam.questions.push_back(q);
    }
    // Integer rounding to the nearest percent, halves up: 7 right of 8 gives (1400 + 8) / 16 = 88
    // for 87.5, and 6 of 8 gives 1208 / 16 = 75.
    exam.percentage = (200 * exam.correct + position) / (2 * position);
    exam.passed = exam.percentage >= 80;
    exam.ended = exam.started.addSecs(exam.clockSeconds);
    return exam;
}

// Every question of the bank, the ones in wrong answered wrong, each taking
// seconds except those in slow (100 s).
std::vector<Given> wholePaper(std::vector<int> wrong, int seconds, std::vector<int> slow = {},
                              int shownUpTo = 8)
{
    // The paper always holds all eight questions; shownUpTo only decides how many were reached.
    // With wrong {1, 2}, 5 seconds and shownUpTo 2, ids 1 and 2 are wrong at 5 s each, and 3 to 8
    // are present but not shown, at 0 s.
    std::vector<Given> given;
    for (int id = 1; id <= 8; ++id) {
        const bool isWrong = std::find(wrong.begin(), wrong.end(), id) != wrong.end();
        const bool isSlow = std::find(slow.begin(), slow.end(), id) != slow.end();
        // The limit is tested before slow, so a slow question past shownUpTo still gets 0 s and
        // adds nothing to the clock.
        given.push_back({id, !isWrong,
                         id > shownUpTo ? 0
                         : isSlow       ? 100
                                        : seconds,
                         id <= shownUpTo});
    }
    return given;
}

// The four exams most cases use: three completed, one broken off with
// Escape after two questions, both answered wrong.
std::vector<ExamRecord> fourExams()
{
    // Oldest first, which is the order figures() expects back from the report. The clocks come to
    // 170, 160, 10 and 80 s. Cases pick single exams by index, [0] and [2], so a new exam belongs
    // at the end, and the expected figures change with it.
    return {
        handMade(0, 1, End::LastConfirmation, wholePaper({1, 2}, 10, {3})),
        handMade(1, 2, End::Clock, wholePaper({1}, 20)),
        handMade(2, 1, End::Escape, wholePaper({1, 2}, 5, {}, 2)),
        handMade(3, 3, End::LastConfirmation, wholePaper({}, 10)),
    };
}

// Keeps the list's order, so comparing the ids checks the ranking as well as the choice of
// questions.
QList<int> bankIds(const std::vector<QuestionFigures>& list)
{
    QList<int> ids;
    for (const QuestionFigures& f : list)
        ids << f.bankId;
    return ids;
}

// Null when the report has no share for the chapter, as when no completed exam exists. The pointer
// leads into r.chapters and is good only while r lives.
const ChapterShare* chapterShare(const ProgressReport& r, int chapter)
{
    for (const ChapterShare& c : r.chapters)
        if (c.chapter == chapter)
            return &c;
    return nullptr;
}

} // namespace

// The data tables below hold these types in their columns, and Qt Test stores and fetches column
// values by metatype.
Q_DECLARE_METATYPE(std::vector<ExamRecord>)
Q_DECLARE_METATYPE(AnswerOutcome)

// The figures of "Η πρόοδός μου", read from real SQLite stores.
class TestProgressReport : public QObject
{
    Q_OBJECT

private:
    // Made anew by init() and dropped by cleanup(); deleting it removes the store file with the
    // directory.
    std::unique_ptr<QTemporaryDir> m_work;
    // Never set back between cases, so a connection name is not used twice in a run.
    int m_connections = 0;

    QString storePath() const { return m_work->path() + "/Proodos.db"; }

    QSqlDatabase open(const QString& path)
    {
        // Each call needs a name of its own: addDatabase() with a name already in use replaces
        // that connection, and a case may still hold the earlier one.
        QSqlDatabase db =
            QSqlDatabase::addDatabase("QSQLITE", QStringLiteral("report%1").arg(++m_connections));
        db.setDatabaseName(path);
        // A failed open is only logged. The caller gets the closed connection, and its own checks
        // then fail on it.
        if (!db.open())
            qWarning() << db.lastError().text();
        return db;
    }

    // Returns an empty string once all exams are stored. An exam still pending counts as a failure
    // too, since the report is read straight afterwards and must find the rows in the file.
    QString store(const std::vector<ExamRecord>& exams)
    {
        // Local, so the store object is gone before the case opens its own connection to the file.
        ProgressStore store(storePath());
        for (const ExamRecord& e : exams)
            if (store.record(e) != ProgressStore::Outcome::Stored)
                return QStringLiteral("not stored");
        return {};
    }

private slots:
    // Qt Test calls this before each data row, not just once per test function, so every row
    // starts without a store file.
    void init() { m_work = std::make_unique<QTemporaryDir>(); }

    void cleanup()
    {
        // Connections are removed before the directory, so that no open handle is left on the file
        // being deleted. By now the case's own QSqlDatabase and QSqlQuery objects are gone, as
        // removeDatabase() requires.
        for (const QString& name : QSqlDatabase::connectionNames())
            QSqlDatabase::removeDatabase(name);
        m_work.reset();
    }

    void figures_data()
    {
        // The exams must be listed oldest first: figures() compares them with the report's by
        // index.
        QTest::addColumn<std::vector<ExamRecord>>("exams");
        QTest::addColumn<int>("completed");
        QTest::addColumn<QList<int>>("mostWrong");
        // Only the head of the slowest list. The questions after it often tie, as when every
        // question took 10 s.
        QTest::addColumn<QList<int>>("slowestFirst");
        // chapter 2: percent right and trend over the recent completed exams
        QTest::addColumn<double>("chapter2");
        // The newer exams' percentage less the older ones', in points; an invalid QVariant means
        // no trend. In the first row the last completed exam has 2/2 in chapter 2 and the earlier
        // ones half right, so 100 - 50 = 50. In the last row 2/2 falls to 0/2, so 0 - 100 = -100.
        QTest::addColumn<QVariant>("chapter2Trend");
        // chapter 4's seconds per question
        QTest::addColumn<double>("chapter4Pace");

        // Escape's wrong answers and seconds count nowhere.
        QTest::addRow("escape apart")
            << fourExams() << 3 << QList<int>{1, 2} << QList<int>{3} << 100.0 * 4 / 6
            << QVariant(50.0) << (100 + 10 + 20 + 20 + 10 + 10) / 6.0;
        QTest::addRow("one exam, no trend")
            << std::vector<ExamRecord>{fourExams()[0]} << 1 << QList<int>{1, 2} << QList<int>{3}
            << 50.0 << QVariant() << 110 / 2.0;
        // Equal wrong counts: the larger share wrong first; here equal, so the bank's order.
        QTest::addRow("ties by bank order")
            << std::vector<ExamRecord>{handMade(0, 1, End::Clock, wholePaper({6, 2, 4}, 10))} << 1
            << QList<int>{2, 4, 6} << QList<int>{1} << 100.0 << QVariant() << 10.0;
        // A negative figure here stands for no entry: with no completed exam, chapter 2 must have
        // no share and chapter 4 no pace, rather than a share of 0 percent.
        QTest::addRow("only escape") << std::vector<ExamRecord>{fourExams()[2]} << 0 << QList<int>{}
                                     << QList<int>{} << -1.0 << QVariant() << -1.0;
        // The newer half against the older: 0/2 right then 2/2 right.
        QTest::addRow("trend down and up")
            << std::vector<ExamRecord>{handMade(0, 2, End::Clock, wholePaper({}, 10)),
                                       handMade(1, 2, End::Clock, wholePaper({1, 5}, 10))}
            << 2 << QList<int>{1, 5} << QList<int>{1} << 50.0 << QVariant(-100.0) << 10.0;
    }

    void figures()
    {
        QFETCH(std::vector<ExamRecord>, exams);
        QFETCH(int, completed);
        QFETCH(QList<int>, mostWrong);
        QFETCH(QList<int>, slowestFirst);
        QFETCH(double, chapter2);
        QFETCH(QVariant, chapter2Trend);
        QFETCH(double, chapter4Pace);

        QCOMPARE(store(exams), QString());
        const ProgressReport r = readProgressReport(open(storePath()), &kBank);
        QCOMPARE(r.problem, QString());
        QCOMPARE(r.formatVersion, ProgressStore::kFormatVersion);
        // The report lists broken-off exams too; only completedCount() leaves them out. The first
        // row has four exams and three completed.
        QCOMPARE(int(r.exams.size()), int(exams.size()));
        QCOMPARE(r.completedCount(), completed);
        for (size_t i = 0; i < exams.size(); ++i) {
            QCOMPARE(r.exams[i].started, exams[i].started.toLocalTime());
            QCOMPARE(r.exams[i].endedBy, exams[i].endedBy);
            QCOMPARE(r.exams[i].percentage, exams[i].percentage);
            // The paper's time is 7200 s, so the first exam, with seven questions at 10 s and one
            // at 100 s, leaves 7030.
            QCOMPARE(r.exams[i].secondsLeft(), 7200 - exams[i].clockSeconds);
        }
        QCOMPARE(bankIds(r.mostWrong), mostWrong);
        QCOMPARE(bankIds(r.slowest).mid(0, slowestFirst.size()), slowestFirst);
        // Equal to the completed count only because these rows stay below the report's limit on
        // recent exams; largeStore() goes past it.
        QCOMPARE(r.recentExams, completed);

        const ChapterShare* c2 = chapterShare(r, 2);
        QCOMPARE(c2 != nullptr, chapter2 >= 0);
        if (c2) {
            // Compared with a tolerance, since shares such as 4/6 have no exact double.
            QVERIFY(qAbs(c2->percent - chapter2) < 1e-9);
            QCOMPARE(c2->trend.has_value(), chapter2Trend.isValid());
            if (c2->trend)
                QCOMPARE(*c2->trend, chapter2Trend.toDouble());
        }
        const auto pace4 = std::find_if(r.pace.begin(), r.pace.end(),
                                        [](const ChapterPace& p) { return p.chapter == 4; });
        QCOMPARE(pace4 != r.pace.end(), chapter4Pace >= 0);
        if (pace4 != r.pace.end())
            QVERIFY(qAbs(pace4->secondsEach() - chapter4Pace) < 1e-9);
    }

    // Shown in any exam, Escape included; not shown questions of a broken-off exam are not seen.
    void bankSeen_data()
    {
        QTest::addColumn<std::vector<ExamRecord>>("exams");
        QTest::addColumn<bool>("withBank");
        QTest::addColumn<bool>("bankChanged"); // question 1's text changed since
        // In chapter order, though the ids do not follow it: questions 1 and 2, the two the Escape
        // exam shows, belong to chapters 2 and 3 and give {0, 1, 1, 0}.
        QTest::addColumn<QList<int>>("seen");  // chapters 1 to 4
        // 0 without a bank: the seen counts then come from the store alone, and no total can be
        // given.
        QTest::addColumn<int>("bankSize");     // each chapter's
        // Questions seen in a wording the bank no longer has. They leave their chapter's count:
        // with question 1 reworded, chapter 2 falls from 2 seen to 1, and this becomes 1.
        QTest::addColumn<int>("seenChanged");

        QTest::addRow("all seen") << fourExams() << true << false << QList<int>{2, 2, 2, 2} << 2
                                  << 0;
        QTest::addRow("escape shows two") << std::vector<ExamRecord>{fourExams()[2]} << true
                                          << false << QList<int>{0, 1, 1, 0} << 2 << 0;
        QTest::addRow("changed bank")
            << fourExams() << true << true << QList<int>{2, 1, 2, 2} << 2 << 1;
        QTest::addRow("no bank") << fourExams() << false << false << QList<int>{2, 2, 2, 2} << 0
                                 << 0;
    }

    void bankSeen()
    {
        QFETCH(std::vector<ExamRecord>, exams);
        QFETCH(bool, withBank);
        QFETCH(bool, bankChanged);
        QFETCH(QList<int>, seen);
        QFETCH(int, bankSize);
        QFETCH(int, seenChanged);

        QCOMPARE(store(exams), QString());
        // A copy, because kBank is shared by the other cases and has to keep the text the exams
        // were recorded with.
        std::vector<Question> bank = kBank;
        if (bankChanged)
            bank[0].text += QStringLiteral(" (νέα διατύπωση)");
        const ProgressReport r = readProgressReport(open(storePath()), withBank ? &bank : nullptr);
        QCOMPARE(r.problem, QString());
        // Starts at zero so that a chapter without an entry in the report compares as nothing
        // seen.
        QList<int> counted(4, 0);
        for (const ChapterSeen& s : r.seen) {
            counted[s.chapter - 1] = s.seen;
            QCOMPARE(s.bankSize, bankSize);
        }
        QCOMPARE(counted, seen);
        QCOMPARE(r.seenChanged, seenChanged);
    }

    // The study figures' rule, in C++ and as SQLite reads its fragments.
    void outcomeRule_data()
    {
        QTest::addColumn<int>("timesShown");
        QTest::addColumn<int>("marked");
        QTest::addColumn<int>("key");
        QTest::addColumn<AnswerOutcome>("outcome");
        QTest::addRow("not reached") << 0 << 0 << 2 << AnswerOutcome::NotReached;
        QTest::addRow("not reached, no key") << 0 << 0 << 0 << AnswerOutcome::NotReached;
        QTest::addRow("left unanswered") << 1 << 0 << 2 << AnswerOutcome::Unanswered;
        // Right on the result sheet, where marked = correct.
        QTest::addRow("left unanswered, no key") << 3 << 0 << 0 << AnswerOutcome::Unanswered;
        QTest::addRow("right") << 1 << 2 << 2 << AnswerOutcome::Right;
        QTest::addRow("right, shown twice") << 2 << 4 << 4 << AnswerOutcome::Right;
        QTest::addRow("wrong") << 1 << 3 << 2 << AnswerOutcome::Wrong;
        QTest::addRow("marked, no key") << 1 << 1 << 0 << AnswerOutcome::Wrong;
    }

    void outcomeRule()
    {
        QFETCH(int, timesShown);
        QFETCH(int, marked);
        QFETCH(int, key);
        QFETCH(AnswerOutcome, outcome);
        QCOMPARE(answerOutcome(timesShown, marked, key), outcome);

        // No store is written here: SQLite creates an empty database on opening, and the inner
        // SELECT supplies one row whose column names are those the fragments refer to. The first
        // arg() call puts the three fragments in for %1 to %3; the later ones fill %4, %5 and %6
        // in turn.
        QSqlQuery q(open(storePath()));
        QVERIFY2(q.exec(QString("SELECT %1, %2, %3 FROM (SELECT %4 AS times_shown, %5 AS marked,"
                                " %6 AS correct)")
                            .arg(kShownSql, kAnsweredRightSql, kAnsweredWrongSql)
                            .arg(timesShown)
                            .arg(marked)
                            .arg(key)) &&
                     q.next(),
                 qPrintable(q.lastError().text()));
        QCOMPARE(q.value(0).toBool(), outcome != AnswerOutcome::NotReached);
        // Where shown, as the queries keep to.
        if (outcome != AnswerOutcome::NotReached) {
            // Both are false for an unanswered question, so this also checks that mark 0 against
            // key 0 does not pass as right.
            QCOMPARE(q.value(1).toBool(), outcome == AnswerOutcome::Right);
            QCOMPARE(q.value(2).toBool(), outcome == AnswerOutcome::Wrong);
        }
    }

    // An exam ended by the clock with 40 questions never reached and 5 left
    // unanswered: only the answers marked are right or wrong, only the
    // questions shown count, and the exam broken off counts as seen only.
    void clockEndedExam()
    {
        // This slot shares its name with the builder in ClockEndedStore.h, so inside the class the
        // plain name means the slot. The exams are reached through writeClockEndedStore() instead.
        QCOMPARE(writeClockEndedStore(storePath()), QString());
        const std::vector<Question> bank = clockEndedBank();
        const ProgressReport r = readProgressReport(open(storePath()), &bank);
        QCOMPARE(r.problem, QString());
        QCOMPARE(r.completedCount(), 1);
        // The result sheet's own rule is kept: 25 answered right and 36 without a key.
        QCOMPARE(r.exams.front().correct, 26);

        // Joined into one string each, so that a failure prints every chapter's figures at once
        // and the order of the chapters is checked too.
        QStringList chapters, pace, seen;
        for (const ChapterShare& c : r.chapters)
            chapters << QString("%1: %2/%3 %4%")
                            .arg(c.chapter)
                            .arg(c.right)
                            .arg(c.shown)
                            .arg(c.percent, 0, 'f', 1);
        for (const ChapterPace& p : r.pace)
            pace << QString("%1: %2 s/%3 = %4")
                        .arg(p.chapter)
                        .arg(p.seconds)
                        .arg(p.shown)
                        .arg(p.secondsEach(), 0, 'f', 1);
        for (const ChapterSeen& s : r.seen)
            seen << QString("%1: %2/%3").arg(s.chapter).arg(s.seen).arg(s.bankSize);
        // Chapter c holds the ids with id % 4 = c - 1: of 1-10 wrong, 36-40 unanswered.
        QCOMPARE(chapters.join("; "),
                 QString("1: 6/10 60.0%; 2: 6/10 60.0%; 3: 6/10 60.0%; 4: 7/10 70.0%"));
        // Neither 41 to 44, wrong in the broken-off exam, nor 11 and 50, wrong in practice, may
        // appear. Question 1 was also practised, yet its count stays at one wrong of one shown.
        QCOMPARE(bankIds(r.mostWrong), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        for (const QuestionFigures& f : r.mostWrong)
            QCOMPARE(std::pair(f.wrong, f.shown), std::pair(1, 1));
        // Chapter 1 holds two of the 40 s questions, 36 and 40, the others one each: 8 * 200 + 2 *
        // 40 = 1680 against 9 * 200 + 40 = 1840. Questions shown twice still count once in the
        // divisor.
        QCOMPARE(pace.join("; "), QString("1: 1680 s/10 = 168.0; 2: 1840 s/10 = 184.0; "
                                          "3: 1840 s/10 = 184.0; 4: 1840 s/10 = 184.0"));
        // Questions 1 to 35 all took 200 s, so the bank's order decides, and the list is cut at
        // its full length.
        QCOMPARE(bankIds(r.slowest).mid(0, 3), QList<int>({1, 2, 3}));
        QCOMPARE(int(r.slowest.size()), ProgressReport::kListLength);
        // 1-40 of the clock's exam and 41-44 of the one broken off.
        QCOMPARE(seen.join("; "), QString("1: 11/20; 2: 11/20; 3: 11/20; 4: 11/20"));
        QCOMPARE(r.seenChanged, 0);
    }

    // A question is shown as the store keeps it, also after the bank has changed.
    void storedQuestion()
    {
        QCOMPARE(store(fourExams()), QString());
        std::vector<Question> bank = kBank;
        bank[0].text = QStringLiteral("Άλλη ερώτηση");
        QSqlDatabase db = open(storePath());
        const ProgressReport r = readProgressReport(db, &bank);
        QCOMPARE(r.mostWrong.front().bankId, 1);
        // The version id comes from the report and names the wording that was stored; the bank id
        // alone could not tell it from the changed one.
        const auto q = readStoredQuestion(db, r.mostWrong.front().versionId, &bank);
        QVERIFY(q);
        QCOMPARE(q->question.text, kBank[0].text);
        QCOMPARE(q->question.answers, kBank[0].answers);
        QCOMPARE(q->question.key, kBank[0].key);
        QCOMPARE(q->question.chapter, 2);
        QVERIFY(q->changedInBank);
        // The newest exam holding it answered it right.
        QCOMPARE(q->lastMarked, kBank[0].key);

        const auto same = readStoredQuestion(db, r.mostWrong[1].versionId, &bank);
        QVERIFY(same);
        QVERIFY(!same->changedInBank);
        // An id the store does not hold gives an empty result, not a question with blank fields.
        QVERIFY(!readStoredQuestion(db, 9999, &bank));
    }

    void badStores_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: a store whose exams were removed
        QTest::addColumn<bool>("problem");
        QTest::addRow("no exams") << QByteArray() << false;
        QTest::addRow("another database") << QByteArray("CREATE TABLE t (x)") << true;
    }

    void badStores()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, problem);
        if (content.isEmpty()) {
            // Recording an exam and deleting it again leaves the store's tables in place but
            // empty. That must read as a report without exams and without a problem, unlike a
            // database that lacks the tables.
            QCOMPARE(store({fourExams()[0]}), QString());
            // Answers go before the exams they belong to, so no answer is left without its exam in
            // between.
            QSqlQuery(open(storePath())).exec("DELETE FROM answers");
            QSqlQuery(open(storePath())).exec("DELETE FROM exams");
        } else {
            QSqlQuery(open(storePath())).exec(QString::fromUtf8(content));
        }
        const ProgressReport r = readProgressReport(open(storePath()), &kBank);
        QCOMPARE(!r.problem.isEmpty(), problem);
        QVERIFY(!r.hasExams());
        QVERIFY(r.mostWrong.empty() && r.pace.empty() && r.chapters.empty());
        if (problem)
            QVERIFY2(r.problem.startsWith("Το αρχείο προόδου δεν μπορεί να διαβαστεί"),
                     qPrintable(r.problem));
    }

    void closedConnection()
    {
        // A default-made QSqlDatabase has no driver. The report has to return a problem text for
        // it instead of failing on the first query.
        const ProgressReport r = readProgressReport(QSqlDatabase(), &kBank);
        QVERIFY(!r.problem.isEmpty());
        QVERIFY(!r.hasExams());
    }

    // A store written before the index existed gets it when opened for
    // writing, and the queries then read the answers through it, without sorting.
    void queriesUseIndexes()
    {
        QCOMPARE(generateStore(storePath(), generatedBank(400), 30, 100), QString());
        QSqlQuery(open(storePath())).exec("DROP INDEX answers_by_question_figures");
        {
            // The block ends the store's life before the plans are read through a separate
            // connection. Asking for database() is what opens the file, and with that brings back
            // the dropped index.
            ProgressStore reopened(storePath());
            QVERIFY(reopened.database().isValid());
        }
        QSqlDatabase db = open(storePath());
        const auto plan = [&](const QString& sql) {
            QSqlQuery q(db);
            // A statement SQLite rejects gives its error text as the only step, so the comparison
            // below fails with the reason in view.
            if (!q.exec("EXPLAIN QUERY PLAN " + sql))
                return QStringList{q.lastError().text()};
            QStringList steps;
            while (q.next())
                steps << q.value(3).toString();
            // Column 3 of EXPLAIN QUERY PLAN is the readable description of a step; the columns
            // before it are numbers.
            return steps;
        };
        const QString figures = plan(reportFiguresSql()).join(" | ");
        // Compared whole, so a second step, such as a temporary B-tree for grouping, fails as
        // well. The covering index means the table itself is not read. The wording is SQLite's own
        // and may differ with another build of the library.
        QCOMPARE(figures, QString("SCAN answers USING COVERING INDEX answers_by_question_figures"));
        const QString escaped = plan(reportBrokenOffFiguresSql()).join(" | ");
        QVERIFY2(
            escaped.contains(QRegularExpression("SEARCH answers USING PRIMARY KEY \\(exam_id=\\?")),
            qPrintable(escaped));
        // The argument is the list of exam ids to look up; the plan has to seek by them, not scan
        // all the answers.
        const QString chapters = plan(reportChaptersSql("1,2,3")).join(" | ");
        QVERIFY2(chapters.contains(
                     QRegularExpression("SEARCH (a|answers) USING PRIMARY KEY \\(exam_id=\\?")),
                 qPrintable(chapters));
        QVERIFY2(chapters.contains("SEARCH q USING INTEGER PRIMARY KEY"), qPrintable(chapters));
        const QString exams = plan(kReportExamsSql).join(" | ");
        // Either the index on the start is used or no temporary B-tree is built; both mean that
        // the exams are not sorted anew on each read.
        QVERIFY2(exams.contains("exams_by_start") || !exams.contains("TEMP B-TREE"),
                 qPrintable(exams));
    }

    // The generated store of the benchmark reads whole: every exam, twenty of each list.
    void largeStore()
    {
        const auto bank = generatedBank(400);
        QCOMPARE(generateStore(storePath(), bank, 1000, 100), QString());
        const ProgressReport r = readProgressReport(open(storePath()), &bank);
        QCOMPARE(r.problem, QString());
        QCOMPARE(int(r.exams.size()), 1000);
        // Integer division: 1000 / 7 = 142 exams count as broken off, which leaves 858 completed.
        QCOMPARE(r.completedCount(), 1000 - 1000 / 7);
        QCOMPARE(r.recentExams, ProgressReport::kRecentExamCount);
        QCOMPARE(int(r.mostWrong.size()), ProgressReport::kListLength);
        QCOMPARE(int(r.slowest.size()), ProgressReport::kListLength);
        QCOMPARE(int(r.pace.size()), 4);
        int seen = 0;
        for (const ChapterSeen& s : r.seen)
            seen += s.seen;
        // Summed over the chapters: every question of the bank must have been shown at least once.
        QCOMPARE(seen, 400);
    }
};

// Runs with a QCoreApplication, since nothing here needs a display. The moc file is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestProgressReport)
#include "tst_progressreport.moc"
