/*
 * Plays exam and practice rounds on an ExamSession without a window and checks the state they
 * leave behind. loadPaper() fills the slots, start() begins the round, and run() feeds it a script
 * of short step words and returns the last outcome as text. The table in steps_data() pairs such
 * scripts with the expected state, which steps() compares field by field, partly through marks()
 * and times(). The paper is loaded before start(), because the round runs on the slots it finds.
 * Two further tests cover the score and a second round on the same session.
 */
#include "exam/ExamSession.h"
#include "exam/Scoring.h"

#include <QtTest>

// The test table keeps its cells as QVariant, and these declarations let it carry the two types.
// They stand outside the namespace because the macro specialises a template of Qt's own.
Q_DECLARE_METATYPE(ExamEnd)
Q_DECLARE_METATYPE(SessionRules)

namespace {

// A loaded paper of count slots, slot 1 current; slot k has answer 3 and 4
// only when k is even, and its correct answer is 1.
void loadPaper(ExamSession& session, int count)
{
    session.ErotiseisCount = count;
    for (int k = 1; k <= count; ++k) {
        TErotisi& slot = session.Erotiseis[k];
        // A fresh slot drops the mark and confirmation of an earlier round, so one session can be
        // loaded twice, as startAgain() does.
        slot = TErotisi();
        // Slot 1 holds question 101, so a mix-up of position and question number would show.
        slot.ErotisiAA = 100 + k;
        slot.Kefalaio = 1;
        // Index 0 is a filler, so the index is the answer's number. Slot 1 gets a, b and two
        // blanks, slot 2 gets a, b, c, d.
        slot.Apantisi = {"", "a", "b", k % 2 == 0 ? "c" : "", k % 2 == 0 ? "d" : ""};
        slot.Sosto = 1;
    }
    session.CurrentErotisi = 1;
}

// Runs a script of steps: "m2" marks answer 2, "c" confirms, "n" skips,
// "t" ticks the clock once ("t30" thirty times), "e" ends with Escape.
// Returns the last step's outcome as a letter: q question, v verdict, r results.
QString run(ExamSession& session, const QString& script)
{
    // An empty script leaves this null, which compares equal to the "" expected by the first row.
    QString last;
    auto letter = [](ExamStep step) {
        switch (step) {
        case ExamStep::ShowQuestion:
            return QStringLiteral("q");
        case ExamStep::ShowVerdict:
            return QStringLiteral("v");
        case ExamStep::ShowResults:
            return QStringLiteral("r");
        }
        return QString();
    };
    for (const QString& word : script.split(u' ', Qt::SkipEmptyParts)) {
        const QChar op = word[0];
        // A bare letter counts as 1, so "t" is one tick, while "t30" gives 30.
        const int n = word.size() > 1 ? word.mid(1).toInt() : 1;
        if (op == u'm') {
            last = session.mark(n) ? QStringLiteral("marked") : QStringLiteral("refused");
        } else if (op == u'c') {
            last = letter(session.confirm());
        } else if (op == u'n') {
            last = letter(session.next());
        } else if (op == u't') {
            // The outcome of the last tick is the one kept: for "t7199" that is the tick that
            // reaches 7200.
            for (int i = 0; i < n; ++i)
                last = letter(session.tick());
        } else if (op == u'e') {
            session.end(ExamEnd::Escape);
            last = QStringLiteral("ended");
        }
    }
    return last;
}

QString marks(const ExamSession& session)
{
    // One digit for each slot, 0 where nothing is marked: "12" is answer 1 in slot 1 and answer 2
    // in slot 2.
    QString text;
    for (int k = 1; k <= session.ErotiseisCount; ++k)
        text += QString::number(session.Erotiseis[k].Epilogi);
    return text;
}

// "shown/seconds" of each slot, joined by blanks.
QString times(const ExamSession& session)
{
    QStringList parts;
    for (int k = 1; k <= session.ErotiseisCount; ++k)
        parts << QStringLiteral("%1/%2")
                     .arg(session.slotTime(k).shown)
                     .arg(session.slotTime(k).seconds);
    return parts.join(u' ');
}

} // namespace

// The rules of a round on the session alone: marking, confirming, the walk to
// the next unconfirmed slot, the clock, the three ways an exam ends, the
// record of time per question, and the practice rules.
class TestExamSession : public QObject
{
    Q_OBJECT

private slots:
    void steps_data()
    {
        QTest::addColumn<SessionRules>("rules");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<bool>("running");
        QTest::addColumn<ExamEnd>("ended");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("times");
        QTest::addColumn<int>("clock");

        // Both rule sets run through the same columns, so a row differs from its neighbours in
        // rules, slot count, script and expected state alone.
        const SessionRules exam = SessionRules::exam();
        const SessionRules practice = SessionRules::practice();
        QTest::addRow("started: slot 1 shown once, clock at 1")
            << exam << 3 << ""
            << "" << 1 << 3 << true << ExamEnd::NotEnded << "000"
            << "1/1 0/0 0/0" << 1;
        QTest::addRow("a changed mark keeps the last")
            << exam << 3 << "m2 m1"
            << "marked" << 1 << 3 << true << ExamEnd::NotEnded << "100"
            << "1/1 0/0 0/0" << 1;
        QTest::addRow("answer 3 of a two-answer question is refused")
            << exam << 3 << "m2 m3"
            << "refused" << 1 << 3 << true << ExamEnd::NotEnded << "200"
            << "1/1 0/0 0/0" << 1;
        QTest::addRow("confirm moves to the next slot")
            << exam << 3 << "m1 c"
            << "q" << 2 << 2 << true << ExamEnd::NotEnded << "100"
            << "1/1 1/0 0/0" << 1;
        // Confirming slot 1 shows slot 2, the first skip shows slot 3, and the second passes the
        // confirmed slot 1 and shows slot 2 again, hence its count of 2.
        QTest::addRow("skip from the last slot wraps and passes confirmed ones")
            << exam << 3 << "m1 c n n"
            << "q" << 2 << 2 << true << ExamEnd::NotEnded << "100"
            << "1/1 2/0 1/0" << 1;
        QTest::addRow("the only unconfirmed slot is shown again, its mark kept")
            << exam << 2 << "m1 c m2 n"
            << "q" << 2 << 1 << true << ExamEnd::NotEnded << "12"
            << "1/1 2/0" << 1;
        QTest::addRow("confirming the last unconfirmed slot ends the exam")
            << exam << 2 << "m1 c m2 c"
            << "r" << 2 << 0 << false << ExamEnd::LastConfirmation << "12"
            << "1/1 1/0" << 1;
        // Slot 1 has its starting second plus 2 ticks, slot 2 has 1 and slot 3 has 3, which makes
        // the clock 3 + 1 + 3 = 7.
        QTest::addRow("each tick goes to the slot on screen")
            << exam << 3 << "t2 n t m1 c t3"
            << "q" << 3 << 2 << true << ExamEnd::NotEnded << "010"
            << "1/3 1/1 1/3" << 7;
        // The clock starts at 1, so 7199 ticks bring it to the limit of 7200.
        QTest::addRow("the clock ends the exam 7199 ticks after the start")
            << exam << 3 << "t7199"
            << "r" << 1 << 3 << false << ExamEnd::Clock << "000"
            << "1/7200 0/0 0/0" << 7200;
        QTest::addRow("one tick short of the limit the exam runs on")
            << exam << 3 << "t7198"
            << "q" << 1 << 3 << true << ExamEnd::NotEnded << "000"
            << "1/7199 0/0 0/0" << 7199;
        QTest::addRow("Escape ends the exam whatever is unconfirmed")
            << exam << 3 << "m2 e"
            << "ended" << 1 << 3 << false << ExamEnd::Escape << "200"
            << "1/1 0/0 0/0" << 1;
        // The second confirmation has already ended the round, so the Escape after it must not
        // replace the recorded reason.
        QTest::addRow("the first end counts")
            << exam << 2 << "m1 c m1 c e"
            << "ended" << 2 << 0 << false << ExamEnd::LastConfirmation << "11"
            << "1/1 1/0" << 1;
        QTest::addRow("practice: confirming stops at the verdict")
            << practice << 3 << "m2 c"
            << "v" << 1 << 2 << true << ExamEnd::NotEnded << "200"
            << "1/1 0/0 0/0" << 1;
        QTest::addRow("practice: next after the verdict moves on")
            << practice << 3 << "m2 c n"
            << "q" << 2 << 2 << true << ExamEnd::NotEnded << "200"
            << "1/1 1/0 0/0" << 1;
        // At the last verdict nothing remains unconfirmed, yet the round runs on until the next
        // step turns it into results.
        QTest::addRow("practice: the last verdict, then the end")
            << practice << 1 << "m1 c n"
            << "r" << 1 << 0 << false << ExamEnd::LastConfirmation << "1"
            << "1/1" << 1;
        QTest::addRow("practice: no clock ends it")
            << practice << 1 << "t7300"
            << "q" << 1 << 1 << true << ExamEnd::NotEnded << "0"
            << "1/7301" << 7301;
    }

    void steps()
    {
        QFETCH(SessionRules, rules);
        QFETCH(int, count);
        QFETCH(QString, script);
        ExamSession session(rules);
        loadPaper(session, count);
        session.start();
        // QTEST compares with the column named in its second argument, so these names have to
        // match those in steps_data().
        QTEST(run(session, script), "last");
        QTEST(session.CurrentErotisi, "current");
        QTEST(session.RemainingErotiseis, "remaining");
        QTEST(session.TestRunning, "running");
        QTEST(session.endedBy(), "ended");
        QTEST(marks(session), "marks");
        QTEST(times(session), "times");
        QTEST(session.ClockSeconds, "clock");
        // The questions' seconds add up to the clock.
        int seconds = 0;
        for (int k = 1; k <= count; ++k)
            seconds += session.slotTime(k).seconds;
        // This holds because the starting second is booked on slot 1 and each tick adds one both
        // to the clock and to the slot on screen.
        QCOMPARE(seconds, session.ClockSeconds);
    }

    // The score: the rows in paper order, the count, the percentage and the
    // verdict line at the clock's time; confirmation plays no part.
    void result()
    {
        ExamSession session;
        loadPaper(session, 5);
        session.start();
        // Slot 1 is right, slot 2 wrong, and slot 3 right but unconfirmed: 2 of 5 is 40 percent,
        // and the clock reads 1 + 3722 = 3723.
        run(session, "m1 c m2 c m1 t3722");
        const ExamResult r = session.result();
        QCOMPARE(r.count, 5);
        QCOMPARE(r.correct, 2);
        QCOMPARE(r.percentage, 40);
        QCOMPARE(r.verdictLine, verdictLine(2, 5, 3723));
        // The titles take row 0, so five questions give six rows and row k belongs to slot k.
        QCOMPARE(r.sheet.size(), 6);
        QCOMPARE(r.sheet[0], resultSheetTitles());
        QCOMPARE(r.sheet[3], resultRow(3, session.Erotiseis[3]));
        QCOMPARE(r.sheet[3][5], QString("Σωστό"));
        // Slot 4 was never marked; column 3 shows its mark as 0.
        QCOMPARE(r.sheet[4][3], QString("0"));
    }

    // A new start forgets the record of the round before.
    void startAgain()
    {
        QDateTime now = QDateTime(QDate(2026, 5, 4), QTime(9, 0), Qt::UTC);
        ExamSession session;
        // The session reads the time through this function, and the capture by reference lets the
        // test move the clock by changing now.
        session.setNow([&now] { return now; });
        loadPaper(session, 2);
        session.start();
        QCOMPARE(session.startedAt(), now);
        run(session, "t5 n");
        now = now.addSecs(6);
        run(session, "e");
        QCOMPARE(session.endedAt(), now);
        QCOMPARE(session.endedBy(), ExamEnd::Escape);

        loadPaper(session, 2);
        // A minute's gap keeps the second start apart from the first round's end.
        now = now.addSecs(60);
        session.start();
        QCOMPARE(session.startedAt(), now);
        QVERIFY(!session.endedAt().isValid());
        QCOMPARE(session.endedBy(), ExamEnd::NotEnded);
        QCOMPARE(times(session), QString("1/1 0/0"));
    }
};

// No widgets are used, so the test runs on a core application and needs no display.
QTEST_GUILESS_MAIN(TestExamSession)
#include "tst_examsession.moc"
