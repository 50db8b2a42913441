#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>

class QDialog;
class QWidget;

#include "animation/animation.h"
#include "app/services.h"
#include "platform/base/error.h"
#include "platform/instance/single_instance.h"
#include "settings/settings.h"
#include "ui/handlers.h"

namespace qv {

class SettingsStore;
class TFm;
class TFm2;
class Tf_rem;
class TFm_pic;
class TForm1;
class TFm_lang;
class CycleScheduler;
class TrayIconControl;
class Animation;
class DescriptionPanel;
class StartButton;
class HelpButton;
class WindowPorts;

namespace platform {
class Timer;
}  // namespace platform

// The application object: owns the live settings and rest state, the six
// windows, and the parts that add behaviour to them; every handler reaches
// the others through it.
class App final : public Handlers, public AnimationPort {
  public:
    explicit App(Services services);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The start-up sequence up to the message loop: the six windows are
    // created in order, and the main window's first show is posted. Returns
    // false when start-up failed; the error has been shown and the program
    // is to end.
    bool start();

    Services services;
    Settings settings;
    RestState rest;
    // The running program's directory with its trailing separator, taken
    // once from its path at start-up.
    const QString& exeDir() const { return exeDir_; }
    // The application title: the caption of the application's error box.
    static QString title();

    SettingsStore& store() { return *store_; }
    TFm& Fm() { return *fm_; }
    TFm2& Fm2() { return *fm2_; }
    Tf_rem& f_rem() { return *fRem_; }
    TFm_pic& Fm_pic() { return *fmPic_; }
    TForm1& Form1() { return *form1_; }
    TFm_lang& Fm_lang() { return *fmLang_; }
    CycleScheduler& cycle() { return *cycle_; }
    TrayIconControl& tray() { return *tray_; }
    Animation& animation() { return *animation_; }
    DescriptionPanel& description() { return *description_; }
    StartButton& startButton() { return *startButton_; }
    HelpButton& help() { return *help_; }

    // Shows a dialog modally and returns when it has closed. A dialog that is
    // already open is brought to the front instead: false, and it is not run
    // again inside itself.
    bool runModal(QDialog& dialog) override;

    // Wraps an event handler: an ApplicationError thrown inside it ends the
    // handler and is shown in the application's error box.
    std::function<void()> guard(std::function<void()> handler) override;
    void errorBox(const QString& text) override;

    // Called when the main window closes: the program ends. Every open
    // dialog and box has been closed as cancelled by then; the handlers that
    // waited on them return after it.
    std::function<void()> onEnd;
    bool ended() const override { return ended_; }
    // The main window exists: built, and not yet destroyed.
    bool hasMainWindow() const override { return fm_ != nullptr; }
    // Start-up has not finished building the windows, nor failed.
    bool starting() const override { return phase_ == Phase::Starting; }
    QWidget* videoPanel(bool english) const override;
    QString videoPath() const override;
    void end();

    // The program was started again in this session. Answered from the
    // message loop: a window of the program in use comes to the front, else
    // the settings dialog opens as from the tray menu. A request during
    // start-up waits for the windows. A start with an action runs that
    // command of the tray menu instead.
    void launchedAgain(platform::LaunchAction action = platform::LaunchAction::None);
    // One of the tray menu's commands, asked from outside the menu (the
    // desktop entry's actions, a notification's buttons): run from the
    // message loop as the menu item runs it, once the start-up has put the
    // icon in place.
    void command(platform::LaunchAction action);
    // The start-up tick has put the icon in place: commands asked before run now.
    void startUpDone();

  private:
    const QString exeDir_;
    void destroyWindows();
    void answerLaunch();
    void runCommand(platform::LaunchAction action);
    // The window of the program the user is in the middle of, if any: a
    // dialog, a box, the prompt or a rest on the screen.
    QWidget* windowInUse() const;

    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<TFm> fm_;
    std::unique_ptr<TFm2> fm2_;
    std::unique_ptr<Tf_rem> fRem_;
    std::unique_ptr<TFm_pic> fmPic_;
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TFm_lang> fmLang_;
    // The windows as the other parts and windows see them.
    std::unique_ptr<WindowPorts> ports_;
    std::unique_ptr<CycleScheduler> cycle_;
    std::unique_ptr<TrayIconControl> tray_;
    std::unique_ptr<Animation> animation_;
    // The parts of the main window that other windows use.
    std::unique_ptr<DescriptionPanel> description_;
    std::unique_ptr<StartButton> startButton_;
    std::unique_ptr<HelpButton> help_;
    bool ended_ = false;
    bool launchPending_ = false;
    std::vector<platform::LaunchAction> commandsPending_;
    std::unique_ptr<platform::Timer> afterStartUp_;
    bool commandsWaited_ = false;
    enum class Phase { Starting, Running, Failed };
    Phase phase_ = Phase::Starting;
};

}  // namespace qv
