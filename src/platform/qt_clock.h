#pragma once

#include "platform/timer.h"

namespace qv::platform {

// Timers on Qt's event loop. Qt::PreciseTimer keeps a 30-minute interval to
// within a few milliseconds; the default coarse timer may be 5 % off.
class QtClock final : public Clock {
  public:
    std::unique_ptr<Timer> createTimer(int32_t interval, bool enabled) override;
    QDateTime now() const override;
    void post(std::function<void()> fn) override;
};

}  // namespace qv::platform
