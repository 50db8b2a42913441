#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "platform/store/registry_file_io.h"
#include "platform/store/registry_types.h"

namespace qv::platform {

// The per-user XDG autostart directory, standing in for the Run key: a text
// value NAME is the Desktop Entry file NAME.desktop, its data the program that
// the entry's Exec= line starts. Other files of the directory are not touched.
// An entry that the desktop was told to skip (Hidden=true, or
// X-GNOME-Autostart-enabled=false) counts as no value.
class AutostartDir {
  public:
    explicit AutostartDir(QString directory);

    RegStatus query(const QString& name, RegValue& value) const;
    // Creates the directory when needed. Text values only.
    RegStatus set(const QString& name, const RegValue& value,
                  const BeforeReplaceHook& hook = {}) const;
    // A missing file is no error.
    RegStatus remove(const QString& name) const;

    // A name that is one plain file name: not empty, no "/", no control
    // character, not "." or "..".
    static bool isSafeName(const QString& name);

  private:
    QString fileFor(const QString& name) const;

    QString directory_;
};

// The Desktop Entry text that starts program at log-on, with what desktops
// need to start a tray program well. existing is the entry written before (or
// empty): its other keys, comments and groups stay, and values a user gave to
// the name, comment, icon or start delay are kept.
// Nothing when the path holds a character a Desktop Entry cannot carry.
std::optional<QByteArray> autostartEntry(const QString& name, const QString& program,
                                         const QByteArray& existing = {});

// The Exec= value, as written in the file, that starts program and nothing
// else: one argument in double quotes with ", `, $ and \ escaped, % written as
// %%, and then the escapes of a Desktop Entry string (\\, \n, \t, \r).
std::optional<QString> execValueFor(const QString& program);

// The program an Exec= value (as written in the file) starts: its first
// argument, unquoted. Nothing when the quoting is malformed.
std::optional<QString> programFromExecValue(const QString& value);

}  // namespace qv::platform
