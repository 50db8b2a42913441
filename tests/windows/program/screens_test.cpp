// The windows' designed places on a desktop of two screens whose primary one
// is not at the origin: a laptop's screen to the right of a larger monitor.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>

#include "exercise/picture_dialog.h"
#include "exercise/picture_window.h"
#include "lang/language_dialog.h"
#include "platform/dialogs/window_frame.h"
// GCC 12 sees the doubles' optional answers as maybe uninitialized in this
// unit alone (a false positive of its inlining).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "program_fixture.h"
#pragma GCC diagnostic pop
#include "prompt/reminder_prompt.h"
#include "settings_dialog/settings_dialog.h"

namespace qv::test {
namespace {

constexpr int64_t kMinute = 60000;
constexpr int64_t kSettled = 1000;
// The offscreen platform adds its screens by name, and the first is primary.
const QRect kPrimary(1280, 0, 1024, 768);
const QRect kLeft(0, 0, 1280, 1024);

TEST(Screens, TheDesktopHasItsPrimaryScreenRightOfTheOrigin) {
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(), kPrimary);
}

TEST(Screens, EveryWindowOpensAtItsPlaceOnThePrimaryScreen) {
    Program p;
    ASSERT_TRUE(p.start());
    struct Window {
        QWidget* w;
        QPoint designed;
    };
    for (const auto& [w, designed] :
         {Window{&p.fm(), {8, 29}}, Window{&p.app->f_rem(), {326, 154}},
          Window{&p.app->Fm2(), {229, 73}}, Window{&p.app->Fm_lang(), {306, 183}},
          Window{&p.app->Fm_pic(), {290, 197}}, Window{&p.app->Form1(), {14, 26}}}) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_EQ(w->pos(), kPrimary.topLeft() + designed);
    }
}

// Where the prompt shows when it was moved to `put` while hidden.
QPoint promptShownAfterMoveTo(QPoint put) {
    Program p;
    p.storeBeforeStart({{"rem", 1}, {"e1", 0}});
    EXPECT_TRUE(p.start());
    Tf_rem& prompt = p.app->f_rem();
    prompt.move(put);
    p.clock.advance(kSettled + kMinute);
    EXPECT_TRUE(prompt.isVisible());
    return prompt.pos();
}

// The prompt moved off every screen (a monitor unplugged meanwhile) shows on
// the primary screen at its place; moved onto the other screen, it shows
// where it was put.
TEST(Screens, AWindowOffEveryScreenShowsOnThePrimaryOne) {
    for (const QPoint put : {QPoint(5000, 100), QPoint(-900, 100), QPoint(400, 1100)}) {
        EXPECT_EQ(promptShownAfterMoveTo(put), kPrimary.topLeft() + QPoint(326, 154))
            << put.x() << "," << put.y();
    }
    EXPECT_EQ(promptShownAfterMoveTo({100, 700}), QPoint(100, 700));
}

TEST(Screens, AFrameOffEveryScreenMovesOntoThePrimaryOne) {
    const QSize size(306, 88);
    struct Case {
        QPoint at;
        QPoint designed;
        QPoint expected;
    };
    for (const auto& [at, designed, expected] : {
             // On a screen, or partly: left alone.
             Case{{1300, 10}, {326, 154}, {1300, 10}},
             Case{{10, 900}, {326, 154}, {10, 900}},
             Case{{1200, 700}, {326, 154}, {1200, 700}},
             Case{{-300, 10}, {326, 154}, {-300, 10}},
             // Off every screen: at its place on the primary screen.
             Case{{2400, 10}, {326, 154}, {1280 + 326, 154}},
             Case{{1400, 800}, {326, 154}, {1280 + 326, 154}},
             Case{{-400, 10}, {326, 154}, {1280 + 326, 154}},
             // A place beyond the primary screen: as much as fits, the top left first.
             Case{{2400, 10}, {900, 700}, {1280 + 1024 - 306, 768 - 88}},
         }) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        EXPECT_EQ(platform::ontoSomeScreen(QRect(at, size), designed).topLeft(), expected);
    }
}

}  // namespace
}  // namespace qv::test
