/*
 * Turns a finished exam session into the record the progress store keeps, and puts the store's
 * messages in front of the user. examRecord copies the session's times, score and slots, taking
 * from recordedQuestion what an exam slot and a practice answer have in common.
 * showProgressNotices ties the store's messages to showNotice, and endProgressRecording raises a
 * flag around the last wait that makes showNotice block.
 */
#include "windows/ProgressRecording.h"

#include "exam/ExamSession.h"
#include "progress/ProgressStore.h"
#include "widgets/ModalPlacement.h"

#include <QMessageBox>

namespace {

// True only inside endProgressRecording, and there only if a message may be waited for.
bool ending = false;

ExamRecord::End recordedEnd(ExamEnd end)
{
    switch (end) {
    case ExamEnd::Clock:
        return ExamRecord::End::Clock;
    case ExamEnd::LastConfirmation:
        return ExamRecord::End::LastConfirmation;
    case ExamEnd::NotEnded:
    case ExamEnd::Escape:
        break;
    }
    // NotEnded has no value of its own in the record and is stored as Escape.
    return ExamRecord::End::Escape;
}

void showNotice(const QString& text)
{
    // Not modal to the exam's own loop: the message must not hold the exam
    // window's handler, which is in the middle of ending the exam.
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Αιθεροδρόμος"), text,
                                QMessageBox::Ok, reportOwner());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // At the end the program would be gone before a box shown without waiting.
    if (ending)
        box->exec();
    else
        box->open();
}

} // namespace

RecordedQuestion recordedQuestion(const TErotisi& slot)
{
    RecordedQuestion q;
    q.erotisiAA = slot.ErotisiAA;
    q.kefalaio = slot.Kefalaio;
    q.erotisi = slot.Erotisi;
    q.eikona = slot.Eikona;
    // Slots number their answers from 1 and the record from 0: Apantisi[1] goes to apantiseis[0].
    for (size_t a = 0; a < q.apantiseis.size(); ++a)
        q.apantiseis[a] = slot.Apantisi[a + 1];
    q.sosto = slot.Sosto;
    q.epilogi = slot.Epilogi;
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
    // The pass mark itself passes: 80 is a pass, 79 is not.
    exam.passed = result.percentage >= 80;
    exam.clockSeconds = session.ClockSeconds;
    exam.endedBy = recordedEnd(session.endedBy());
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

void showProgressNotices(ProgressStore& store)
{
    QObject::connect(&store.notices(), &ProgressNotices::reported, &store, &showNotice);
}

void endProgressRecording(ProgressStore& store, bool mayAsk)
{
    // Set before the wait, because the messages it concerns are reported during finishWaiting.
    ending = mayAsk;
    store.finishWaiting();
    ending = false;
}
