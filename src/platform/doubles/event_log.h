#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/time/virtual_clock.h"

namespace qv::platform {

// What the doubles saw, stamped with the virtual time in milliseconds.
struct LoggedEvent {
    int64_t at;
    std::string what;
    bool operator==(const LoggedEvent&) const = default;
};

class EventLog {
  public:
    explicit EventLog(const VirtualClock& clock) : clock_(clock) {}
    void add(std::string what) { events_.push_back({clock_.elapsed(), std::move(what)}); }
    const std::vector<LoggedEvent>& events() const { return events_; }
    // Returns the events so far and forgets them.
    std::vector<LoggedEvent> take() { return std::exchange(events_, {}); }

  private:
    const VirtualClock& clock_;
    std::vector<LoggedEvent> events_;
};

}  // namespace qv::platform
