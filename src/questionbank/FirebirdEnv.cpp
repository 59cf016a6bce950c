#include "questionbank/FirebirdEnv.h"

#include <QDir>

#include <atomic>
#include <clocale>
#include <csignal>
#include <cstring>
#include <langinfo.h>
#include <unistd.h>

namespace {

std::atomic<int> terminationFd{-1};

void onTerminationSignal(int)
{
    const int fd = terminationFd.load();
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
}

bool codesetIsUtf8()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

} // namespace

void prepareFirebirdEnvironment()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QString dir =
            QDir::tempPath() + QStringLiteral("/aitherodromos-firebird-%1").arg(getuid());
        QDir().mkpath(dir);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(dir));
    }

    if (!codesetIsUtf8()) {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            if (std::setlocale(LC_CTYPE, name) && codesetIsUtf8())
                break;
        }
    }
}

QString firebirdLockDir()
{
    return QFile::decodeName(qgetenv("FIREBIRD_LOCK"));
}

void setTerminationNotifier(int fd)
{
    terminationFd.store(fd);
}

void reclaimTerminationSignals()
{
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = terminationFd.load() >= 0 ? &onTerminationSignal : SIG_DFL;
    for (int signal : {SIGINT, SIGTERM})
        sigaction(signal, &action, nullptr);
}
