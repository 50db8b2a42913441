#pragma once

#include <functional>
#include <memory>

#include <QString>

class QDialog;

#include "app/launch_answer.h"
#include "app/services.h"
#include "app/windows.h"
#include "platform/base/error.h"
#include "platform/instance/single_instance.h"
#include "settings/settings.h"
#include "ui/handlers.h"

namespace qv {

class SettingsStore;
class CycleScheduler;
class TrayIconControl;
class Animation;
class DescriptionPanel;
class StartButton;
class HelpButton;
class WindowPorts;

// The application object: owns the live settings and rest state, the six
// windows and the parts that add behaviour to them, and wires each part to
// the others it uses; it starts the program and ends it.
class App final : public Handlers {
  public:
    // `onEnd` is called when the main window closes: the program ends. Every
    // open dialog and box has been closed as cancelled by then; the handlers
    // that waited on them return after it.
    explicit App(Services services, std::function<void()> onEnd = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The start-up sequence up to the message loop: the six windows are
    // created in order, and the main window's first show is posted. Returns
    // false when start-up failed; the error has been shown and the program
    // is to end. A start for one of the tray menu's commands runs it once
    // the start-up is done.
    bool start(platform::LaunchAction action = platform::LaunchAction::None);

    // The application title: the caption of the application's error box.
    static QString title();

    // Shows a dialog modally and returns when it has closed. A dialog that is
    // already open is brought to the front instead: false, and it is not run
    // again inside itself.
    bool runModal(QDialog& dialog) override;

    // Wraps an event handler: an ApplicationError thrown inside it ends the
    // handler and is shown in the application's error box.
    std::function<void()> guard(std::function<void()> handler) override;
    void errorBox(const QString& text) override;
    bool ended() const override { return ended_; }
    // The main window exists: built, and not yet destroyed.
    bool hasMainWindow() const { return windows_.fm != nullptr; }

    // The state, windows and parts, for the tests that drive the program.
    Settings& settings() { return settings_; }
    RestState& rest() { return rest_; }
    // The running program's directory with its trailing separator, taken
    // once from its path at start-up.
    const QString& exeDir() const { return exeDir_; }
    TFm& Fm() { return *windows_.fm; }
    TFm2& Fm2() { return *windows_.fm2; }
    Tf_rem& f_rem() { return *windows_.fRem; }
    TFm_pic& Fm_pic() { return *windows_.fmPic; }
    TForm1& Form1() { return *windows_.form1; }
    TFm_lang& Fm_lang() { return *windows_.fmLang; }
    CycleScheduler& cycle() { return *cycle_; }
    TrayIconControl& tray() { return *tray_; }
    Animation& animation() { return *animation_; }
    DescriptionPanel& description() { return *description_; }
    StartButton& startButton() { return *startButton_; }
    HelpButton& help() { return *help_; }

  private:
    void end();
    void destroyWindows();

    Services services_;
    std::function<void()> onEnd_;
    Settings settings_;
    RestState rest_;
    const QString exeDir_;
    StartPhase phase_ = StartPhase::Starting;
    bool ended_ = false;
    std::unique_ptr<SettingsStore> store_;
    Windows windows_;
    // The windows as the other parts and windows see them.
    std::unique_ptr<WindowPorts> ports_;
    std::unique_ptr<CycleScheduler> cycle_;
    // The answer to a second start.
    std::unique_ptr<LaunchAnswer> launches_;
    std::unique_ptr<TrayIconControl> tray_;
    std::unique_ptr<Animation> animation_;
    // The parts of the main window that other windows use.
    std::unique_ptr<DescriptionPanel> description_;
    std::unique_ptr<StartButton> startButton_;
    std::unique_ptr<HelpButton> help_;
};

}  // namespace qv
