#include "platform/background_work.h"

#include <QMetaObject>

namespace qv::platform {

ThreadWork::~ThreadWork() {
    for (Running& r : running_) {
        r.shared->cancel.store(true);
        r.shared->dropped = true;
    }
    for (Running& r : running_) {
        r.thread.join();
    }
    // Results still posted go with the receiver, unrun.
}

std::unique_ptr<BackgroundWork::Task> ThreadWork::start(Job job) {
    auto shared = std::make_shared<Shared>();
    shared->job = std::move(job);
    Running& running = running_.emplace_back();
    running.shared = shared;
    // The worker touches only what it shares with the task and the
    // receiver, which outlives it (the destructor joins first).
    running.thread = std::thread([this, shared] {
        std::function<void()> result = shared->job(shared->cancel);
        // What the job held goes here, away from the user-interface thread.
        shared->job = nullptr;
        QMetaObject::invokeMethod(
            &receiver_, [this, shared, result = std::move(result)] { finish(shared, result); },
            Qt::QueuedConnection);
    });
    return std::make_unique<SharedTask>(shared);
}

void ThreadWork::finish(const std::shared_ptr<Shared>& shared,
                        const std::function<void()>& result) {
    for (auto it = running_.begin(); it != running_.end(); ++it) {
        if (it->shared == shared) {
            // Its thread has posted this and is ending.
            it->thread.join();
            running_.erase(it);
            break;
        }
    }
    if (!shared->dropped && result) {
        result();
    }
}

}  // namespace qv::platform
