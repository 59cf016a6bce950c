#pragma once

#include "questionbank/FirebirdEnv.h"
#include "shell/Application.h"
#include "widgets/Dialog.h"

#include <QApplication>
#include <QBackingStore>
#include <QDialog>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// Runs a test class under the program's own application object, so errors
// leaving event handlers reach the error report as they do in the program.
#define SHELL_TEST_MAIN(TestClass)                                                                 \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        blockTerminationSignals();                                                                 \
        TApplication app(argc, argv);                                                              \
        const FirebirdEngine engine;                                                               \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

// Collects the error reports instead of showing them, answering OK.
class ReportRecorder
{
public:
    ReportRecorder()
    {
        TApplication::setReportAnswer([this](const QString& text) {
            reports << text;
            return QMessageBox::Ok;
        });
    }
    ~ReportRecorder() { TApplication::setReportAnswer({}); }
    QStringList reports;
};

// Waits for the next modal window inside the nested event loop that shows it,
// lets act look at it and close it. A window that never comes leaves act
// uncalled and the watcher quietly stops with its owner.
class ModalWatcher
{
public:
    using Act = std::function<void(QWidget*)>;

    explicit ModalWatcher(Act act = {}) : m_act(std::move(act))
    {
        m_timer = std::make_unique<QTimer>();
        m_timer->setInterval(5);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { poll(); });
        m_timer->start();
    }

    QPointer<QWidget> seen;
    QString seenText;

    // The program's windows are closed as their close button does (their
    // reject() is Escape, which closes none but the review); a message box
    // is answered with its escape button.
    static void closeWindow(QWidget* window)
    {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog && !qobject_cast<TDialog*>(window))
            dialog->reject();
        else
            window->close();
    }

private:
    void poll()
    {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible())
            return;
        m_timer->stop();
        seen = window;
        if (auto* box = qobject_cast<QMessageBox*>(window))
            seenText = box->text();
        if (m_act)
            m_act(window);
        if (window->isVisible())
            closeWindow(window);
    }

    Act m_act;
    std::unique_ptr<QTimer> m_timer;
};

// How far, in Manhattan length, a modal window's centre may stand off the main
// window's: once the main window has settled (waited for here, as a slow run
// may open the modal window first), only by the frame of the modal window,
// which is not known before its first show.
inline int modalCentreAllowance(QWidget* mainWindow)
{
    if (!QTest::qWaitForWindowExposed(mainWindow))
        return -1;
    const QRect inner = mainWindow->geometry();
    const QRect frame = mainWindow->frameGeometry();
    return 2 + inner.left() - frame.left() + inner.top() - frame.top();
}

// How far a modal window's frame stands off the centre of the main window's
// (Manhattan distance); where the window is larger than the screen's area,
// its title bar belongs on it, and that axis counts the distance from its edge.
inline int modalOffCentre(QWidget* window, QWidget* mainWindow)
{
    const QRect frame = window->frameGeometry();
    const QRect area = mainWindow->screen()->availableGeometry();
    const QPoint off = frame.center() - mainWindow->frameGeometry().center();
    return (frame.width() < area.width() ? qAbs(off.x()) : qAbs(frame.left() - area.left())) +
           (frame.height() < area.height() ? qAbs(off.y()) : qAbs(frame.top() - area.top()));
}

// Lets a shown window paint as it does on its own and compares its backing
// store with the window drawn afresh; an empty text where they agree.
inline QString backingStoreShowsWindow(QWidget* window)
{
    QApplication::processEvents();
    auto* store = dynamic_cast<QImage*>(window->backingStore()->paintDevice());
    if (!store)
        return "no image backing store";
    const QImage drawn = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (store->size() != drawn.size())
        return QString("store of %1 x %2 pixels").arg(store->width()).arg(store->height());
    if (store->convertToFormat(QImage::Format_RGB32) != drawn)
        return "the store differs from the window";
    return {};
}
