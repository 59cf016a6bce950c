#pragma once

#include <QApplication>
#include <QMessageBox>

#include <functional>

// The application object: catches every exception that leaves an event handler
// and shows the error report; OK carries on, Abort ends the process at once.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the report for message; returns when OK (or Escape) is chosen.
    static void showException(const QString& message);

    // Seam for tests: answers the next reports instead of a person.
    using ReportAnswer = std::function<QMessageBox::StandardButton(const QString& text)>;
    static void setReportAnswer(ReportAnswer answer);

    // Ends the process at once with exit code 0, as Abort does.
    [[noreturn]] static void abortProgram();

    // A termination signal arrived: every event loop has been told to end,
    // and no new one should start.
    bool terminationRequested() const { return m_terminationRequested; }

private:
    // SIGINT, SIGTERM and SIGHUP (blocked in every thread, see
    // blockTerminationSignals()) end the event loops like closing the main
    // window, so the program still cleans up after itself.
    void watchTerminationSignals();

    int m_signalFd = -1;
    bool m_terminationRequested = false;
};
