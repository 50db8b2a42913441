#pragma once

#include <chrono>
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

// The whole file; NotFound when it does not exist.
RegStatus readWholeFile(const QString& path, QByteArray& out);

// Replaces the file with data so that a crash at any moment leaves either the
// old or the new file whole: a temporary file in the same directory, written,
// flushed and synced, then renamed over the old one. (The directory is not
// synced: that would only make the rename durable sooner, at twice the cost.)
// A new file gets the mode given; an existing one keeps its own.
// A path that is a symbolic link (a dotfile manager's) keeps its link: the
// file it points at is replaced. Temporary files left behind by a write that
// died before its rename are removed once they are a minute old.
RegStatus writeFileAtomically(const QString& path, const QByteArray& data, unsigned mode,
                              const BeforeReplaceHook& beforeReplace = {});

// The file a path finally names: symbolic links followed (at most 40 of them),
// the path itself when it is no link.
QString resolveSymlinks(const QString& path);

// Creates the directory with its missing parents.
RegStatus makeDirectory(const QString& path);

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

  private:
    int fd_ = -1;
    RegStatus status_ = RegStatus::Ok;
};

}  // namespace qv::platform
