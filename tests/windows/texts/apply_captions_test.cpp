/*
 * Checks that writing a caption set into a window changes the texts of the controls the set names
 * and nothing else. Each test builds a bare window whose controls carry the object names the sets
 * look for, applies a set to it, and reads the texts back through the controls themselves. The
 * main test runs the design texts first and then one language twice on the same window, comparing
 * selections, ticks and click counts with those taken before. The remaining tests cover controls a
 * set does not name, the tray tip set and, in release builds, a control that is gone.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "lang/apply_captions.h"
#include "unit/texts/qstring_print.h"
#include "widgets/radio_group.h"

using namespace qv;

namespace {

// A stand-in for each window, holding every control kind its sets write: a
// menu of actions, labels, flat and push buttons, check boxes (two of them
// ticked), a group box and radio groups whose selections must survive.
struct TestWindow {
    std::unique_ptr<QWidget> window;
    // Raw pointers, here and in checks: Qt's parent ownership ties these controls to window, so
    // they are valid only as long as it lives. Moving a TestWindow keeps them valid, since the
    // QWidget itself stays where it is on the heap.
    std::map<QString, RadioGroup*> groups;
    std::map<QString, QCheckBox*> checks;
    // Counted on the heap: the handlers outlive the move out of buildWindow.
    std::shared_ptr<int> radioClicks = std::make_shared<int>(0);
};

// Picks the controls by window name; a name that matches no branch gives an empty window. Labels,
// buttons and check boxes start with no text, so a text found later must have been written by the
// call under test.
TestWindow buildWindow(const QString& name) {
    TestWindow w;
    w.window = std::make_unique<QWidget>();
    QWidget* win = w.window.get();
    win->setObjectName(name);
    auto label = [](const char* n, QWidget* parent) {
        (new QLabel(parent))->setObjectName(QLatin1String(n));
    };
    auto button = [&](const char* n, bool flat = false) {
        auto* b = new QPushButton(win);
        b->setObjectName(QLatin1String(n));
        b->setFlat(flat);
    };
    auto group = [&](const char* n, int selected) {
        auto* g = new RadioGroup(QLatin1String(n), win);
        g->setItemIndex(selected);
        // The handler holds its own share of the counter, not a reference to the local w. It is
        // attached after the initial selection, and the count is zeroed again before the window is
        // returned.
        g->setOnClick([clicks = w.radioClicks] { ++*clicks; });
        w.groups[QLatin1String(n)] = g;
    };
    auto check = [&](const char* n, bool ticked) {
        auto* c = new QCheckBox(win);
        c->setObjectName(QLatin1String(n));
        c->setChecked(ticked);
        w.checks[QLatin1String(n)] = c;
    };
    if (name == QLatin1String("Fm")) {
        auto* menu = new QMenu(win);
        for (const char* n : {"pokaz", "pokaz_for2", "N3", "zakr_for"}) {
            menu->addAction(QStringLiteral("-"))->setObjectName(QLatin1String(n));
        }
    } else if (name == QLatin1String("f_rem")) {
        label("Label1", win);
        label("Label2", win);
        button("begin", true);
        button("no", true);
    } else if (name == QLatin1String("Fm_pic")) {
        button("But_pic");
        group("Size_pic", 1);
        button("Button1");
        button("Button2");
    } else if (name == QLatin1String("Fm2")) {
        button("But3");
        label("Label1", win);
        check("chbAutorun", true);
        auto* box = new QGroupBox(win);
        box->setObjectName(QStringLiteral("GroupBox1"));
        // These labels are children of the group box, not of the window, so they are reached only
        // by a recursive search, which is what findChild does by default.
        for (const char* n :
             {"Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8", "Label9"}) {
            label(n, box);
        }
        check("Sound", true);
        check("Rem", false);
        group("RG1", 1);
        for (const char* n : {"Button1", "Button2", "Button3", "Button4"}) {
            button(n);
        }
    } else if (name == QLatin1String("Fm_lang")) {
        group("lan", 0);
        button("OK");
        button("Esc");
    }
    *w.radioClicks = 0;
    return w;
}

// Reads back what an entry's control shows, through the control's own kind.
QString shown(QWidget& window, const TextEntry& entry) {
    const QString name = tableText(entry.control);
    // Item slots come first because their entry names the whole group: the same control name
    // without an item slot would give the group's caption, not a radio button's text.
    if (entry.slot == TextSlot::Item0 || entry.slot == TextSlot::Item1) {
        auto* group = dynamic_cast<RadioGroup*>(window.findChild<QGroupBox*>(name));
        return group->itemText(entry.slot == TextSlot::Item0 ? 0 : 1);
    }
    // An entry with no control name stands for the window's own title.
    if (name.isEmpty()) {
        return window.windowTitle();
    }
    if (auto* box = window.findChild<QGroupBox*>(name)) {
        // A CaptionBox is asked for its caption; a plain QGroupBox, as GroupBox1 is here, falls
        // back to its title.
        auto* captioned = dynamic_cast<CaptionBox*>(box);
        return captioned != nullptr ? captioned->caption() : box->title();
    }
    if (auto* label = window.findChild<QLabel*>(name)) {
        return label->text();
    }
    // QAbstractButton covers both push buttons and check boxes. Whatever is left is taken for a
    // menu action, which findChild reaches through the menu that owns it.
    if (auto* button = window.findChild<QAbstractButton*>(name)) {
        return button->text();
    }
    return window.findChild<QAction*>(name)->text();
}

const CaptionSet* const kWindowSets[] = {&MenuTexts,           &ReminderTexts,
                                         &ReminderTextsPadded, &PictureDialogTexts,
                                         &SettingsDialogTexts, &LanguageDialogTexts};

TEST(ApplyCaptions, WritesEveryControlAndKeepsSelectionsAndChecks) {
    for (const CaptionSet* set : kWindowSets) {
        for (int32_t language : {-1, 0, 1, 5}) {
            SCOPED_TRACE(testing::Message()
                         << tableText(set->name).toStdString() << " " << language);
            // The first entry decides which window is built, so a set listed above needs at least
            // one entry, and its entries must all belong to that same window.
            TestWindow w = buildWindow(tableText(set->entries.front().window));
            std::map<QString, int> selections;
            for (const auto& [n, g] : w.groups) {
                selections[n] = g->itemIndex();
            }
            std::map<QString, bool> ticks;
            for (const auto& [n, c] : w.checks) {
                ticks[n] = c->isChecked();
            }

            // The design texts go in first, so the language pass has to replace texts already
            // present rather than fill blank controls.
            applyDesignTexts(*set, *w.window);
            for (const TextEntry& e : set->entries) {
                EXPECT_EQ(shown(*w.window, e), tableText(e.design)) << e.control;
            }
            // The second round starts from texts already in the language and must end with the
            // same ones. The expected text comes from entryText for the same value, so for -1 and
            // 5 this checks that the text reaches its control, not which language those values
            // fall back to.
            for (int round = 0; round < 2; ++round) {
                applyCaptionSet(*set, Language{language}, *w.window);
                for (const TextEntry& e : set->entries) {
                    EXPECT_EQ(shown(*w.window, e), entryText(*set, e, Language{language}))
                        << e.control;
                }
            }

            // Both the group's index and the radio button itself are checked, so the two cannot
            // drift apart unnoticed.
            for (const auto& [n, g] : w.groups) {
                EXPECT_EQ(g->itemIndex(), selections[n]) << n.toStdString();
                EXPECT_TRUE(g->item(selections[n])->isChecked());
            }
            for (const auto& [n, c] : w.checks) {
                EXPECT_EQ(c->isChecked(), ticks[n]) << n.toStdString();
            }
            // Covers the design pass and both rounds: a selection restored by way of a click would
            // leave the index right but still be counted here.
            EXPECT_EQ(*w.radioClicks, 0);
        }
    }
}

// Controls outside the set keep their texts: the menu separator, the OK
// buttons and the window captions of sets that do not name them.
TEST(ApplyCaptions, LeavesControlsOutsideTheSetAlone) {
    TestWindow fm = buildWindow(QStringLiteral("Fm"));
    // The built window has an empty title; a known one makes an unwanted write visible.
    fm.window->setWindowTitle(QStringLiteral("Fm"));
    applyCaptionSet(MenuTexts, Language::English, *fm.window);
    EXPECT_EQ(fm.window->findChild<QAction*>(QStringLiteral("N3"))->text(), QStringLiteral("-"));
    EXPECT_EQ(fm.window->findChild<QAction*>(QStringLiteral("pokaz"))->text(),
              QStringLiteral("Start"));
    EXPECT_EQ(fm.window->windowTitle(), QStringLiteral("Fm"));

    TestWindow lang = buildWindow(QStringLiteral("Fm_lang"));
    // Given a text by hand, because buildWindow leaves the button blank. The title checked at the
    // end shows that the set was really applied.
    lang.window->findChild<QPushButton*>(QStringLiteral("OK"))->setText(QStringLiteral("OK"));
    applyCaptionSet(LanguageDialogTexts, Language::Russian, *lang.window);
    EXPECT_EQ(lang.window->findChild<QPushButton*>(QStringLiteral("OK"))->text(),
              QStringLiteral("OK"));
    EXPECT_EQ(lang.window->windowTitle(), QString::fromUtf8("Выбор языка"));
}

// The tray tip is no control: a window given the tip set is left unchanged.
TEST(ApplyCaptions, TrayTipSetTouchesNoControl) {
    TestWindow fm = buildWindow(QStringLiteral("Fm"));
    fm.window->setWindowTitle(QStringLiteral("Fm"));
    applyCaptionSet(TrayTipTexts, Language::Russian, *fm.window);
    EXPECT_EQ(fm.window->windowTitle(), QStringLiteral("Fm"));
}

#ifdef QT_NO_DEBUG
// In a release build a missing control is skipped and the rest still written.
TEST(ApplyCaptions, ReleaseBuildSkipsAMissingControl) {
    TestWindow rem = buildWindow(QStringLiteral("f_rem"));
    // Deleting a child also takes it out of its parent, so a search for Label1 now finds nothing,
    // while Label2 and the buttons remain.
    delete rem.window->findChild<QLabel*>(QStringLiteral("Label1"));
    applyCaptionSet(ReminderTexts, Language::English, *rem.window);
    EXPECT_EQ(rem.window->findChild<QLabel*>(QStringLiteral("Label2"))->text(),
              QStringLiteral("eyes."));
    EXPECT_EQ(rem.window->findChild<QPushButton*>(QStringLiteral("no"))->text(),
              QStringLiteral("I do not want!"));
}
#endif

}  // namespace
