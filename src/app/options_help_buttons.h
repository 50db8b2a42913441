#pragma once

namespace qv {

class HandlerGuard;
class HelpButton;
class TFm;
struct Windows;
struct Settings;

// The Options and Help picture buttons of both skins. Each shared handler
// acts on the skin of the current language, whichever hot spot raised it.
struct OptionsHelpButtons {
    HandlerGuard& handlers;
    const Settings& settings;
    TFm& fm;
    // The settings dialog is made after the main window: looked up at the click.
    const Windows& windows;
    HelpButton& help;
};

// The mouse over a hot spot gives the button its hover look and puts every
// other button of the skin back to normal; a press gives the pressed look.
void iOptionMouseMove(const OptionsHelpButtons& b);
void iOptionMouseDown(const OptionsHelpButtons& b);
void help_kMouseMove(const OptionsHelpButtons& b);
void help_kMouseDown(const OptionsHelpButtons& b);

// Gives the hot spots of both skins their hover and press looks, and their
// clicks: the settings dialog's way in (TFm2::iOptionClick) and the help
// (HelpButton::help_kClick).
void bindOptionsAndHelpButtons(const OptionsHelpButtons& b);

}  // namespace qv
