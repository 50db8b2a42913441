#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

class QCloseEvent;

namespace qv {

class App;

// The reminder prompt of strict mode: asks the user to rest the eyes, with
// one button to begin and one to refuse. It has no title-bar buttons, and it
// insists: only those two buttons close it.
class Tf_rem : public QWidget {
  public:
    explicit Tf_rem(App& app);

    void beginClick();
    void noClick();
    // Begins the rest: the prompt closes and the main window opens at exercise 1.
    void beginRest();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* begin = nullptr;
    QPushButton* no = nullptr;

  protected:
    // A close request from the window manager or a taskbar (Alt+F4 and the
    // like) is refused; the prompt waits for an answer.
    void closeEvent(QCloseEvent* event) override;

  private:
    App& app_;
};

// Labels the prompt in the current language and shows it (or brings it to
// the front, restored, when it is up already).
void showReminderPrompt(App& app);

}  // namespace qv
