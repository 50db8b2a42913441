#pragma once

#include "cycle/cycle_windows.h"
#include "prompt/rest_window.h"
#include "settings/settings_windows.h"

namespace qv {

class App;

// The program's windows as the cycle, the settings dialog and the prompt
// see them.
class WindowPorts final : public CycleWindows, public SettingsWindows, public RestWindow {
  public:
    explicit WindowPorts(App& app) : app_(app) {}

    bool restOnScreen() const override;
    void closeRest() override;
    void showPrompt() override;
    void redrawDescription() override;
    void blinkAfter(int32_t ms) override;

    void releaseOptionsButton() override;
    void labelOtherWindows(int32_t language) override;
    void openLanguageDialog() override;
    void showPictureDialog() override;

    void showDescription() override;
    void restartAnimationWithDelay() override;
    void showRest() override;

  private:
    App& app_;
};

}  // namespace qv
