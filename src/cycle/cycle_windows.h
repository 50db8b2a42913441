#pragma once

#include <cstdint>

#include "cycle/rest_closing.h"

namespace qv {

// What the rest cycle needs of the windows and the tray icon; the
// application wires it to them. The close operation is `closeRest`.
class CycleWindows : public RestClosing {
  public:
    // The main window shows a rest.
    virtual bool restOnScreen() const = 0;
    // Labels the reminder prompt in the current language and shows it.
    virtual void showPrompt() = 0;
    // The current exercise changed: its description is drawn again.
    virtual void redrawDescription() = 0;
    // The tray icon starts blinking `ms` from now, unless it is counting that
    // interval already.
    virtual void blinkAfter(int32_t ms) = 0;

  protected:
    ~CycleWindows() = default;
};

}  // namespace qv
