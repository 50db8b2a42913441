#pragma once

#include <memory>

#include <QLabel>
#include <QWidget>

#include "cycle/rest_closing.h"
#include "platform/time/timer.h"
#include "settings/settings.h"

namespace qv {

class CycleControl;
class Handlers;

// The borderless window that shows the relaxation picture after the eighth
// exercise. Its timer closes it by itself in automatic start mode.
class TForm1 : public QWidget {
  public:
    TForm1(const Settings& settings, const RestState& rest, platform::Clock& clock,
           Handlers& handlers, const CycleControl& cycle, RestClosing& closing);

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
    const Settings& settings_;
    const RestState& rest_;
    platform::Clock& clock_;
    Handlers& handlers_;
    const CycleControl& cycle_;
    RestClosing& closing_;
};

}  // namespace qv
