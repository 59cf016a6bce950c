/*
 * Turns a session and its already computed result into a record for the store: examRecord builds
 * each question through recordedQuestion, then adds its position, confirmation and viewing time.
 */
#include "study/ProgressRecording.h"

#include "exam/ExamSession.h"
#include "questionbank/ExamFacts.h"

RecordedQuestion recordedQuestion(const TErotisi& slot)
{
    RecordedQuestion q;
    q.question = questionOf(slot);
    q.marked = slot.Epilogi;
    return q;
}

ExamRecord examRecord(const ExamSession& session, const ExamResult& result)
{
    ExamRecord exam;
    exam.started = session.startedAt();
    exam.ended = session.endedAt();
    exam.examType = session.ExamType;
    exam.correct = result.correct;
    exam.percentage = result.percentage;
    // Reaching the pass line exactly is a pass.
    exam.passed = result.percentage >= kPassPercentage;
    exam.clockSeconds = session.ClockSeconds;
    // A session not marked as ended is recorded as Escape, so the record never holds NotEnded.
    exam.endedBy = session.endedBy() == ExamEnd::NotEnded ? ExamEnd::Escape : session.endedBy();
    // Slots count from 1 up to and including ErotiseisCount; unconfirmed ones are recorded too.
    for (int k = 1; k <= session.ErotiseisCount; ++k) {
        const TErotisi& slot = session.Erotiseis[k];
        RecordedQuestion q = recordedQuestion(slot);
        q.position = k;
        q.confirmed = slot.Confirmed;
        q.secondsShown = session.slotTime(k).seconds;
        q.timesShown = session.slotTime(k).shown;
        exam.questions.push_back(std::move(q));
    }
    return exam;
}
