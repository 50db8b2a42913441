#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <chrono>
#include <utility>
#include <vector>

#include "platform/store/autostart_dir.h"
#include "platform/store/hive_file.h"
#include "platform/store/registry_types.h"

namespace qv::platform {

// An open key of HKEY_CURRENT_USER. Closing releases nothing that the system
// holds (each operation reads or writes the files itself); the handle exists
// so that the program's use of keys reads as it does against the registry.
class RegKey {
  public:
    RegKey() = default;
    bool isOpen() const { return kind_ != Kind::Closed; }
    bool isRunKey() const { return kind_ == Kind::Run; }
    // The path below the root, one component per key.
    const QStringList& path() const { return path_; }
    void close() {
        kind_ = Kind::Closed;
        path_.clear();
    }

  private:
    friend class Registry;
    enum class Kind { Closed, Hive, Run };
    Kind kind_ = Kind::Closed;
    QStringList path_;
};

// The current user's part of the registry. Keys and values live in the hive
// file "hive.reg" of the configuration directory (see HiveFile); the key
// "Software\Microsoft\Windows\CurrentVersion\Run" is the XDG autostart
// directory (see AutostartDir) and always opens. Key paths are relative to
// the root; a leading backslash means the same.
//
// Failures come back as RegStatus, never as exceptions. The operations are
// virtual so that tests can put a registry with failures in its place.
class Registry {
  public:
    struct Directories {
        QString config;     // $XDG_CONFIG_HOME/Quorvalent
        QString autostart;  // $XDG_CONFIG_HOME/autostart
    };
    // The user's directories: $XDG_CONFIG_HOME when it is an absolute path,
    // else $HOME/.config.
    static Directories productionDirectories(
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

    // onUnreadable is told when the hive file could not be parsed and was
    // kept under a new name (see HiveFile). It runs inside the operation
    // that found the file.
    Registry(const Directories& dirs, UnreadableHiveHandler onUnreadable = {});
    virtual ~Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Opens an existing key; NotFound when it does not exist.
    virtual RegStatus openKey(QStringView path, RegKey& key);
    // Opens a key, creating it and its missing parents.
    virtual RegStatus createKey(QStringView path, RegKey& key);
    virtual RegStatus queryValue(const RegKey& key, const QString& name, RegValue& value);
    virtual RegStatus setValue(const RegKey& key, const QString& name, const RegValue& value);
    // A missing value is no error.
    virtual RegStatus deleteValue(const RegKey& key, const QString& name);
    // Creates the key with its missing parents and writes the values into it
    // in one replacement of the file: afterwards the key holds all of them or
    // the file is as it was, also when the process dies at any moment. On
    // failure, failedAt is the index of the value that the key cannot hold,
    // or, when the file could not be written, of the first value that the
    // write would have changed (0 for a new key). Values that the key
    // already holds are not written again; when all are there, the file is
    // left alone.
    using NamedValue = std::pair<QString, RegValue>;
    virtual RegStatus createKeyWithValues(QStringView path, const std::vector<NamedValue>& values,
                                          size_t& failedAt);
    void closeKey(RegKey& key) { key.close(); }

    QString hivePath() const { return hive_.path(); }
    // How many times an unreadable hive file has been moved aside in this run.
    uint64_t unreadableCount() const { return hive_.movedAsideCount(); }

    // Who is told when the hive file was found unreadable and moved aside.
    void setUnreadableHandler(UnreadableHiveHandler handler) {
        hive_.setUnreadableHandler(std::move(handler));
    }

    // Test seam: see BeforeReplaceHook. Applies to the hive file and the
    // autostart entries.
    void setBeforeReplaceHook(BeforeReplaceHook hook);
    // Test seam: how long a write waits for another copy's lock on the hive
    // file (HiveFile::kLockWait unless set).
    void setLockWait(std::chrono::milliseconds wait) { hive_.setLockWait(wait); }

  private:
    HiveFile hive_;
    AutostartDir autostart_;
    BeforeReplaceHook beforeReplace_;
};

}  // namespace qv::platform
