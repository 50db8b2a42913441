#pragma once

#include <functional>

#include "platform/instance/single_instance.h"

namespace qv::platform {

// The session's instance as a test drives it: a second start of the program
// is delivered when the test says so, as the bus would deliver it.
class ScriptedInstance final : public SessionInstance {
  public:
    void setOnLaunchedAgain(std::function<void(LaunchAction)> handler) override {
        handler_ = std::move(handler);
    }

    // Another start in this session hands over, with the action it was
    // started for; false when nobody listens.
    bool launchAgain(LaunchAction action = LaunchAction::None) {
        if (!handler_) {
            return false;
        }
        handler_(action);
        return true;
    }
    bool listened() const { return static_cast<bool>(handler_); }

  private:
    std::function<void(LaunchAction)> handler_;
};

}  // namespace qv::platform
