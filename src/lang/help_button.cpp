#include "lang/help_button.h"

#include <utility>

#include "platform/dialogs/dialogs.h"

namespace qv {

HelpButton::HelpButton(const Settings& settings, QString exeDir, platform::Dialogs& dialogs,
                       HelpButtonSkin& skin)
    : settings_(settings), exeDir_(std::move(exeDir)), dialogs_(dialogs), skin_(skin) {}

void HelpButton::help_kClick() {
    // Unlike the other shared handlers, help takes English only for English: with
    // no language selected it opens the Russian file.
    const bool english = settings_.language == Language::English;
    helpFile_ = exeDir_ + QString::fromLatin1(english ? kEnglishHelpFile : kRussianHelpFile);
    skin_.showHelpLook(english ? Skin::English : Skin::Russian, PointerEvent::Click);
    dialogs_.showHelpContents(helpFile_);
}

}  // namespace qv
