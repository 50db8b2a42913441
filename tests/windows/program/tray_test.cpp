// The tray icon: its texts, the clicks on it, its menu, the blinking that
// says a rest is due, and the notice on a desktop without a notification area.
#include <algorithm>

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>

#include "app/notices.h"
#include "program_fixture.h"
#include "prompt/reminder_prompt.h"
#include "settings_dialog/settings_dialog.h"

namespace qv::test {
namespace {

using platform::TrayIcon;
using platform::TrayMessage;

constexpr int32_t kMinute = 60000;

// Started and past the start-up's second close operation (t = 1000): Timer1
// waits from t = 1, Tim from t = 1000.
void startAndSettle(Program& p) {
    ASSERT_TRUE(p.start());
    p.clock.advance(1000);
    p.events();
}

struct TextsCase {
    const char* name;
    int32_t stored;
    const char* start;
    const char* tuning;
    const char* close;
    const char* tip;
};

class TrayTexts : public ::testing::TestWithParam<TextsCase> {};

// The menu takes English for every language but 0; the tip follows
// tipLanguage, which a stored value below -1 leaves at -1 (English).
TEST_P(TrayTexts, MenuAndTipAreInTheStoredLanguageFromTheFirstShow) {
    const TextsCase& c = GetParam();
    Program p;
    p.storeBeforeStart({{"l", c.stored}});
    startAndSettle(p);
    const TFm& fm = p.fm();
    EXPECT_EQ(fm.pokaz->text(), QString::fromUtf8(c.start));
    EXPECT_EQ(fm.pokaz_for2->text(), QString::fromUtf8(c.tuning));
    EXPECT_EQ(fm.N3->text(), QStringLiteral("-"));
    EXPECT_EQ(fm.zakr_for->text(), QString::fromUtf8(c.close));
    EXPECT_EQ(p.tray.shownTip, QString::fromUtf8(c.tip));
    // The live menu is the one that hosts drawing their own menu show.
    EXPECT_EQ(p.tray.menu, fm.PopupMenu1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrayTexts,
    ::testing::Values(
        TextsCase{"russian", 0, "Запустить", "Настройки...", "Выгрузить", "Отдых для глаз."},
        TextsCase{"english", 1, "Start", "Tuning", "Close", "The rest for the eyes"},
        TextsCase{"no_selection", -3, "Start", "Tuning", "Close", "The rest for the eyes"},
        TextsCase{"out_of_range", 5, "Start", "Tuning", "Close", "The rest for the eyes"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every record carries the callback message; only Modify carries icon and
// tip, and no tip is longer than the record's 63 characters.
TEST(TrayRecord, FieldsByMessageAndTheTipWithinItsLimit) {
    Program p;
    p.storeBeforeStart({{"l", 0}});
    startAndSettle(p);
    p.clock.advance(30 * kMinute + 3000);  // some blinking
    p.fm().zakr_for->trigger();
    ASSERT_GE(p.tray.sent.size(), 6u);
    for (const auto& s : p.tray.sent) {
        EXPECT_EQ(s.record.callbackMessage, 32868u);
        if (s.message == TrayMessage::Modify) {
            EXPECT_NE(s.record.icon, TrayIcon::None);
            EXPECT_EQ(s.record.tip, QStringLiteral("Отдых для глаз."));
            EXPECT_LE(s.record.tip.size(), 63);
        } else {
            EXPECT_EQ(s.record.icon, TrayIcon::None);
            EXPECT_TRUE(s.record.tip.isEmpty());
        }
    }
    EXPECT_EQ(p.tray.sent.back().message, TrayMessage::Delete);
}

// Each close operation adds the icon again: after the first, the add fails
// and the modify that follows shows the icon as before.
TEST(TrayRecord, AddingAnExistingIconFailsHarmlessly) {
    Program p;
    startAndSettle(p);
    p.fm().pokazClick();
    p.clock.advance(5000);
    p.tray.sent.clear();
    p.fm().Image6Click();
    ASSERT_EQ(p.tray.sent.size(), 2u);
    EXPECT_EQ(p.tray.sent[0].message, TrayMessage::Add);
    EXPECT_FALSE(p.tray.sent[0].result);
    EXPECT_EQ(p.tray.sent[1].message, TrayMessage::Modify);
    EXPECT_TRUE(p.tray.sent[1].result);
    EXPECT_TRUE(p.tray.present);
    EXPECT_EQ(p.tray.shownIcon, TrayIcon::Normal);
    EXPECT_EQ(p.tim(), 30 * kMinute);
}

struct MouseCase {
    const char* name;
    int mouseMessage;
    bool blinking;  // the alternate icon is shown at the click
    Lines events;   // at t = 0 relative to the click
};

class TrayClick : public ::testing::TestWithParam<MouseCase> {};

// Strict mode with a one-minute interval: at t = 60001 the icon is blinking
// with the alternate icon; at t = 30000 it waits with the normal one.
TEST_P(TrayClick, OnlyTheButtonReleasesAct) {
    const MouseCase& c = GetParam();
    Program p;
    p.storeBeforeStart({{"e1", 1}, {"rem", 1}});
    startAndSettle(p);
    p.clock.advance(c.blinking ? 59001 : 29000);
    const int32_t timer1 = p.timer1();
    p.events();
    p.tray.click(c.mouseMessage);
    EXPECT_EQ(p.events(), c.events);
    EXPECT_FALSE(p.fm().isVisible());
    EXPECT_EQ(p.timer1(), timer1);
    EXPECT_EQ(p.app->tray().icon(), c.blinking ? TrayIcon::Alternate : TrayIcon::Normal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrayClick,
    ::testing::Values(
        MouseCase{"left_up_sends_the_record_again", 514, false, {"30000 tray: modify normal"}},
        MouseCase{
            "left_up_while_blinking_keeps_the_icon", 514, true, {"60001 tray: modify alternate"}},
        MouseCase{
            "right_up_pops_the_menu", 517, false, {"30000 tray: foreground", "30000 tray: menu"}},
        MouseCase{"move", 512, false, {}}, MouseCase{"left_down", 513, true, {}},
        MouseCase{"left_double", 515, false, {}}, MouseCase{"right_down", 516, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrayClick, AnotherCallbackMessageIsIgnored) {
    Program p;
    startAndSettle(p);
    ASSERT_TRUE(p.tray.callback);
    p.tray.callback(32869, platform::kRightButtonUp);
    p.tray.callback(32869, platform::kLeftButtonUp);
    EXPECT_TRUE(p.events().empty());
}

struct MenuCase {
    const char* name;
    const char* item;
    bool mainWindowShown;
    bool settingsShown;
    bool ended;
};

class TrayMenu : public ::testing::TestWithParam<MenuCase> {};

// The menu opens at the cursor; the item chosen while it is open runs its
// handler, and the timers tick on meanwhile.
TEST_P(TrayMenu, ChosenItemRunsItsHandler) {
    const MenuCase& c = GetParam();
    Program p;
    p.storeBeforeStart({{"e1", 1}, {"rem", 1}});
    startAndSettle(p);
    p.clock.advance(59001);  // blinking
    p.tray.cursor = QPoint(1010, 12);
    bool settingsShown = false;
    p.whileModal = [&](QDialog& d) { settingsShown = &d == &p.app->Fm2(); };
    Lines whileOpen;
    p.tray.whileMenuOpen = [&](QMenu* menu) {
        EXPECT_EQ(menu, p.fm().PopupMenu1);
        p.clock.advance(2000);
        whileOpen = only(p.events(), "tray: modify");
        menu->findChild<QAction*>(QString::fromLatin1(c.item))->trigger();
    };
    p.tray.click(platform::kRightButtonUp);
    EXPECT_EQ(p.tray.popups, std::vector<QPoint>{QPoint(1010, 12)});
    EXPECT_EQ(whileOpen, (Lines{"60001 tray: modify alternate", "61001 tray: modify normal",
                                "62001 tray: modify alternate"}));
    EXPECT_EQ(p.fm().isVisible(), c.mainWindowShown);
    EXPECT_EQ(settingsShown, c.settingsShown);
    EXPECT_EQ(p.app->ended(), c.ended);
    EXPECT_EQ(p.tray.present, !c.ended);
    if (c.mainWindowShown) {
        EXPECT_EQ(p.timer1(), 0);
        EXPECT_EQ(p.tray.shownIcon, TrayIcon::Normal);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TrayMenu,
                         ::testing::Values(MenuCase{"start", "pokaz", true, false, false},
                                           MenuCase{"tuning", "pokaz_for2", false, true, false},
                                           MenuCase{"close", "zakr_for", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrayMenu, DismissedMenuChangesNothing) {
    Program p;
    startAndSettle(p);
    p.tray.click(platform::kRightButtonUp);
    EXPECT_EQ(p.events(), (Lines{"1000 tray: foreground", "1000 tray: menu"}));
    EXPECT_FALSE(p.fm().isVisible());
    EXPECT_FALSE(p.app->ended());
    EXPECT_EQ(p.tim(), 30 * kMinute);
}

// Where the cursor cannot be read, a right click opens the main window and
// a rest starts, as the first menu item would without reloading.
TEST(TrayMenu, UnreadableCursorStartsARestInstead) {
    Program p;
    p.storeBeforeStart({{"st", 1}, {"e2", 15}});
    startAndSettle(p);
    p.tray.cursor.reset();
    p.tray.click(platform::kRightButtonUp);
    EXPECT_TRUE(p.tray.popups.empty());
    EXPECT_TRUE(p.fm().isVisible());
    EXPECT_EQ(p.rest().exerciseIndex, 0);
    EXPECT_EQ(p.rest().cycleStep, CycleStep::Start);
    EXPECT_EQ(p.tim(), 15000);
    EXPECT_EQ(p.timer1(), 0);
}

// The settings files, name and contents, to tell that nothing was written.
std::map<QString, QByteArray> settingsFiles(const Program& p) {
    std::map<QString, QByteArray> out;
    for (const QString& dir : {p.dirs_.config, p.dirs_.autostart}) {
        for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files)) {
            QFile file(f.filePath());
            if (file.open(QIODevice::ReadOnly)) {
                out[f.filePath()] = file.readAll();
            }
        }
    }
    return out;
}

enum class Via { Menu, BoxOverSettings };

struct OpenDialogCase {
    const char* name;
    const char* item;
    Via via;
    bool restShown;
    bool settingsRunsOn;
    bool ended;
};

class TrayMenuWhileSettingsOpen : public ::testing::TestWithParam<OpenDialogCase> {};

// The menu works while the settings dialog is open, whether it pops up from
// the icon or the host runs its items: Start shows a rest that takes input,
// Tuning brings the open dialog forward with what was typed and runs no
// second loop, Close ends the program with every dialog and box closed and
// nothing written, also from inside a box over the dialog.
TEST_P(TrayMenuWhileSettingsOpen, EveryItemDoesWhatItSays) {
    const OpenDialogCase& c = GetParam();
    Program p;
    p.storeBeforeStart({{"e1", 0}, {"rem", 1}});
    startAndSettle(p);
    const auto before = settingsFiles(p);
    TFm2& settings = p.app->Fm2();
    auto& modal = p.dialogs.modal();
    int loops = 0;
    bool afterItem = false;
    p.tray.whileMenuOpen = [&](QMenu* menu) {
        menu->findChild<QAction*>(QString::fromLatin1(c.item))->trigger();
    };
    p.dialogs.whileBoxShown = [&](const platform::ScriptedDialogs::Box&) {
        p.tray.click(platform::kRightButtonUp);
    };
    p.whileModal = [&](QDialog& d) {
        ASSERT_EQ(&d, &settings);
        ++loops;
        settings.Edit1->setFocus();
        settings.Edit1->setText(QStringLiteral("45"));
        settings.setWindowTitle(QStringLiteral("typed over"));
        if (c.via == Via::BoxOverSettings) {
            // A letter is refused with a box; the menu is used while it is up.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
            QCoreApplication::sendEvent(settings.Edit1, &key);
        } else {
            p.tray.click(platform::kRightButtonUp);
        }
        afterItem = true;
        EXPECT_EQ(settings.isVisible(), c.settingsRunsOn);
        if (c.settingsRunsOn) {
            EXPECT_TRUE(modal.running(settings));
            EXPECT_EQ(settings.Edit1->text(), QStringLiteral("45"));
            EXPECT_EQ(settings.windowTitle(), QStringLiteral("typed over"));
            EXPECT_EQ(modal.blocks(p.fm()), false);
        }
    };
    p.fm().pokaz_for2->trigger();
    EXPECT_TRUE(afterItem);
    EXPECT_EQ(loops, 1);
    EXPECT_FALSE(settings.isVisible());
    EXPECT_EQ(modal.innermost(), nullptr);
    EXPECT_EQ(p.fm().isVisible(), c.restShown);
    EXPECT_EQ(p.app->ended(), c.ended);
    EXPECT_EQ(p.tray.present, !c.ended);
    if (c.ended) {
        EXPECT_EQ(settingsFiles(p), before);
        // No box opens once the program has ended.
        const size_t boxes = p.dialogs.boxes.size();
        EXPECT_EQ(p.dialogs.messageBox(QStringLiteral("late"), QString(), platform::MsgButtons::Ok,
                                       platform::MsgIcon::None),
                  platform::MsgAnswer::Cancel);
        EXPECT_EQ(p.dialogs.boxes.size(), boxes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrayMenuWhileSettingsOpen,
    ::testing::Values(OpenDialogCase{"start", "pokaz", Via::Menu, true, true, false},
                      OpenDialogCase{"tuning", "pokaz_for2", Via::Menu, false, true, false},
                      OpenDialogCase{"close", "zakr_for", Via::Menu, false, false, true},
                      OpenDialogCase{"close_from_a_box", "zakr_for", Via::BoxOverSettings, false,
                                     false, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct ShowCase {
    const char* name;
    int64_t showAt;  // after the start-up
    Lines events;
};

class BlinkStops : public ::testing::TestWithParam<ShowCase> {};

// Strict mode, one-minute interval: the blinking starts at t = 60001 with
// the alternate icon, the normal one comes back at 61001.
TEST_P(BlinkStops, OnShowWithTheNormalIcon) {
    const ShowCase& c = GetParam();
    Program p;
    p.storeBeforeStart({{"e1", 1}, {"rem", 1}});
    startAndSettle(p);
    p.clock.advance(c.showAt - 1000);
    p.events();
    p.fm().pokazClick();
    EXPECT_EQ(only(p.events(), "tray"), c.events);
    EXPECT_EQ(p.timer1(), 0);
    EXPECT_EQ(p.app->tray().icon(), TrayIcon::Normal);
    p.clock.advance(10 * kMinute);
    EXPECT_TRUE(only(p.events(), "tray").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlinkStops,
    ::testing::Values(ShowCase{"alternate_shown_is_put_back", 60500, {"60500 tray: modify normal"}},
                      ShowCase{"normal_shown_sends_nothing", 61500, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Normal mode: Tim and Timer1 fall due together at each interval's end. The
// program arms Tim first; this test also arms Timer1 first once, as another
// order of the two ticks would have it.
TEST(Blink, NormalModePausesAndResumesByTheOrderOfTheTwoTicks) {
    Program p;
    p.storeBeforeStart({{"e1", 1}, {"rem", 0}, {"sou", 1}});
    startAndSettle(p);
    p.Timer1().setInterval(0);
    p.Timer1().setInterval(kMinute);
    p.Tim().setInterval(0);
    p.Tim().setInterval(kMinute);  // both due at 61000, Timer1's tick first

    // Timer1 first: one switch of the icon, then Tim's re-arm makes Timer1
    // wait again, the alternate icon left showing.
    p.clock.advance(kMinute + 5000);
    EXPECT_EQ(p.events(), (Lines{"61000 tray: modify alternate", "61000 cue: snotify"}));
    EXPECT_EQ(p.timer1(), kMinute);

    // Tim first (the order the program arms them in): the re-arm leaves
    // Timer1 as it is, and its own tick starts the blinking.
    p.clock.advance(57999);  // to 123999
    EXPECT_EQ(p.events(), (Lines{"121000 cue: snotify", "121000 tray: modify normal",
                                 "122000 tray: modify alternate", "123000 tray: modify normal"}));
    EXPECT_EQ(p.timer1(), 1000);

    // Blinking at the next interval's end: Tim's re-arm pauses it, with the
    // icon shown last, until the end after.
    p.clock.advance(57001);  // to 181000
    EXPECT_EQ(only(p.events(), "tray").size(), 57u);
    EXPECT_EQ(p.timer1(), kMinute);
    const TrayIcon paused = p.app->tray().icon();
    p.clock.advance(kMinute - 1);
    EXPECT_TRUE(only(p.events(), "tray").empty());
    EXPECT_EQ(p.app->tray().icon(), paused);
    p.clock.advance(1);
    EXPECT_EQ(only(p.events(), "tray").size(), 1u);
    EXPECT_EQ(p.timer1(), 1000);
}

// Strict mode: the blinking goes on through the minute's wait, the prompt
// and a refusal, into the next work interval, until the window is shown.
TEST(Blink, StrictModeBlinksThroughThePromptAndItsRefusal) {
    Program p;
    p.storeBeforeStart({{"e1", 1}, {"rem", 1}});
    startAndSettle(p);
    p.clock.advance(120000);  // to 121000: the prompt comes up
    ASSERT_TRUE(p.app->f_rem().isVisible());
    EXPECT_EQ(only(p.events(), "tray").size(), 61u);  // 60001 .. 120001
    p.dialogs.answers = {platform::MsgAnswer::Cancel, platform::MsgAnswer::Ok};
    p.app->f_rem().noClick();
    ASSERT_FALSE(p.app->f_rem().isVisible());
    EXPECT_EQ(p.tim(), kMinute);
    p.clock.advance(kMinute - 1);
    Lines blinks = only(p.events(), "tray");
    ASSERT_EQ(blinks.size(), 60u);
    for (size_t i = 1; i < blinks.size(); ++i) {
        EXPECT_NE(blinks[i].substr(blinks[i].find("modify")),
                  blinks[i - 1].substr(blinks[i - 1].find("modify")));
    }
    p.app->f_rem().beginClick();
    EXPECT_EQ(p.timer1(), 0);
    EXPECT_EQ(p.app->tray().icon(), TrayIcon::Normal);
}

struct NoticeCase {
    const char* name;
    int32_t stored;
    bool hostAvailable;
    const char* caption;  // empty: no notice
};

class NoNotificationArea : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(NoNotificationArea, IsToldOnceInTheLanguageOfTheInterface) {
    const NoticeCase& c = GetParam();
    Program p;
    p.storeBeforeStart({{"l", c.stored}, {"e1", 1}});
    p.tray.hostAvailable = c.hostAvailable;
    ASSERT_TRUE(p.start());
    p.clock.advance(5 * kMinute);
    p.fm().pokazClick();
    p.fm().Image6Click();
    p.clock.advance(1000);
    if (*c.caption == '\0') {
        EXPECT_TRUE(p.dialogs.boxes.empty());
        return;
    }
    ASSERT_EQ(p.dialogs.boxes.size(), 1u);
    const auto& box = p.dialogs.boxes[0];
    const MessageBoxTexts want = noNotificationAreaNotice(Language{c.stored});
    EXPECT_EQ(box.caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(box.caption, want.caption);
    EXPECT_EQ(box.text, want.text);
    EXPECT_EQ(box.buttons, platform::MsgButtons::Ok);
    // The program runs on: the icon's records are sent and the cycle counts.
    EXPECT_EQ(p.tim(), kMinute);
    EXPECT_TRUE(p.tray.present);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoNotificationArea,
    ::testing::Values(NoticeCase{"russian", 0, false, "Береги глаза"},
                      NoticeCase{"english", 1, false, "Take care of your eyes"},
                      NoticeCase{"no_selection", -3, false, "Take care of your eyes"},
                      NoticeCase{"host_present", 1, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A panel started with the session may come after the program: the notice
// waits for it, counted from the start-up tick, and is told only if none came.
TEST(NoNotificationArea, WaitsForALateTrayBeforeItIsTold) {
    Program p;
    p.storeBeforeStart({{"l", 1}});
    p.tray.hostAvailable = false;
    ASSERT_TRUE(p.start());
    p.clock.advance(1);  // the start-up tick
    p.clock.advance(TrayIconControl::kNoticeWaitMs - 1);
    EXPECT_TRUE(p.dialogs.boxes.empty());
    p.clock.advance(1);
    ASSERT_EQ(p.dialogs.boxes.size(), 1u);
    EXPECT_EQ(p.dialogs.boxes[0].text, noNotificationAreaNotice(Language{1}).text);
    // Told once: a tray that comes and goes later says nothing more.
    p.tray.setHost(platform::TrayHost::XEmbed);
    p.tray.setHost(platform::TrayHost::None);
    p.clock.advance(30 * kMinute);
    EXPECT_EQ(p.dialogs.boxes.size(), 1u);
}

struct LateTrayCase {
    const char* name;
    platform::TrayHost host;
    int32_t hostAt;      // ms after the start-up tick, or -1
    bool whileNoticeUp;  // the host comes while the notice is on the screen
    int32_t leavesAt;    // ms after the start-up tick, or -1: it stays
    bool told;
};

class LateTray : public ::testing::TestWithParam<LateTrayCase> {};

TEST_P(LateTray, TheNoticeIsToldOnlyWithoutOneAndGoesWhenOneComes) {
    const LateTrayCase& c = GetParam();
    Program p;
    p.storeBeforeStart({{"l", 0}, {"e1", 1}});
    p.tray.hostAvailable = false;
    const QString text = noNotificationAreaNotice(Language{0}).text;
    bool upAfterHost = false;
    p.dialogs.whileBoxShown = [&](const platform::ScriptedDialogs::Box&) {
        p.clock.advance(3000);
        if (c.whileNoticeUp) {
            p.tray.setHost(c.host);
            // The program's loop runs on while the box would be going.
            upAfterHost = p.dialogs.withdrawn.empty();
        }
    };
    ASSERT_TRUE(p.start());
    p.clock.advance(1);  // the start-up tick
    if (c.hostAt >= 0) {
        p.clock.advance(c.hostAt);
        p.tray.setHost(c.host);
    }
    if (c.leavesAt >= 0) {
        p.clock.advance(c.leavesAt - std::max(c.hostAt, 0));
        p.tray.setHost(platform::TrayHost::None);
    }
    p.clock.advance(5 * kMinute);
    EXPECT_EQ(p.dialogs.boxes.size(), c.told ? 1u : 0u);
    if (c.whileNoticeUp) {
        // Withdrawn the moment the host came, by its text.
        EXPECT_EQ(p.dialogs.withdrawn, std::vector<QString>{text});
        EXPECT_FALSE(upAfterHost);
        const Lines log = p.events();
        const auto host = std::find_if(log.begin(), log.end(), [](const std::string& l) {
            return l.find("tray: host") != std::string::npos;
        });
        ASSERT_NE(host, log.end());
        ASSERT_NE(host + 1, log.end());
        EXPECT_NE((host + 1)->find("box withdrawn"), std::string::npos) << *(host + 1);
    } else {
        EXPECT_TRUE(p.dialogs.withdrawn.empty());
    }
    // The program runs on: the icon's records are sent and the cycle counts.
    EXPECT_TRUE(p.tray.present);
    EXPECT_EQ(p.tim(), kMinute);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LateTray,
    ::testing::Values(
        LateTrayCase{"xembed_during_the_wait", platform::TrayHost::XEmbed, 5000, false, -1, false},
        LateTrayCase{"sni_during_the_wait", platform::TrayHost::StatusNotifierItem, 5000, false, -1,
                     false},
        LateTrayCase{"sni_just_before_the_end", platform::TrayHost::StatusNotifierItem,
                     TrayIconControl::kNoticeWaitMs - 1, false, -1, false},
        // A panel that restarts during the wait: one was there, so the
        // desktop has a notification area.
        LateTrayCase{"comes_and_goes", platform::TrayHost::XEmbed, 2000, false, 4000, false},
        LateTrayCase{"none", platform::TrayHost::None, -1, false, -1, true},
        LateTrayCase{"xembed_while_told", platform::TrayHost::XEmbed, -1, true, -1, true},
        LateTrayCase{"sni_while_told", platform::TrayHost::StatusNotifierItem, -1, true, -1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Each says where the menu's commands are instead: on the program's icon in
// the launcher, and a second start.
TEST(NoNotificationArea, NoticeTextsNameTheMenuItemsOfTheirLanguageAndWhereTheyAre) {
    for (int32_t language : {0, 1}) {
        const QString text = noNotificationAreaNotice(Language{language}).text;
        const QString start = language == 0 ? QStringLiteral("Запустить") : QStringLiteral("Start");
        const QString close = language == 0 ? QStringLiteral("Выгрузить") : QStringLiteral("Close");
        EXPECT_TRUE(text.contains(start)) << text.toStdString();
        EXPECT_TRUE(text.contains(close)) << text.toStdString();
        for (const char* where :
             language == 0 ? std::vector<const char*>{"панели запуска", "Повторный запуск"}
                           : std::vector<const char*>{"launcher", "Starting the program again"}) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(where))) << text.toStdString();
        }
        EXPECT_TRUE(representableInCp1251(text)) << text.toStdString();
    }
}

}  // namespace
}  // namespace qv::test
