#pragma once

#include <optional>

#include <QString>

#include "platform/base/font_spec.h"
#include "platform/dialogs/modal_sessions.h"

namespace qv::platform {

enum class MsgButtons { Ok, OkCancel };
enum class MsgIcon { None, Error };
enum class MsgAnswer { Ok, Cancel };

// The modal dialogs the program takes from the system: message boxes without
// an owner window, the font dialog, the open-picture dialog, and the help
// viewer. Each returns the user's answer. The boxes and dialogs are modal
// through modal(), as the program's own modal dialogs are; once the program
// ends, none opens and each returns Cancel.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // The running modal dialogs, the program's own among them.
    virtual ModalSessions& modal() = 0;
    virtual MsgAnswer messageBox(const QString& text, const QString& caption, MsgButtons buttons,
                                 MsgIcon icon) = 0;
    // Takes a box with this text off the screen, as when the program says
    // it no longer holds: its messageBox() returns Cancel. Nothing when no
    // such box is up.
    virtual void withdrawMessageBox(const QString& text) = 0;
    // Returns the chosen font, or nothing when the user cancels.
    virtual std::optional<FontSpec> chooseFont(const FontSpec& current, int minPt, int maxPt) = 0;
    // Returns the chosen file, or nothing when the user cancels. The filter is
    // in the form "Name (*.ext)|*.ext|Name (*.ext2)|*.ext2".
    virtual std::optional<QString> openPicture(const QString& title, const QString& filter,
                                               const QString& defaultExt) = 0;
    // Opens a help file at its contents. The program names the file as
    // "<dir>/NAME.hlp"; the viewer shows the document of the same base name.
    virtual void showHelpContents(const QString& helpFile) = 0;
};

}  // namespace qv::platform
