// The reminder prompt of strict mode: how it looks, that it insists, the road
// of a rest that begins from it, and the refusal, driven on the virtual clock.
#include <algorithm>
#include <ostream>

// Clicks travel through the window as the platform delivers them.
#define QTEST_QPA_MOUSE_HANDLING
#include <QTest>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include "animation/animation.h"
#include "app/tray_icon.h"
#include "lang/language_dialog.h"
#include "program_fixture.h"
#include "prompt/reminder_prompt.h"
#include "settings_dialog/settings_dialog.h"

namespace qv::test {
namespace {

using platform::MsgAnswer;
using platform::RegValue;
using platform::TrayIcon;

constexpr int32_t kMinute = 60000;
constexpr int64_t kSettled = 1000;  // the start-up's second close operation

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Writes values into the store of a running program, as a hand edit would.
void storeNow(Program& p, std::initializer_list<std::pair<const char*, RegValue>> values) {
    platform::RegKey key;
    ASSERT_EQ(p.registry.openKey(u"Software\\Mv\\Quorvalent\\V2\\Data", key),
              platform::RegStatus::Ok);
    for (const auto& [name, value] : values) {
        ASSERT_EQ(p.registry.setValue(key, QString::fromLatin1(name), value),
                  platform::RegStatus::Ok);
    }
}

// Starts with strict mode on and the given stored values, and runs on to the
// moment the prompt comes up: a minute after the work interval ends.
void startToPrompt(Program& p, std::vector<std::pair<const char*, int32_t>> values) {
    values.insert(values.begin(), {"rem", 1});
    p.storeBeforeStart(values);
    ASSERT_TRUE(p.start());
    p.clock.advance(kSettled);
    const int32_t interval = p.settings().intervalMinutes;
    p.clock.advance(interval == 0 ? kMinute : int64_t{interval} * kMinute + kMinute);
    ASSERT_TRUE(p.app->f_rem().isVisible());
}

struct Texts {
    const char* caption;
    const char* line1;
    const char* line2;
    const char* begin;
    const char* no;
};

constexpr Texts kRussian{"Береги глаза", "Пришло время отдохнуть", "глазам.", "Начнем...",
                         "Не хочу!"};
constexpr Texts kEnglish{"Take care of your eyes", "It's the time to relax your", "eyes.",
                         "Let begin...", "I do not want!"};
constexpr Texts kRussianPadded{"Береги глаза", "      Пришло время отдохнуть", "       глазам.",
                               "Начнем...", "Не хочу!"};
constexpr Texts kEnglishPadded{"Take care of your eyes", "         It's the time to relax your",
                               "         eyes.", "Let begin...", "I do not want!"};

void expectTexts(const Tf_rem& prompt, const Texts& want) {
    EXPECT_EQ(prompt.windowTitle(), u8(want.caption));
    EXPECT_EQ(prompt.Label1->text(), u8(want.line1));
    EXPECT_EQ(prompt.Label2->text(), u8(want.line2));
    EXPECT_EQ(prompt.begin->text(), u8(want.begin));
    EXPECT_EQ(prompt.no->text(), u8(want.no));
}

// Everything a rest's beginning can change, to compare two roads to it.
struct Outcome {
    bool promptShown;
    bool mainShown;
    int32_t cycleStep;
    int32_t exerciseIndex;
    int32_t animCue;
    int32_t animHold;
    int32_t animStage;
    int32_t tim;
    int32_t timer1;
    int32_t tFace;
    bool englishSkinInFront;
    TrayIcon icon;
    Lines events;  // the message boxes left out
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "prompt " << o.promptShown << " main " << o.mainShown << " step " << o.cycleStep
        << " exercise " << o.exerciseIndex << " anim " << o.animCue << "/" << o.animHold << "/"
        << o.animStage << " Tim " << o.tim << " Timer1 " << o.timer1 << " t_face " << o.tFace
        << " english " << o.englishSkinInFront << " icon " << static_cast<int>(o.icon)
        << " events:";
    for (const auto& e : o.events) {
        *os << " [" << e << "]";
    }
}

Outcome outcome(Program& p) {
    Lines events;
    for (auto& e : p.events()) {
        if (e.find(" box: ") == std::string::npos) {
            events.push_back(std::move(e));
        }
    }
    const RestState& r = p.rest();
    const auto& tFace = p.app->animation().t_face();
    return {p.app->f_rem().isVisible(),
            p.fm().isVisible(),
            numberOf(r.cycleStep),
            r.exerciseIndex,
            r.animCue,
            r.animHold,
            r.animStage,
            p.tim(),
            p.timer1(),
            tFace.running() ? tFace.interval() : 0,
            p.fm().englishSkinInFront(),
            p.app->tray().icon(),
            std::move(events)};
}

TEST(PromptWindow, IsCreatedHiddenWithItsDesignedLook) {
    Program p;
    ASSERT_TRUE(p.start());
    p.clock.advance(kSettled);
    Tf_rem& prompt = p.app->f_rem();
    EXPECT_TRUE(prompt.isHidden());
    EXPECT_EQ(prompt.objectName(), QStringLiteral("f_rem"));

    const Qt::WindowFlags flags = prompt.windowFlags();
    for (Qt::WindowType absent :
         {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
          Qt::WindowMaximizeButtonHint, Qt::WindowStaysOnTopHint, Qt::FramelessWindowHint}) {
        EXPECT_FALSE(flags.testFlag(absent)) << absent;
    }
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_EQ(prompt.minimumSize(), QSize(306, 88));
    EXPECT_EQ(prompt.maximumSize(), QSize(306, 88));
    EXPECT_EQ(prompt.geometry(), QRect(326, 154, 306, 88));
    EXPECT_TRUE(prompt.autoFillBackground());
    EXPECT_EQ(prompt.palette().color(QPalette::Window), QColor(0, 128, 64));

    struct Control {
        QWidget* widget;
        QRect place;
        QPalette::ColorRole textRole;
    };
    for (const Control& c : {Control{prompt.Label1, {0, 0, 306, 20}, QPalette::WindowText},
                             Control{prompt.Label2, {0, 20, 306, 20}, QPalette::WindowText},
                             // A pixel taller than designed: the bold face's
                             // descenders need it.
                             Control{prompt.begin, {16, 52, 130, 21}, QPalette::ButtonText},
                             Control{prompt.no, {159, 52, 130, 21}, QPalette::ButtonText}}) {
        SCOPED_TRACE(c.widget->objectName().toStdString());
        EXPECT_EQ(c.widget->geometry(), c.place);
        EXPECT_TRUE(c.widget->font().bold());
        EXPECT_EQ(c.widget->font().pixelSize(), 16);
        EXPECT_EQ(c.widget->palette().color(c.textRole), QColor(0, 255, 0));
    }
    EXPECT_TRUE(prompt.Label1->alignment().testFlag(Qt::AlignHCenter));
    EXPECT_TRUE(prompt.Label2->alignment().testFlag(Qt::AlignHCenter));
    EXPECT_TRUE(prompt.begin->isFlat());
    EXPECT_TRUE(prompt.no->isFlat());
}

// Nothing of a reminder is seen or heard before its moment: the cue at the
// interval's end, the prompt a minute later, in the user's language.
TEST(PromptWindow, ComesAtItsMomentAndNotBefore) {
    Program p;
    p.storeBeforeStart(
        std::vector<std::pair<const char*, int32_t>>{{"rem", 1}, {"e1", 1}, {"sou", 1}, {"l", 0}});
    ASSERT_TRUE(p.start());
    p.clock.advance(kSettled);
    p.log.take();
    Tf_rem& prompt = p.app->f_rem();
    const int64_t intervalEnd = kSettled + kMinute;
    p.clock.advance(intervalEnd - 201 - p.clock.elapsed());
    p.log.take();  // the icon's blinking, begun with the interval's other timer
    p.clock.advance(1);
    EXPECT_TRUE(p.log.take().empty());

    // The interval's end: the cue; the prompt follows a minute later.
    p.clock.advance(200);
    p.clock.advance(kMinute - 200);
    EXPECT_FALSE(prompt.isVisible());
    const auto beforePrompt = p.log.take();
    EXPECT_EQ(std::count(beforePrompt.begin(), beforePrompt.end(),
                         platform::LoggedEvent{intervalEnd, "cue: snotify"}),
              1);
    p.clock.advance(199);
    EXPECT_FALSE(prompt.isVisible());
    p.clock.advance(1);
    EXPECT_TRUE(prompt.isVisible());
    expectTexts(prompt, kRussian);
}

// Alt+F4, a taskbar's close, Escape, a close() from anywhere: the prompt
// stays up and nothing of the cycle moves; its buttons still answer.
TEST(PromptWindow, InsistsThroughCloseRequests) {
    Program p;
    startToPrompt(p, {{"e1", 1}, {"sou", 1}});
    Tf_rem& prompt = p.app->f_rem();
    p.events();

    QCloseEvent fromWindowManager;
    QCoreApplication::sendEvent(prompt.windowHandle(), &fromWindowManager);
    EXPECT_FALSE(fromWindowManager.isAccepted());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&prompt, &escape);
    EXPECT_FALSE(prompt.close());

    EXPECT_TRUE(prompt.isVisible());
    EXPECT_EQ(p.rest().cycleStep, CycleStep::PromptDue);
    EXPECT_EQ(p.tim(), 0);
    EXPECT_TRUE(p.dialogs.boxes.empty());
    p.clock.advance(10 * kMinute);
    EXPECT_TRUE(prompt.isVisible());
    EXPECT_TRUE(only(p.events(), "cue").empty());

    prompt.begin->click();
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_TRUE(p.fm().isVisible());
}

// The road of a strict rest: the interval, the cue, the minute's wait, the
// prompt in the current language that waits as long as it takes, and `begin`.
struct RoadCase {
    const char* name;
    int32_t language;
    int32_t sound;
    int32_t startMode;
    const Texts* texts;
    Lines cues;  // from the interval's end to just after `begin`
    int32_t timAfterBegin;
};

class StrictRoad : public ::testing::TestWithParam<RoadCase> {};

TEST_P(StrictRoad, FromTheIntervalToTheFirstExercise) {
    const RoadCase& c = GetParam();
    Program p;
    p.storeBeforeStart({{"e1", 1},
                        {"rem", 1},
                        {"l", c.language},
                        {"sou", c.sound},
                        {"st", c.startMode},
                        {"e2", 12}});
    ASSERT_TRUE(p.start());
    p.clock.advance(kSettled);
    p.events();

    p.clock.advance(kMinute);  // to 61000: the interval's end
    EXPECT_EQ(p.rest().cycleStep, CycleStep::StrictMinute);
    EXPECT_EQ(p.tim(), kMinute);
    EXPECT_FALSE(p.app->f_rem().isVisible());
    p.clock.advance(kMinute);  // to 121000: the prompt
    Tf_rem& prompt = p.app->f_rem();
    ASSERT_TRUE(prompt.isVisible());
    expectTexts(prompt, *c.texts);
    EXPECT_EQ(p.rest().cycleStep, CycleStep::PromptDue);
    EXPECT_EQ(p.tim(), 0);
    EXPECT_FALSE(p.fm().isVisible());

    // Nothing times out while it waits; only the icon blinks.
    p.clock.advance(30 * kMinute);
    EXPECT_TRUE(prompt.isVisible());
    EXPECT_EQ(p.rest().cycleStep, CycleStep::PromptDue);
    EXPECT_EQ(p.timer1(), 1000);

    // The last rest ended on the in-frame picture of both skins.
    TFm& fm = p.fm();
    for (QWidget* w : {fm.Pic, fm.pic_en}) {
        w->show();
    }
    for (QWidget* w : {fm.PB1, fm.PB1_en}) {
        w->hide();
    }
    const int opensBefore = p.media.opens;
    prompt.begin->click();

    EXPECT_EQ(only(p.events(), "cue"), c.cues);
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_TRUE(fm.isVisible());
    EXPECT_EQ(p.rest().cycleStep, CycleStep::Start);
    EXPECT_EQ(p.rest().exerciseIndex, 0);
    EXPECT_EQ(p.rest().animCue, 0);
    EXPECT_EQ(p.media.opens, opensBefore + 2);  // the prompt's restart, then the show's
    EXPECT_EQ(p.app->animation().t_face().interval(), 500);
    EXPECT_EQ(p.tim(), c.timAfterBegin);
    EXPECT_EQ(p.timer1(), 0);
    EXPECT_EQ(p.app->tray().icon(), TrayIcon::Normal);
    EXPECT_EQ(fm.englishSkinInFront(), c.language != 0);
    // Only the current language's skin trades its picture for the description.
    const bool english = c.language != 0;
    EXPECT_TRUE((english ? fm.pic_en : fm.Pic)->isHidden());
    EXPECT_FALSE((english ? fm.PB1_en : fm.PB1)->isHidden());
    EXPECT_FALSE((english ? fm.Pic : fm.pic_en)->isHidden());
    EXPECT_TRUE((english ? fm.PB1 : fm.PB1_en)->isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrictRoad,
    ::testing::Values(
        RoadCase{"english_sound_manual",
                 1,
                 1,
                 0,
                 &kEnglish,
                 {"61000 cue: snotify", "1921000 cue: snext"},
                 12000},
        RoadCase{"russian_sound_automatic",
                 0,
                 1,
                 1,
                 &kRussian,
                 {"61000 cue: snotify", "1921000 cue: snext"},
                 12000},
        RoadCase{"automatic_without_sound_times_silently", 1, 0, 1, &kEnglish, {}, 12000},
        RoadCase{"manual_without_sound_leaves_tim_stopped", 0, 0, 0, &kRussian, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct AgreeCase {
    const char* name;
    int32_t language;
    int32_t sound;
    int32_t startMode;
};

class AgreeAfterRefusing : public ::testing::TestWithParam<AgreeCase> {};

// `no` answered with OK in the question is `begin`, to the last event.
TEST_P(AgreeAfterRefusing, IsTheSameAsBegin) {
    const AgreeCase& c = GetParam();
    const std::vector<std::pair<const char*, int32_t>> values{
        {"e1", 1}, {"l", c.language}, {"sou", c.sound}, {"st", c.startMode}, {"e2", 12}};
    Program viaBegin;
    startToPrompt(viaBegin, values);
    viaBegin.events();
    viaBegin.app->f_rem().begin->click();
    viaBegin.clock.advance(5000);

    Program viaNo;
    startToPrompt(viaNo, values);
    viaNo.events();
    viaNo.dialogs.answers = {MsgAnswer::Ok};
    viaNo.app->f_rem().no->click();
    viaNo.clock.advance(5000);

    ASSERT_EQ(viaNo.dialogs.boxes.size(), 1u);
    EXPECT_EQ(viaNo.dialogs.boxes[0].buttons, platform::MsgButtons::OkCancel);
    const Outcome begun = outcome(viaBegin);
    EXPECT_TRUE(begun.mainShown);
    EXPECT_EQ(outcome(viaNo), begun);
}

INSTANTIATE_TEST_SUITE_P(Cases, AgreeAfterRefusing,
                         ::testing::Values(AgreeCase{"english_sound_manual", 1, 1, 0},
                                           AgreeCase{"russian_silent_automatic", 0, 0, 1},
                                           AgreeCase{"english_silent_manual", 1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// `no` answered with Cancel (or Escape) in the question: the warning, and
// the next work interval instead of a rest.
struct RefusalCase {
    const char* name;
    int32_t storedLanguage;
    int32_t interval;
    const char* question;
    const char* questionCaption;
    const char* warning;
    const char* warningCaption;
    CycleStep cycleStep;        // after the refusal
    bool cueAtTheIntervalsEnd;  // "snotify", sound being on
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, WarnsAndStartsTheNextIntervalWhileTheIconBlinks) {
    const RefusalCase& c = GetParam();
    Program p;
    startToPrompt(p, {{"e1", c.interval}, {"sou", 1}, {"l", c.storedLanguage}});
    Tf_rem& prompt = p.app->f_rem();
    p.events();

    // While each box is up the prompt stays, the cycle timer stays stopped
    // and the icon goes on blinking.
    struct Seen {
        bool promptShown;
        bool mainShown;
        CycleStep cycleStep;
        int32_t tim;
        size_t blinks;
    };
    std::vector<Seen> seen;
    p.dialogs.whileBoxShown = [&](const platform::ScriptedDialogs::Box&) {
        p.clock.advance(3000);
        seen.push_back({prompt.isVisible(), p.fm().isVisible(), p.rest().cycleStep, p.tim(),
                        only(p.events(), "tray").size()});
    };
    p.dialogs.answers = {MsgAnswer::Cancel, MsgAnswer::Ok};
    prompt.no->click();
    p.dialogs.whileBoxShown = nullptr;

    ASSERT_EQ(p.dialogs.boxes.size(), 2u);
    const auto& question = p.dialogs.boxes[0];
    const auto& warning = p.dialogs.boxes[1];
    EXPECT_EQ(question.text, u8(c.question));
    EXPECT_EQ(question.caption, u8(c.questionCaption));
    EXPECT_EQ(question.buttons, platform::MsgButtons::OkCancel);
    EXPECT_EQ(question.icon, platform::MsgIcon::None);
    EXPECT_EQ(warning.text, u8(c.warning));
    EXPECT_EQ(warning.caption, u8(c.warningCaption));
    EXPECT_EQ(warning.buttons, platform::MsgButtons::Ok);
    EXPECT_EQ(warning.icon, platform::MsgIcon::None);
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_TRUE(s.promptShown);
        EXPECT_FALSE(s.mainShown);
        EXPECT_EQ(s.cycleStep, CycleStep::PromptDue);
        EXPECT_EQ(s.tim, 0);
        EXPECT_EQ(s.blinks, 3u);
    }

    EXPECT_FALSE(prompt.isVisible());
    EXPECT_FALSE(p.fm().isVisible());
    EXPECT_EQ(p.rest().cycleStep, c.cycleStep);
    EXPECT_EQ(p.tim(), kMinute);
    EXPECT_EQ(p.timer1(), 1000);
    p.events();

    p.clock.advance(kMinute - 1);
    EXPECT_EQ(only(p.events(), "tray").size(), 60u);
    p.clock.advance(1);  // the next interval's end
    EXPECT_EQ(only(p.events(), "cue").size(), c.cueAtTheIntervalsEnd ? 1u : 0u);
    const bool promptAfterOneMinute = c.interval == 0;
    EXPECT_EQ(prompt.isVisible(), promptAfterOneMinute);
    if (!promptAfterOneMinute) {
        EXPECT_EQ(p.rest().cycleStep, CycleStep::StrictMinute);
        p.clock.advance(kMinute);
    }
    EXPECT_TRUE(prompt.isVisible());
    EXPECT_EQ(p.rest().cycleStep, CycleStep::PromptDue);
    expectTexts(prompt, c.storedLanguage == 0 ? kRussian : kEnglish);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    ::testing::Values(RefusalCase{"russian", 0, 1, "Вашим глазам нужен отдых.", "Береги глаза",
                                  "Потом не говорите,что Вас не предупреждали.", "Береги глаза",
                                  CycleStep::Start, true},
                      RefusalCase{"english_interval_zero_falls_back_to_a_minute", 1, 0,
                                  "Your eyes need to relax and to rest.", "Take care of your eyes",
                                  "But then do not tell that you did not be forestalled.",
                                  "Take care of your eyes", CycleStep::StrictMinute, false},
                      // No language chosen: the question is asked in English only for 1,
                      // the warning given in English for everything but 0.
                      RefusalCase{"no_selection", -3, 1, "Вашим глазам нужен отдых.",
                                  "Береги глаза",
                                  "But then do not tell that you did not be forestalled.",
                                  "Take care of your eyes", CycleStep::Start, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The user opened the main window from the tray while the prompt was up and
// is three exercises in: `begin` starts over at exercise 1 and restarts the
// video, but the window's show handler does not run again.
TEST(BeginWhileTheMainWindowIsOpen, StartsOverWithoutAnotherShow) {
    Program p;
    startToPrompt(p, {{"e1", 1}, {"sou", 1}, {"st", 1}, {"e2", 10}, {"e3", 20}, {"e4", 30}});
    Tf_rem& prompt = p.app->f_rem();
    p.fm().pokazClick();
    ASSERT_TRUE(p.fm().isVisible());
    EXPECT_TRUE(prompt.isVisible());
    p.clock.advance(35000);
    ASSERT_EQ(p.rest().exerciseIndex, 2);
    EXPECT_TRUE(prompt.isVisible());

    p.fm().bringSkinToFront(false);  // not the current language's skin
    p.rest().animStage = 2;
    const int opensBefore = p.media.opens;
    p.events();
    prompt.begin->click();

    EXPECT_FALSE(prompt.isVisible());
    EXPECT_TRUE(p.fm().isVisible());
    EXPECT_EQ(p.rest().exerciseIndex, 0);
    EXPECT_EQ(p.rest().cycleStep, CycleStep::Start);
    EXPECT_EQ(p.media.opens, opensBefore + 1);
    EXPECT_EQ(p.app->animation().t_face().interval(), 500);
    EXPECT_EQ(p.tim(), 10000);
    EXPECT_EQ(p.rest().animStage, 2);
    EXPECT_FALSE(p.fm().englishSkinInFront());
    const Lines events = p.events();
    EXPECT_EQ(only(events, "cue"), (Lines{"156000 cue: snext"}));
    EXPECT_TRUE(only(events, "tray").empty());
}

// The settings dialog labels the prompt with the padded texts; they stay
// until the cycle timer shows the prompt again, which writes the plain ones.
TEST(SettingsDialogOverThePrompt, PadsItsTextsUntilTheNextShow) {
    for (int32_t language : {0, 1}) {
        SCOPED_TRACE(language);
        Program p;
        startToPrompt(p, {{"e1", 1}, {"sou", 1}, {"l", language}});
        Tf_rem& prompt = p.app->f_rem();
        bool promptUpMeanwhile = false;
        p.whileModal = [&](QDialog& d) {
            if (&d == &p.app->Fm2()) {
                promptUpMeanwhile = prompt.isVisible();
                expectTexts(prompt, language == 0 ? kRussianPadded : kEnglishPadded);
                p.app->Fm2().Button2Click();
            }
        };
        p.app->tray().pokaz_for2Click();
        EXPECT_TRUE(promptUpMeanwhile);
        EXPECT_TRUE(prompt.isVisible());
        expectTexts(prompt, language == 0 ? kRussianPadded : kEnglishPadded);

        // Cancel counted a new interval without leaving the prompt's step:
        // its end sounds the cue and shows the prompt once more, restored
        // if the user had minimised it meanwhile.
        ASSERT_EQ(p.tim(), kMinute);
        EXPECT_EQ(p.rest().cycleStep, CycleStep::PromptDue);
        prompt.setWindowState(Qt::WindowMinimized);
        p.events();
        p.clock.advance(kMinute);
        EXPECT_EQ(only(p.events(), "cue").size(), 1u);
        EXPECT_TRUE(prompt.isVisible());
        EXPECT_FALSE(prompt.isMinimized());
        EXPECT_EQ(p.tim(), 0);
        expectTexts(prompt, language == 0 ? kRussian : kEnglish);
    }
}

// The tray's way into the settings dialog leaves the cycle timer running:
// the prompt that comes meanwhile is seen above that dialog, which stays on
// top, and takes a real click. Shown when no window is kept on top, it is
// not kept on top either.
TEST(SettingsDialogUnderThePrompt, ThePromptComesAboveItAndTakesAClick) {
    Program p;
    p.storeBeforeStart({{"rem", 1}, {"e1", 0}});
    ASSERT_TRUE(p.start());
    p.clock.advance(kSettled);
    Tf_rem& prompt = p.app->f_rem();
    bool begun = false;
    p.whileModal = [&](QDialog& d) {
        if (&d != &p.app->Fm2()) {
            return;
        }
        p.clock.advance(kMinute);
        ASSERT_TRUE(prompt.isVisible());
        EXPECT_TRUE(prompt.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(p.dialogs.modal().blocks(prompt));
        QTest::mouseClick(prompt.begin, Qt::LeftButton);
        begun = p.fm().isVisible();
        EXPECT_FALSE(prompt.isVisible());
        EXPECT_TRUE(d.isVisible());
    };
    p.fm().pokaz_for2->trigger();
    p.whileModal = nullptr;
    EXPECT_TRUE(begun);
    EXPECT_TRUE(p.fm().isVisible());

    p.fm().Image6Click();
    p.clock.advance(2 * kMinute);
    ASSERT_TRUE(prompt.isVisible());
    EXPECT_FALSE(prompt.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// The prompt is on the screen when the refusal's boxes open: they keep it
// from input, and a click on its button while they are up does nothing.
TEST(Refusal, ThePromptTakesNoClickWhileItsBoxesAreUp) {
    Program p;
    startToPrompt(p, {{"e1", 1}});
    Tf_rem& prompt = p.app->f_rem();
    int boxes = 0;
    p.dialogs.answers = {MsgAnswer::Cancel};
    p.dialogs.whileBoxShown = [&](const auto&) {
        ++boxes;
        EXPECT_TRUE(p.dialogs.modal().blocks(prompt));
        QTest::mouseClick(prompt.begin, Qt::LeftButton);
        EXPECT_TRUE(prompt.isVisible());
    };
    QTest::mouseClick(prompt.no, Qt::LeftButton);
    EXPECT_EQ(boxes, 2);
    EXPECT_FALSE(p.fm().isVisible());
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_FALSE(p.dialogs.modal().blocks(prompt));
    EXPECT_EQ(p.tim(), kMinute);
}

// The user switches to English through the tray menu while the question is
// up: the warning that follows speaks English, the language now chosen.
TEST(Refusal, TheWarningSpeaksTheLanguageChosenWhileTheQuestionWasUp) {
    Program p;
    startToPrompt(p, {{"e1", 1}, {"l", 0}});
    Tf_rem& prompt = p.app->f_rem();
    p.whileModal = [&p](QDialog& d) {
        if (&d == &p.app->Fm2()) {
            p.app->Fm2().But3->click();
            return;
        }
        ASSERT_EQ(&d, &p.app->Fm_lang());
        p.app->Fm_lang().lan->item(1)->click();
        p.app->Fm_lang().OK->click();
    };
    p.dialogs.answers = {MsgAnswer::Cancel, MsgAnswer::Ok};
    p.dialogs.whileBoxShown = [&p](const platform::ScriptedDialogs::Box& box) {
        if (p.dialogs.boxes.size() == 1) {
            EXPECT_EQ(box.caption, u8("Береги глаза"));
            p.fm().pokaz_for2->trigger();
        }
    };
    prompt.no->click();
    p.dialogs.whileBoxShown = nullptr;
    p.whileModal = nullptr;

    ASSERT_EQ(p.settings().language, Language::English);
    ASSERT_EQ(p.dialogs.boxes.size(), 2u);
    EXPECT_EQ(p.dialogs.boxes[0].text, u8("Вашим глазам нужен отдых."));
    EXPECT_EQ(p.dialogs.boxes[1].text, u8("But then do not tell that you did not be forestalled."));
    EXPECT_EQ(p.dialogs.boxes[1].caption, u8("Take care of your eyes"));
    EXPECT_FALSE(prompt.isVisible());
}

// The video cannot be reopened: the error box, and the rest does not begin.
// The prompt is gone and the counts are 0, the window stays hidden and Tim
// stopped until the user starts a rest from the tray menu.
TEST(BeginFails, WhenTheVideoCannotBeReopened) {
    for (const bool viaNo : {false, true}) {
        SCOPED_TRACE(viaNo ? "no, then OK" : "begin");
        Program p;
        startToPrompt(p, {{"e1", 1}, {"sou", 1}, {"st", 1}});
        Tf_rem& prompt = p.app->f_rem();
        storeNow(p, {{"e2", RegValue::fromDword(40)}});
        p.media.fileMissing = true;
        p.events();
        if (viaNo) {
            p.dialogs.answers = {MsgAnswer::Ok};
            prompt.no->click();
        } else {
            prompt.begin->click();
        }

        ASSERT_EQ(p.dialogs.boxes.size(), viaNo ? 2u : 1u);
        const auto& error = p.dialogs.boxes.back();
        EXPECT_TRUE(error.text.contains(QStringLiteral("Quorvalent.avi")))
            << error.text.toStdString();
        EXPECT_EQ(error.caption, QStringLiteral("Quorvalent2.0"));
        EXPECT_EQ(error.icon, platform::MsgIcon::Error);
        EXPECT_FALSE(prompt.isVisible());
        EXPECT_FALSE(p.fm().isVisible());
        EXPECT_EQ(p.rest().cycleStep, CycleStep::Start);
        EXPECT_EQ(p.rest().exerciseIndex, 0);
        EXPECT_EQ(p.tim(), 0);
        EXPECT_EQ(p.settings().exerciseSeconds[0], 30);  // the reload was skipped
        EXPECT_EQ(p.timer1(), 1000);                     // the icon still blinks
        EXPECT_TRUE(only(p.events(), "cue").empty());
        const size_t boxesAfterTheError = p.dialogs.boxes.size();
        p.clock.advance(30 * kMinute);
        EXPECT_FALSE(prompt.isVisible());
        EXPECT_EQ(p.tim(), 0);
        // The animation's timer, finding the device closed, says so once and
        // stops: no stream of boxes.
        EXPECT_LE(p.dialogs.boxes.size(), boxesAfterTheError + 1);

        p.media.fileMissing = false;
        p.fm().pokazClick();
        EXPECT_TRUE(p.fm().isVisible());
        EXPECT_EQ(p.tim(), 40000);
    }
}

// What the user agreed to rest with: the stored durations, sound, start
// mode and language, read at that moment; not the strict flag, the picture
// size or the font. A mistyped value ends the reading there.
struct ReloadCase {
    const char* name;
    bool mistypedSound;
    int32_t exerciseSeconds;
    bool soundOn;
    int32_t startMode;
    int32_t language;
};

class ReloadOnBegin : public ::testing::TestWithParam<ReloadCase> {};

TEST_P(ReloadOnBegin, ReadsTheListedValuesOnly) {
    const ReloadCase& c = GetParam();
    Program p;
    startToPrompt(p, {{"e1", 1}, {"sou", 1}, {"st", 0}, {"l", 1}});
    storeNow(p, {{"e1", RegValue::fromDword(7)},
                 {"e2", RegValue::fromDword(45)},
                 {"st", RegValue::fromDword(1)},
                 {"l", RegValue::fromDword(0)},
                 {"rem", RegValue::fromDword(0)},
                 {"size_pic", RegValue::fromDword(1)},
                 {"fsz", RegValue::fromDword(20)}});
    storeNow(p, {{"sou", c.mistypedSound ? RegValue::fromText(QStringLiteral("0"))
                                         : RegValue::fromDword(0)}});
    const int32_t fontSize = p.settings().font.sizePt;
    p.app->f_rem().begin->click();

    const Settings& s = p.settings();
    EXPECT_EQ(s.intervalMinutes, 7);
    EXPECT_EQ(s.exerciseSeconds[0], c.exerciseSeconds);
    EXPECT_EQ(s.soundOn, c.soundOn);
    EXPECT_EQ(s.startMode, StartMode{c.startMode});
    EXPECT_EQ(s.language, Language{c.language});
    EXPECT_TRUE(s.strictReminder);
    EXPECT_EQ(s.pictureSize, 0);
    EXPECT_EQ(s.font.sizePt, fontSize);
    EXPECT_EQ(p.tim(), c.exerciseSeconds * 1000);
    EXPECT_EQ(p.fm().englishSkinInFront(), c.language != 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReloadOnBegin,
                         ::testing::Values(ReloadCase{"all_read", false, 45, false, 1, 0},
                                           ReloadCase{"stops_at_a_mistyped_value", true, 45, true,
                                                      0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::test
