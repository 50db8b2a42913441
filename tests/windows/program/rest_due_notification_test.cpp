// A session without a notification area: what the tray icon's blinking says
// goes to the desktop's notifications, and the menu's commands reach the
// program from the notification's buttons and from starts with an action.
#include <QApplication>
#include <QMenu>

#include "program_fixture.h"
#include "prompt/reminder_prompt.h"
#include "settings_dialog/settings_dialog.h"

namespace qv::test {
namespace {

using platform::LaunchAction;

constexpr int32_t kMinute = 60000;

struct LanguageCase {
    const char* name;
    int32_t stored;
    const char* title;
    const char* body;
    const char* start;
    const char* tuning;
};

class RestDueNotification : public ::testing::TestWithParam<LanguageCase> {};

// One-minute interval, normal mode: Timer1's first blink tick at t = 60001.
TEST_P(RestDueNotification, ComesAsTheBlinkingStartsInTheLanguageOfTheInterface) {
    const LanguageCase& c = GetParam();
    Program p;
    p.storeBeforeStart({{"l", c.stored}, {"e1", 1}, {"rem", 0}});
    p.tray.hostAvailable = false;
    ASSERT_TRUE(p.start());
    p.clock.advance(60000);
    EXPECT_TRUE(p.notifications.shows.empty());
    p.clock.advance(1);
    ASSERT_EQ(p.notifications.shows.size(), 1u);
    const auto& shown = p.notifications.shows[0];
    EXPECT_EQ(shown.title, QString::fromUtf8(c.title));
    EXPECT_EQ(shown.body, QString::fromUtf8(c.body));
    ASSERT_EQ(shown.actions.size(), 2u);
    EXPECT_EQ(shown.actions[0].label, QString::fromUtf8(c.start));
    EXPECT_EQ(shown.actions[1].label, QString::fromUtf8(c.tuning));
    // The labels are the menu's own.
    EXPECT_EQ(shown.actions[0].label, p.fm().pokaz->text());
    EXPECT_EQ(shown.actions[1].label, p.fm().pokaz_for2->text());
    // The blinking goes on: the notification is not shown again for each blink.
    p.clock.advance(30000);
    EXPECT_EQ(p.notifications.shows.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestDueNotification,
    ::testing::Values(LanguageCase{"russian", 0, "Отдых для глаз.",
                                   "Пришло время отдохнуть глазам.", "Запустить", "Настройки..."},
                      LanguageCase{"english", 1, "The rest for the eyes",
                                   "It's the time to relax your eyes.", "Start", "Tuning"},
                      LanguageCase{"no_selection", -3, "The rest for the eyes",
                                   "It's the time to relax your eyes.", "Start", "Tuning"}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the tray shows the icon, its blinking is the reminder: no notification.
TEST(RestDueNotification, NoneWhereTheTrayIsThere) {
    Program p;
    p.storeBeforeStart({{"e1", 1}});
    ASSERT_TRUE(p.start());
    p.clock.advance(3 * kMinute);
    EXPECT_TRUE(p.notifications.shows.empty());
}

// Each time the blinking starts anew (after a rest, and after the settings
// re-arm the interval) it is shown again; the rest's show withdraws it, and
// so does the program's end.
TEST(RestDueNotification, RepeatedAtEachBlinkStartWithdrawnWhenTheRestShows) {
    Program p;
    p.storeBeforeStart({{"l", 1}, {"e1", 1}, {"rem", 0}});
    p.tray.hostAvailable = false;
    ASSERT_TRUE(p.start());
    p.clock.advance(61001);
    ASSERT_TRUE(p.notifications.onScreen);
    p.events();
    p.fm().pokazClick();
    EXPECT_EQ(only(p.events(), "notification"), Lines{"61001 notification: withdraw"});
    EXPECT_FALSE(p.notifications.onScreen);
    // The rest ends: the next interval's end shows it again.
    p.fm().Image6Click();
    p.clock.advance(kMinute);
    EXPECT_EQ(only(p.events(), "notification"),
              Lines{"121001 notification: show The rest for the eyes"});
    // The settings' OK re-arms the interval while it blinks: the blinking
    // stops, and its next start shows the notification again.
    p.app->cycle().armWorkInterval(CycleScheduler::Fallback::Strict,
                                   CycleScheduler::Timer1Follows::Yes);
    p.clock.advance(kMinute);
    EXPECT_EQ(only(p.events(), "notification").size(), 1u);
    EXPECT_EQ(p.notifications.shows.size(), 3u);
    p.fm().zakr_for->trigger();
    EXPECT_FALSE(p.notifications.onScreen);
}

// The server draws no buttons: the notification comes all the same.
TEST(RestDueNotification, WithoutButtonsWhereTheServerHasNone) {
    Program p;
    p.storeBeforeStart({{"e1", 1}});
    p.tray.hostAvailable = false;
    p.notifications.offersActions = false;
    ASSERT_TRUE(p.start());
    p.clock.advance(61001);
    ASSERT_EQ(p.notifications.shows.size(), 1u);
    EXPECT_TRUE(p.notifications.shows[0].actions.empty());
}

// The buttons run the menu's items: Start begins a rest (and so withdraws
// the notification), Tuning opens the settings dialog; both from the message
// loop, not inside the server's call.
TEST(RestDueNotification, ButtonsRunTheMenuItems) {
    Program p;
    p.storeBeforeStart({{"e1", 1}, {"rem", 0}});
    p.tray.hostAvailable = false;
    ASSERT_TRUE(p.start());
    p.clock.advance(61001);
    std::vector<QDialog*> opened;
    p.whileModal = [&](QDialog& d) { opened.push_back(&d); };
    ASSERT_TRUE(p.notifications.choose(QStringLiteral("tuning")));
    EXPECT_TRUE(opened.empty());
    p.clock.advance(0);
    EXPECT_EQ(opened, std::vector<QDialog*>{&p.app->Fm2()});
    EXPECT_FALSE(p.fm().isVisible());

    ASSERT_TRUE(p.notifications.choose(QStringLiteral("start")));
    p.clock.advance(0);
    EXPECT_TRUE(p.fm().isVisible());
    EXPECT_EQ(p.rest().cycleStep, CycleStep::Start);
    EXPECT_FALSE(p.notifications.onScreen);
    EXPECT_EQ(p.timer1(), 0);
}

struct ActionCase {
    const char* name;
    LaunchAction action;
};

class StartWithAction : public ::testing::TestWithParam<ActionCase> {};

// A second start with an action does what the menu item does, whether the
// program sits in the tray or the start came before its start-up was done.
TEST_P(StartWithAction, RunsTheMenuItemInTheRunningCopy) {
    const ActionCase& c = GetParam();
    for (const bool duringStartUp : {false, true}) {
        SCOPED_TRACE(duringStartUp ? "during start-up" : "in the tray");
        Program p;
        std::vector<QDialog*> opened;
        p.whileModal = [&](QDialog& d) { opened.push_back(&d); };
        bool ended = false;
        if (duringStartUp) {
            // The request comes while the windows are built.
            ASSERT_TRUE(p.app == nullptr);
            p.app = std::make_unique<App>(
                Services{p.clock, p.registry, p.tray, p.media, p.sound, p.dialogs, p.footprint,
                         p.work, p.exePath(), &p.instance, &p.notifications},
                [&] { ended = true; });
            p.dialogs.whileDialogShown = [&](QDialog& d) { opened.push_back(&d); };
            ASSERT_TRUE(p.instance.launchAgain(c.action));
            ASSERT_TRUE(p.app->start());
            p.clock.advance(500);
            // Not before the start-up's second close operation, which would
            // take a rest begun earlier away again.
            EXPECT_FALSE(p.fm().isVisible());
            EXPECT_TRUE(opened.empty());
            EXPECT_FALSE(ended);
            p.clock.advance(1500);
        } else {
            ASSERT_TRUE(p.start());
            p.onEnd = [&] { ended = true; };
            p.clock.advance(2000);
            ASSERT_TRUE(p.instance.launchAgain(c.action));
            p.clock.advance(0);
        }
        // The start-up has put the icon in place first.
        EXPECT_TRUE(p.rest().startedOnce);
        EXPECT_TRUE(p.tray.present || ended);
        switch (c.action) {
            case LaunchAction::Start:
                EXPECT_TRUE(p.fm().isVisible());
                EXPECT_TRUE(opened.empty());
                break;
            case LaunchAction::Tuning:
                EXPECT_EQ(opened, std::vector<QDialog*>{&p.app->Fm2()});
                EXPECT_FALSE(p.fm().isVisible());
                break;
            case LaunchAction::Close:
                EXPECT_TRUE(ended);
                EXPECT_TRUE(p.app->ended());
                break;
            case LaunchAction::None:
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StartWithAction,
                         ::testing::Values(ActionCase{"start", LaunchAction::Start},
                                           ActionCase{"tuning", LaunchAction::Tuning},
                                           ActionCase{"close", LaunchAction::Close}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tray menu open when the request comes: it closes first, then the item runs.
TEST(StartWithAction, OpenMenuClosesFirst) {
    Program p;
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    QMenu* menu = p.fm().PopupMenu1;
    menu->popup(QPoint(10, 10));
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), menu);
    ASSERT_TRUE(p.instance.launchAgain(LaunchAction::Start));
    p.clock.advance(0);
    p.clock.advance(0);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(p.fm().isVisible());
}

// The command line: only "--action=NAME" with a known name asks for anything.
TEST(StartWithAction, CommandLine) {
    const struct {
        QStringList args;
        LaunchAction action;
    } cases[] = {
        {{"quorvalent"}, LaunchAction::None},
        {{"quorvalent", "--action=start"}, LaunchAction::Start},
        {{"quorvalent", "--action=tuning"}, LaunchAction::Tuning},
        {{"quorvalent", "--bogus", "--action=close"}, LaunchAction::Close},
        {{"quorvalent", "--action=reboot"}, LaunchAction::None},
        {{"quorvalent", "--action="}, LaunchAction::None},
        {{"quorvalent", "--action", "start"}, LaunchAction::None},
        {{"--action=start"}, LaunchAction::None},  // the program's own name
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::launchActionFrom(c.args), c.action) << c.args.join(' ').toStdString();
    }
    for (const LaunchAction a : {LaunchAction::Start, LaunchAction::Tuning, LaunchAction::Close}) {
        EXPECT_EQ(
            platform::launchActionFrom(
                {QStringLiteral("q"), QStringLiteral("--action=") + platform::launchActionName(a)}),
            a);
    }
}

}  // namespace
}  // namespace qv::test
