#pragma once

#include <QString>

namespace qv {

class App;

// The help files beside the program, one per language.
inline constexpr const char* kEnglishHelpFile = "QRVEE.hlp";
inline constexpr const char* kRussianHelpFile = "QRVER.hlp";

// The click on the help button of either skin: chooses the help file of the
// language (English only for language 1), puts the button of that skin back
// to its plain look and asks the help viewer for the file's contents.
void help_kClick(App& app);

}  // namespace qv
