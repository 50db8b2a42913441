#pragma once

namespace qv {

// The close operation: the rest goes to the tray and the next work interval
// begins. The cycle's last automatic step and the picture window end a rest
// through it alike; the application wires it to the main window.
class RestClosing {
  public:
    virtual void closeRest() = 0;

  protected:
    ~RestClosing() = default;
};

}  // namespace qv
