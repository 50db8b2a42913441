#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <thread>

#include <QObject>

namespace qv::platform {

// Work that takes long (decoding a photo the user chose) runs away from the
// user-interface thread, which keeps answering; its result comes back to
// that thread as an event of its own.
class BackgroundWork {
  public:
    // Polled by the job; once true, the job should end soon, and whatever it
    // returns is dropped.
    using Cancel = std::atomic<bool>;
    // Runs away from the user-interface thread and touches nothing of the
    // program's; it returns what is then to run on that thread.
    using Job = std::function<std::function<void()>(const Cancel&)>;

    // A started job. Dropping it (on the user-interface thread) cancels the
    // job, and its result never runs, even one already on its way.
    class Task {
      public:
        virtual ~Task() = default;
    };

    virtual ~BackgroundWork() = default;
    [[nodiscard]] virtual std::unique_ptr<Task> start(Job job) = 0;

    // `work` computes a value away from the user-interface thread; `done`
    // receives it there.
    template <class R>
    [[nodiscard]] std::unique_ptr<Task> run(std::function<R(const Cancel&)> work,
                                            std::function<void(R)> done) {
        return start([work = std::move(work), done = std::move(done)](const Cancel& cancel) {
            return std::function<void()>(
                [value = work(cancel), done]() mutable { done(std::move(value)); });
        });
    }

  protected:
    // What a job and its task share: the cancel flag (any thread), the
    // dropped flag (user-interface thread only) and the job itself.
    struct Shared {
        Cancel cancel{false};
        bool dropped = false;
        Job job;
    };
    class SharedTask final : public Task {
      public:
        explicit SharedTask(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
        ~SharedTask() override {
            shared_->cancel.store(true);
            shared_->dropped = true;
        }
        SharedTask(const SharedTask&) = delete;
        SharedTask& operator=(const SharedTask&) = delete;

      private:
        std::shared_ptr<Shared> shared_;
    };
};

// A thread of its own for each job; the result is posted to the
// user-interface thread's event loop. Going away, it cancels every job and
// waits for its thread: jobs check their flag often, so that is short.
class ThreadWork final : public BackgroundWork {
  public:
    ThreadWork() = default;
    ~ThreadWork() override;
    ThreadWork(const ThreadWork&) = delete;
    ThreadWork& operator=(const ThreadWork&) = delete;

    std::unique_ptr<Task> start(Job job) override;
    // Jobs whose result has not been handled yet (run or dropped).
    size_t unfinished() const { return running_.size(); }

  private:
    struct Running {
        std::shared_ptr<Shared> shared;
        std::thread thread;
    };
    void finish(const std::shared_ptr<Shared>& shared, const std::function<void()>& result);

    // Lives on the user-interface thread; results are posted to it as
    // events, and those still waiting go unrun with it.
    class Receiver final : public QObject {
      protected:
        bool event(QEvent* event) override;
    };
    Receiver receiver_;
    std::list<Running> running_;
};

}  // namespace qv::platform
