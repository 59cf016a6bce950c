// Starts like the program does and reports its first paint on stdout:
//   startup_probe program [exam]   the program's own start-up code
//   startup_probe bare [exam]      a bare main window that attaches the same
//                                  bank the same way (the baseline)
// With "exam", a whole exam is then taken and reviewed before it ends.
#include "exam/unTest.h"
#include "exam/unTestState.h"
#include "questionbank/FirebirdEnv.h"
#include "questionbank/rtdm.h"
#include "review/unResults.h"
#include "shell/Application.h"
#include "shell/Startup.h"
#include "shell/unMain.h"

#include <QMainWindow>
#include <QShowEvent>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

bool takeExam = false;
bool bareWindow = false;

void takeWholeExam()
{
    frmTest->show();
    QCoreApplication::processEvents();
    frmTest->btnStartEntryClick();
    while (TestRunning) {
        if (CurrentErotisi % 2)
            frmTest->Answer1Click();
        else
            frmTest->Answer2Click();
        frmTest->btnConfirmOnClick();
        QCoreApplication::processEvents();
    }
    frmTest->btnBackClick();
    frmTest->close();
    frmResults->show();
    QCoreApplication::processEvents();
    for (int row = 0; row < frmResults->results->rowCount(); ++row) {
        frmResults->results->setCurrentCell(row, 0);
        QCoreApplication::processEvents();
    }
    frmResults->close();
    QCoreApplication::processEvents();
}

// Sees the main window's first paint; once that paint is over, reports it.
class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && qobject_cast<QMainWindow*>(watched)) {
            m_seen = true;
            QTimer::singleShot(0, this, [] {
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                try {
                    if (takeExam && !bareWindow)
                        takeWholeExam();
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "exam failed: %s\n", e.what());
                    std::_Exit(1);
                }
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

class BareWindow : public QMainWindow
{
public:
    explicit BareWindow(Tdm& bank) : m_bank(bank) {}

protected:
    void showEvent(QShowEvent* event) override
    {
        QMainWindow::showEvent(event);
        if (!event->spontaneous())
            m_bank.connectBank();
    }

private:
    Tdm& m_bank;
};

} // namespace

int main(int argc, char** argv)
{
    blockTerminationSignals();
    ensureUtf8CharacterType();
    bareWindow = argc > 1 && std::strcmp(argv[1], "bare") == 0;
    takeExam = argc > 2 && std::strcmp(argv[2], "exam") == 0;
    int code = 0;
    {
        TApplication app(argc, argv);
        FirstPaint hook;
        app.installEventFilter(&hook);
        if (bareWindow) {
            Tdm bank;
            BareWindow window(bank);
            window.resize(800, 600);
            window.show();
            code = app.exec();
        } else {
            code = runApplication(app);
        }
    }
    shutdownFirebirdEngine();
    return code;
}
