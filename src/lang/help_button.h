#pragma once

#include <QString>

#include "lang/help_button_skin.h"
#include "settings/settings.h"
#include "skin/skin_layout.h"

namespace qv::platform {
class Dialogs;
}

namespace qv {

// The help files beside the program, one per language.
inline constexpr const char* kEnglishHelpFile = "QRVEE.hlp";
inline constexpr const char* kRussianHelpFile = "QRVER.hlp";

// The help button of either skin.
class HelpButton {
  public:
    // exeDir: the program's directory with its trailing separator.
    HelpButton(const Settings& settings, QString exeDir, platform::Dialogs& dialogs,
               HelpButtonSkin& skin);

    // Chooses the help file of the language (English only for language 1),
    // puts the button of that skin back to its plain look and asks the help
    // viewer for the file's contents.
    void help_kClick();

    // The help file last asked for; empty until the button is first used.
    const QString& helpFile() const { return helpFile_; }

  private:
    const Settings& settings_;
    const QString exeDir_;
    platform::Dialogs& dialogs_;
    HelpButtonSkin& skin_;
    QString helpFile_;
};

}  // namespace qv
