#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "platform/store/autostart_dir.h"
#include "platform/store/hive_file.h"
#include "platform/store/registry_types.h"

namespace qv::platform {

// An open key of HKEY_CURRENT_USER. A key that openKey opened holds the hive
// file as it read it then: the values queried through it come from that one
// read and parse, however many they are, and what is set or deleted through
// it is written to the file and seen in it too. Closing lets that go; the
// files hold no open handle.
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
        read_.reset();
    }

  private:
    friend class Registry;
    enum class Kind { Closed, Hive, Run };
    Kind kind_ = Kind::Closed;
    QStringList path_;
    std::shared_ptr<HiveDocument> read_;  // the file as openKey read it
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
    //
    // When this write finds the hive file unreadable and moves it aside, the
    // key is written with ifUnreadable in place of values (when it is not
    // empty: the whole key, so that it is not left with only some values),
    // and failedAt indexes that list.
    using NamedValue = std::pair<QString, RegValue>;
    virtual RegStatus createKeyWithValues(QStringView path, const std::vector<NamedValue>& values,
                                          size_t& failedAt,
                                          const std::vector<NamedValue>& ifUnreadable = {});
    void closeKey(RegKey& key) { key.close(); }

    QString hivePath() const { return hive_.path(); }
    // Why the last operation on the hive file that failed did: which file or
    // folder, and what is wrong with it.
    const FileFailure& lastFailure() const { return hive_.lastFailure(); }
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
