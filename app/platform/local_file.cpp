/*
 * Tells paths of other kinds apart without opening them, and opens regular files for reading. On
 * Unix the path is opened as a raw descriptor first, so the type check and the read apply to the
 * same object.
 */
#include "platform/local_file.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

bool isIrregularFile(const QString &path) {
    const QFileInfo info(path);
    return info.exists() && !info.isFile();
}

std::unique_ptr<QFile> openRegularFile(const QString &path) {
#ifdef Q_OS_UNIX
    // Opened without waiting and checked on the open descriptor itself, so nothing can be
    // swapped in between the check and the read.
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK keeps open from waiting for a writer when the path is a FIFO; O_CLOEXEC keeps the
    // descriptor out of child processes.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // Blocking mode is restored after the check so later reads wait for data normally; if reading
    // the flags fails the file stays non-blocking.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>(path);
    // With AutoCloseHandle the QFile closes fd itself once open succeeds; only a failed open
    // leaves closing to this code.
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
#else
    // Here the check and the open are separate steps.
    if (!QFileInfo(path).isFile())
        return nullptr;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
#endif
}

} // namespace platform
