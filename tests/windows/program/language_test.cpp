// The language dialog, the language switch, and the help button: what the
// dialog shows at start-up, what OK and Cancel write and relabel, what the
// rest of the program reads while the dialog is open, and which help file
// the help button asks for.
#include <optional>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include "app/tray_icon.h"
#include "exercise/picture_dialog.h"
#include "lang/help_button.h"
#include "lang/language_dialog.h"
#include "program_fixture.h"
#include "prompt/reminder_prompt.h"
#include "settings_dialog/settings_dialog.h"
#include "widgets/hot_spot.h"

namespace qv::test {
namespace {

using platform::TrayMessage;

constexpr int32_t kMinute = 60000;

// The stored language, or nothing when the key or the value is missing.
std::optional<int32_t> storedLanguage(Program& p) {
    platform::RegKey key;
    if (p.registry.openKey(u"Software\\Mv\\Quorvalent\\V2\\Data", key) != platform::RegStatus::Ok) {
        return std::nullopt;
    }
    platform::RegValue v;
    if (p.registry.queryValue(key, QStringLiteral("l"), v) != platform::RegStatus::Ok ||
        v.type != platform::RegType::Dword) {
        return std::nullopt;
    }
    return v.dword;
}

void removeStoredLanguage(Program& p) {
    p.storeBeforeStart({{"l", 1}});
    platform::RegKey key;
    ASSERT_EQ(p.registry.openKey(u"Software\\Mv\\Quorvalent\\V2\\Data", key),
              platform::RegStatus::Ok);
    ASSERT_EQ(p.registry.deleteValue(key, QStringLiteral("l")), platform::RegStatus::Ok);
}

void startAndSettle(Program& p) {
    ASSERT_TRUE(p.start());
    p.clock.advance(1000);
    p.events();
}

// What the language dialog says about itself.
struct DialogLook {
    QString caption, title, russian, english, cancel;
    int selection;
};

DialogLook look(Program& p) {
    TFm_lang& d = p.app->Fm_lang();
    return {d.windowTitle(),    d.lan->caption(), d.lan->itemText(0),
            d.lan->itemText(1), d.Esc->text(),    d.lan->itemIndex()};
}

void expectLook(Program& p, const DialogLook& want) {
    const DialogLook got = look(p);
    EXPECT_EQ(got.caption, want.caption);
    EXPECT_EQ(got.title, want.title);
    EXPECT_EQ(got.russian, want.russian);
    EXPECT_EQ(got.english, want.english);
    EXPECT_EQ(got.cancel, want.cancel);
    EXPECT_EQ(got.selection, want.selection);
    EXPECT_EQ(p.app->Fm_lang().OK->text(), QStringLiteral("OK"));
}

const DialogLook kEnglishLook{QStringLiteral("Choice of the language"),
                              QStringLiteral("Language"),
                              QStringLiteral("Russian"),
                              QStringLiteral("English"),
                              QStringLiteral("Cancel"),
                              1};
const DialogLook kRussianLook{QStringLiteral("Выбор языка"), QStringLiteral("Язык"),
                              QStringLiteral("Русский"),     QStringLiteral("Английский"),
                              QStringLiteral("Отмена"),      0};

DialogLook withSelection(DialogLook l, int selection) {
    l.selection = selection;
    return l;
}

// The user's way in: the tray menu's "Tuning", then the settings dialog's
// language button; `steps` run while the language dialog is up. The settings
// dialog is left open-ended (the fixture closes it) unless a step closes it.
void inLanguageDialog(Program& p, const std::function<void(TFm_lang&)>& steps) {
    p.whileModal = [&p, &steps](QDialog& d) {
        if (&d == &p.app->Fm2()) {
            p.app->Fm2().But3->click();
            return;
        }
        ASSERT_EQ(&d, &p.app->Fm_lang());
        ASSERT_TRUE(d.isVisible());
        steps(p.app->Fm_lang());
    };
    p.fm().pokaz_for2->trigger();
    p.whileModal = nullptr;
}

void choose(TFm_lang& d, int item) {
    d.lan->item(item)->click();
}

struct StartCase {
    const char* name;
    std::optional<int32_t> stored;  // nothing: the value is missing
    bool firstRun;
    DialogLook look;
    int32_t tipLanguage;
};

class LanguageAtStart : public ::testing::TestWithParam<StartCase> {};

// The dialog loads the stored language when it is created: the selection,
// its texts (English only for 1) and the tip's copy follow it.
TEST_P(LanguageAtStart, DialogShowsTheStoredChoice) {
    const StartCase& c = GetParam();
    Program p;
    if (!c.firstRun) {
        if (c.stored) {
            p.storeBeforeStart({{"l", *c.stored}});
        } else {
            removeStoredLanguage(p);
        }
    }
    startAndSettle(p);
    expectLook(p, c.look);
    EXPECT_EQ(p.app->Fm_lang().tipLanguage, Language{c.tipLanguage});
    EXPECT_EQ(p.settings().language, Language{c.look.selection});
    EXPECT_FALSE(p.app->Fm_lang().isVisible());
    // Creation only reads: a first run stores 1, the others keep what was there.
    EXPECT_EQ(storedLanguage(p), c.firstRun ? std::optional<int32_t>(1) : c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageAtStart,
    ::testing::Values(StartCase{"first_run", 1, true, kEnglishLook, 1},
                      StartCase{"russian", 0, false, kRussianLook, 0},
                      StartCase{"english", 1, false, kEnglishLook, 1},
                      StartCase{"above_range", 5, false, kEnglishLook, 1},
                      // No item selected: no click ran, the design-time texts stay.
                      StartCase{"below_range", -3, false, withSelection(kEnglishLook, -1), -1},
                      StartCase{"missing", std::nullopt, false, kEnglishLook, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Stored 0: the first tip is Russian.
TEST(LanguageAtStart, RussianStoredGivesTheRussianTip) {
    Program p;
    p.storeBeforeStart({{"l", 0}});
    startAndSettle(p);
    EXPECT_EQ(p.tray.shownTip, QStringLiteral("Отдых для глаз."));
}

// What the rest of the program shows, to see what the dialog relabelled.
struct Labels {
    QString menuStart, settingsCaption, settingsBut3, pictureCaption, promptCaption;
    bool englishSkin;
};

Labels labels(Program& p) {
    return {p.fm().pokaz->text(),         p.app->Fm2().windowTitle(),
            p.app->Fm2().But3->text(),    p.app->Fm_pic().windowTitle(),
            p.app->f_rem().windowTitle(), p.fm().englishSkinInFront()};
}

void expectLabels(const Labels& got, const Labels& want) {
    EXPECT_EQ(got.menuStart, want.menuStart);
    EXPECT_EQ(got.settingsCaption, want.settingsCaption);
    EXPECT_EQ(got.settingsBut3, want.settingsBut3);
    EXPECT_EQ(got.pictureCaption, want.pictureCaption);
    EXPECT_EQ(got.promptCaption, want.promptCaption);
    EXPECT_EQ(got.englishSkin, want.englishSkin);
}

struct ChoiceCase {
    const char* name;
    int32_t stored;
    std::vector<int> clicks;  // items chosen in turn
    bool ok;                  // OK, else Cancel
    int32_t language;         // after the dialog
    std::optional<int32_t> storedAfter;
    int writes;  // hive writes
    int modifies;
    DialogLook look;
    int32_t tipLanguage;
};

class LanguageChoice : public ::testing::TestWithParam<ChoiceCase> {};

// OK stores the last choice once and relabels the menu, the tip, the
// settings and picture dialogs and the skin; Cancel turns the dialog and the
// tip back and relabels nothing. The reminder prompt keeps its texts.
TEST_P(LanguageChoice, OkStoresAndRelabelsCancelRestores) {
    const ChoiceCase& c = GetParam();
    Program p;
    p.storeBeforeStart({{"l", c.stored}});
    startAndSettle(p);
    int writes = 0;
    p.registry.setBeforeReplaceHook([&writes] {
        ++writes;
        return true;
    });
    Labels before;
    std::vector<int32_t> tipsWhileOpen;
    p.tray.sent.clear();
    inLanguageDialog(p, [&](TFm_lang& d) {
        before = labels(p);
        for (int item : c.clicks) {
            choose(d, item);
            tipsWhileOpen.push_back(numberOf(d.tipLanguage));
        }
        (c.ok ? d.OK : d.Esc)->click();
        EXPECT_FALSE(d.isVisible());
    });
    for (size_t i = 0; i < c.clicks.size(); ++i) {
        EXPECT_EQ(tipsWhileOpen[i], c.clicks[i]) << "a click sets the tip's copy at once";
    }
    EXPECT_EQ(p.settings().language, Language{c.language});
    EXPECT_EQ(storedLanguage(p), c.storedAfter);
    EXPECT_EQ(writes, c.writes);
    expectLook(p, c.look);
    EXPECT_EQ(p.app->Fm_lang().tipLanguage, Language{c.tipLanguage});

    int modifies = 0;
    for (const auto& s : p.tray.sent) {
        modifies += s.message == TrayMessage::Modify ? 1 : 0;
    }
    EXPECT_EQ(modifies, c.modifies);

    const Labels after = labels(p);
    if (!c.ok) {
        expectLabels(after, before);
        return;
    }
    const bool english = c.language != 0;
    expectLabels(after, {english ? QStringLiteral("Start") : QStringLiteral("Запустить"),
                         english ? QStringLiteral("Tuning") : QStringLiteral("Настройки"),
                         english ? QStringLiteral("Choice of the language...")
                                 : QStringLiteral("Выбор языка..."),
                         english ? QStringLiteral("Image") : QStringLiteral("Изображение"),
                         before.promptCaption, c.language == 1});
    EXPECT_EQ(p.tray.shownTip, english ? QStringLiteral("The rest for the eyes")
                                       : QStringLiteral("Отдых для глаз."));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageChoice,
    ::testing::Values(
        ChoiceCase{"to_russian", 1, {0}, true, 0, 0, 1, 1, kRussianLook, 0},
        ChoiceCase{"to_english", 0, {1}, true, 1, 1, 1, 1, kEnglishLook, 1},
        ChoiceCase{"several_then_ok", 1, {0, 1, 0}, true, 0, 0, 1, 1, kRussianLook, 0},
        // Stored 5 shows as 1: OK without a change writes the selection back.
        ChoiceCase{"ok_without_change", 5, {}, true, 1, 1, 1, 1, kEnglishLook, 1},
        ChoiceCase{"change_and_cancel", 1, {0}, false, 1, 1, 0, 0, kEnglishLook, 1},
        ChoiceCase{"russian_change_and_cancel", 0, {1, 0, 1}, false, 0, 0, 0, 0, kRussianLook, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a stored value Cancel has nothing to go back to: the choice stays
// selected, unstored, and the tip's copy follows it when the dialog hides.
TEST(LanguageChoice, CancelWithNothingStoredKeepsTheChoice) {
    Program p;
    removeStoredLanguage(p);
    startAndSettle(p);
    inLanguageDialog(p, [](TFm_lang& d) {
        choose(d, 0);
        d.Esc->click();
    });
    EXPECT_EQ(p.settings().language, Language::Russian);
    expectLook(p, kRussianLook);
    EXPECT_EQ(p.app->Fm_lang().tipLanguage, Language::Russian);
    EXPECT_EQ(storedLanguage(p), std::nullopt);
    EXPECT_EQ(p.fm().pokaz->text(), QStringLiteral("Start"));
}

// Enter, Escape and the window manager's close leave the dialog up with the
// choice as it is: only OK and Cancel end it.
TEST(LanguageChoice, OnlyTheButtonsCloseTheDialog) {
    Program p;
    startAndSettle(p);
    inLanguageDialog(p, [](TFm_lang& d) {
        choose(d, 0);
        for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(&d, &press);
            EXPECT_TRUE(d.isVisible()) << key;
        }
        QCloseEvent close;
        QCoreApplication::sendEvent(&d, &close);
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.OK->autoDefault() || d.OK->isDefault());
        EXPECT_FALSE(d.Esc->autoDefault() || d.Esc->isDefault());
        EXPECT_EQ(d.lan->itemIndex(), 0);
        d.Esc->click();
    });
    EXPECT_EQ(p.settings().language, Language::English);
}

// The settings dialog stays on top of other windows; the language dialog is
// its transient, so the window manager keeps it above, not hidden behind.
TEST(LanguageChoice, DialogIsKeptAboveTheSettingsDialog) {
    Program p;
    startAndSettle(p);
    inLanguageDialog(p, [&p](TFm_lang& d) {
        ASSERT_NE(d.windowHandle(), nullptr);
        EXPECT_EQ(d.windowHandle()->transientParent(), p.app->Fm2().windowHandle());
        EXPECT_EQ(d.pos(), QPoint(306, 183));
        EXPECT_EQ(d.size(), QSize(220, 135));
        d.Esc->click();
    });
}

// A failed write ends the switch after the store: the box shows over the
// dialog, the tip and the menu are already switched, the skin and the two
// dialogs are not; the dialog still closes.
TEST(LanguageChoice, FailedStoreLeavesSkinAndDialogTexts) {
    Program p;
    startAndSettle(p);
    bool dialogUpDuringBox = false;
    p.dialogs.whileBoxShown = [&](const platform::ScriptedDialogs::Box&) {
        dialogUpDuringBox = p.app->Fm_lang().isVisible();
    };
    inLanguageDialog(p, [&p](TFm_lang& d) {
        choose(d, 0);
        p.registry.setBeforeReplaceHook([] { return false; });
        d.OK->click();
        EXPECT_FALSE(d.isVisible());
    });
    p.registry.setBeforeReplaceHook({});
    ASSERT_EQ(p.dialogs.boxes.size(), 1u);
    EXPECT_EQ(p.dialogs.boxes[0].text, QStringLiteral("Failed to set data for 'l'"));
    EXPECT_TRUE(dialogUpDuringBox);
    EXPECT_EQ(storedLanguage(p), 1);
    EXPECT_EQ(p.app->Fm_lang().tipLanguage, Language::Russian);
    expectLabels(labels(p), {QStringLiteral("Запустить"), QStringLiteral("Tuning"),
                             QStringLiteral("Choice of the language..."), QStringLiteral("Image"),
                             p.app->f_rem().windowTitle(), true});
    EXPECT_EQ(p.tray.shownTip, QStringLiteral("Отдых для глаз."));
}

// Stored -3: nothing selected. A switch confirmed like that stores -1,
// fronts the Russian skin and writes the English sets; the main window,
// once shown, fronts the English skin again.
TEST(LanguageChoice, NoSelectionConfirmed) {
    Program p;
    p.storeBeforeStart({{"l", -3}});
    startAndSettle(p);
    EXPECT_EQ(p.tray.shownTip, QStringLiteral("The rest for the eyes"));
    inLanguageDialog(p, [](TFm_lang& d) { d.OK->click(); });
    EXPECT_EQ(storedLanguage(p), -1);
    EXPECT_EQ(p.app->Fm_lang().tipLanguage, Language::Unselected);
    expectLabels(labels(p), {QStringLiteral("Start"), QStringLiteral("Tuning"),
                             QStringLiteral("Choice of the language..."), QStringLiteral("Image"),
                             p.app->f_rem().windowTitle(), false});
    EXPECT_EQ(p.tray.shownTip, QStringLiteral("The rest for the eyes"));
    p.fm().pokazClick();
    EXPECT_TRUE(p.fm().englishSkinInFront());
}

// A switch while a rest is on screen changes the skin at once; the window
// keeps it when it is next shown.
TEST(LanguageChoice, SkinChangesAtOnceDuringARest) {
    Program p;
    startAndSettle(p);
    p.fm().pokazClick();
    ASSERT_TRUE(p.fm().isVisible());
    ASSERT_TRUE(p.fm().englishSkinInFront());
    inLanguageDialog(p, [](TFm_lang& d) {
        choose(d, 0);
        d.OK->click();
    });
    EXPECT_FALSE(p.fm().englishSkinInFront());
    p.fm().Image6Click();
    p.fm().pokazClick();
    EXPECT_FALSE(p.fm().englishSkinInFront());
}

// While the dialog is open the program reads the uncommitted choice: the
// blinking tip and the reminder prompt come out in it, and keep it after a
// Cancel until they are written again.
TEST(LanguageWhileOpen, TipAndPromptTakeTheUncommittedChoice) {
    Program p;
    p.storeBeforeStart({{"e1", 1}, {"rem", 1}});
    startAndSettle(p);
    QString tipWhileOpen;
    inLanguageDialog(p, [&](TFm_lang& d) {
        choose(d, 0);
        p.clock.advance(kMinute + 1000);  // blinking; then the prompt
        tipWhileOpen = p.tray.shownTip;
        p.clock.advance(kMinute);
        d.Esc->click();
    });
    EXPECT_EQ(tipWhileOpen, QStringLiteral("Отдых для глаз."));
    ASSERT_TRUE(p.app->f_rem().isVisible());
    EXPECT_EQ(p.app->f_rem().windowTitle(), QStringLiteral("Береги глаза"));
    EXPECT_EQ(p.app->f_rem().no->text(), QStringLiteral("Не хочу!"));
    EXPECT_EQ(p.settings().language, Language::English);
    p.clock.advance(1000);  // the next blink tick: the restored language
    EXPECT_EQ(p.tray.shownTip, QStringLiteral("The rest for the eyes"));
}

struct ReloadCase {
    const char* name;
    int32_t storedLater;
    int32_t language;
    int32_t tipLanguage;  // right after the reload
    bool russianTexts;
};

class LanguageReload : public ::testing::TestWithParam<ReloadCase> {};

// The tray's start reloads the stored language through the dialog's
// selection: another value acts as a click, none (-1) leaves the dialog's
// texts and the tip's copy until the dialog next hides.
TEST_P(LanguageReload, TrayStartSelectsTheStoredLanguage) {
    const ReloadCase& c = GetParam();
    Program p;
    startAndSettle(p);
    p.storeBeforeStart({{"l", c.storedLater}});  // changed behind the program's back
    p.fm().pokazClick();
    EXPECT_EQ(p.settings().language, Language{c.language});
    EXPECT_EQ(p.app->Fm_lang().lan->itemIndex(), c.language);
    EXPECT_EQ(p.app->Fm_lang().tipLanguage, Language{c.tipLanguage});
    expectLook(p, withSelection(c.russianTexts ? kRussianLook : kEnglishLook, c.language));
    EXPECT_EQ(p.fm().englishSkinInFront(), c.language != 0);
    inLanguageDialog(p, [](TFm_lang& d) { d.Esc->click(); });
    EXPECT_EQ(p.app->Fm_lang().tipLanguage, Language{c.language});
}

INSTANTIATE_TEST_SUITE_P(Cases, LanguageReload,
                         ::testing::Values(ReloadCase{"to_russian", 0, 0, 0, true},
                                           ReloadCase{"same", 1, 1, 1, false},
                                           ReloadCase{"to_none", -7, -1, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HelpCase {
    const char* name;
    int32_t stored;
    const char* hotSpot;  // the one clicked
    const char* file;
    std::vector<const char*> hidden;
    std::vector<const char*> untouched;
};

class HelpButton : public ::testing::TestWithParam<HelpCase> {};

// The help button asks for the file of the language (English only for 1),
// after putting that skin's button back to its plain look.
TEST_P(HelpButton, AsksForTheFileOfTheLanguage) {
    const HelpCase& c = GetParam();
    Program p;
    p.storeBeforeStart({{"l", c.stored}});
    startAndSettle(p);
    p.fm().pokazClick();
    EXPECT_TRUE(p.app->help().helpFile().isEmpty());
    for (const char* name : {"help_1", "help_2", "help_1_en", "help_2_en"}) {
        p.fm().named(QString::fromLatin1(name))->show();
    }
    p.fm().findChild<HotSpot*>(QString::fromLatin1(c.hotSpot))->onClick();

    const QString expected = p.app->exeDir() + QString::fromLatin1(c.file);
    EXPECT_EQ(p.app->help().helpFile(), expected);
    EXPECT_EQ(p.dialogs.helpFiles, std::vector<QString>{expected});
    EXPECT_TRUE(expected.startsWith(p.tmp_.filePath(QStringLiteral("bin/"))));
    for (const char* name : c.hidden) {
        EXPECT_TRUE(p.fm().named(QString::fromLatin1(name))->isHidden()) << name;
    }
    for (const char* name : c.untouched) {
        EXPECT_FALSE(p.fm().named(QString::fromLatin1(name))->isHidden()) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpButton,
    ::testing::Values(
        HelpCase{"english",
                 1,
                 "help_k_en",
                 "QRVEE.hlp",
                 {"help_1_en", "help_2_en"},
                 {"help_1", "help_2"}},
        HelpCase{
            "russian", 0, "help_k", "QRVER.hlp", {"help_1", "help_2"}, {"help_1_en", "help_2_en"}},
        // The English skin is in front, yet help goes by 1 alone.
        HelpCase{"no_selection",
                 -3,
                 "help_k_en",
                 "QRVER.hlp",
                 {"help_1", "help_2"},
                 {"help_1_en", "help_2_en"}},
        // Whichever skin's spot raised it, the language decides.
        HelpCase{"other_skins_spot",
                 1,
                 "help_k",
                 "QRVEE.hlp",
                 {"help_1_en", "help_2_en"},
                 {"help_1", "help_2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The help file keeps the last choice: after a switch the next click asks
// for the other language's file.
TEST(HelpButton, FollowsALanguageSwitch) {
    Program p;
    startAndSettle(p);
    p.fm().pokazClick();
    auto* spot = p.fm().findChild<HotSpot*>(QStringLiteral("help_k_en"));
    spot->onClick();
    inLanguageDialog(p, [](TFm_lang& d) {
        choose(d, 0);
        d.OK->click();
    });
    EXPECT_TRUE(p.app->help().helpFile().endsWith(QStringLiteral("/QRVEE.hlp")));
    p.fm().findChild<HotSpot*>(QStringLiteral("help_k"))->onClick();
    ASSERT_EQ(p.dialogs.helpFiles.size(), 2u);
    EXPECT_TRUE(p.dialogs.helpFiles[0].endsWith(QStringLiteral("/QRVEE.hlp")));
    EXPECT_TRUE(p.dialogs.helpFiles[1].endsWith(QStringLiteral("/QRVER.hlp")));
}

}  // namespace
}  // namespace qv::test
