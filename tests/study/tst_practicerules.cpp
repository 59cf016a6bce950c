/*
 * Checks the practice rules as plain functions on values, with time, time zone and random
 * generator passed in, so that the results don't depend on the day or the machine. Most tests are
 * tables: a _data slot lists the rows and the slot of the same name runs once per row. The small
 * bank built in initTestCase() serves the choice, the chapter counts and the round, which rely on
 * its ids, chapters and key. The capacity test and the search test build their own data.
 */
#include "exam/ExamSession.h"
#include "study/PracticeChoice.h"
#include "study/Repetition.h"
#include "study/SearchText.h"

#include <QtTest>

// The practice rules without widgets or bank: boxes, due dates, the choice
// of questions, the round's tally and the search's text.
class TestPracticeRules : public QObject
{
    Q_OBJECT

private:
    // Ten questions: ids 1-4 chapter 1, 5-7 chapter 2, 8-9 chapter 3, 10 chapter 4.
    std::vector<Question> m_bank;

    static QDateTime utc(int y, int m, int d, int h, int min = 0)
    {
        return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone::utc());
    }

private slots:
    void initTestCase()
    {
        for (int id = 1; id <= 10; ++id) {
            Question q;
            q.id = id;
            // The chapters get 4, 3, 2 and 1 questions, so a mix-up of chapters shows in the
            // counts.
            q.chapter = id <= 4 ? 1 : id <= 7 ? 2 : id <= 9 ? 3 : 4;
            q.text = QStringLiteral("Ερώτηση %1").arg(id);
            q.picture = QStringLiteral("0");
            // Two empty answers make this a two-answer question, which roundOnTheSession() relies
            // on when it tries to mark a third.
            q.answers = {QStringLiteral("α"), QStringLiteral("β"), QString(), QString()};
            // Answer 1 is right for each question, so marking 2 is a wrong answer.
            q.key = 1;
            m_bank.push_back(q);
        }
    }

    // A right answer moves one box up, with 5 as the top; a wrong one leads to box 1 from wherever
    // the question was. "wrr" goes 0, 1, 2, 3.
    void boxes_data()
    {
        QTest::addColumn<QString>("answers"); // r right, w wrong, in order
        QTest::addColumn<int>("box");
        QTest::addRow("never answered") << "" << 0;
        QTest::addRow("first right goes to box 1") << "r" << 1;
        QTest::addRow("first wrong goes to box 1") << "w" << 1;
        QTest::addRow("right twice") << "rr" << 2;
        QTest::addRow("up to five, no further") << "rrrrrrr" << 5;
        QTest::addRow("wrong from five back to one") << "rrrrrw" << 1;
        QTest::addRow("wrong then right") << "wrr" << 3;
    }

    void boxes()
    {
        QFETCH(QString, answers);
        QFETCH(int, box);
        int b = 0;
        // Starts at box 0, never answered, and feeds each result into the next call.
        for (const QChar a : answers)
            b = repetition::nextBox(b, a == u'r');
        QCOMPARE(b, box);
    }

    // The wait counts calendar days in the given zone, not hours: none for box 1, one day for box
    // 2, three for box 3, seven for box 4 and fourteen for box 5.
    void dueDates_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QDateTime>("answered");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<bool>("due");
        const QByteArray athens = "Europe/Athens";
        // A question never answered has no time of answer, hence the null date.
        QTest::addRow("box 0 is never due")
            << 0 << QDateTime() << utc(2026, 5, 1, 12) << athens << false;
        QTest::addRow("box 1 due the same day")
            << 1 << utc(2026, 5, 1, 8) << utc(2026, 5, 1, 9) << athens << true;
        QTest::addRow("box 2 not yet the same day")
            << 2 << utc(2026, 5, 1, 8) << utc(2026, 5, 1, 20) << athens << false;
        // 23:30 in Athens (UTC+3 in summer) then 00:10 there: another local day.
        QTest::addRow("box 2 due after local midnight")
            << 2 << utc(2026, 5, 1, 20, 30) << utc(2026, 5, 1, 21, 10) << athens << true;
        // 20:30 and 21:10 both fall on 1 May in UTC. Only the zone differs from the row before,
        // and it turns the result around.
        QTest::addRow("same instants, one UTC day")
            << 2 << utc(2026, 5, 1, 20, 30) << utc(2026, 5, 1, 21, 10) << QByteArray("UTC")
            << false;
        QTest::addRow("box 3 on day 2 not due")
            << 3 << utc(2026, 5, 1, 8) << utc(2026, 5, 3, 23) << QByteArray("UTC") << false;
        // Only 64 hours have passed, less than three full days, but 4 May is the third calendar
        // day after 1 May.
        QTest::addRow("box 3 on day 3 due")
            << 3 << utc(2026, 5, 1, 8) << utc(2026, 5, 4, 0) << QByteArray("UTC") << true;
        // In Athens this runs from 22 March 12:00 to 29 March 02:00: seven calendar days, though
        // only 6 days and 14 hours have passed.
        QTest::addRow("box 4 after 7 days across the clock change")
            << 4 << utc(2026, 3, 22, 10) << utc(2026, 3, 29, 0) << athens << true;
        QTest::addRow("box 5 after 13 days not due")
            << 5 << utc(2026, 1, 1, 10) << utc(2026, 1, 14, 10) << athens << false;
        QTest::addRow("box 5 after 14 days due")
            << 5 << utc(2026, 1, 1, 10) << utc(2026, 1, 15, 10) << athens << true;
    }

    void dueDates()
    {
        QFETCH(int, box);
        QFETCH(QDateTime, answered);
        QFETCH(QDateTime, now);
        QFETCH(QByteArray, zone);
        QFETCH(bool, due);
        const QTimeZone tz(zone);
        // Fails here when the system lacks the zone's data, rather than with a misleading result
        // below.
        QVERIFY(tz.isValid());
        QCOMPARE(repetition::isDue(box, answered, now, tz), due);
    }

    // Each expected list follows from the study records set up in choosing(); change the two
    // together. A count of 0 means no limit.
    void choosing_data()
    {
        QTest::addColumn<QList<int>>("set"); // empty: the whole bank
        QTest::addColumn<QList<int>>("chapters");
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("expected"); // sorted
        const QList<int> all = {1, 2, 3, 4};
        QTest::addRow("whole bank, chapter 2, all")
            << QList<int>{} << QList<int>{2} << int(PracticeFilter::All) << 0
            << QList<int>{5, 6, 7};
        // Chapters and set must both admit a question: all four chapters are chosen, yet only the
        // set's three ids remain.
        QTest::addRow("an exam type's set limits the chapters' questions")
            << QList<int>{1, 5, 9} << all << int(PracticeFilter::All) << 0 << QList<int>{1, 5, 9};
        // 4 was answered only in an exam broken off, in a store without boxes.
        QTest::addRow("never answered") << QList<int>{} << QList<int>{1}
                                        << int(PracticeFilter::NeverAnswered) << 0 << QList<int>{3};
        QTest::addRow("answered wrong before")
            << QList<int>{} << all << int(PracticeFilter::AnsweredWrong) << 0 << QList<int>{2, 5};
        QTest::addRow("bookmarked")
            << QList<int>{} << all << int(PracticeFilter::Bookmarked) << 0 << QList<int>{3, 10};
        QTest::addRow("due") << QList<int>{} << all << int(PracticeFilter::Due) << 0
                             << QList<int>{2, 5};
        // Chapter 3 holds 8 and 9, and neither is bookmarked.
        QTest::addRow("nothing fits: empty")
            << QList<int>{} << QList<int>{3} << int(PracticeFilter::Bookmarked) << 0
            << QList<int>{};
        // No chapters means no questions, unlike an empty set, which this table uses for the whole
        // bank.
        QTest::addRow("no chapter chosen: empty")
            << QList<int>{} << QList<int>{} << int(PracticeFilter::All) << 0 << QList<int>{};
    }

    void choosing()
    {
        QFETCH(QList<int>, set);
        QFETCH(QList<int>, chapters);
        QFETCH(int, filter);
        QFETCH(int, count);
        QFETCH(QList<int>, expected);
        const QDateTime now = utc(2026, 6, 10, 12);
        QHash<int, QuestionStudy> study;
        // The values are box, time of the last answer, right answers, wrong answers and bookmark.
        study[1] = {2, now.addDays(-0), 3, 0, false}; // box 2 answered today: not due
        study[2] = {1, now.addDays(-1), 1, 1, false}; // wrong before, box 1: due
        study[3].bookmarked = true;                   // never answered, bookmarked
        study[4].brokenOff = 1;                       // answered, neither right nor wrong
        study[5] = {1, now.addDays(-2), 0, 1, false}; // wrong, due
        study[6] = {3, now.addDays(-2), 2, 0, false}; // box 3 after 2 days: not due
        // Box 5 after 3 days and, below, box 4 after 1 day: neither is due.
        study[7] = {5, now.addDays(-3), 5, 0, false};
        study[8] = {4, now.addDays(-1), 4, 0, false};
        study[9] = {2, now.addDays(-0), 1, 0, false};
        // Bookmarked but answered just now in box 2, so the bookmark filter finds it and the due
        // filter does not.
        study[10] = {2, now, 1, 0, true};
        const QSet<int> setIds(set.cbegin(), set.cend());
        // A null pointer stands for the whole bank. An empty set must not be passed in its place,
        // as it would admit no question.
        const auto pool = practicePool(m_bank, set.isEmpty() ? nullptr : &setIds);
        PracticeChoice choice;
        choice.chapters = QSet<int>(chapters.cbegin(), chapters.cend());
        choice.filter = static_cast<PracticeFilter>(filter);
        choice.count = count;
        std::mt19937 random(1);
        QList<int> ids = choosePractice(pool, study, choice, now, QTimeZone::utc(), random);
        // The choice draws on a random generator, so only which questions come back is compared,
        // not their order.
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, expected);
    }

    void howManyAndTheSessionsCapacity_data()
    {
        QTest::addColumn<int>("bankSize");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expected");
        QTest::addRow("10 of 250") << 250 << 10 << 10;
        QTest::addRow("50 of 30 gives 30") << 30 << 50 << 30;
        // Asking for all is still cut to what one round can hold.
        QTest::addRow("all of 250 fills one round") << 250 << 0 << kPracticeRoundCapacity;
    }

    void howManyAndTheSessionsCapacity()
    {
        QFETCH(int, bankSize);
        QFETCH(int, count);
        QFETCH(int, expected);
        std::vector<Question> bank(static_cast<size_t>(bankSize));
        for (int i = 0; i < bankSize; ++i) {
            bank[static_cast<size_t>(i)].id = i + 1;
            bank[static_cast<size_t>(i)].chapter = 1;
        }
        PracticeChoice choice;
        choice.chapters = {1};
        choice.count = count;
        std::mt19937 random(3);
        // The study is empty and the filter stays at its default, so questions without any record
        // must pass.
        const QList<int> ids =
            choosePractice(practicePool(bank, nullptr), {}, choice, QDateTime::currentDateTimeUtc(),
                           QTimeZone::utc(), random);
        QCOMPARE(ids.size(), expected);
        // A set drops duplicates, so an equal size proves the ids distinct.
        QCOMPARE(QSet<int>(ids.cbegin(), ids.cend()).size(), expected); // no question twice
    }

    void chapterCountsOfThePool()
    {
        const auto counts = chapterCounts(practicePool(m_bank, nullptr));
        // The index is the chapter number; place 0 belongs to no chapter and stays 0.
        QCOMPARE((std::vector<int>(counts.begin(), counts.end())),
                 (std::vector<int>{0, 4, 3, 2, 1}));
    }

    // A round on the session with practice rules: judged at once, tallied
    // per chapter, the wrong ones listed for another round.
    void roundOnTheSession()
    {
        ExamSession session(SessionRules::practice());
        // These are ids 1, 5, 6 and 8, from chapters 1, 2, 2 and 3. The session gets pointers into
        // m_bank, which must not grow or move during the round.
        startPracticeRound(session, {&m_bank[0], &m_bank[4], &m_bank[5], &m_bank[7]});
        QCOMPARE(session.ErotiseisCount, 4);
        QVERIFY(session.TestRunning);
        QVERIFY(session.mark(1));
        QCOMPARE(session.confirm(), ExamStep::ShowVerdict);
        QCOMPARE(session.next(), ExamStep::ShowQuestion);
        QVERIFY(!session.mark(3)); // a two-answer question offers no third answer
        // The refused mark leaves the question open. Answer 2 is wrong, which puts id 5 in the
        // list checked at the end.
        QVERIFY(session.mark(2));
        QCOMPARE(session.confirm(), ExamStep::ShowVerdict);
        QCOMPARE(session.next(), ExamStep::ShowQuestion);
        QVERIFY(session.mark(1));
        QCOMPARE(session.confirm(), ExamStep::ShowVerdict);
        session.end(ExamEnd::Escape); // the fourth is never answered
        const auto tally = roundTally(session);
        QCOMPARE(tally[1].right, 1);
        QCOMPARE(tally[2].right, 1);
        QCOMPARE(tally[2].wrong, 1);
        // Question 8 was in the round but unanswered, so it counts as neither right nor wrong.
        QCOMPARE(tally[3].right + tally[3].wrong, 0);
        QCOMPARE(wrongInRound(session), QList<int>{5});
    }

    // Folding makes spellings comparable: lower case, no accents or dialytika, and one form of
    // sigma.
    void folding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::addRow("tonos and capitals") << "Κεραία"
                                            << "κεραια";
        QTest::addRow("dialytika with tonos") << "ΠΡΩΤΕΪΝΗ προϊόν ΐ"
                                              << "πρωτεινη προιον ι";
        // The final ς becomes σ, so a word's ending matches the same letters in the middle of
        // another word.
        QTest::addRow("final sigma") << "Σύστημας"
                                     << "συστημασ";
        QTest::addRow("latin and digits kept") << "SWR 1:1"
                                               << "swr 1:1";
    }

    void folding()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(searchFolded(text), folded);
    }

    // The expected lists are compared in order, so the rows also fix the order of the results.
    void searching_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("found");
        QTest::addRow("accents and case") << "κεραια" << QList<int>{12, 40};
        // Folds to "κεραιασ". Question 12 has only "κεραία", without the last letter, so it is not
        // found.
        QTest::addRow("capitals with tonos") << "ΚΕΡΑΊΑΣ" << QList<int>{40};
        QTest::addRow("final sigma in the query") << "κεραιας" << QList<int>{40};
        // Every word must occur, but not in the same text: question 12 has "κεραία" in its
        // question and "Dipole" in an answer. Question 40 lacks the second word.
        QTest::addRow("every word, in an answer too") << "κεραία dipole" << QList<int>{12};
        // Question 40 comes first because its id matches, although 12 was added earlier; 12
        // follows for the "40" in its second answer.
        QTest::addRow("id first, then texts with it") << "40" << QList<int>{40, 12};
        // A query of spaces holds no word and finds nothing, rather than everything.
        QTest::addRow("empty") << "  " << QList<int>{};
        QTest::addRow("nothing") << "ζζζ" << QList<int>{};
    }

    void searching()
    {
        QFETCH(QString, query);
        QFETCH(QList<int>, found);
        SearchIndex index;
        index.add(12, "Ποια κεραία είναι η απλούστερη;", {"Dipole", "Yagi με 40 στοιχεία"});
        index.add(40, "Το κέρδος της ΚΕΡΑΊΑΣ", {"3 dB", "6 dB"});
        index.add(7, "Τι σημαίνει QRZ;", {"Ποιος με καλεί;"});
        QCOMPARE(index.find(query), found);
    }
};

// Needs only a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestPracticeRules)
#include "tst_practicerules.moc"
