// The settings dialog as a user meets it: typing into the number fields and
// leaving them, OK and Cancel in the tray and during a rest, the font, the
// autorun entry, and a store that fails, on the virtual clock.

// Clicks travel through the dialog's window as the platform delivers them, so
// the focus moves as it does for a user's click.
#define QTEST_QPA_MOUSE_HANDLING
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "app/tray_icon.h"
#include "exercise/description_panel.h"
#include "exercise/picture_dialog.h"
#include "lang/language_dialog.h"
#include "program_fixture.h"
#include "prompt/reminder_prompt.h"
#include "settings_dialog/settings_dialog.h"
#include "unit/texts/qstring_print.h"
#include "widgets/hot_spot.h"

namespace qv::test {
namespace {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::RegValue;

constexpr int32_t kMinute = 60000;
const char* const kNotADigit = "Введенный символ не является числом.";
const char* const kMissing = "Вы забыли ввести число.";
const char* const kIntervalAbove = "Интервал не может быть больше 600 минут.";
const char* const kDurationAbove = "Длительность упражнений не может быть больше 3600 секунд.";
const char* const kDurationBelow = "Длительность упражнений не может быть меньше 10 секунд.";

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Started and past the start-up's second close operation (t = 1000).
void startAndSettle(Program& p) {
    ASSERT_TRUE(p.start());
    p.clock.advance(1000);
    p.events();
}

TFm2& dialog(Program& p) {
    return p.app->Fm2();
}

// Opens the dialog the tray menu's way and runs the script while it is up.
void tuning(Program& p, const std::function<void(TFm2&)>& script) {
    p.whileModal = [&](QDialog& d) {
        if (&d == &dialog(p)) {
            script(dialog(p));
        }
    };
    p.app->tray().pokaz_for2Click();
    p.whileModal = nullptr;
}

// Opens it with the main window's settings button of the current skin.
void optionsButton(Program& p, const std::function<void(TFm2&)>& script) {
    p.whileModal = [&](QDialog& d) {
        if (&d == &dialog(p)) {
            script(dialog(p));
        }
    };
    auto* spot = static_cast<HotSpot*>(p.fm().control("iOption", "nas_k_en"));
    spot->onClick();
    p.whileModal = nullptr;
}

void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
}

QLineEdit* field(TFm2& d, int index) {
    return index == 0 ? d.Edit1 : d.durationEdits[static_cast<size_t>(index - 1)];
}

// Clicks into a field, selects its text and types over it.
void typeOver(QLineEdit* f, const QString& text) {
    click(f);
    f->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(f, Qt::Key_Backspace);
    } else {
        QTest::keyClicks(f, text);
    }
}

std::vector<std::string> boxTexts(const Program& p) {
    std::vector<std::string> out;
    for (const auto& b : p.dialogs.boxes) {
        out.push_back(b.text.toStdString());
    }
    return out;
}

std::optional<RegValue> stored(Program& p, const char* name) {
    platform::RegKey key;
    RegValue v;
    if (p.registry.openKey(u"Software\\Mv\\Quorvalent\\V2\\Data", key) != platform::RegStatus::Ok ||
        p.registry.queryValue(key, QString::fromLatin1(name), v) != platform::RegStatus::Ok) {
        return std::nullopt;
    }
    return v;
}

int32_t storedNumber(Program& p, const char* name) {
    const auto v = stored(p, name);
    return v ? v->dword : std::numeric_limits<int32_t>::min();
}

std::optional<QString> autorunEntry(Program& p) {
    platform::RegKey key;
    RegValue v;
    if (p.registry.openKey(u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", key) !=
            platform::RegStatus::Ok ||
        p.registry.queryValue(key, QStringLiteral("Quorvalent"), v) != platform::RegStatus::Ok) {
        return std::nullopt;
    }
    return v.text;
}

// ---------------------------------------------------------------------------
// Typing

// Every box of the dialog: its Russian text, the Russian caption, OK only,
// no icon, whatever the language.
TEST(SettingsTyping, ALetterIsRefusedInEveryFieldWithTheRussianMessage) {
    Program p;
    startAndSettle(p);
    ASSERT_EQ(p.settings().language, Language::English);
    std::vector<QString> texts;
    tuning(p, [&](TFm2& d) {
        for (int i = 0; i < 9; ++i) {
            QLineEdit* f = field(d, i);
            click(f);
            QTest::keyClicks(f, QStringLiteral("q"));
            texts.push_back(f->text());
        }
    });
    EXPECT_EQ(texts, (std::vector<QString>{u("30"), u("30"), u("30"), u("30"), u("30"), u("30"),
                                           u("30"), u("30"), u("30")}));
    ASSERT_EQ(p.dialogs.boxes.size(), 9u);
    for (const auto& b : p.dialogs.boxes) {
        EXPECT_EQ(b.text, u(kNotADigit));
        EXPECT_EQ(b.caption, u("Береги глаза"));
        EXPECT_EQ(b.buttons, MsgButtons::Ok);
        EXPECT_EQ(b.icon, MsgIcon::None);
    }
}

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;  // what the key types
    int cursor;        // where the cursor stands in "30"
    const char* after;
    bool refused;
    const char* focusAfter;
};

class SettingsKeys : public ::testing::TestWithParam<KeyCase> {};

// Exercise 1's field holds "30"; one key is pressed in it.
TEST_P(SettingsKeys, OnlyDigitsBackspaceTabAndEnterPass) {
    const KeyCase& c = GetParam();
    Program p;
    startAndSettle(p);
    QString after;
    QString focus;
    bool shown = false;
    tuning(p, [&](TFm2& d) {
        QLineEdit* f = d.durationEdits[0];
        click(f);
        f->setCursorPosition(c.cursor);
        QTest::sendKeyEvent(QTest::Click, f, c.key, u(c.text), c.modifiers);
        after = f->text();
        focus = d.focusWidget()->objectName();
        shown = d.isVisible();
    });
    EXPECT_EQ(after, u(c.after));
    EXPECT_EQ(boxTexts(p),
              c.refused ? std::vector<std::string>{kNotADigit} : std::vector<std::string>{});
    EXPECT_EQ(focus, u(c.focusAfter));
    EXPECT_TRUE(shown) << "a key closed the dialog";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsKeys,
    ::testing::Values(
        KeyCase{"digit", Qt::Key_7, {}, "7", 2, "307", false, "Edit2"},
        KeyCase{"letter", Qt::Key_A, {}, "a", 2, "30", true, "Edit2"},
        KeyCase{"cyrillic_letter", Qt::Key_unknown, {}, "ж", 2, "30", true, "Edit2"},
        KeyCase{"space", Qt::Key_Space, {}, " ", 2, "30", true, "Edit2"},
        KeyCase{"minus", Qt::Key_Minus, {}, "-", 0, "30", true, "Edit2"},
        KeyCase{"paste_shortcut", Qt::Key_V, Qt::ControlModifier, "\x16", 2, "30", true, "Edit2"},
        KeyCase{"backspace", Qt::Key_Backspace, {}, "\b", 2, "3", false, "Edit2"},
        KeyCase{"delete_types_nothing", Qt::Key_Delete, {}, "\x7f", 0, "0", false, "Edit2"},
        KeyCase{"enter_closes_nothing", Qt::Key_Return, {}, "\r", 2, "30", false, "Edit2"},
        KeyCase{"tab_moves_on", Qt::Key_Tab, {}, "\t", 2, "30", false, "Edit3"},
        // Escape types a character like any other key, and closes nothing.
        KeyCase{"escape", Qt::Key_Escape, {}, "\x1b", 2, "30", true, "Edit2"}),
    [](const auto& info) { return std::string(info.param.name); });

// Pasted text bypasses the keys: text with anything but digits is refused with
// the typed character's message, and a pasted number is checked on leaving.
TEST(SettingsPaste, TextWithOtherCharactersIsRefusedAndNumbersAreCheckedOnLeaving) {
    Program p;
    p.storeBeforeStart({{"e3", -5}});
    startAndSettle(p);
    std::vector<QString> texts;
    tuning(p, [&](TFm2& d) {
        auto paste = [&](QLineEdit* f, const char* text, bool all) {
            click(f);
            if (all) {
                f->selectAll();
            } else {
                f->end(false);
            }
            QGuiApplication::clipboard()->setText(u(text));
            f->paste();
            texts.push_back(f->text());
        };
        paste(d.Edit1, "45", true);             // digits: kept
        paste(d.Edit1, "4 5", true);            // a space: refused
        paste(d.Edit1, "x", false);             // a letter: refused
        paste(d.Edit1, "700", true);            // a number: checked on leaving
        paste(d.durationEdits[1], "3", false);  // after a loaded sign: digits only
    });
    EXPECT_EQ(texts, (std::vector<QString>{u("45"), u("45"), u("45"), u("700"), u("-53")}));
    EXPECT_EQ(boxTexts(p), (std::vector<std::string>{kNotADigit, kNotADigit, kIntervalAbove}));
    EXPECT_EQ(p.settings().intervalMinutes, 30);
}

// ---------------------------------------------------------------------------
// Leaving a field

struct ExitCase {
    const char* name;
    const char* typed;
    const char* box;  // null: accepted
    int32_t live;     // the field's value afterwards
    const char* textAfter;
};

// Tab, and a click on a check box, which must not tick it when the field fails.
enum class Leave { Tab, ClickOnSound };

class SettingsIntervalExit : public ::testing::TestWithParam<std::tuple<ExitCase, Leave>> {};
class SettingsDurationExit : public ::testing::TestWithParam<std::tuple<ExitCase, Leave>> {};

void leaveField(TFm2& d, QLineEdit* f, Leave how) {
    if (how == Leave::Tab) {
        QTest::keyClick(f, Qt::Key_Tab);
    } else {
        click(d.Sound);
    }
}

struct ExitResult {
    int32_t live = 0;
    QString text;
    QString focus;
    bool soundTicked = false;
    std::vector<std::string> boxes;
};

ExitResult leaveWith(int index, const ExitCase& c, Leave how, size_t valueIndex = 0) {
    Program p;
    startAndSettle(p);
    ExitResult r;
    tuning(p, [&](TFm2& d) {
        QLineEdit* f = field(d, index);
        typeOver(f, u(c.typed));
        leaveField(d, f, how);
        r.text = f->text();
        r.focus = d.focusWidget()->objectName();
        r.soundTicked = d.Sound->isChecked();
    });
    r.live = index == 0 ? p.settings().intervalMinutes : p.settings().exerciseSeconds[valueIndex];
    r.boxes = boxTexts(p);
    return r;
}

void expectExit(const ExitResult& r, const ExitCase& c, Leave how, const char* fieldName,
                const char* next) {
    EXPECT_EQ(r.live, c.live);
    EXPECT_EQ(r.text, u(c.textAfter));
    EXPECT_EQ(r.boxes, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    const bool passed = c.box == nullptr;
    EXPECT_EQ(r.focus, u(passed ? (how == Leave::Tab ? next : "Sound") : fieldName));
    EXPECT_EQ(r.soundTicked, passed && how == Leave::ClickOnSound);
}

TEST_P(SettingsIntervalExit, ChecksTheIntervalBeforeTheFocusLeaves) {
    const auto& [c, how] = GetParam();
    expectExit(leaveWith(0, c, how), c, how, "Edit1", "Edit2");
}

TEST_P(SettingsDurationExit, ChecksTheDurationBeforeTheFocusLeaves) {
    const auto& [c, how] = GetParam();
    // Exercise 8: the last field, whose Tab goes on to the sound box.
    expectExit(leaveWith(8, c, how, 7), c, how, "Edit9", "Sound");
}

auto caseName = [](const auto& info) {
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == Leave::Tab ? "_tab" : "_click");
};

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsIntervalExit,
    ::testing::Combine(::testing::Values(ExitCase{"limit", "600", nullptr, 600, "600"},
                                         ExitCase{"above", "601", kIntervalAbove, 30, ""},
                                         ExitCase{"four_characters", "0600", kIntervalAbove, 30,
                                                  ""},
                                         ExitCase{"zero", "0", nullptr, 0, "0"},
                                         ExitCase{"zeros", "000", nullptr, 0, "000"},
                                         ExitCase{"empty", "", kMissing, 30, ""}),
                       ::testing::Values(Leave::Tab, Leave::ClickOnSound)),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsDurationExit,
    ::testing::Combine(::testing::Values(ExitCase{"lower_limit", "10", nullptr, 10, "10"},
                                         ExitCase{"upper_limit", "3600", nullptr, 3600, "3600"},
                                         ExitCase{"below", "9", kDurationBelow, 30, ""},
                                         ExitCase{"above", "3601", kDurationAbove, 30, ""},
                                         ExitCase{"five_characters", "01000", kDurationAbove, 30,
                                                  ""},
                                         ExitCase{"leading_zeros", "0010", nullptr, 10, "0010"},
                                         ExitCase{"empty", "", kMissing, 30, ""}),
                       ::testing::Values(Leave::Tab, Leave::ClickOnSound)),
    caseName);

// Leaving exercise 3 also tests exercise 4, whose stored 5 is below the limit.
TEST(SettingsExit, LeavingExercise3SendsTheFocusToAnEmptiedExercise4BelowTen) {
    Program p;
    p.storeBeforeStart({{"e5", 5}});
    startAndSettle(p);
    QString edit5;
    QString focus;
    tuning(p, [&](TFm2& d) {
        typeOver(d.durationEdits[2], QStringLiteral("20"));
        click(d.Rem);
        edit5 = d.durationEdits[3]->text();
        focus = d.focusWidget()->objectName();
        // Fixed, the field lets the focus go.
        QTest::keyClicks(d.durationEdits[3], QStringLiteral("15"));
        click(d.Rem);
    });
    EXPECT_EQ(edit5, QString());
    EXPECT_EQ(focus, QStringLiteral("Edit5"));
    EXPECT_EQ(boxTexts(p), std::vector<std::string>{kDurationBelow});
    EXPECT_EQ(p.settings().exerciseSeconds[2], 20);
    EXPECT_EQ(p.settings().exerciseSeconds[3], 15);
    EXPECT_TRUE(p.settings().strictReminder);
}

// OK and Cancel run the focused field's checks first; when they fail, the
// click does nothing more, whether it comes from the mouse or not.
TEST(SettingsExit, OkAndCancelActOnlyAfterTheFocusedFieldPassed) {
    Program p;
    startAndSettle(p);
    const int32_t tim = p.tim();
    std::vector<bool> shown;
    tuning(p, [&](TFm2& d) {
        typeOver(d.Edit1, QString());
        click(d.Button2);  // Cancel with the field empty
        shown.push_back(d.isVisible());
        typeOver(d.Edit1, QStringLiteral("601"));
        d.Button1->click();  // OK, pressed without the mouse
        shown.push_back(d.isVisible());
        QTest::keyClicks(d.Edit1, QStringLiteral("7"));
        click(d.Button2);
        shown.push_back(d.isVisible());
    });
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(boxTexts(p), (std::vector<std::string>{kMissing, kIntervalAbove}));
    // Cancel reloaded the stored interval; nothing was stored.
    EXPECT_EQ(p.settings().intervalMinutes, 30);
    EXPECT_EQ(storedNumber(p, "e1"), 30);
    EXPECT_EQ(p.tim(), tim);
}

// ---------------------------------------------------------------------------
// The dialog

// Modal as the program's dialogs are: each keeps from input the windows on
// the screen when it opened and its owner, a window shown while it is open
// takes input, and dialogs opened inside one another give back what each
// took, innermost first.
TEST(SettingsModal, BlocksWhatWasOnScreenAndGivesItBackInnermostFirst) {
    Program p;
    startRest(p, {});
    TFm& fm = p.fm();
    TFm2& settings = dialog(p);
    TFm_lang& lang = p.app->Fm_lang();
    Tf_rem& prompt = p.app->f_rem();
    auto& modal = p.dialogs.modal();
    const std::vector<std::pair<std::string, QWidget*>> windows{
        {"Fm", &fm}, {"Fm2", &settings}, {"Fm_lang", &lang}, {"f_rem", &prompt}};
    std::vector<std::string> seen;
    auto blocked = [&](const std::string& when) {
        std::string line = when + ":";
        for (const auto& [name, w] : windows) {
            if (modal.blocks(*w)) {
                line += " " + name;
            }
        }
        seen.push_back(line);
    };
    p.dialogs.whileBoxShown = [&](const auto&) {
        blocked("box");
        p.app->f_rem().showPrompt();
        blocked("box, prompt shown");
        // The prompt shown later takes a real click; the box's owner would not.
        click(prompt.begin);
        EXPECT_FALSE(prompt.isVisible());
        p.app->f_rem().showPrompt();
    };
    p.whileModal = [&](QDialog& d) {
        if (&d == &settings) {
            blocked("settings");
            settings.But3Click();
            blocked("settings again");
            // A click on the main window, on the screen when the dialog
            // opened, is not taken.
            auto* start = static_cast<HotSpot*>(fm.control("St_big_k", "st_big_k_en"));
            bool started = false;
            const auto startClick = std::exchange(start->onClick, [&] { started = true; });
            click(start);
            start->onClick = startClick;
            EXPECT_FALSE(started);
            // Opening it again brings it forward; it does not run inside itself.
            EXPECT_FALSE(p.app->runModal(settings));
        } else if (&d == &lang) {
            blocked("language");
            p.app->errorBox(QStringLiteral("x"));
            blocked("language again");
        }
    };
    static_cast<HotSpot*>(fm.control("iOption", "nas_k_en"))->onClick();
    blocked("closed");
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "settings: Fm", "language: Fm Fm2", "box: Fm Fm2 Fm_lang",
                        "box, prompt shown: Fm Fm2 Fm_lang", "language again: Fm Fm2",
                        "settings again: Fm", "closed:"}));
    EXPECT_FALSE(settings.isVisible());
    EXPECT_EQ(p.dialogs.modal().innermost(), nullptr);
}

// A rest started from the tray menu while the dialog is up, in automatic
// mode: the options button brings the open dialog forward and, as each time
// it is used, stops the cycle timer, so the rest no longer moves on.
TEST(SettingsWindow, OptionsButtonOverTheOpenDialogStopsTheCycleTimer) {
    Program p;
    p.storeBeforeStart({{"st", 1}});
    startAndSettle(p);
    int32_t timInRest = -1;
    int32_t timAfterClick = -1;
    bool stillRunning = false;
    int32_t indexBefore = -1;
    tuning(p, [&](TFm2& d) {
        p.fm().pokaz->trigger();
        ASSERT_TRUE(p.fm().isVisible());
        timInRest = p.tim();
        indexBefore = p.rest().exerciseIndex;
        static_cast<HotSpot*>(p.fm().control("iOption", "nas_k_en"))->onClick();
        timAfterClick = p.tim();
        stillRunning = p.dialogs.modal().running(d) && d.isVisible();
        p.clock.advance(60 * 1000);
        EXPECT_EQ(p.rest().exerciseIndex, indexBefore) << "the rest moved on under the dialog";
    });
    EXPECT_GT(timInRest, 0);
    EXPECT_EQ(timAfterClick, 0);
    EXPECT_TRUE(stillRunning);
}

TEST(SettingsWindow, PlaceFocusAndTabOrderAndNoWayOutButOkAndCancel) {
    Program p;
    startAndSettle(p);
    std::vector<QString> order;
    bool shownAfterEscapeAndClose = false;
    tuning(p, [&](TFm2& d) {
        EXPECT_EQ(d.frameGeometry().topLeft(), QPoint(229, 73));
        EXPECT_EQ(d.size(), QSize(333, 383));
        EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(d.windowFlags() & Qt::WindowMinMaxButtonsHint);
        EXPECT_TRUE(p.dialogs.modal().running(d));
        for (int i = 0; i < 20; ++i) {
            order.push_back(d.focusWidget()->objectName());
            QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
        }
        QTest::keyClick(d.Button1, Qt::Key_Escape);
        d.close();
        shownAfterEscapeAndClose = d.isVisible();
    });
    EXPECT_EQ(order, (std::vector<QString>{
                         u("Edit1"),   u("Edit2"),   u("Edit3"),   u("Edit4"),   u("Edit5"),
                         u("Edit6"),   u("Edit7"),   u("Edit8"),   u("Edit9"),   u("Sound"),
                         u("Rem"),     u("RG1.0"),   u("RG1.1"),   u("But3"),    u("chbAutorun"),
                         u("Button1"), u("Button2"), u("Button3"), u("Button4"), u("Edit1")}));
    EXPECT_TRUE(shownAfterEscapeAndClose);
    EXPECT_TRUE(p.dialogs.boxes.empty());
}

// In the tray nothing measures text: the number fields are made when the
// dialog is first shown, with the live values, each in its place among the
// controls; group titles wait for their first show too.
TEST(SettingsWindow, FieldsAndGroupTitlesWaitForTheFirstShow) {
    Program p;
    p.storeBeforeStart({{"e1", 45}, {"e4", 20}});
    startAndSettle(p);
    TFm2& d = dialog(p);
    EXPECT_EQ(d.Edit1, nullptr);
    EXPECT_EQ(d.findChild<QLineEdit*>(), nullptr);
    for (CaptionBox* box :
         {static_cast<CaptionBox*>(d.GroupBox1), static_cast<CaptionBox*>(d.RG1)}) {
        EXPECT_TRUE(box->title().isEmpty());
        EXPECT_FALSE(box->caption().isEmpty());
    }
    p.settings().exerciseSeconds[7] = 77;  // live, not stored: shown all the same

    QStringList panel;
    QStringList group;
    QString groupTitle;
    tuning(p, [&](TFm2& shown) {
        for (QObject* c : shown.Panel1->children()) {
            panel << c->objectName();
        }
        for (QObject* c : shown.GroupBox1->children()) {
            group << c->objectName();
        }
        groupTitle = shown.GroupBox1->title();
        EXPECT_EQ(shown.Edit1->text(), u("45"));
        EXPECT_EQ(shown.durationEdits[2]->text(), u("20"));
        EXPECT_EQ(shown.durationEdits[7]->text(), u("77"));
        EXPECT_EQ(shown.Edit1->geometry(), QRect(105, 9, 65, 21));
        EXPECT_EQ(shown.durationEdits[4]->geometry(), QRect(240, 16, 51, 21));
        EXPECT_EQ(shown.RG1->title(), shown.RG1->caption());
    });
    EXPECT_EQ(panel.mid(0, 4), (QStringList{u("Label1"), u("Edit1"), u("But3"), u("GroupBox1")}));
    EXPECT_EQ(group.mid(0, 6), (QStringList{u("Label2"), u("Edit2"), u("Label3"), u("Edit3"),
                                            u("Label4"), u("Edit4")}));
    EXPECT_EQ(group.last(), u("Edit9"));
    EXPECT_EQ(groupTitle, d.GroupBox1->caption());
    EXPECT_FALSE(groupTitle.isEmpty());
}

struct WayInCase {
    const char* name;
    int32_t language;
    bool optionsButton;
    const char* title;
    const char* reminderLine;
    const char* pictureTitle;
};

class SettingsWayIn : public ::testing::TestWithParam<WayInCase> {};

// Both ways label three windows in the current language; the settings button
// also puts its pictures back to normal and stops the cycle timer.
TEST_P(SettingsWayIn, LabelsThreeWindowsAndShowsTheDialog) {
    const WayInCase& c = GetParam();
    Program p;
    p.storeBeforeStart({{"l", c.language}, {"st", 1}});
    startAndSettle(p);
    p.fm().pokazClick();
    p.clock.advance(0);
    TFm& fm = p.fm();
    fm.control("nas_1", "nas_1_en")->show();
    fm.control("nas_2", "nas_2_en")->show();
    const int32_t tim = p.tim();
    ASSERT_NE(tim, 0);
    QString title;
    bool shown = false;
    int32_t timWhileShown = -1;
    auto script = [&](TFm2& d) {
        title = d.windowTitle();
        shown = d.isVisible();
        timWhileShown = p.tim();
    };
    if (c.optionsButton) {
        optionsButton(p, script);
    } else {
        tuning(p, script);
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(title, u(c.title));
    EXPECT_EQ(dialog(p).Button1->text(), QStringLiteral("OK"));
    EXPECT_EQ(p.app->f_rem().findChild<QLabel*>(QStringLiteral("Label1"))->text(),
              u(c.reminderLine));
    EXPECT_EQ(p.app->Fm_pic().windowTitle(), u(c.pictureTitle));
    EXPECT_EQ(timWhileShown, c.optionsButton ? 0 : tim);
    EXPECT_EQ(fm.control("nas_1", "nas_1_en")->isVisible(), !c.optionsButton);
    EXPECT_EQ(fm.control("nas_2", "nas_2_en")->isVisible(), !c.optionsButton);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsWayIn,
    ::testing::Values(WayInCase{"options_russian", 0, true, "Настройки",
                                "      Пришло время отдохнуть", "Изображение"},
                      WayInCase{"options_english", 1, true, "Tuning",
                                "         It's the time to relax your", "Image"},
                      WayInCase{"tray_english", 1, false, "Tuning",
                                "         It's the time to relax your", "Image"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// OK and Cancel re-arm the cycle timer

enum class Button { Ok, Cancel };
enum class Way { Tray, OptionsButton };

struct CycleCase {
    const char* name;
    std::vector<std::pair<const char*, int32_t>> stored;
    int restAt;  // exerciseIndex of a rest under way; -1: the program sits in the tray
    Way way;
    const char* startModeChoice;  // an RG1 item clicked in the dialog, or null
    Button button;
    int32_t tim;
    int32_t cycleStep;
    Lines cues;
};

class SettingsCycle : public ::testing::TestWithParam<CycleCase> {};

// Automatic start times every exercise with 10 s, so a rest reaches exercise
// index k 10 s × k after it started.
TEST_P(SettingsCycle, OkAndCancelRearmTheCycleTimer) {
    const CycleCase& c = GetParam();
    Program p;
    p.storeBeforeStart(c.stored);
    startAndSettle(p);
    if (c.restAt >= 0) {
        p.fm().pokazClick();
        p.clock.advance(10000 * c.restAt);
        ASSERT_EQ(p.rest().exerciseIndex, c.restAt);
    }
    const CycleStep cycleStep = p.rest().cycleStep;
    p.events();
    auto script = [&](TFm2& d) {
        if (c.startModeChoice) {
            click(d.RG1->findChild<QWidget*>(QString::fromLatin1(c.startModeChoice)));
        }
        click(c.button == Button::Ok ? d.Button1 : d.Button2);
    };
    if (c.way == Way::Tray) {
        tuning(p, script);
    } else {
        optionsButton(p, script);
    }
    EXPECT_FALSE(dialog(p).isVisible());
    EXPECT_EQ(p.tim(), c.tim);
    EXPECT_EQ(p.rest().cycleStep, c.cycleStep == 99 ? cycleStep : CycleStep{c.cycleStep});
    EXPECT_EQ(only(p.events(), "cue"), c.cues);
}

const std::vector<std::pair<const char*, int32_t>> kAutomatic{{"st", 1},  {"e2", 10}, {"e3", 10},
                                                              {"e4", 10}, {"e5", 10}, {"e6", 10},
                                                              {"e7", 10}, {"e8", 10}, {"e9", 10}};

std::vector<std::pair<const char*, int32_t>> with(
    std::vector<std::pair<const char*, int32_t>> values,
    std::initializer_list<std::pair<const char*, int32_t>> more) {
    values.insert(values.end(), more);
    return values;
}

constexpr int32_t kUnchanged = 99;

INSTANTIATE_TEST_SUITE_P(Cases, SettingsCycle,
                         ::testing::Values(CycleCase{"ok_in_the_tray",
                                                     {{"e1", 20}},
                                                     -1,
                                                     Way::Tray,
                                                     nullptr,
                                                     Button::Ok,
                                                     20 * kMinute,
                                                     kUnchanged,
                                                     {}},
                                           CycleCase{"ok_in_the_tray_strict_without_interval",
                                                     {{"e1", 0}, {"rem", 1}},
                                                     -1,
                                                     Way::Tray,
                                                     nullptr,
                                                     Button::Ok,
                                                     kMinute,
                                                     -5,
                                                     {}},
                                           CycleCase{"ok_in_the_tray_without_interval",
                                                     {{"e1", 0}},
                                                     -1,
                                                     Way::Tray,
                                                     nullptr,
                                                     Button::Ok,
                                                     0,
                                                     kUnchanged,
                                                     {}},
                                           CycleCase{"cancel_in_the_tray_strict_without_interval",
                                                     {{"e1", 0}, {"rem", 1}},
                                                     -1,
                                                     Way::Tray,
                                                     nullptr,
                                                     Button::Cancel,
                                                     0,
                                                     kUnchanged,
                                                     {}},
                                           CycleCase{"ok_from_the_tray_during_a_rest",
                                                     with(kAutomatic, {{"e2", 25}}),
                                                     0,
                                                     Way::Tray,
                                                     nullptr,
                                                     Button::Ok,
                                                     25000,
                                                     0,
                                                     {}},
                                           CycleCase{"ok_automatic_exercise_4_by_the_button",
                                                     kAutomatic,
                                                     3,
                                                     Way::OptionsButton,
                                                     nullptr,
                                                     Button::Ok,
                                                     10000,
                                                     3,
                                                     {}},
                                           CycleCase{"ok_automatic_exercise_4_with_sound",
                                                     with(kAutomatic, {{"sou", 1}}),
                                                     3,
                                                     Way::OptionsButton,
                                                     nullptr,
                                                     Button::Ok,
                                                     10000,
                                                     3,
                                                     {"31000 cue: snext"}},
                                           CycleCase{"cancel_automatic_exercise_4",
                                                     kAutomatic,
                                                     3,
                                                     Way::OptionsButton,
                                                     nullptr,
                                                     Button::Cancel,
                                                     10000,
                                                     3,
                                                     {}},
                                           CycleCase{"ok_exercise_8",
                                                     kAutomatic,
                                                     7,
                                                     Way::OptionsButton,
                                                     nullptr,
                                                     Button::Ok,
                                                     0,
                                                     kUnchanged,
                                                     {}},
                                           CycleCase{"ok_manual_without_sound_stops",
                                                     kAutomatic,
                                                     2,
                                                     Way::Tray,
                                                     "RG1.0",
                                                     Button::Ok,
                                                     0,
                                                     kUnchanged,
                                                     {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The running count goes on when OK arms the interval it already has, and
// starts again when the interval changed.
TEST(SettingsCycle, OkRestartsTheWorkIntervalOnlyWhenItChanged) {
    struct Case {
        const char* typed;
        int64_t due;
    };
    // OK comes 5 minutes into the interval that started at t = 1000.
    for (const Case& c : {Case{"30", 1000 + 30 * kMinute}, Case{"20", 301000 + 20 * kMinute}}) {
        Program p;
        p.storeBeforeStart({{"sou", 1}});
        startAndSettle(p);
        p.clock.advance(5 * kMinute);
        tuning(p, [&](TFm2& d) {
            typeOver(d.Edit1, QString::fromLatin1(c.typed));
            click(d.Button1);
        });
        p.clock.advance(40 * kMinute);
        const Lines cues = only(p.events(), "snotify");
        ASSERT_FALSE(cues.empty());
        EXPECT_EQ(cues.front(), std::to_string(c.due) + " cue: snotify") << c.typed;
    }
}

// ---------------------------------------------------------------------------
// Values the dialog stores

// Values from the store outside the fields' ranges go back unchanged when
// their fields were never focused.
TEST(SettingsStore, OkStoresUntouchedOutOfRangeValuesUnchanged) {
    Program p;
    p.storeBeforeStart({{"e1", 45}, {"e3", 5}, {"e6", 5000}, {"e9", 0}, {"sou", 1}});
    startAndSettle(p);
    tuning(p, [&](TFm2& d) { click(d.Button1); });
    EXPECT_TRUE(p.dialogs.boxes.empty());
    EXPECT_EQ(storedNumber(p, "e1"), 45);
    EXPECT_EQ(storedNumber(p, "e3"), 5);
    EXPECT_EQ(storedNumber(p, "e6"), 5000);
    EXPECT_EQ(storedNumber(p, "e9"), 0);
    EXPECT_EQ(storedNumber(p, "sou"), 1);
    EXPECT_EQ(p.settings().exerciseSeconds[4], 5000);
}

// A failed write ends OK there: nothing of it is written, the box names the
// first value it changed, the dialog closes, the autorun entry and the
// re-arming are skipped.
TEST(SettingsStore, AFailedWriteIsShownAndSkipsTheRest) {
    Program p;
    startAndSettle(p);
    int writes = 0;
    tuning(p, [&](TFm2& d) {
        typeOver(d.durationEdits[3], QStringLiteral("40"));
        typeOver(d.durationEdits[5], QStringLiteral("50"));
        click(d.chbAutorun);
        // One write for the whole OK; it fails. e1 to e4 hold what the file
        // has, so e5 (exercise 4) is the first value the write would change.
        p.registry.setBeforeReplaceHook([&writes] {
            ++writes;
            return false;
        });
        click(d.Button1);
    });
    p.registry.setBeforeReplaceHook({});
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(dialog(p).isVisible());
    ASSERT_EQ(p.dialogs.boxes.size(), 1u);
    EXPECT_EQ(p.dialogs.boxes[0].text, u("Failed to set data for 'e5'"));
    EXPECT_EQ(p.dialogs.boxes[0].caption, u("Quorvalent2.0"));
    EXPECT_EQ(p.dialogs.boxes[0].icon, MsgIcon::Error);
    EXPECT_EQ(storedNumber(p, "e5"), 30);
    EXPECT_EQ(storedNumber(p, "e7"), 30);
    EXPECT_EQ(autorunEntry(p), std::nullopt);
    EXPECT_EQ(p.tim(), 30 * kMinute);  // the interval's count from start-up goes on
}

struct AutorunCase {
    const char* name;
    bool entryBefore;
    bool tick;  // click the box
    Button button;
    bool entryAfter;
};

class SettingsAutorun : public ::testing::TestWithParam<AutorunCase> {};

TEST_P(SettingsAutorun, TheEntryFollowsTheBoxOnlyThroughOk) {
    const AutorunCase& c = GetParam();
    Program p;
    if (c.entryBefore) {
        Settings scratch;
        SettingsStore(p.registry, scratch, p.exePath()).writeAutorun(true);
    }
    startAndSettle(p);
    ASSERT_EQ(p.settings().autorun, c.entryBefore);
    bool ticked = false;
    tuning(p, [&](TFm2& d) {
        EXPECT_EQ(d.chbAutorun->isChecked(), c.entryBefore);
        if (c.tick) {
            click(d.chbAutorun);
        }
        ticked = d.chbAutorun->isChecked();
        click(c.button == Button::Ok ? d.Button1 : d.Button2);
    });
    EXPECT_EQ(ticked, c.entryBefore != c.tick);
    EXPECT_EQ(autorunEntry(p), c.entryAfter ? std::optional<QString>(p.exePath()) : std::nullopt);
    EXPECT_EQ(p.settings().autorun, c.entryAfter);
    EXPECT_EQ(dialog(p).chbAutorun->isChecked(), c.entryAfter);
    EXPECT_TRUE(p.dialogs.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsAutorun,
    ::testing::Values(AutorunCase{"ticked_ok", false, true, Button::Ok, true},
                      AutorunCase{"ticked_cancel", false, true, Button::Cancel, false},
                      AutorunCase{"unticked_ok_without_entry", false, false, Button::Ok, false},
                      AutorunCase{"unticked_ok_removes", true, true, Button::Ok, false},
                      AutorunCase{"kept_ok_writes_again", true, false, Button::Ok, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The font

const platform::FontSpec kChosen{
    QStringLiteral("DejaVu Serif"), 10, 204, true, false, true, false, 0x0000FF};

std::vector<std::optional<RegValue>> storedFont(Program& p) {
    std::vector<std::optional<RegValue>> out;
    for (const char* name : {"fsz", "fnm", "fch", "fstb", "fsti", "fstu", "fsts", "fcl"}) {
        out.push_back(stored(p, name));
    }
    return out;
}

// The description box shows a confirmed font at once; OK stores its eight
// values, opening on the current font with the size limited to 0..12 points.
TEST(SettingsFont, ConfirmedThenOkStoresTheEightValues) {
    Program p;
    p.storeBeforeStart({{"st", 1}});
    startAndSettle(p);
    p.fm().pokazClick();
    QCoreApplication::processEvents();
    p.dialogs.fonts.push_back(kChosen);
    QString boxFamily;
    optionsButton(p, [&](TFm2& d) {
        click(d.Button4);
        boxFamily = static_cast<DescriptionBox*>(p.fm().PB1_en)->boxFont.family();
        click(d.Button1);
    });
    EXPECT_EQ(p.dialogs.fontShown, platform::FontSpec{});
    EXPECT_EQ(p.dialogs.fontLimits, std::make_pair(0, 12));
    EXPECT_EQ(boxFamily, kChosen.name);
    EXPECT_EQ(p.settings().font, kChosen);
    EXPECT_EQ(storedFont(p),
              (std::vector<std::optional<RegValue>>{
                  RegValue::fromDword(10), RegValue::fromText(kChosen.name),
                  RegValue::fromDword(204), RegValue::fromDword(1), RegValue::fromDword(0),
                  RegValue::fromDword(1), RegValue::fromDword(0), RegValue::fromDword(0x0000FF)}));
}

// Cancelled, the choice stays live but is not stored, not even by a later OK;
// the stored font is back at the next start. A dismissed font dialog changes nothing.
TEST(SettingsFont, ConfirmedThenCancelStaysLiveUntilTheNextStart) {
    Program p;
    startAndSettle(p);
    const auto before = storedFont(p);
    p.dialogs.fonts.push_back(kChosen);
    tuning(p, [&](TFm2& d) {
        click(d.Button4);
        click(d.Button2);
    });
    EXPECT_EQ(p.settings().font, kChosen);
    EXPECT_TRUE(p.settings().fontPending);
    p.dialogs.fonts.push_back(std::nullopt);
    tuning(p, [&](TFm2& d) {
        click(d.Button4);  // dismissed
        click(d.Button1);
    });
    EXPECT_EQ(p.settings().font, kChosen);
    EXPECT_EQ(storedFont(p), before);
    EXPECT_EQ(only(p.events(), "font dialog").size(), 2u);

    p.app.reset();
    startAndSettle(p);
    EXPECT_EQ(p.settings().font, platform::FontSpec{});
}

}  // namespace
}  // namespace qv::test
