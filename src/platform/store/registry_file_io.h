#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QString>

#include "platform/store/registry_types.h"

namespace qv::platform {

// File operations of the registry stand-in, with failures as RegStatus.

// Runs after the new contents are written and synced, before they replace the
// old file; returning false abandons the write there (a test stands in for a
// crash at that moment this way).
using BeforeReplaceHook = std::function<bool()>;

// What a path names when it is no regular file.
enum class FileKind { Regular, Directory, Fifo, CharDevice, BlockDevice, Socket, Other };

// Why a file operation failed, told so that the user can mend it: the file or
// folder at fault and what is wrong with it.
struct FileFailure {
    enum class Cause {
        None,
        Permission,      // the system refused access to the file
        ReadOnlyFolder,  // the folder cannot take new files (read-only, or not the user's)
        NotRegular,      // kind says what the path names instead
        TooLarge,        // size is what the file holds, or at least
        LinkLoop,        // symbolic links that never end at a file
        FolderInTheWay,  // a part of the folder's path is a file
        Locked,          // another running copy holds the lock file (path)
        Other,           // error is the system's error number
    };
    Cause cause = Cause::None;
    QString path;
    FileKind kind = FileKind::Regular;
    int64_t size = 0;
    int error = 0;
};

// The most a read of a store file takes in, far above any real settings file
// (a few hundred bytes): a larger one is refused before it fills the memory.
constexpr int64_t kMaxStoreFileSize = int64_t{8} << 20;

// The whole file; NotFound when it does not exist. Only a regular file of at
// most maxSize bytes is read; anything else (a directory, a pipe, a device,
// an endless file) is refused at once, without blocking and without opening
// a device, and why is set when given.
RegStatus readWholeFile(const QString& path, QByteArray& out, FileFailure* why = nullptr,
                        int64_t maxSize = kMaxStoreFileSize);

// Replaces the file with data so that a crash at any moment leaves either the
// old or the new file whole: a temporary file in the same directory, written,
// flushed and synced, then renamed over the old one. (The directory is not
// synced: that would only make the rename durable sooner, at twice the cost.)
// A new file gets the mode given; an existing one keeps its own.
// A path that is a symbolic link (a dotfile manager's) keeps its link: the
// file it points at is replaced. Only a regular file is replaced: a path that
// names anything else (a device, a pipe, a directory, a link loop) is
// refused and left as it is. Temporary files left behind by a write that
// died before its rename are removed once they are a minute old.
RegStatus writeFileAtomically(const QString& path, const QByteArray& data, unsigned mode,
                              const BeforeReplaceHook& beforeReplace = {},
                              FileFailure* why = nullptr);

// The file a path finally names: symbolic links followed (at most 40 of them),
// the path itself when it is no link (or, in a loop, the last link reached).
QString resolveSymlinks(const QString& path);

// Creates the directory with its missing parents.
RegStatus makeDirectory(const QString& path, FileFailure* why = nullptr);

// Removes the file; a missing file is no error.
RegStatus removeFile(const QString& path);

// An exclusive lock on a lock file, shared with other processes, released
// when the object goes (or the process ends). Another holder is waited for
// at most maxWait; then the status is Busy.
class FileLock {
  public:
    FileLock(const QString& lockPath, std::chrono::milliseconds maxWait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    RegStatus status() const { return status_; }
    // Why the lock was not taken.
    const FileFailure& failure() const { return failure_; }

  private:
    int fd_ = -1;
    RegStatus status_ = RegStatus::Ok;
    FileFailure failure_;
};

}  // namespace qv::platform
