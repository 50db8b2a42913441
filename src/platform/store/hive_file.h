#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include <QString>

#include "platform/store/hive_document.h"
#include "platform/store/registry_file_io.h"
#include "platform/store/registry_types.h"

namespace qv::platform {

// A hive file that could not be parsed and was kept under a new name: where
// it was, where it is now, and the first line that could not be read.
struct UnreadableHive {
    QString original;
    QString movedTo;
    HiveDocument::Refusal refusal;
};
using UnreadableHiveHandler = std::function<void(const UnreadableHive&)>;

// The per-user hive file "hive.reg" in the configuration directory. Reads
// take the file as it is (writes replace it atomically, so a reader sees the
// old or the new file whole). Every change re-reads the file under a lock
// shared with other running copies, applies only itself, and writes the
// result back, so two copies writing different values lose neither.
// The lock is the file "hive.reg.lock" beside it (never the hive itself,
// which each write replaces).
//
// Only a regular file is read (at most kMaxStoreFileSize bytes, without
// blocking) or replaced; anything else in its place is refused and left as
// it is. lastFailure() tells why the last operation that failed did.
//
// A file that cannot be parsed is never overwritten: it is renamed to
// "hive.reg.unreadable-YYYYMMDD-HHMMSS", the handler is told, and the hive
// goes on empty, as on a first run.
class HiveFile {
  public:
    HiveFile(QString directory, UnreadableHiveHandler onUnreadable);

    // How long a change waits for another copy's change to end. That change
    // only re-reads, edits and writes the file: milliseconds, or a second of
    // syncing on a busy disk. A copy that holds the lock longer is stuck
    // (stopped in a debugger, a hung network file system); the change then
    // fails with Busy, which the user sees as a failed write, rather than
    // freezing this program with it.
    static constexpr std::chrono::milliseconds kLockWait{2000};

    QString path() const;
    RegStatus load(HiveDocument& doc);

    // change edits the document and tells whether it changed anything; the
    // file is written only then, and only when change returns Ok.
    using Change = std::function<RegStatus(HiveDocument& doc, bool& changed)>;
    RegStatus update(const Change& change);

    void setBeforeReplaceHook(BeforeReplaceHook hook) { beforeReplace_ = std::move(hook); }
    void setLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }
    void setUnreadableHandler(UnreadableHiveHandler handler) { onUnreadable_ = std::move(handler); }
    // How many unreadable files have been moved aside by this object.
    uint64_t movedAsideCount() const { return movedAside_; }
    // Why the last load or update that failed did (Cause::None when nothing
    // more than its status is known).
    const FileFailure& lastFailure() const { return failure_; }

  private:
    struct MovedAside {
        QString to;
        HiveDocument::Refusal refusal;
    };
    // Under the lock: the current document; an unparseable file is moved aside.
    RegStatus loadLocked(HiveDocument& doc, MovedAside& moved);
    void tell(const MovedAside& moved) const;

    QString directory_;
    UnreadableHiveHandler onUnreadable_;
    BeforeReplaceHook beforeReplace_;
    std::chrono::milliseconds lockWait_ = kLockWait;
    uint64_t movedAside_ = 0;
    FileFailure failure_;
};

}  // namespace qv::platform
