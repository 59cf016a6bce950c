#include "widgets/Dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

TDialog::TDialog(QWidget* parent) : QDialog(parent)
{
    // On the application, so that the window sees the key before the
    // focused control, wherever the focus is.
    qApp->installEventFilter(this);
}

bool TDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && isVisible() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape || key->matches(QKeySequence::Cancel)) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TDialog::closeEvent(QCloseEvent* event)
{
    if (isVisible())
        QDialog::reject();
    event->accept();
}
