#include "platform/store/registry_file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <thread>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qv::platform {

namespace {

RegStatus fromErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return RegStatus::NotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return RegStatus::AccessDenied;
        default:
            return RegStatus::IoError;
    }
}

// Write failures other than refused access are plain I/O errors, also when
// a path component is missing: the caller created the directory before.
RegStatus writeError(int error) {
    const RegStatus s = fromErrno(error);
    return s == RegStatus::NotFound ? RegStatus::IoError : s;
}

bool writeAll(int fd, const QByteArray& data) {
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Hidden temporaries of earlier writes of the file that died before their
// rename ("." + name + "." + six characters, as mkstemp makes them). A write
// takes milliseconds: one that is older than a minute is no longer running.
void removeStaleTemporaries(const QFileInfo& target) {
    constexpr qint64 kStaleAfterSeconds = 60;
    const QDir dir = target.absoluteDir();
    const QString prefix = QLatin1Char('.') + target.fileName() + QLatin1Char('.');
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Names are matched by hand: a wildcard filter would start a regular
    // expression engine for one pattern at every write.
    const auto entries = dir.entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& e : entries) {
        const QString name = e.fileName();
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix)) {
            continue;
        }
        const QString tail = name.mid(prefix.size());
        const bool fromMkstemp =
            std::all_of(tail.begin(), tail.end(), [](QChar c) { return c.isLetterOrNumber(); });
        if (fromMkstemp && !e.isSymLink() &&
            e.lastModified().toUTC().secsTo(now) > kStaleAfterSeconds) {
            ::unlink(QFile::encodeName(e.absoluteFilePath()).constData());
        }
    }
}

}  // namespace

QString resolveSymlinks(const QString& path) {
    constexpr int kMaxLinks = 40;
    QString p = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        const QFileInfo info(p);
        if (!info.isSymLink()) {
            return p;
        }
        p = info.symLinkTarget();
    }
    return p;
}

RegStatus readWholeFile(const QString& path, QByteArray& out) {
    out.clear();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return fromErrno(errno);
    }
    char buffer[16384];
    RegStatus status = RegStatus::Ok;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            status = RegStatus::IoError;
        }
        if (n <= 0) {
            break;
        }
        out.append(buffer, n);
    }
    ::close(fd);
    return status;
}

RegStatus writeFileAtomically(const QString& linkOrPath, const QByteArray& data, unsigned mode,
                              const BeforeReplaceHook& beforeReplace) {
    const QString path = resolveSymlinks(linkOrPath);
    const QFileInfo info(path);
    removeStaleTemporaries(info);
    QByteArray temp = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") +
                                        info.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return writeError(errno);
    }
    struct stat old {};
    if (::stat(QFile::encodeName(path).constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    }
    bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    const int error = errno;
    written = ::close(fd) == 0 && written;
    if (!written || (beforeReplace && !beforeReplace())) {
        ::unlink(temp.constData());
        return written ? RegStatus::IoError : writeError(error);
    }
    if (::rename(temp.constData(), QFile::encodeName(path).constData()) != 0) {
        const int renameError = errno;
        ::unlink(temp.constData());
        return writeError(renameError);
    }
    return RegStatus::Ok;
}

RegStatus makeDirectory(const QString& path) {
    if (QFileInfo(path).isDir()) {
        return RegStatus::Ok;
    }
    if (QDir().mkpath(path)) {
        return RegStatus::Ok;
    }
    // mkpath does not say why; find the first component that is in the way.
    QFileInfo blocker(path);
    while (!blocker.exists() && blocker.absolutePath() != blocker.absoluteFilePath()) {
        blocker = QFileInfo(blocker.absolutePath());
    }
    return blocker.isDir() && !blocker.isWritable() ? RegStatus::AccessDenied : RegStatus::IoError;
}

RegStatus removeFile(const QString& path) {
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT) {
        return RegStatus::Ok;
    }
    return writeError(errno);
}

FileLock::FileLock(const QString& lockPath, std::chrono::milliseconds maxWait) {
    fd_ = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        status_ = writeError(errno);
        return;
    }
    // flock has no timeout: try without blocking, a millisecond apart. Short
    // tries matter: a copy that writes again and again frees the lock only
    // for the moment between two of its writes, and longer pauses would miss
    // that moment until the wait runs out.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + maxWait;
    constexpr std::chrono::milliseconds kPause{1};
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            return;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK) {
            status_ = RegStatus::IoError;
            return;
        }
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            status_ = RegStatus::Busy;
            return;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(kPause, deadline - now));
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0) {
        ::close(fd_);  // releases the lock
    }
}

}  // namespace qv::platform
