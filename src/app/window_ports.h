#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "animation/animation_port.h"
#include "app/windows.h"
#include "cycle/cycle_windows.h"
#include "exercise/description_video.h"
#include "exercise/picture_holders.h"
#include "exercise/start_button_skin.h"
#include "lang/help_button_skin.h"
#include "lang/language_followers.h"
#include "prompt/rest_window.h"
#include "settings_dialog/settings_windows.h"

namespace qv::platform {
class MediaDevice;
}  // namespace qv::platform

namespace qv {

class Animation;
class DescriptionPanel;
class Handlers;
class TrayIconControl;
struct Settings;

// What the cycle, the animation, the dialogs and the exercise and language
// windows ask of the rest of the program, answered from the application's
// windows and parts. The windows and parts are looked up at each call, so a
// port may be handed out before they exist.
class WindowPorts final : public CycleWindows,
                          public SettingsWindows,
                          public RestWindow,
                          public DescriptionVideo,
                          public PictureHolders,
                          public StartButtonSkin,
                          public HelpButtonSkin,
                          public LanguageFollowers,
                          public AnimationPort {
  public:
    struct Parts {
        const Settings& settings;
        Handlers& handlers;
        platform::MediaDevice& media;
        // The video file beside the running program.
        QString videoPath;
        // Start-up has not finished building the windows, nor failed.
        std::function<bool()> starting;
        const Windows& windows;
        const std::unique_ptr<TrayIconControl>& tray;
        const std::unique_ptr<Animation>& animation;
        const std::unique_ptr<DescriptionPanel>& description;
    };
    explicit WindowPorts(Parts parts) : p_(std::move(parts)) {}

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

    bool hasMainWindow() const override { return p_.windows.fm != nullptr; }
    bool starting() const override { return p_.starting(); }
    void showVideoOn(bool english) override;
    QString videoPath() const override { return p_.videoPath; }

  private:
    Parts p_;
};

}  // namespace qv
