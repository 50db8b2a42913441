#pragma once

#include "cycle/cycle_windows.h"
#include "exercise/description_panel.h"
#include "exercise/picture_window.h"
#include "exercise/relaxation_picture.h"
#include "exercise/start_button.h"
#include "lang/help_button.h"
#include "lang/language_dialog.h"
#include "prompt/rest_window.h"
#include "settings_dialog/settings_windows.h"

namespace qv {

class App;

// What the cycle, the dialogs and the exercise and language windows ask of
// the rest of the program, answered from the application's windows and
// parts. The windows are looked up at each call, so a port may be handed out
// before they exist.
class WindowPorts final : public CycleWindows,
                          public SettingsWindows,
                          public RestWindow,
                          public DescriptionVideo,
                          public PictureHolders,
                          public StartButtonSkin,
                          public HelpButtonSkin,
                          public LanguageFollowers {
  public:
    explicit WindowPorts(App& app) : app_(app) {}

    bool restOnScreen() const override;
    // Asked by the cycle and by the picture window alike.
    void closeRest() override;
    void showPrompt() override;
    // Asked by the cycle and by the language dialog alike.
    void redrawDescription() override;
    void blinkAfter(int32_t ms) override;

    void releaseOptionsButton() override;
    void labelOtherWindows(Language language) override;
    void openLanguageDialog() override;
    void showPictureDialog() override;

    void showDescription() override;
    void restartAnimationWithDelay() override;
    void showRest() override;

    void handDisplayToCurrentLanguage() override;

    void showInFrame(bool english) override;
    void showPictureWindow() override;
    void putPicture(const QPixmap& picture) override;

    void showStartLook(Skin skin, PointerEvent event) override;
    void showHelpLook(Skin skin, PointerEvent event) override;

    void refreshTrayTip() override;
    void applyMenuCaptions(Language language) override;
    void bringSkinToFront(bool english) override;
    void applyDialogCaptions(Language language) override;

  private:
    App& app_;
};

}  // namespace qv
