#include "windows/ProgressRecording.h"

#include "exam/ExamSession.h"
#include "progress/ProgressStore.h"
#include "widgets/ModalPlacement.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>

namespace {

QPointer<ProgressStore> theStore;
bool ending = false;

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
    exam.passed = result.percentage >= kPassPercentage;
    exam.clockSeconds = session.ClockSeconds;
    exam.endedBy = session.endedBy() == ExamEnd::NotEnded ? ExamEnd::Escape : session.endedBy();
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

ProgressStore& progressStore()
{
    if (!theStore) {
        // Owned by the application object, so it is closed (and any exam
        // still waiting for a busy store written or kept) before Qt shuts
        // down; with no widget left by then, its messages go nowhere.
        theStore = new ProgressStore(QCoreApplication::instance());
        QObject::connect(&theStore->notices(), &ProgressNotices::reported,
                         QCoreApplication::instance(), &showNotice);
    }
    return *theStore;
}

void endProgressRecording(bool mayAsk)
{
    if (!theStore)
        return;
    ending = mayAsk;
    theStore->finishWaiting();
    ending = false;
}

void recordProgress(const ExamSession& session, const ExamResult& result)
{
    progressStore().record(examRecord(session, result));
}
