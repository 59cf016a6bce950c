#include "shell/Application.h"

#include "Version.h"
#include "questionbank/AppError.h"
#include "questionbank/FirebirdEnv.h"
#include "shell/ErrorReport.h"
#include "widgets/ModalPlacement.h"

#include <QPushButton>
#include <QSocketNotifier>

#include <clocale>
#include <cstdio>
#include <exception>
#include <unistd.h>

namespace {

TApplication::ReportAnswer& reportAnswer()
{
    static TApplication::ReportAnswer answer;
    return answer;
}

QMessageBox::StandardButton askPerson(const QString& text)
{
    // In front of the window it interrupts, which would otherwise keep the
    // clicks while hiding the report.
    QMessageBox box(QMessageBox::Critical, QString::fromUtf16(kApplicationTitle), text,
                    QMessageBox::Ok | QMessageBox::Abort, reportOwner());
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorReport"));
    const int result = box.exec();
    return result == QMessageBox::Abort ? QMessageBox::Abort : QMessageBox::Ok;
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // No display name: the X11 platform would append it to every caption.
    setApplicationName(QStringLiteral("aitherodromos"));
    setApplicationVersion(QStringLiteral(AITHERODROMOS_VERSION));
    // The application object reads the locale from the environment again.
    ensureUtf8CharacterType();
    watchTerminationSignals();
}

TApplication::~TApplication()
{
    if (m_signalFd >= 0)
        ::close(m_signalFd);
}

void TApplication::watchTerminationSignals()
{
    m_signalFd = terminationSignalFd();
    if (m_signalFd < 0)
        return;
    auto* notifier = new QSocketNotifier(m_signalFd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        while (readTerminationSignal(m_signalFd) != 0) {
        }
        m_terminationRequested = true;
        // exit() ends nested loops of modal windows as well as the main one.
        QCoreApplication::exit(0);
    });
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError& e) {
        showException(e.message());
    } catch (const std::exception& e) {
        showException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showException(QStringLiteral("Άγνωστο σφάλμα"));
    }
    return false;
}

void TApplication::showException(const QString& message)
{
    const QString text = errorReportText(message);
    const QMessageBox::StandardButton choice =
        reportAnswer() ? reportAnswer()(text) : askPerson(text);
    if (choice == QMessageBox::Abort)
        abortProgram();
}

void TApplication::setReportAnswer(ReportAnswer answer)
{
    reportAnswer() = std::move(answer);
}

void TApplication::abortProgram()
{
    shutdownFirebirdEngine();
    std::fflush(nullptr);
    _exit(0);
}
