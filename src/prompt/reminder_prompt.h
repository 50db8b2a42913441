#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

class QCloseEvent;

namespace qv {

struct Settings;
struct RestState;
class SettingsStore;
class Handlers;
class CycleControl;
class RestWindow;

namespace platform {
class Dialogs;
}  // namespace platform

// The reminder prompt of strict mode: asks the user to rest the eyes, with
// one button to begin and one to refuse. It has no title-bar buttons, and it
// insists: only those two buttons close it.
class Tf_rem : public QWidget {
  public:
    struct Parts {
        Handlers& handlers;
        platform::Dialogs& dialogs;
        const Settings& settings;
        RestState& rest;
        SettingsStore& store;
        CycleControl& cycle;
        RestWindow& restWindow;
    };
    explicit Tf_rem(const Parts& parts);

    void beginClick();
    void noClick();
    // Begins the rest: the prompt closes and the main window opens at exercise 1.
    void beginRest();
    // Labels the prompt in the current language and shows it (or brings it
    // to the front, restored, when it is up already).
    void showPrompt();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* begin = nullptr;
    QPushButton* no = nullptr;

  protected:
    // A close request from the window manager or a taskbar (Alt+F4 and the
    // like) is refused; the prompt waits for an answer.
    void closeEvent(QCloseEvent* event) override;

  private:
    Parts parts_;
};

}  // namespace qv
