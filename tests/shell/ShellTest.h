#pragma once

#include "shell/Application.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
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
        TApplication app(argc, argv);                                                              \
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

    static void closeWindow(QWidget* window)
    {
        if (auto* dialog = qobject_cast<QDialog*>(window))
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
