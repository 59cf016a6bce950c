#include "shell/Application.h"

#include "questionbank/AppError.h"
#include "questionbank/FirebirdEnv.h"
#include "questionbank/SqlQuery.h"
#include "shell/ErrorReport.h"

#include <QPushButton>
#include <QSocketNotifier>

#include <clocale>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

TApplication::ReportAnswer& reportAnswer()
{
    static TApplication::ReportAnswer answer;
    return answer;
}

QMessageBox::StandardButton askPerson(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QString::fromUtf16(kApplicationTitle), text,
                    QMessageBox::Ok | QMessageBox::Abort);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorReport"));
    const int result = box.exec();
    return result == QMessageBox::Abort ? QMessageBox::Abort : QMessageBox::Ok;
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("aitherodromos"));
    setApplicationDisplayName(QString::fromUtf16(kApplicationTitle));
    setApplicationVersion(QStringLiteral(AITHERODROMOS_VERSION));
    watchTerminationSignals();
}

TApplication::~TApplication()
{
    setTerminationNotifier(-1);
    for (int fd : m_signalFds) {
        if (fd >= 0)
            ::close(fd);
    }
}

void TApplication::watchTerminationSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_signalFds) != 0)
        return;
    ::fcntl(m_signalFds[1], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(m_signalFds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(m_signalFds[0], &byte, 1);
        // exit() ends nested loops of modal windows as well as the main one.
        QCoreApplication::exit(0);
    });
    setTerminationNotifier(m_signalFds[1]);
    reclaimTerminationSignals();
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
    TIBConnection::removePrivateCopies();
    std::fflush(nullptr);
    _exit(0);
}
