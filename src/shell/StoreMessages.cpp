#include "shell/StoreMessages.h"

#include "progress/ProgressStore.h"
#include "widgets/ModalPlacement.h"

#include <QMessageBox>

namespace {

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

void showProgressNotices(ProgressStore& store)
{
    QObject::connect(&store.notices(), &ProgressNotices::reported, &store, &showNotice);
}

void endProgressRecording(ProgressStore& store, bool mayAsk)
{
    ending = mayAsk;
    store.finishWaiting();
    ending = false;
}
