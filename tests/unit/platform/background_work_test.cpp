// Long work away from the interface thread: its result comes back to that
// thread as an event of its own, a dropped task's result never runs, and the
// service going away stops its jobs and waits for them.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QCoreApplication>
#include <QEventLoop>

#include "platform/desktop/background_work.h"

using qv::platform::BackgroundWork;
using qv::platform::ThreadWork;

namespace {

// Handles events until `ready` holds; waits for events, not for time.
template <class Ready>
void handleEventsUntil(Ready ready) {
    while (!ready()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

TEST(ThreadWork, ResultArrivesOnTheInterfaceThreadAsAnEventOfItsOwn) {
    ThreadWork work;
    const std::thread::id ui = std::this_thread::get_id();
    std::thread::id ranOn;
    std::thread::id doneOn;
    int value = 0;
    auto task = work.run<int>(
        [&](const BackgroundWork::Cancel&) {
            ranOn = std::this_thread::get_id();
            return 42;
        },
        [&](int v) {
            doneOn = std::this_thread::get_id();
            value = v;
        });
    EXPECT_EQ(value, 0);
    EXPECT_EQ(work.unfinished(), 1u);
    handleEventsUntil([&] { return value != 0; });
    EXPECT_EQ(value, 42);
    EXPECT_EQ(work.unfinished(), 0u);
    EXPECT_NE(ranOn, ui);
    EXPECT_EQ(doneOn, ui);
}

TEST(ThreadWork, DroppedTaskIsCancelledAndItsResultNeverRuns) {
    ThreadWork work;
    std::atomic<bool> finished{false};
    std::atomic<bool> sawCancel{false};
    bool resultRan = false;
    std::atomic<bool> mayEnd{false};
    auto task = work.run<int>(
        [&](const BackgroundWork::Cancel& cancel) {
            while (!mayEnd.load()) {
                std::this_thread::yield();
            }
            sawCancel = cancel.load();
            finished = true;
            return 1;
        },
        [&](int) { resultRan = true; });
    task.reset();
    mayEnd = true;
    handleEventsUntil([&] { return work.unfinished() == 0; });
    EXPECT_TRUE(finished.load());
    EXPECT_TRUE(sawCancel.load());
    EXPECT_FALSE(resultRan);
}

TEST(ThreadWork, GoingAwayStopsAJobAndWaitsForIt) {
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    bool resultRan = false;
    std::unique_ptr<BackgroundWork::Task> task;
    {
        ThreadWork work;
        task = work.run<int>(
            [&](const BackgroundWork::Cancel& cancel) {
                started = true;
                // A job that would run for ever, were it not told to stop.
                while (!cancel.load()) {
                    std::this_thread::yield();
                }
                ended = true;
                return 0;
            },
            [&](int) { resultRan = true; });
        while (!started.load()) {
            std::this_thread::yield();
        }
    }
    EXPECT_TRUE(ended.load());
    QCoreApplication::processEvents();
    EXPECT_FALSE(resultRan);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
