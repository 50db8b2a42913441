#pragma once

#include <functional>

namespace qv {

// How a part enters its event handlers: through guard(), which shows a
// failure in the application's error box. The widget-free parts (the cycle,
// the animation) see only this.
class HandlerGuard {
  public:
    // Wraps an event handler: an ApplicationError thrown inside it ends the
    // handler and is shown in the application's error box.
    virtual std::function<void()> guard(std::function<void()> handler) = 0;

  protected:
    ~HandlerGuard() = default;
};

}  // namespace qv
