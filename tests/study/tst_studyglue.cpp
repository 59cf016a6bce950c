/*
 * Plays a five-question paper through ExamSession by direct calls and compares the records
 * converted from it with the session's own slots. loadPaper fills the slots before start() begins
 * the round; tick, mark and confirm then move it along, and each conversion reads the slots
 * afterwards. The exam test runs on a settable time, so the recorded start and end are exact. The
 * practice test hands its time and seconds straight to the conversion.
 */
#include "exam/ExamSession.h"
#include "study/ProgressRecording.h"
#include "study/StudyData.h"

#include <QtTest>

namespace {

const QDateTime kStart(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

// A paper of five questions, question k with key 1 + k % 4 and answers
// "k.1" to "k.4", chapter 1 + k % 4.
void loadPaper(ExamSession& session)
{
    session.ErotiseisCount = 5;
    session.ExamType = 2;
    // Slots count from 1, so slot 0 is left alone; the record's questions count from 0.
    for (int k = 1; k <= session.ErotiseisCount; ++k) {
        TErotisi& slot = session.Erotiseis[k];
        // Ids 101 to 105 differ from positions 1 to 5, so a record that swapped the two would
        // fail.
        slot.ErotisiAA = 100 + k;
        slot.Kefalaio = 1 + k % 4;
        slot.Erotisi = QString("Ερώτηση %1;").arg(k);
        slot.Eikona = k == 2 ? "pic" : "0";
        for (int a = 1; a <= 4; ++a)
            slot.Apantisi[size_t(a)] = QString("%1.%2").arg(k).arg(a);
        // The keys come out as 2, 3, 4, 1, 2.
        slot.Sosto = 1 + k % 4;
    }
    session.CurrentErotisi = 1;
}

} // namespace

// The conversions from a finished exam and a practice answer into the
// store's records, called without a window.
class TestStudyGlue : public QObject
{
    Q_OBJECT

private slots:
    void examRecord_data()
    {
        QTest::addColumn<int>("right");    // of the five, the first ones answered right
        QTest::addColumn<int>("answered"); // confirmed before the end
        QTest::addColumn<int>("end");      // how the round ends: ExamEnd
        QTest::addColumn<bool>("passed");
        QTest::addColumn<int>("recordedEnd"); // ExamEnd as recorded
        QTest::addRow("all confirmed, 80 percent passes")
            << 4 << 5 << int(ExamEnd::LastConfirmation) << true << int(ExamEnd::LastConfirmation);
        QTest::addRow("all confirmed, 60 percent fails")
            << 3 << 5 << int(ExamEnd::LastConfirmation) << false << int(ExamEnd::LastConfirmation);
        QTest::addRow("broken off")
            << 2 << 2 << int(ExamEnd::Escape) << false << int(ExamEnd::Escape);
        QTest::addRow("the clock ran out")
            << 5 << 5 << int(ExamEnd::Clock) << true << int(ExamEnd::Clock);
    }

    void examRecord()
    {
        QFETCH(int, right);
        QFETCH(int, answered);
        QFETCH(int, end);
        QFETCH(bool, passed);
        QFETCH(int, recordedEnd);
        ExamSession session;
        QDateTime now = kStart;
        // The lambda holds now by reference, so assigning to now later changes the time the
        // session reads.
        session.setNow([&] { return now; });
        loadPaper(session);
        // Must run while now is still kStart, which the record's start is compared with.
        session.start();
        // Whichever step ends the round, it ends at this time.
        now = kStart.addSecs(600);
        for (int k = 1; k <= answered; ++k) {
            // Two seconds on each question.
            session.tick();
            session.tick();
            const TErotisi& slot = session.current();
            // The wrong choice is the next answer, wrapping round: key 2 gives 3 and key 4 gives
            // 1, so it stays within 1 to 4 and never equals the key.
            QVERIFY(session.mark(k <= right ? slot.Sosto : slot.Sosto % 4 + 1));
            // In the clock row the fifth answer is marked but not confirmed, which leaves the
            // round running for the clock to end; it still counts among the five correct.
            if (k < 5 || ExamEnd(end) == ExamEnd::LastConfirmation)
                session.confirm();
        }
        if (ExamEnd(end) == ExamEnd::Clock) {
            // Ends only when the session itself clears TestRunning.
            while (session.TestRunning)
                session.tick();
        } else if (ExamEnd(end) == ExamEnd::Escape) {
            session.end(ExamEnd::Escape);
        }
        QCOMPARE(int(session.endedBy()), end);
        const ExamResult result = session.result();

        // The leading :: is needed because this test slot has the same name and would hide the
        // free function.
        const ExamRecord record = ::examRecord(session, result);
        QCOMPARE(record.started, kStart);
        QCOMPARE(record.ended, kStart.addSecs(600));
        QCOMPARE(record.examType, 2);
        QCOMPARE(record.correct, right);
        QCOMPARE(record.percentage, result.percentage);
        QCOMPARE(record.passed, passed);
        QCOMPARE(record.clockSeconds, session.ClockSeconds);
        QCOMPARE(int(record.endedBy), recordedEnd);
        QCOMPARE(int(record.questions.size()), 5);
        int seconds = 0;
        for (int k = 1; k <= 5; ++k) {
            const RecordedQuestion& q = record.questions[size_t(k - 1)];
            const TErotisi& slot = session.Erotiseis[k];
            QCOMPARE(q.position, k);
            QCOMPARE(q.question.id, 100 + k);
            QCOMPARE(q.question.chapter, slot.Kefalaio);
            QCOMPARE(q.question.text, slot.Erotisi);
            QCOMPARE(q.question.picture, slot.Eikona);
            // Index 3 here is the slot's Apantisi[4].
            QCOMPARE(q.question.answers[3], QString("%1.4").arg(k));
            QCOMPARE(q.question.key, slot.Sosto);
            QCOMPARE(q.marked, slot.Epilogi);
            QCOMPARE(q.confirmed, slot.Confirmed);
            QCOMPARE(q.secondsShown, session.slotTime(k).seconds);
            QCOMPARE(q.timesShown, session.slotTime(k).shown);
            seconds += q.secondsShown;
        }
        // Every second of the clock belongs to some question.
        QCOMPARE(seconds, record.clockSeconds);
    }

    void practiceRecord()
    {
        ExamSession session(SessionRules::practice());
        loadPaper(session);
        session.start();
        // Question 1 has key 2, so 3 is a wrong answer.
        QVERIFY(session.mark(3));
        const QDateTime answered = kStart.addSecs(42);
        const PracticeRecord p = ::practiceRecord(session.current(), 17, answered);
        QCOMPARE(p.answered, answered);
        QCOMPARE(p.asked.position, 1);
        // The record counts as confirmed although the test never calls confirm().
        QVERIFY(p.asked.confirmed);
        // The 17 comes from the argument; no tick was made in this session.
        QCOMPARE(p.asked.secondsShown, 17);
        QCOMPARE(p.asked.timesShown, 1);
        QCOMPARE(p.asked.marked, 3);
        QCOMPARE(p.asked.question.id, 101);
        QCOMPARE(p.asked.question.key, 2);
        QCOMPARE(p.asked.question.answers[0], QString("1.1"));
    }
};

QTEST_GUILESS_MAIN(TestStudyGlue)
#include "tst_studyglue.moc"
