#include "lang/help_button.h"

#include <array>

#include "app/app.h"
#include "app/main_window.h"
#include "platform/dialogs/dialogs.h"

namespace qv {

void help_kClick(App& app) {
    // Unlike the other shared handlers, help takes English only for 1: with no
    // language selected it opens the Russian file.
    const bool english = app.settings.language == 1;
    app.helpFile = app.exeDir + QString::fromLatin1(english ? kEnglishHelpFile : kRussianHelpFile);
    static constexpr std::array<std::array<const char*, 2>, 2> kPictures{
        {{"help_1", "help_2"}, {"help_1_en", "help_2_en"}}};
    for (const char* name : kPictures[english ? 1 : 0]) {
        app.Fm().named(QString::fromLatin1(name))->hide();
    }
    app.services.dialogs.showHelpContents(app.helpFile);
}

}  // namespace qv
