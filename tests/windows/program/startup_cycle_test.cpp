// The program's start-up, the main window's lifecycle and the rest cycle,
// driven on the virtual clock.
#include <limits>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>

#include "exercise/picture_dialog.h"
#include "exercise/picture_window.h"
#include "program_fixture.h"
#include "prompt/reminder_prompt.h"
#include "widgets/hot_spot.h"

namespace qv::test {
namespace {

using platform::RegValue;

// Timers and the virtual clock count in milliseconds, so this is 1,800,000. It is also the work
// interval the program falls back on when nothing is stored under e1, which is why tests that
// store no e1 still expect it.
constexpr int32_t kThirtyMinutes = 30 * 60000;

// Two close operations follow the start: one on Timer1's 1 ms tick and one at t = 1000. Both touch
// the tray, but only the second settles when Tim's first interval ends, at 1000 + 1,800,000 =
// 1,801,000.
TEST(StartUp, FirstStartWritesDefaultsShowsNothingAndCountsThirtyMinutes) {
    Program p;
    ASSERT_TRUE(p.start());
    // The message loop's first show: an empty shape and the start-up tick armed.
    EXPECT_TRUE(p.fm().isVisible());
    EXPECT_TRUE(p.fm().hasEmptyShape());
    EXPECT_EQ(p.timer1(), 1);
    EXPECT_TRUE(QFile::exists(p.registry.hivePath()));

    // One step covers both close operations, the first at t = 1 and the second at exactly t =
    // 1000. The log below tells them apart by the time at the head of each entry.
    p.clock.advance(1000);
    EXPECT_FALSE(p.fm().isVisible());
    EXPECT_FALSE(p.fm().hasEmptyShape());
    EXPECT_TRUE(p.rest().startedOnce);
    EXPECT_EQ(p.tim(), kThirtyMinutes);
    EXPECT_EQ(p.timer1(), kThirtyMinutes);
    // The second close operation, a second later, restarts Tim but finds
    // Timer1 armed with the same interval.
    EXPECT_EQ(p.events(), (Lines{"0 media: open", "1 tray: add none", "1 tray: modify normal",
                                 "1000 tray: add none", "1000 tray: modify normal"}));
    EXPECT_EQ(p.tray.shownTip, QStringLiteral("The rest for the eyes"));
    EXPECT_EQ(p.fm().pokaz->text(), QStringLiteral("Start"));

    // The blinking starts a second before the interval ends; the interval's
    // end pauses it, and the next end starts it again.
    p.clock.advance(kThirtyMinutes + 1000);
    // events() hands over only what was logged since its previous call, so the start-up entries
    // are gone here. The time is 1 + 1,800,000, since Timer1 still counts from the first close
    // operation; Tim, restarted at 1000, ends 999 ms later. The clock now stands at 1,802,000.
    EXPECT_EQ(p.events(), (Lines{"1800001 tray: modify alternate"}));
    EXPECT_EQ(p.tim(), kThirtyMinutes);
    EXPECT_EQ(p.timer1(), kThirtyMinutes);
    p.clock.advance(kThirtyMinutes + 1000);
    // Tim's second interval ends at 1,801,000 + 1,800,000 = 3,601,000. From there the icon changes
    // once a second, and the advance stops on the third change, at 3,603,000.
    EXPECT_EQ(p.events(), (Lines{"3601000 tray: modify normal", "3602000 tray: modify alternate",
                                 "3603000 tray: modify normal"}));
    EXPECT_EQ(p.timer1(), 1000);
}

// The pixmap's null state stands for "not decoded". It is checked before the show, during it and
// after the close, so both the loading on show and the release on hide are covered.
TEST(StartUp, SkinPicturesAreDecodedOnlyWhileTheWindowIsShown) {
    Program p;
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    auto* background = p.fm().findChild<QLabel*>(QStringLiteral("Image2"));
    EXPECT_TRUE(background->pixmap().isNull());
    p.fm().pokazClick();
    EXPECT_EQ(background->pixmap().size(), QSize(800, 600));
    p.fm().Image6Click();
    EXPECT_TRUE(background->pixmap().isNull());
    EXPECT_TRUE(p.app->Form1().Image1->pixmap().isNull());
}

TEST(StartUp, WhatARestBringsIntoMemoryGoesBackAfterIt) {
    Program p;
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    // The start-up's hide is no rest: nothing to hand back.
    EXPECT_TRUE(p.footprint.calls.empty());
    // Two rounds show that the hand-back happens after each rest and not just the first. In round
    // 1 the call count goes from 0 to 1, in round 2 from 1 to 2.
    for (int rest = 1; rest <= 2; ++rest) {
        p.fm().pokazClick();
        p.clock.advance(5000);
        p.fm().Image6Click();
        // Handed back once the hide's own work is done, each time.
        EXPECT_EQ(p.footprint.calls.size(), static_cast<size_t>(rest - 1));
        // Moves no time but runs the work already due. The hand-back is queued by the hide and not
        // made inside Image6Click, so without this step the count would still be rest - 1.
        p.clock.advance(0);
        EXPECT_EQ(p.footprint.calls.back(), "give back");
        EXPECT_EQ(p.footprint.calls.size(), static_cast<size_t>(rest));
    }
}

// The missing file must be set before start(), which then returns false. An ordinary start has
// created the hive file by the time start() returns, so its absence here shows that the failure
// came before any default was written.
TEST(StartUp, MissingVideoShowsTheMediaErrorAndEndsWithoutWriting) {
    Program p;
    p.media.fileMissing = true;
    EXPECT_FALSE(p.start());
    // An ASSERT, because the lines below index boxes[0] and must not run on an empty list.
    ASSERT_EQ(p.dialogs.boxes.size(), 1u);
    EXPECT_TRUE(p.dialogs.boxes[0].text.contains(QStringLiteral("Quorvalent.avi")));
    EXPECT_EQ(p.dialogs.boxes[0].caption, QStringLiteral("Quorvalent2.0"));
    EXPECT_EQ(p.dialogs.boxes[0].icon, platform::MsgIcon::Error);
    EXPECT_TRUE(p.tray.sent.empty());
    EXPECT_FALSE(QFile::exists(p.registry.hivePath()));
    // An ordinary start adds the icon after 1 ms and again works on the tray at 1000 ms. Five
    // seconds is past both, so a start-up timer left armed by the failed start would show in the
    // tray log.
    p.clock.advance(5000);
    EXPECT_TRUE(p.tray.sent.empty());
}

// QFileInfo::path() returns the directory without a closing slash, so the expected value adds one.
// Qt paths use '/' on Windows too.
TEST(StartUp, ExeDirIsTheProgramsDirectoryWithItsSeparator) {
    Program p;
    ASSERT_TRUE(p.start());
    EXPECT_EQ(p.app->exeDir(), QFileInfo(p.exePath()).path() + QLatin1Char('/'));
}

// The end of the first work interval in the tray, by mode.
struct IntervalCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // only letters, digits and underscores, as GoogleTest demands.
    const char* name;
    // Minutes, stored as e1: 30 becomes 1,800,000 ms. Zero leaves Tim stopped in normal mode,
    // while strict mode goes straight to its one-minute wait.
    int32_t interval;
    int32_t strict;
    int32_t sound;
    int64_t advanceBy;  // from the start-up's second close operation
    Lines cues;         // cues heard, with their times
    CycleStep cycleStep;
    // The interval Tim is armed with at the end, not the time left; 0 means that it is stopped.
    int32_t tim;
    bool promptShown;
};

class WorkInterval : public ::testing::TestWithParam<IntervalCase> {};

// The values have to be in the store before start(), which reads them. Events up to t = 1000 are
// dropped, then the clock runs for the case's time and the state is compared. The main window must
// stay hidden in each mode, since the end of an interval does not open a rest by itself.
TEST_P(WorkInterval, EndsAsTheModeSays) {
    const IntervalCase& c = GetParam();
    Program p;
    p.storeBeforeStart({{"e1", c.interval}, {"rem", c.strict}, {"sou", c.sound}});
    ASSERT_TRUE(p.start());
    p.clock.advance(1000);
    p.events();
    p.clock.advance(c.advanceBy);
    EXPECT_EQ(only(p.events(), "cue"), c.cues);
    EXPECT_EQ(p.rest().cycleStep, c.cycleStep);
    EXPECT_EQ(p.tim(), c.tim);
    EXPECT_EQ(p.app->f_rem().isVisible(), c.promptShown);
    EXPECT_FALSE(p.fm().isVisible());
}

// Strict, 30 minutes: the cue sounds at 1000 + 1,800,000 = 1,801,000, Tim is armed for 60,000, and
// at 1,861,000 the prompt appears and Tim stops. Strict, zero: the prompt comes at 61,000 with no
// cue although sound is on, because no interval ended. Normal mode rearms the full interval, so
// the cues are 1,800,000 ms apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkInterval,
    ::testing::Values(IntervalCase{"strict_cue_then_wait",
                                   30,
                                   1,
                                   1,
                                   kThirtyMinutes,
                                   {"1801000 cue: snotify"},
                                   CycleStep::StrictMinute,
                                   60000,
                                   false},
                      IntervalCase{"strict_prompt_after_a_minute",
                                   30,
                                   1,
                                   1,
                                   kThirtyMinutes + 60000,
                                   {"1801000 cue: snotify"},
                                   CycleStep::PromptDue,
                                   0,
                                   true},
                      IntervalCase{"strict_zero_interval_prompts_each_minute_silently",
                                   0,
                                   1,
                                   1,
                                   60000,
                                   {},
                                   CycleStep::PromptDue,
                                   0,
                                   true},
                      IntervalCase{"normal_rearms_every_interval",
                                   30,
                                   0,
                                   1,
                                   2 * kThirtyMinutes,
                                   {"1801000 cue: snotify", "3601000 cue: snotify"},
                                   CycleStep::Start,
                                   kThirtyMinutes,
                                   false},
                      IntervalCase{"normal_without_sound_is_silent",
                                   30,
                                   0,
                                   0,
                                   2 * kThirtyMinutes,
                                   {},
                                   CycleStep::Start,
                                   kThirtyMinutes,
                                   false},
                      IntervalCase{"zero_interval_never_reminds",
                                   0,
                                   0,
                                   1,
                                   10 * kThirtyMinutes,
                                   {},
                                   CycleStep::Start,
                                   0,
                                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StrictMode, PromptTextsAndTheBlinkingGoOnWhileItIsUp) {
    Program p;
    p.storeBeforeStart({{"e1", 1}, {"rem", 1}});
    ASSERT_TRUE(p.start());
    // With e1 = 1 the interval ends at 1000 + 60,000 = 61,000 and the strict minute at 121,000,
    // exactly where this advance stops. A millisecond less and the prompt would not be up yet.
    p.clock.advance(1000 + 120000);
    Tf_rem& prompt = p.app->f_rem();
    ASSERT_TRUE(prompt.isVisible());
    EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Take care of your eyes"));
    EXPECT_EQ(prompt.Label1->text(), QStringLiteral("It's the time to relax your"));
    EXPECT_EQ(prompt.Label2->text(), QStringLiteral("eyes."));
    EXPECT_EQ(p.timer1(), 1000);
    p.events();
    p.clock.advance(3000);
    // Timer1 runs at 1000 ms, so three seconds give three icon changes. The events() call before
    // the advance removes the earlier ones from the count.
    EXPECT_EQ(only(p.events(), "tray").size(), 3u);
}

TEST(StrictMode, RefusingTwiceStartsTheNextIntervalAndAZeroIntervalPromptsAgain) {
    Program p;
    p.storeBeforeStart({{"e1", 0}, {"rem", 1}, {"sou", 1}});
    ASSERT_TRUE(p.start());
    p.clock.advance(1000 + 60000);
    ASSERT_TRUE(p.app->f_rem().isVisible());
    // The answers must be queued before the click, because both message boxes open and are
    // answered inside noClick(). They are used in order: Cancel for the first box, Ok for the
    // second.
    p.dialogs.answers = {platform::MsgAnswer::Cancel, platform::MsgAnswer::Ok};
    p.app->f_rem().noClick();
    EXPECT_FALSE(p.app->f_rem().isVisible());
    ASSERT_EQ(p.dialogs.boxes.size(), 2u);
    EXPECT_EQ(p.dialogs.boxes[0].text, QStringLiteral("Your eyes need to relax and to rest."));
    EXPECT_EQ(p.dialogs.boxes[1].text,
              QStringLiteral("But then do not tell that you did not be forestalled."));
    // With a zero interval the next wait is the strict minute again, so the prompt returns 60,000
    // ms after the refusal, and without a cue.
    EXPECT_EQ(p.rest().cycleStep, CycleStep::StrictMinute);
    p.events();
    p.clock.advance(60000);
    EXPECT_TRUE(p.app->f_rem().isVisible());
    EXPECT_TRUE(only(p.events(), "cue").empty());
}

TEST(StrictMode, BeginOpensTheRestWithTheCue) {
    Program p;
    p.storeBeforeStart({{"e1", 1}, {"rem", 1}, {"sou", 1}, {"e2", 12}});
    ASSERT_TRUE(p.start());
    p.clock.advance(1000 + 120000);
    // Drops the entries logged so far, including the interval-end cue at 61,000, so that the check
    // at the end sees only the cue made by Begin.
    p.events();
    p.app->f_rem().beginClick();
    EXPECT_TRUE(p.fm().isVisible());
    EXPECT_FALSE(p.app->f_rem().isVisible());
    // e2 is the first exercise's duration in seconds, so 12 gives 12,000 ms. Timer1 at 0 means the
    // blinking has stopped, and the icon must be left in its normal form, not in the alternate
    // one.
    EXPECT_EQ(p.tim(), 12000);
    EXPECT_EQ(p.timer1(), 0);
    EXPECT_EQ(p.app->tray().icon(), platform::TrayIcon::Normal);
    EXPECT_EQ(only(p.events(), "cue"), (Lines{"121000 cue: snext"}));
}

// A whole rest of eight exercises lasting 10, 20, ..., 80 seconds.
struct RestCase {
    const char* name;
    // Stored as st: 1 moves through the exercises by itself, 0 leaves that to the user.
    int32_t startMode;
    int32_t sound;
    Lines cues;
    int32_t exerciseIndex;  // at the end
    CycleStep cycleStep;
    bool visible;
    int32_t tim;
};

class WholeRest : public ::testing::TestWithParam<RestCase> {};

// The eight durations add up to 360 seconds. The rest opens at t = 2000, so the advance of 360,000
// lands exactly on the end of the eighth exercise, at 362,000, with the work due at that moment
// already done.
TEST_P(WholeRest, RunsItsCourse) {
    const RestCase& c = GetParam();
    Program p;
    p.storeBeforeStart({{"st", c.startMode},
                        {"sou", c.sound},
                        {"e2", 10},
                        {"e3", 20},
                        {"e4", 30},
                        {"e5", 40},
                        {"e6", 50},
                        {"e7", 60},
                        {"e8", 70},
                        {"e9", 80}});
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    p.events();
    // Goes through the menu action instead of calling pokazClick(), so the action's connection to
    // its handler is tested too.
    p.fm().pokaz->trigger();  // t = 2000
    EXPECT_TRUE(p.fm().isVisible());
    EXPECT_EQ(p.rest().exerciseIndex, 0);
    p.clock.advance(360000);
    EXPECT_EQ(only(p.events(), "cue"), c.cues);
    EXPECT_EQ(p.rest().exerciseIndex, c.exerciseIndex);
    EXPECT_EQ(p.rest().cycleStep, c.cycleStep);
    EXPECT_EQ(p.fm().isVisible(), c.visible);
    EXPECT_EQ(p.tim(), c.tim);
}

// Each time is the rest's start at 2000 plus the durations so far: 2000 + 10,000 = 12,000, then +
// 20,000 = 32,000, up to 282,000. There are seven because a cue marks the change to a next
// exercise; the end of the eighth, at 362,000, has none.
const Lines kStepCues{"12000 cue: snext",  "32000 cue: snext",  "62000 cue: snext",
                      "102000 cue: snext", "152000 cue: snext", "212000 cue: snext",
                      "282000 cue: snext"};

// In automatic mode the window closes at the end and Tim takes up the work interval. In manual
// mode exerciseIndex stays 0, as the cues only tell the user when to move on. Without sound there
// is nothing for Tim to time, so it is stopped and cycleStep does not leave Start.
INSTANTIATE_TEST_SUITE_P(
    Cases, WholeRest,
    ::testing::Values(
        RestCase{"automatic_closes_itself", 1, 1, kStepCues, kLastExercise, CycleStep::Start, false,
                 kThirtyMinutes},
        RestCase{
            "automatic_silent", 1, 0, {}, kLastExercise, CycleStep::Start, false, kThirtyMinutes},
        RestCase{"manual_with_sound_stops_at_step_8", 0, 1, kStepCues, 0, CycleStep::RestOver, true,
                 0},
        RestCase{"manual_without_sound_stops_tim", 0, 0, {}, 0, CycleStep::Start, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Rest, AutomaticModeRecordsWhenTheEighthExerciseBegins) {
    Program p;
    p.storeBeforeStart({{"st", 1},
                        {"e2", 10},
                        {"e3", 10},
                        {"e4", 10},
                        {"e5", 10},
                        {"e6", 10},
                        {"e7", 10},
                        {"e8", 10},
                        {"e9", 10}});
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    p.fm().pokazClick();
    // Seven exercises of 10 seconds put the start of the eighth 70,000 ms after the show. One
    // millisecond earlier the record must still be 0.0; the next one sets it to the virtual time
    // of day, which stands still until the comparison.
    p.clock.advance(69999);
    EXPECT_EQ(p.rest().finalStepStartedAt, 0.0);
    p.clock.advance(1);
    EXPECT_EQ(p.rest().cycleStep, CycleStep::LastExercise);
    EXPECT_DOUBLE_EQ(p.rest().finalStepStartedAt, p.clock.timeOfDay());
}

TEST(Rest, ZeroDurationStepsOnAfterOneMillisecondWithoutCue) {
    Program p;
    p.storeBeforeStart({{"st", 1}, {"sou", 1}, {"e2", 10}, {"e3", 0}, {"e4", 10}});
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    p.fm().pokazClick();
    p.events();
    p.clock.advance(10000);
    // The first exercise ends at t = 12,000. The second has a duration of 0, which would mean a
    // stopped timer, so Tim gets 1 ms and the cycle goes on. No cue sounds on entering it; the one
    // at 12,001 belongs to the third exercise.
    EXPECT_EQ(p.rest().cycleStep, CycleStep{1});
    EXPECT_EQ(p.tim(), 1);
    EXPECT_TRUE(only(p.events(), "cue").empty());
    p.clock.advance(1);
    EXPECT_EQ(p.rest().cycleStep, CycleStep{2});
    EXPECT_EQ(only(p.events(), "cue"), (Lines{"12001 cue: snext"}));
}

TEST(Rest, ShowAfterARestEndedOnThePictureKeepsTheCountdown) {
    Program p;
    p.storeBeforeStart({{"sou", 1}});
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    p.fm().pokazClick();
    p.rest().exerciseIndex = 8;  // the Start button went past the eighth exercise
    p.clock.advance(3000);
    p.fm().Image6Click();  // t = 5000: the work interval starts
    p.clock.advance(600000);
    p.fm().pokazClick();
    EXPECT_TRUE(p.fm().isVisible());
    EXPECT_EQ(p.rest().exerciseIndex, 0);
    // The work interval began at t = 5000 and so ends at 1,805,000. The show at 605,000 resets
    // exerciseIndex but must not restart Tim: this advance stops at 1,804,999, and the next
    // millisecond brings the step.
    p.clock.advance(kThirtyMinutes - 600000 - 1);
    EXPECT_EQ(p.rest().cycleStep, CycleStep::Start);
    p.clock.advance(1);
    EXPECT_EQ(p.rest().cycleStep, CycleStep{1});
}

TEST(Rest, StartFromTheTrayDuringARestTouchesNoCount) {
    Program p;
    p.storeBeforeStart({{"st", 1}, {"e2", 10}, {"e3", 20}});
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    p.fm().pokazClick();
    p.clock.advance(15000);
    // Puts the window by hand into the state where the picture covers the description, so that the
    // click has something to undo.
    p.fm().pic_en->show();
    p.fm().PB1_en->hide();
    p.fm().close_en->show();
    // Taken just before the click, so that the comparison further down shows that returning to the
    // description does not open the media again.
    const int opens = p.media.opens;
    p.fm().pokazClick();
    EXPECT_EQ(p.rest().exerciseIndex, 1);
    EXPECT_EQ(p.rest().cycleStep, CycleStep{1});
    // The interval Tim was armed with at t = 12,000, not the 15,000 ms left at t = 17,000. A
    // restart would show the same number, so the two advances below settle it: the step must come
    // at 32,000, not at 37,000.
    EXPECT_EQ(p.tim(), 20000);
    EXPECT_FALSE(p.fm().pic_en->isVisible());
    EXPECT_TRUE(p.fm().PB1_en->isVisible());
    EXPECT_FALSE(p.fm().close_en->isVisible());
    EXPECT_EQ(p.media.opens, opens);
    p.clock.advance(14999);
    EXPECT_EQ(p.rest().cycleStep, CycleStep{1});
    p.clock.advance(1);
    EXPECT_EQ(p.rest().cycleStep, CycleStep{2});
}

TEST(Rest, StartFromTheTrayReloadsThePictureSizeIntoItsDialog) {
    Program p;
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    // Despite its name, the helper is used here on a running program. The value changes in the
    // store only, and the click has to read it again and pass it on to the dialog.
    p.storeBeforeStart({{"size_pic", 1}});
    p.fm().pokazClick();
    EXPECT_EQ(p.settings().pictureSize, 1);
    EXPECT_EQ(p.app->Fm_pic().Size_pic->itemIndex(), 1);
}

TEST(Rest, ClosingHidesRelabelsTheMenuAndStartsTheWorkInterval) {
    Program p;
    p.storeBeforeStart({{"st", 1}, {"l", 0}});
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    p.fm().pokazClick();
    p.clock.advance(5000);
    p.fm().Image6Click();
    EXPECT_FALSE(p.fm().isVisible());
    EXPECT_EQ(p.rest().cycleStep, CycleStep::Start);
    EXPECT_EQ(p.tim(), kThirtyMinutes);
    EXPECT_EQ(p.timer1(), kThirtyMinutes);
    // The stored l = 0 selects the Russian captions; a start with the defaults gives "Start" on
    // the same menu item.
    EXPECT_EQ(p.fm().pokaz->text(), QStringLiteral("Запустить"));
    EXPECT_EQ(p.fm().zakr_for->text(), QStringLiteral("Выгрузить"));
}

TEST(Rest, CloseButtonHighlightsAndItsPictureTakesTheClick) {
    Program p;
    p.storeBeforeStart({{"l", 0}});
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    p.fm().pokazClick();
    // The cast is not checked at run time, so the widget named Label4 has to remain a HotSpot.
    auto* hotSpot = static_cast<HotSpot*>(p.fm().named(QStringLiteral("Label4")));
    hotSpot->onMouseMove();
    EXPECT_TRUE(p.fm().Image6->isVisible());
    EXPECT_FALSE(hotSpot->isVisible());
    // Back over the description: the hot spot returns.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent() delivers at once and does not take ownership, so the event can live on the stack
    // and its effect can be checked on the next line.
    QCoreApplication::sendEvent(p.fm().PB1, &move);
    EXPECT_FALSE(p.fm().Image6->isVisible());
    EXPECT_TRUE(hotSpot->isVisible());
    // Hover again and click the highlighted picture: a press and a release on it.
    hotSpot->onMouseMove();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(p.fm().Image6, &press);
    // For a release, Qt's button state no longer includes the released button, hence NoButton
    // beside LeftButton.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(p.fm().Image6, &release);
    EXPECT_FALSE(p.fm().isVisible());
    EXPECT_EQ(p.tim(), kThirtyMinutes);
}

TEST(Rest, UnloadRemovesTheIconAndWritesNothing) {
    Program p;
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    QFile hive(p.registry.hivePath());
    // An ASSERT, because a file that failed to open would read as empty, and two empty reads would
    // compare equal.
    ASSERT_TRUE(hive.open(QIODevice::ReadOnly));
    const QByteArray before = hive.readAll();
    // Closed before the unload and opened again after it, so that the second readAll() starts from
    // the beginning of the file.
    hive.close();
    p.fm().zakr_for->trigger();
    EXPECT_TRUE(p.app->ended());
    EXPECT_FALSE(p.tray.present);
    ASSERT_TRUE(hive.open(QIODevice::ReadOnly));
    EXPECT_EQ(hive.readAll(), before);
}

// Values from a hand-edited store that would overflow a 32-bit product.
struct OverflowCase {
    const char* name;
    std::vector<std::pair<const char*, int32_t>> values;
    // Chooses the duration under test: false leaves Tim on the work interval from e1, true opens a
    // rest and puts Tim on the first exercise's e2.
    bool showRest;
    int32_t tim;
    CycleStep cycleStep;
};

class HandEditedValues : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(HandEditedValues, KeepTimersInRange) {
    const OverflowCase& c = GetParam();
    Program p;
    p.storeBeforeStart(c.values);
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    if (c.showRest) {
        p.fm().pokazClick();
    }
    EXPECT_EQ(p.tim(), c.tim);
    EXPECT_EQ(p.rest().cycleStep, c.cycleStep);
}

// e1 is in minutes: 100,000 * 60,000 = 6,000,000,000, above the 32-bit limit of 2,147,483,647, so
// Tim is capped there. e2 is in seconds: 3,000,000 * 1000 = 3,000,000,000 is capped too. Negative
// values act like zero: Tim stopped in normal mode, a minute's wait in strict mode, 1 ms for an
// exercise. Start is expected for both work interval and rest, since cycleStep has the same value
// during the first exercise.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandEditedValues,
    ::testing::Values(
        OverflowCase{"huge_interval_caps",
                     {{"e1", 100000}},
                     false,
                     std::numeric_limits<int32_t>::max(),
                     CycleStep::Start},
        OverflowCase{"negative_interval_is_zero", {{"e1", -3}}, false, 0, CycleStep::Start},
        OverflowCase{"negative_interval_strict_reminds_each_minute",
                     {{"e1", -3}, {"rem", 1}},
                     false,
                     60000,
                     CycleStep::StrictMinute},
        OverflowCase{"huge_duration_caps",
                     {{"st", 1}, {"e2", 3000000}},
                     true,
                     std::numeric_limits<int32_t>::max(),
                     CycleStep::Start},
        OverflowCase{
            "negative_duration_is_one_ms", {{"st", 1}, {"e2", -10}}, true, 1, CycleStep::Start}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::test
