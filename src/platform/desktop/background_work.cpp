#include "platform/desktop/background_work.h"

#include <QCoreApplication>
#include <QEvent>

namespace qv::platform {
namespace {

// A job's result on its way to the user-interface thread. Only the work's
// own receiver gets these, so the type needs no registration.
constexpr auto kResultEvent = QEvent::Type(QEvent::User);

class ResultEvent final : public QEvent {
  public:
    explicit ResultEvent(std::function<void()> deliver)
        : QEvent(kResultEvent), deliver(std::move(deliver)) {}
    std::function<void()> deliver;
};

}  // namespace

bool ThreadWork::Receiver::event(QEvent* event) {
    if (event->type() == kResultEvent) {
        static_cast<ResultEvent*>(event)->deliver();
        return true;
    }
    return QObject::event(event);
}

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
        QCoreApplication::postEvent(&receiver_,
                                    new ResultEvent([this, shared, result = std::move(result)] {
                                        finish(shared, result);
                                    }));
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
