#pragma once

// Faults a test can put under a file operation: a size limit that makes
// writes fail midway, and a file or folder made read-only.

#include <QFile>
#include <QString>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

// Files larger than limit fail to grow while it lives; the signal that would
// end the process is ignored, so the write just reports an error.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lowered{limit, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Makes a file or folder read-only while it lives. Permissions do not bind
// the superuser, so there the immutable attribute is set instead, which does;
// error() says why neither was possible.
class ReadOnly
{
public:
    explicit ReadOnly(const QString& path) : m_path(path)
    {
        if (geteuid() != 0) {
            m_permissions = QFile::permissions(path);
            m_applied = QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
            if (!m_applied)
                m_error = "cannot change the permissions of " + path;
            return;
        }
        m_applied = setImmutable(true);
        if (!m_applied)
            m_error = QString("running as root, and the immutable attribute (which binds root) "
                              "cannot be set on %1: %2")
                          .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~ReadOnly()
    {
        if (!m_applied)
            return;
        if (geteuid() != 0)
            QFile::setPermissions(m_path, m_permissions);
        else
            setImmutable(false);
    }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

    const QString& error() const { return m_error; }

private:
    bool setImmutable(bool on)
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return done;
    }

    QString m_path;
    QFile::Permissions m_permissions;
    bool m_applied = false;
    QString m_error;
};

#define REQUIRE_READ_ONLY(guard)                                                                   \
    do {                                                                                           \
        if (!(guard).error().isEmpty())                                                            \
            QSKIP(qPrintable((guard).error()));                                                    \
    } while (false)
