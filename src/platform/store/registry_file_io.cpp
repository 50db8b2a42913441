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

FileKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) {
        return FileKind::Regular;
    }
    if (S_ISDIR(mode)) {
        return FileKind::Directory;
    }
    if (S_ISFIFO(mode)) {
        return FileKind::Fifo;
    }
    if (S_ISCHR(mode)) {
        return FileKind::CharDevice;
    }
    if (S_ISBLK(mode)) {
        return FileKind::BlockDevice;
    }
    if (S_ISSOCK(mode)) {
        return FileKind::Socket;
    }
    return FileKind::Other;
}

FileFailure makeFailure(FileFailure::Cause cause, const QString& path, int error = 0) {
    FileFailure f;
    f.cause = cause;
    f.path = path;
    f.error = error;
    return f;
}

FileFailure notRegular(const QString& path, mode_t mode) {
    FileFailure f = makeFailure(FileFailure::Cause::NotRegular, path);
    f.kind = kindOf(mode);
    return f;
}

FileFailure tooLarge(const QString& path, int64_t size) {
    FileFailure f = makeFailure(FileFailure::Cause::TooLarge, path);
    f.size = size;
    return f;
}

// Why opening or reading the file failed.
FileFailure readFailure(const QString& path, int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return makeFailure(FileFailure::Cause::Permission, path, error);
        case ELOOP:
            return makeFailure(FileFailure::Cause::LinkLoop, path, error);
        default:
            return makeFailure(FileFailure::Cause::Other, path, error);
    }
}

// Why a new file could not be made or renamed in the folder of path.
FileFailure folderFailure(const QString& path, int error) {
    if (error == EACCES || error == EPERM || error == EROFS) {
        return makeFailure(FileFailure::Cause::ReadOnlyFolder, QFileInfo(path).absolutePath(),
                           error);
    }
    return makeFailure(FileFailure::Cause::Other, path, error);
}

void tell(FileFailure* why, FileFailure f) {
    if (why != nullptr) {
        *why = std::move(f);
    }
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

RegStatus readWholeFile(const QString& path, QByteArray& out, FileFailure* why, int64_t maxSize) {
    out.clear();
    tell(why, {});
    const QByteArray name = QFile::encodeName(path);
    // Looked at before the open: opening a pipe waits for a writer, and
    // opening a device may act on it.
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR) {
            tell(why, readFailure(path, error));
        }
        return fromErrno(error);
    }
    if (!S_ISREG(st.st_mode)) {
        tell(why, notRegular(path, st.st_mode));
        return RegStatus::IoError;
    }
    if (st.st_size > maxSize) {
        tell(why, tooLarge(path, st.st_size));
        return RegStatus::IoError;
    }
    // Non-blocking, should the path have been replaced since by a pipe; the
    // open file is looked at again.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR) {
            tell(why, readFailure(path, error));
        }
        return fromErrno(error);
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        tell(why, notRegular(path, st.st_mode));
        ::close(fd);
        return RegStatus::IoError;
    }
    char buffer[16384];
    RegStatus status = RegStatus::Ok;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            tell(why, readFailure(path, errno));
            status = RegStatus::IoError;
        }
        if (n <= 0) {
            break;
        }
        out.append(buffer, n);
        // A file that grows while it is read (or claims a size it does not
        // have) stops at the bound.
        if (out.size() > maxSize) {
            tell(why, tooLarge(path, out.size()));
            status = RegStatus::IoError;
            break;
        }
    }
    ::close(fd);
    if (status != RegStatus::Ok) {
        out.clear();
    }
    return status;
}

RegStatus writeFileAtomically(const QString& linkOrPath, const QByteArray& data, unsigned mode,
                              const BeforeReplaceHook& beforeReplace, FileFailure* why) {
    tell(why, {});
    const QString path = resolveSymlinks(linkOrPath);
    // Only a regular file is replaced: the rename would put a new file in
    // place of a device or a pipe that the link leads to.
    struct stat old {};
    bool exists = false;
    if (::lstat(QFile::encodeName(path).constData(), &old) == 0) {
        if (S_ISLNK(old.st_mode)) {
            tell(why, makeFailure(FileFailure::Cause::LinkLoop, linkOrPath, ELOOP));
            return RegStatus::IoError;
        }
        if (!S_ISREG(old.st_mode)) {
            tell(why, notRegular(linkOrPath, old.st_mode));
            return RegStatus::IoError;
        }
        exists = true;
    }
    const QFileInfo info(path);
    removeStaleTemporaries(info);
    QByteArray temp = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") +
                                        info.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        const int error = errno;
        tell(why, folderFailure(path, error));
        return writeError(error);
    }
    if (exists) {
        mode = old.st_mode & 07777;
    }
    bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    const int error = errno;
    written = ::close(fd) == 0 && written;
    if (!written || (beforeReplace && !beforeReplace())) {
        ::unlink(temp.constData());
        if (!written) {
            tell(why, makeFailure(FileFailure::Cause::Other, path, error));
        }
        return written ? RegStatus::IoError : writeError(error);
    }
    if (::rename(temp.constData(), QFile::encodeName(path).constData()) != 0) {
        const int renameError = errno;
        ::unlink(temp.constData());
        tell(why, folderFailure(path, renameError));
        return writeError(renameError);
    }
    return RegStatus::Ok;
}

RegStatus makeDirectory(const QString& path, FileFailure* why) {
    tell(why, {});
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
    if (blocker.exists() && !blocker.isDir()) {
        tell(why, makeFailure(FileFailure::Cause::FolderInTheWay, blocker.absoluteFilePath()));
        return RegStatus::IoError;
    }
    if (blocker.isDir() && !blocker.isWritable()) {
        tell(why,
             makeFailure(FileFailure::Cause::ReadOnlyFolder, blocker.absoluteFilePath(), EACCES));
        return RegStatus::AccessDenied;
    }
    tell(why, makeFailure(FileFailure::Cause::Other, path, EIO));
    return RegStatus::IoError;
}

RegStatus removeFile(const QString& path) {
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT) {
        return RegStatus::Ok;
    }
    return writeError(errno);
}

FileLock::FileLock(const QString& lockPath, std::chrono::milliseconds maxWait) {
    // The lock file is the program's own: a link or a pipe in its place is
    // not followed or waited on.
    fd_ = ::open(QFile::encodeName(lockPath).constData(),
                 O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd_ < 0) {
        const int error = errno;
        status_ = writeError(error);
        failure_ = QFileInfo::exists(lockPath) || QFileInfo(lockPath).isSymLink()
                       ? readFailure(lockPath, error)
                       : folderFailure(lockPath, error);
        if (error == ELOOP) {  // O_NOFOLLOW's answer for a link
            failure_ = makeFailure(FileFailure::Cause::NotRegular, lockPath, error);
            failure_.kind = FileKind::Other;
        }
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        failure_ = notRegular(lockPath, st.st_mode);
        status_ = RegStatus::IoError;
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
            failure_ = makeFailure(FileFailure::Cause::Other, lockPath, errno);
            return;
        }
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            status_ = RegStatus::Busy;
            failure_ = makeFailure(FileFailure::Cause::Locked, lockPath);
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
