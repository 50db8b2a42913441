#pragma once

#include <deque>
#include <memory>

#include "platform/desktop/background_work.h"

namespace qv::platform {

// Keeps started jobs until the test runs them: each runs to its end on the
// test's thread, then its result runs as the event loop would deliver it,
// unless the task was dropped meanwhile.
class QueuedWork final : public BackgroundWork {
  public:
    std::unique_ptr<Task> start(Job job) override {
        auto shared = std::make_shared<Shared>();
        shared->job = std::move(job);
        queue_.push_back(shared);
        return std::make_unique<SharedTask>(shared);
    }

    // Jobs started and not yet run.
    size_t pending() const { return queue_.size(); }
    // Whether the oldest job not yet run has been told to stop.
    bool frontCancelled() const { return !queue_.empty() && queue_.front()->cancel.load(); }

    // Runs the oldest job and delivers its result; false when there is none.
    bool runNext() {
        if (queue_.empty()) {
            return false;
        }
        const std::shared_ptr<Shared> shared = queue_.front();
        queue_.pop_front();
        const std::function<void()> result = shared->job(shared->cancel);
        shared->job = nullptr;
        if (!shared->dropped && result) {
            result();
        }
        return true;
    }
    void runAll() {
        while (runNext()) {
        }
    }

  private:
    std::deque<std::shared_ptr<Shared>> queue_;
};

}  // namespace qv::platform
