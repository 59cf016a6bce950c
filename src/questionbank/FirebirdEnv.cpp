#include "questionbank/FirebirdEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <ibase.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <langinfo.h>
#include <memory>
#include <sys/signalfd.h>
#include <pthread.h>
#include <unistd.h>

namespace {

const QString kWorkDirPrefix = QStringLiteral("aitherodromos-");

std::unique_ptr<QTemporaryDir>& workDir()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

sigset_t terminationSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&set, signal);
    return set;
}

bool terminationSignalsBlocked()
{
    sigset_t current;
    if (pthread_sigmask(SIG_BLOCK, nullptr, &current) != 0)
        return false;
    return sigismember(&current, SIGTERM) == 1 && sigismember(&current, SIGINT) == 1;
}

bool codesetIsUtf8()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

bool processIsGone(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Folders left by processes of this user that ended without cleaning up
// (killed, crashed): "aitherodromos-PID-XXXXXX", and the older
// "aitherodromos-bank-PID-XXXXXX". A folder whose process still runs stays.
void removeStaleWorkDirs()
{
    const QFileInfoList dirs = QDir(QDir::tempPath())
                                   .entryInfoList({kWorkDirPrefix + u'*'},
                                                  QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo& dir : dirs) {
        if (dir.isSymLink() || dir.ownerId() != ::getuid())
            continue;
        QString rest = dir.fileName().mid(kWorkDirPrefix.size());
        if (rest.startsWith(QStringLiteral("bank-")))
            rest = rest.mid(5);
        bool ok = false;
        const qint64 pid = rest.section(u'-', 0, 0).toLongLong(&ok);
        if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid())
            continue;
        if (processIsGone(pid))
            QDir(dir.filePath()).removeRecursively();
    }
}

void makeWorkDir()
{
    removeStaleWorkDirs();
    auto dir = std::make_unique<QTemporaryDir>(
        QDir::tempPath() +
        QStringLiteral("/%1%2-XXXXXX").arg(kWorkDirPrefix).arg(QCoreApplication::applicationPid()));
    if (!dir->isValid())
        return;
    // Removed by shutdownFirebirdEngine(), not by a destructor that may run
    // while the engine still works in it.
    dir->setAutoRemove(false);
    workDir() = std::move(dir);
}

} // namespace

void ensureUtf8CharacterType()
{
    if (codesetIsUtf8())
        return;
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
        if (std::setlocale(LC_CTYPE, name) && codesetIsUtf8()) {
            // LC_ALL would override it when the locale is read anew.
            if (!qEnvironmentVariableIsEmpty("LC_ALL"))
                qputenv("LC_ALL", name);
            else
                qputenv("LC_CTYPE", name);
            return;
        }
    }
}

void prepareFirebirdEnvironment()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    ensureUtf8CharacterType();
    makeWorkDir();
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK") && workDir()) {
        const QString lock = workDir()->filePath(QStringLiteral("lock"));
        if (QDir().mkdir(lock))
            qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    }
}

QString firebirdLockDir()
{
    return QFile::decodeName(qgetenv("FIREBIRD_LOCK"));
}

QString processWorkDir()
{
    return workDir() ? workDir()->path() : QString();
}

void blockTerminationSignals()
{
    const sigset_t set = terminationSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int terminationSignalFd()
{
    if (!terminationSignalsBlocked())
        return -1;
    const sigset_t set = terminationSignals();
    return ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

int readTerminationSignal(int fd)
{
    signalfd_siginfo info = {};
    if (::read(fd, &info, sizeof info) != ssize_t(sizeof info))
        return 0;
    return int(info.ssi_signo);
}

namespace {

void* endOnTerminationSignal(void*)
{
    const sigset_t set = terminationSignals();
    int signal = 0;
    if (sigwait(&set, &signal) != 0)
        return nullptr;
    removeProcessWorkDir();
    std::fflush(nullptr);
    // The default action of the signal itself, so that whoever sent it
    // sees the process ended by it.
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    ::kill(::getpid(), signal);
    _exit(128 + signal);
}

} // namespace

void endOnTerminationSignals()
{
    if (!terminationSignalsBlocked())
        return;
    // A plain thread with nothing on the heap: a std::thread's state would
    // count as leaked when a short run ends before the thread has started.
    pthread_t thread;
    if (pthread_create(&thread, nullptr, &endOnTerminationSignal, nullptr) == 0)
        pthread_detach(thread);
}

void shutdownFirebirdEngine()
{
    static bool done = false;
    if (!done) {
        done = true;
        // Detach first: once the engine is down, a detach left to the
        // connection's destructor crashes inside the client library.
        for (const QString& name : QSqlDatabase::connectionNames()) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
        // Only when the client library is loaded already: the program does
        // not link it, the database driver brings it in.
        if (void* client = ::dlopen("libfbclient.so.2", RTLD_NOW | RTLD_NOLOAD)) {
            using Shutdown = decltype(&fb_shutdown);
            if (auto shutdown = reinterpret_cast<Shutdown>(::dlsym(client, "fb_shutdown")))
                shutdown(0, fb_shutrsn_app_stopped);
            ::dlclose(client);
        }
    }
    removeProcessWorkDir();
}

void removeProcessWorkDir()
{
    if (workDir()) {
        workDir()->remove();
        workDir().reset();
    }
}

PrivateDatabaseCopy::PrivateDatabaseCopy(const QString& file) : m_path(file)
{
    const QFileInfo source(file);
    if (!source.isFile() || !source.isReadable() || processWorkDir().isEmpty())
        return;
    auto dir = std::make_unique<QTemporaryDir>(processWorkDir() + QStringLiteral("/bank-XXXXXX"));
    const QString copy = dir->filePath(QStringLiteral("RT.FDB"));
    if (dir->isValid() && QFile::copy(file, copy)) {
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_path = copy;
        m_dir = std::move(dir);
    }
}

PrivateDatabaseCopy::~PrivateDatabaseCopy() = default;

FirebirdEngine::FirebirdEngine()
{
    prepareFirebirdEnvironment();
}

FirebirdEngine::~FirebirdEngine()
{
    shutdownFirebirdEngine();
}

void FirebirdEngine::shutDownOnExit()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    std::atexit([] { shutdownFirebirdEngine(); });
}
