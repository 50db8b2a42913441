#pragma once

namespace qv {

class App;
class TFm;

// The Options and Help picture buttons of both skins. Each shared handler
// acts on the skin of the current language, whichever hot spot raised it.

// The mouse over a hot spot gives the button its hover look and puts every
// other button of the skin back to normal; a press gives the pressed look.
void iOptionMouseMove(App& app);
void iOptionMouseDown(App& app);
void help_kMouseMove(App& app);
void help_kMouseDown(App& app);

// Gives the hot spots of both skins their hover and press looks, and their
// clicks: the settings dialog's way in (TFm2::iOptionClick) and the help
// (HelpButton::help_kClick).
void bindOptionsAndHelpButtons(App& app, TFm& fm);

}  // namespace qv
