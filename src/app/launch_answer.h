#pragma once

#include <memory>
#include <vector>

#include "platform/instance/single_instance.h"

class QWidget;

namespace qv::platform {
class Clock;
class Dialogs;
class Timer;
}  // namespace qv::platform

namespace qv {

class Handlers;
struct RestState;
struct Windows;
class TrayIconControl;

// How far the start-up has come: building the windows, done, or failed.
enum class StartPhase { Starting, Running, Failed };

// The answer to a second start of the program in this session, and to the
// tray menu's commands asked from outside the menu.
class LaunchAnswer {
  public:
    // The windows and the tray control are made after this part: each is
    // looked up when it is used.
    struct Parts {
        platform::Clock& clock;
        platform::Dialogs& dialogs;
        Handlers& handlers;
        const RestState& rest;
        const StartPhase& phase;
        const std::unique_ptr<TrayIconControl>& tray;
        const Windows& windows;
    };
    explicit LaunchAnswer(Parts parts);
    ~LaunchAnswer();
    LaunchAnswer(const LaunchAnswer&) = delete;
    LaunchAnswer& operator=(const LaunchAnswer&) = delete;

    // The program was started again in this session. Answered from the
    // message loop: a window of the program in use comes to the front, else
    // the settings dialog opens as from the tray menu. A request during
    // start-up waits for the windows. A start with an action runs that
    // command of the tray menu instead.
    void launchedAgain(platform::LaunchAction action = platform::LaunchAction::None);
    // The windows have been built: a request that waited for them is answered.
    void windowsBuilt();
    // One of the tray menu's commands, asked from outside the menu (the
    // desktop entry's actions, a notification's buttons): run from the
    // message loop as the menu item runs it, once the start-up has put the
    // icon in place.
    void command(platform::LaunchAction action);
    // The start-up tick has put the icon in place: commands asked before run now.
    void startUpDone();

  private:
    void answerLaunch();
    void runCommand(platform::LaunchAction action);
    // The window of the program the user is in the middle of, if any: a
    // dialog, a box, the prompt or a rest on the screen.
    QWidget* windowInUse() const;

    Parts p_;
    bool launchPending_ = false;
    std::vector<platform::LaunchAction> commandsPending_;
    std::unique_ptr<platform::Timer> afterStartUp_;
    bool commandsWaited_ = false;
};

}  // namespace qv
