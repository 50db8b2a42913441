#pragma once

#include <memory>

#include <QLabel>
#include <QWidget>

#include "platform/time/timer.h"

namespace qv {

class App;

// The borderless window that shows the relaxation picture after the eighth
// exercise. Its timer closes it by itself in automatic start mode.
class TForm1 : public QWidget {
  public:
    explicit TForm1(App& app);

    void FormShow();
    void Timer1Timer();
    void Image1Click();
    // Shows the window; the show handler runs only when it was hidden.
    void Show();

    QLabel* Image1 = nullptr;
    std::unique_ptr<platform::Timer> Timer1;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    App& app_;
};

}  // namespace qv
