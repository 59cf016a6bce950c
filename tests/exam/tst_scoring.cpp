/*
 * Checks the scoring of a finished paper, from a count of correct answers to the percentage, the
 * verdict, the exam time and the rows of the result sheet. Most tests call the scoring functions
 * directly with plain numbers or a single slot; the sheet test fills the shared session and reads
 * correctCount and result from it. The remaining tests cover the bounds of the slot table and the
 * conversion between a slot and a Question. init gives each test a new session.
 */
#include "exam/ExamSession.h"
#include "exam/Scoring.h"
#include "testutil/AppErrorText.h"

#include <QtTest>

namespace {

// The session the tests draw into and score.
ExamSession session;

} // namespace

// Percentages, verdicts, exam time and the result rows of a finished paper.
class TestScoring : public QObject
{
    Q_OBJECT

private slots:
    // Also runs before every data row, so the slots one test marks never count in another.
    void init() { session = ExamSession(); }

    void percentageAndVerdict_data()
    {
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("verdict");
        const QString pass = "Προάγεται";
        const QString fail = "Απορίπτεται";
        // Halves go to the even neighbour: 2 / 80 is 2.5% and gives 2, while 6 / 80 is 7.5% and
        // gives 8. Plain rounding up would give 3 for the first, so rows of both kinds are needed.
        QTest::addRow("2.5 rounds down to even") << 2 << 80 << 2 << fail;
        QTest::addRow("7.5 rounds up to even") << 6 << 80 << 8 << fail;
        QTest::addRow("52.5 rounds down to even") << 42 << 80 << 52 << fail;
        QTest::addRow("77.5 rounds up to even") << 62 << 80 << 78 << fail;
        // The verdict is taken from the rounded percentage, and 80 is the lowest that passes. For
        // papers of 50, 80 and 100 questions the best failing counts give 78, 79 and 79, so
        // rounding never lifts a fail to a pass.
        QTest::addRow("63 of 80 is 78.75, fails") << 63 << 80 << 79 << fail;
        QTest::addRow("64 of 80 passes") << 64 << 80 << 80 << pass;
        QTest::addRow("68 of 80") << 68 << 80 << 85 << pass;
        QTest::addRow("40 of 50 passes") << 40 << 50 << 80 << pass;
        QTest::addRow("39 of 50 fails") << 39 << 50 << 78 << fail;
        QTest::addRow("80 of 100 passes") << 80 << 100 << 80 << pass;
        QTest::addRow("79 of 100 fails") << 79 << 100 << 79 << fail;
        QTest::addRow("none correct") << 0 << 50 << 0 << fail;
        QTest::addRow("all correct") << 100 << 100 << 100 << pass;
    }

    void percentageAndVerdict()
    {
        QFETCH(int, correct);
        QFETCH(int, count);
        QFETCH(int, percent);
        QFETCH(QString, verdict);
        QCOMPARE(percentage(correct, count), percent);
        // Goes through percentage() as the program's verdict line must, so word and number cannot
        // disagree.
        QCOMPARE(verdictWord(percentage(correct, count)), verdict);
        // The 1 is the exam time in seconds. It affects only the second line of the text, which
        // startsWith leaves unchecked; verdictLineExactText covers it.
        QVERIFY(verdictLine(correct, count, 1)
                    .startsWith(QString("%1 με ποσοστό %2%, με %3 στις %4 Ερωτήσεις.\r\n")
                                    .arg(verdict)
                                    .arg(percent)
                                    .arg(correct)
                                    .arg(count)));
    }

    void examTimeFromClock_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::addRow("Escape right after the start") << 1 << "00:00:01";
        // 3723 = 1 * 3600 + 2 * 60 + 3. Each part is padded to two digits.
        QTest::addRow("mixed") << 3723 << "01:02:03";
        QTest::addRow("just under the hour") << 3599 << "00:59:59";
        QTest::addRow("the clock's limit") << 7200 << "02:00:00";
    }

    void examTimeFromClock()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(examTime(seconds), text);
    }

    void verdictLineExactText()
    {
        // 68 / 80 is exactly 85%, so no rounding is involved. The two lines are joined by \r\n,
        // with no line break at the end.
        QCOMPARE(verdictLine(68, 80, 3723),
                 QString("Προάγεται με ποσοστό 85%, με 68 στις 80 Ερωτήσεις.\r\n"
                         "Χρόνος εξέτασης 01:02:03"));
    }

    void resultRows_data()
    {
        QTest::addColumn<int>("kefalaio");
        QTest::addColumn<int>("epilogi");
        QTest::addColumn<int>("sosto");
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<QString>("result");
        QTest::addRow("marked the correct answer") << 1 << 2 << 2 << "Α` Τεχνικά Θέματα"
                                                   << "Σωστό";
        QTest::addRow("marked a wrong answer") << 2 << 1 << 3 << "Β` Λειτ. Κανόνες & Διαδικασίες"
                                               << "Λάθος";
        QTest::addRow("left unanswered") << 3 << 0 << 3 << "Γ` Νομικό Πλαίσιο"
                                         << "Λάθος";
        // The result compares the marked answer with the correct one and nothing more. With both
        // at 0 they are equal, so an unanswered question without a correct answer counts as right,
        // and marking any answer to it counts as wrong.
        QTest::addRow("unanswered, bank marks none") << 4 << 0 << 0 << "Δ` Πρακτικά Θέματα"
                                                     << "Σωστό";
        QTest::addRow("answered, bank marks none") << 4 << 4 << 0 << "Δ` Πρακτικά Θέματα"
                                                   << "Λάθος";
        // Chapters outside 1 to 4 give an empty name instead of an index outside the names; the
        // result column is worked out as usual.
        QTest::addRow("chapter 0") << 0 << 1 << 1 << ""
                                   << "Σωστό";
        QTest::addRow("chapter 5") << 5 << 1 << 2 << ""
                                   << "Λάθος";
        QTest::addRow("negative chapter") << -1 << 1 << 1 << ""
                                          << "Σωστό";
    }

    void resultRows()
    {
        QFETCH(int, kefalaio);
        QFETCH(int, epilogi);
        QFETCH(int, sosto);
        QFETCH(QString, chapter);
        QFETCH(QString, result);
        TErotisi slot;
        slot.Kefalaio = kefalaio;
        slot.ErotisiAA = 348;
        slot.Epilogi = epilogi;
        slot.Sosto = sosto;
        slot.Confirmed = false; // confirmation plays no part in the scoring
        // Column order: position, chapter name, question id, marked answer, correct answer,
        // result. Numbers are plain text, and an unanswered question shows 0.
        const QStringList expected{
            "7", chapter, "348", QString::number(epilogi), QString::number(sosto), result};
        QCOMPARE(resultRow(7, slot), expected);
    }

    // A shorter paper after a longer one: only its own slots are scored and listed.
    void sheetCoversOnlyThePaper()
    {
        session.ErotiseisCount = 100;
        for (int k = 1; k <= 100; ++k) {
            session.Erotiseis[k].ErotisiAA = 1000 - k;
            session.Erotiseis[k].Kefalaio = 2;
            session.Erotiseis[k].Sosto = 1;
            session.Erotiseis[k].Epilogi = k % 2 == 0 ? 1 : 2; // even positions correct
        }
        // Shortening the paper leaves slots 51 to 100 filled. They hold 25 more correct answers,
        // so a count that ran over the whole table would give 50 instead of 25.
        session.ErotiseisCount = 50;
        QCOMPARE(session.correctCount(), 25);

        const ResultSheet sheet = session.result().sheet;
        // One title row plus 50 questions. With the titles at index 0, row k belongs to position
        // k.
        QCOMPARE(sheet.size(), 51);
        QCOMPARE(sheet[0], resultSheetTitles());
        QCOMPARE(sheet[0],
                 QStringList({"", "Κεφάλαιο", "Ερώτηση", "Απάντηση", "Σωστό", "Αποτέλεσμα"}));
        for (int k = 1; k <= 50; ++k) {
            QCOMPARE(sheet[k][0], QString::number(k));
            QCOMPARE(sheet[k][2], QString::number(1000 - k));
        }
        // The last row is position 50, even and therefore correct; 49 is odd, marked 2 against a
        // correct answer of 1.
        QCOMPARE(sheet[50][5], QString("Σωστό"));
        QCOMPARE(sheet[49][5], QString("Λάθος"));
    }

    // A position outside 1 to 100 is refused rather than reaching past the table.
    void slotIndexOutsideTheTable()
    {
        // 0 is outside because positions start at 1. The message must name the position asked for.
        for (int k : {0, -1, TErotiseis::kCapacity + 1}) {
            QVERIFY(appErrorText([&] {
                        session.Erotiseis[k].Epilogi = 1;
                    }).contains(QString::number(k)));
            // as_const selects the const operator[], which needs its own check since reading goes
            // through a different overload than writing.
            QVERIFY(!appErrorText([&] { std::as_const(session.Erotiseis)[k]; }).isEmpty());
        }
        // The highest position is still valid, which would catch a bound set one too low.
        session.Erotiseis[TErotiseis::kCapacity].Epilogi = 4;
        QCOMPARE(session.Erotiseis[TErotiseis::kCapacity].Epilogi, 4);
    }

    // Answer k of a question is the slot's Apantisi[k]; a slot made from a
    // question is unmarked, and a question taken from a slot leaves the mark.
    void aSlotAndItsQuestion()
    {
        // A default question has the no-picture marker instead of an empty name, and key 0,
        // meaning no correct answer.
        const Question none;
        QCOMPARE(none.picture, QString::fromUtf16(kNoPicture));
        QCOMPARE(none.key, 0);

        // The key counts answers from 1 while the answers list starts at 0: key 3 means "γ", which
        // is answers[2] here and Apantisi[3] in the slot, whose index 0 stays empty.
        const Question q{12, 2, "Πόσα Ohm;", "p12", {"α", "β", "γ", "δ"}, 3};
        TErotisi slot = slotOf(q);
        QCOMPARE(slot.ErotisiAA, 12);
        QCOMPARE(slot.Kefalaio, 2);
        QCOMPARE(slot.Erotisi, q.text);
        QCOMPARE(slot.Eikona, q.picture);
        QCOMPARE(slot.Apantisi, (std::array<QString, 5>{"", "α", "β", "γ", "δ"}));
        QCOMPARE(slot.Sosto, 3);
        QCOMPARE(slot.Epilogi, 0);
        QVERIFY(!slot.Confirmed);

        // Marks the slot first, with an answer other than the key, so the comparison shows that
        // the mark does not leak into the question's key.
        slot.Epilogi = 1;
        slot.Confirmed = true;
        const Question back = questionOf(slot);
        QCOMPARE(back.id, q.id);
        QCOMPARE(back.chapter, q.chapter);
        QCOMPARE(back.text, q.text);
        QCOMPARE(back.picture, q.picture);
        QCOMPARE(back.answers, q.answers);
        QCOMPARE(back.key, q.key);
    }
};

// Needs no GUI and no bank, so a plain QCoreApplication is enough to run these tests.
QTEST_GUILESS_MAIN(TestScoring)
#include "tst_scoring.moc"
