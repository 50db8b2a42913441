// The main window's outline and its picture buttons: the shape's figures, the
// looks the buttons take under the mouse in both skins, what their clicks
// lead to, and how a screen reader sees them.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QMouseEvent>

#include "program_fixture.h"
#include "settings_dialog/settings_dialog.h"
#include "skin/skin_layout.h"
#include "skin/skin_shape.h"
#include "unit/texts/qstring_print.h"
#include "widgets/click_picture.h"
#include "widgets/hot_spot.h"

namespace qv::test {
namespace {

// ---------------------------------------------------------------- the shape

bool inShape(QPoint windowPoint) {
    return skinShapeRegion().contains(windowPoint - kSkinClientOffset);
}

struct ShapePoint {
    const char* what;
    QPoint at;  // in window coordinates, origin at the corner of the 4/19 frame
    bool inside;
};

class Shape : public ::testing::TestWithParam<ShapePoint> {};

TEST_P(Shape, CoversEachFigureAndNothingAroundIt) {
    EXPECT_EQ(inShape(GetParam().at), GetParam().inside)
        << GetParam().at.x() << "," << GetParam().at.y();
}

// Each figure has a point that only it covers, and a point just outside it
// that no figure covers; right and bottom edges are not part of a figure.
INSTANTIATE_TEST_SUITE_P(
    Figures, Shape,
    ::testing::Values(ShapePoint{"window_origin", {0, 0}, false},
                      ShapePoint{"right_of_the_video_frame", {750, 300}, false},
                      ShapePoint{"big_ellipse_centre", {391, 270}, true},
                      ShapePoint{"big_ellipse_right_end", {662, 270}, true},
                      ShapePoint{"past_big_ellipse_right_end", {664, 330}, false},
                      ShapePoint{"description_rect_bottom_left", {99, 471}, true},
                      ShapePoint{"left_of_description_rect", {98, 471}, false},
                      ShapePoint{"below_description_rect", {99, 472}, false},
                      ShapePoint{"description_rect_right_edge", {532, 400}, true},
                      ShapePoint{"right_of_description_rect", {533, 400}, false},
                      ShapePoint{"small_ellipse_left", {100, 238}, true},
                      ShapePoint{"small_ellipse_box_corner", {99, 224}, false},
                      ShapePoint{"tab_rect", {130, 224}, true},
                      ShapePoint{"above_tab_rect", {130, 222}, false},
                      ShapePoint{"video_frame_right_edge", {741, 200}, true},
                      ShapePoint{"right_of_video_frame", {742, 200}, false},
                      ShapePoint{"video_frame_left_edge", {530, 200}, true},
                      ShapePoint{"video_frame_rounded_corner", {530, 134}, false},
                      ShapePoint{"video_frame_top_between_corners", {539, 134}, true},
                      ShapePoint{"video_frame_bottom_right_corner", {741, 287}, false},
                      ShapePoint{"video_frame_bottom", {700, 287}, true},
                      ShapePoint{"below_video_frame", {700, 288}, false},
                      ShapePoint{"start_rect_top", {525, 164}, true},
                      ShapePoint{"above_start_rect", {525, 162}, false},
                      ShapePoint{"options_oval_top", {253, 171}, true},
                      ShapePoint{"above_options_oval", {253, 169}, false},
                      ShapePoint{"middle_oval_top", {361, 138}, true},
                      ShapePoint{"above_middle_oval", {361, 136}, false},
                      ShapePoint{"help_oval_top", {475, 152}, true},
                      ShapePoint{"above_help_oval", {475, 150}, false}),
    [](const auto& info) { return std::string(info.param.what); });

// Every button lies inside the shape, whole, so that it can be seen and hit.
TEST(Shape, HoldsEveryButtonOfBothSkins) {
    Program p;
    ASSERT_TRUE(p.start());
    const QRegion shape = skinShapeRegion();
    for (HotSpot* spot : p.fm().findChildren<HotSpot*>()) {
        // The close hot spot is a little larger than the cross it lies over.
        const QRect r = spot->objectName() == QLatin1String("Label4") ||
                                spot->objectName() == QLatin1String("close_k_en")
                            ? spot->geometry().adjusted(0, 0, -2, -3)
                            : spot->geometry();
        EXPECT_EQ(shape.intersected(r), QRegion(r)) << spot->objectName().toStdString();
    }
}

TEST(Shape, EmptyUntilTheStartUpTickThenTheSkin) {
    Program p;
    ASSERT_TRUE(p.start());
    EXPECT_TRUE(p.fm().hasEmptyShape());
    EXPECT_TRUE(p.fm().mask().intersected(p.fm().rect()).isEmpty());
    p.clock.advance(1);
    EXPECT_FALSE(p.fm().hasEmptyShape());
    EXPECT_EQ(p.fm().mask(), skinShapeRegion());
    // The client area stands where a 4-pixel frame and a 19-pixel caption
    // at (4, 6) would put it.
    EXPECT_EQ(p.fm().pos(), QPoint(8, 29));
    EXPECT_EQ(p.fm().size(), QSize(785, 547));
}

// ------------------------------------------------------------- the buttons

void sendMouse(QWidget* w, QEvent::Type type, QPointF at = {2, 2}) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// A rest under way at exercise 1, in the language and start mode given.
void startRest(Program& p, int32_t language, int32_t startMode = 0) {
    p.storeBeforeStart({{"l", language}, {"st", startMode}});
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    p.fm().pokazClick();
    ASSERT_TRUE(p.fm().isVisible());
}

// The controls that the looks show and hide, Russian skin then English (the
// looks themselves: kLooks in skin/skin_layout.cpp, in the order of the table
// of cases below).
const char* const kLookControls[] = {
    "nas_1",       "nas_2",       "help_1",     "help_2",     "Image5",   "Image3",    "Image7",
    "Image8",      "Image6",      "Label4",     "nas_1_en",   "nas_2_en", "help_1_en", "help_2_en",
    "st_big_1_en", "st_big_2_en", "st_sm_1_en", "st_sm_2_en", "close_en", "close_k_en"};

QStringList shown(Program& p) {
    QStringList up;
    for (const char* name : kLookControls) {
        if (!p.fm().named(QString::fromLatin1(name))->isHidden()) {
            up << QString::fromLatin1(name);
        }
    }
    return up;
}

// The looks reach the skins' controls by handle. Each handle is a control
// of its own skin, each button has its hot spots on both skins (two for
// Start), and the handles the looks show and hide are the controls listed
// above: a layout row that lost its handle, or a picture added to the looks
// but not to this list, fails here.
TEST(PictureButtons, TheLooksHandlesAreTheListedControlsOfEachSkin) {
    Program p;
    ASSERT_TRUE(p.start());
    QStringList handled;
    for (Skin skin : {Skin::Russian, Skin::English}) {
        QWidget* panel = skin == Skin::English ? p.fm().Pan_eng : p.fm().Pan_rus;
        for (int i = 1; i < kPartCount; ++i) {
            const auto part = static_cast<Part>(i);
            QWidget* w = p.fm().part(skin, part);
            ASSERT_NE(w, nullptr) << i;
            EXPECT_EQ(w->parentWidget(), panel) << w->objectName().toStdString();
            const bool spot = buttonOfSpot(part) != Button::None;
            if (part != Part::Background && (!spot || part == Part::CloseSpot)) {
                handled << w->objectName();
            }
        }
        for (Button b : {Button::Options, Button::Help, Button::Start, Button::Close}) {
            EXPECT_EQ(p.fm().hotSpots(skin, b).size(), b == Button::Start ? 2U : 1U);
        }
        EXPECT_NE(p.fm().closePicture(skin), nullptr);
    }
    QStringList listed;
    for (const char* name : kLookControls) {
        listed << QString::fromLatin1(name);
    }
    handled.sort();
    listed.sort();
    EXPECT_EQ(handled, listed);
}

void setShown(Program& p, const QStringList& names) {
    for (const char* name : kLookControls) {
        p.fm().named(QString::fromLatin1(name))->setVisible(names.contains(QLatin1String(name)));
    }
}

enum class Act { Move, Press, Click };

struct LookCase {
    const char* name;
    int32_t language;
    const char* target;  // a hot spot, a background, a box or a video panel
    Act act;
    QStringList before;
    QStringList after;
    int32_t startMode = 0;
    int32_t exerciseIndex = 0;
};

class Looks : public ::testing::TestWithParam<LookCase> {};

TEST_P(Looks, FollowTheTable) {
    const LookCase& c = GetParam();
    Program p;
    startRest(p, c.language, c.startMode);
    p.rest().exerciseIndex = c.exerciseIndex;
    setShown(p, c.before);
    // A click that opens a dialog or the help sees the looks from inside it.
    QStringList whileOpen;
    p.whileModal = [&](QDialog&) { whileOpen = shown(p); };

    QWidget* target = p.fm().named(QString::fromLatin1(c.target));
    ASSERT_NE(target, nullptr) << c.target;
    switch (c.act) {
        case Act::Move:
            sendMouse(target, QEvent::MouseMove);
            break;
        case Act::Press:
            sendMouse(target, QEvent::MouseButtonPress);
            break;
        case Act::Click:
            sendMouse(target, QEvent::MouseButtonPress);
            sendMouse(target, QEvent::MouseButtonRelease);
            break;
    }
    EXPECT_EQ(shown(p), c.after);
    if (!whileOpen.isEmpty()) {
        EXPECT_EQ(whileOpen, c.after);
    }
}

using L = QStringList;
const L kRussianHovers{"nas_1",  "nas_2",  "help_1", "help_2", "Image5",
                       "Image3", "Image7", "Image8", "Image6"};
const L kEnglishHovers{"nas_1_en",    "nas_2_en",   "help_1_en",  "help_2_en", "st_big_1_en",
                       "st_big_2_en", "st_sm_1_en", "st_sm_2_en", "close_en"};
const L kAllUp = kRussianHovers + kEnglishHovers;
const L kSpots{"Label4", "close_k_en"};

INSTANTIATE_TEST_SUITE_P(
    Table, Looks,
    ::testing::Values(
        // Moving over the Russian background, a box or a video panel puts
        // every button of both skins back to normal.
        LookCase{"russian_background_resets_both", 0, "Image1", Act::Move, kAllUp, kSpots},
        LookCase{"box_resets_both", 1, "PB1_en", Act::Move, kAllUp, kSpots},
        LookCase{"russian_box_resets_both", 0, "PB1", Act::Move, kAllUp, kSpots},
        LookCase{"video_panel_resets_both", 0, "pan", Act::Move, kAllUp, kSpots},
        LookCase{"english_video_panel_resets_both", 1, "pan_en", Act::Move, kAllUp, kSpots},
        // The English background resets the English skin only.
        LookCase{"english_background_resets_english", 1, "Image2", Act::Move, kAllUp,
                 kRussianHovers + L{"close_k_en"}},
        // Options
        LookCase{"options_hover_ru", 0, "iOption", Act::Move, kAllUp + kSpots,
                 L{"nas_1", "nas_2", "Label4"} + kEnglishHovers + L{"close_k_en"}},
        LookCase{"options_hover_en", 1, "nas_k_en", Act::Move, kAllUp + kSpots,
                 kRussianHovers + L{"Label4", "nas_1_en", "nas_2_en", "close_k_en"}},
        LookCase{"options_press_ru", 0, "iOption", Act::Press, L{"nas_1", "Label4", "close_k_en"},
                 L{"nas_1", "nas_2", "Label4", "close_k_en"}},
        LookCase{"options_press_en", 1, "nas_k_en", Act::Press, L{"nas_1_en"},
                 L{"nas_1_en", "nas_2_en"}},
        LookCase{"options_click_ru", 0, "iOption", Act::Click, L{"nas_1", "help_1_en"},
                 L{"help_1_en"}},
        LookCase{"options_click_en", 1, "nas_k_en", Act::Click, L{"nas_1_en", "nas_1"}, L{"nas_1"}},
        // Help
        LookCase{"help_hover_ru", 0, "help_k", Act::Move, kAllUp,
                 L{"help_1", "help_2"} + kEnglishHovers},
        LookCase{"help_hover_en", 1, "help_k_en", Act::Move, kAllUp,
                 kRussianHovers + L{"help_1_en", "help_2_en"}},
        LookCase{"help_press_ru", 0, "help_k", Act::Press, L{"help_1"}, L{"help_1", "help_2"}},
        LookCase{"help_press_en", 1, "help_k_en", Act::Press, L{}, L{"help_2_en"}},
        LookCase{"help_click_ru", 0, "help_k", Act::Click, L{"help_1", "help_1_en"},
                 L{"help_1_en"}},
        LookCase{"help_click_en", 1, "help_k_en", Act::Click, L{"help_1", "help_1_en"},
                 L{"help_1"}},
        // Start: both halves change together, from either hot spot.
        LookCase{"start_hover_ru", 0, "St_big_k", Act::Move, kAllUp,
                 L{"Image5", "Image7"} + kEnglishHovers},
        LookCase{"start_hover_en", 1, "st_sm_k_en", Act::Move, kAllUp,
                 kRussianHovers + L{"st_big_1_en", "st_sm_1_en"}},
        LookCase{"start_press_ru", 0, "St_small_k", Act::Press, L{"Image5", "Image7"},
                 L{"Image3", "Image8"}},
        LookCase{"start_press_en", 1, "st_big_k_en", Act::Press, L{"st_big_1_en", "st_sm_1_en"},
                 L{"st_big_2_en", "st_sm_2_en"}},
        LookCase{"start_click_back_to_hover_en", 1, "st_sm_k_en", Act::Click, L{},
                 L{"st_big_1_en", "st_sm_1_en"}},
        // Start, automatic mode: nothing before the eighth exercise.
        LookCase{"start_automatic_hover_on_3", 0, "St_big_k", Act::Move, L{"nas_1"}, L{"nas_1"}, 1,
                 2},
        LookCase{"start_automatic_press_on_7", 1, "st_sm_k_en", Act::Press, L{}, L{}, 1, 6},
        LookCase{"start_automatic_click_on_1", 1, "st_big_k_en", Act::Click, L{"st_big_2_en"},
                 L{"st_big_2_en"}, 1, 0},
        LookCase{"start_automatic_hover_on_8", 0, "St_small_k", Act::Move, L{"help_2"},
                 L{"Image5", "Image7"}, 1, 7},
        // Close: the hot spot gives way to the highlighted picture.
        LookCase{"close_hover_ru", 0, "Label4", Act::Move, kAllUp + kSpots,
                 L{"Image6"} + kEnglishHovers + L{"close_k_en"}},
        LookCase{"close_hover_en", 1, "close_k_en", Act::Move, kAllUp + kSpots,
                 kRussianHovers + L{"Label4", "close_en"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Options opens the settings dialog with the work interval stopped; Help
// opens the help of the language; both only on a whole click.
TEST(PictureButtons, OptionsAndHelpOpenWhatTheyLeadTo) {
    for (int32_t language : {0, 1, -1}) {
        SCOPED_TRACE(language);
        Program p;
        startRest(p, language == 0 ? 0 : 1);
        p.settings().language = Language{language};
        int opened = 0;
        p.whileModal = [&](QDialog& d) { opened += &d == &p.app->Fm2() ? 1 : 0; };
        QWidget* options = p.fm().named(QLatin1String(language == 0 ? "iOption" : "nas_k_en"));
        QWidget* help = p.fm().named(QLatin1String(language == 0 ? "help_k" : "help_k_en"));

        // Pressed, then let go outside the button: nothing.
        for (QWidget* spot : {options, help}) {
            sendMouse(spot, QEvent::MouseButtonPress);
            sendMouse(spot, QEvent::MouseButtonRelease, QPointF(-5, 2));
        }
        EXPECT_EQ(opened, 0);
        EXPECT_TRUE(p.dialogs.helpFiles.empty());
        p.Tim().setInterval(5000);

        sendMouse(options, QEvent::MouseButtonPress);
        sendMouse(options, QEvent::MouseButtonRelease);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(p.tim(), 0);

        sendMouse(help, QEvent::MouseButtonPress);
        sendMouse(help, QEvent::MouseButtonRelease);
        // Only language 1 reads the English help.
        const QString file = p.app->exeDir() + (language == 1 ? "QRVEE.hlp" : "QRVER.hlp");
        EXPECT_EQ(p.dialogs.helpFiles, std::vector<QString>{file});
    }
}

// Help takes English only for 1: with no language selected the English skin
// is in front, yet the click hides the Russian skin's help pictures.
TEST(PictureButtons, HelpClickWithoutALanguageActsOnTheRussianSkin) {
    Program p;
    startRest(p, 1);
    p.settings().language = Language::Unselected;
    setShown(p, {"help_1", "help_2", "help_1_en", "help_2_en"});
    QWidget* help = p.fm().named(QStringLiteral("help_k_en"));
    sendMouse(help, QEvent::MouseButtonPress);
    sendMouse(help, QEvent::MouseButtonRelease);
    EXPECT_EQ(shown(p), (L{"help_1_en", "help_2_en"}));
}

TEST(PictureButtons, CloseClickLandsOnTheHighlightedPicture) {
    for (int32_t language : {0, 1}) {
        SCOPED_TRACE(language);
        Program p;
        startRest(p, language);
        QWidget* spot = p.fm().named(QLatin1String(language == 0 ? "Label4" : "close_k_en"));
        QWidget* cross = language == 0 ? p.fm().Image6 : p.fm().close_en;
        const QPoint centre = spot->geometry().center();

        sendMouse(spot, QEvent::MouseMove);
        // The pointer now rests on the highlighted picture, which takes the click.
        EXPECT_EQ(p.fm().childAt(centre), cross);
        // Pressed, then let go outside: the window stays.
        sendMouse(cross, QEvent::MouseButtonPress);
        sendMouse(cross, QEvent::MouseButtonRelease, QPointF(40, 40));
        EXPECT_TRUE(p.fm().isVisible());
        // A release alone is no click either.
        sendMouse(cross, QEvent::MouseButtonRelease);
        EXPECT_TRUE(p.fm().isVisible());

        // Back over the background the hot spot returns and takes the mouse.
        sendMouse(p.fm().named(QLatin1String(language == 0 ? "Image1" : "Image2")),
                  QEvent::MouseMove);
        EXPECT_EQ(p.fm().childAt(centre), spot);

        sendMouse(spot, QEvent::MouseMove);
        sendMouse(cross, QEvent::MouseButtonPress);
        sendMouse(cross, QEvent::MouseButtonRelease);
        // The close operation: hidden, the work interval counting again.
        EXPECT_FALSE(p.fm().isVisible());
        EXPECT_EQ(p.tim(), 30 * 60000);
    }
}

// Hover on Options, then on Start: the Options looks go, both Start halves hover.
TEST(PictureButtons, HoverMovesFromOptionsToStart) {
    Program p;
    startRest(p, 0);
    QWidget* options = p.fm().named(QStringLiteral("iOption"));
    sendMouse(options, QEvent::MouseMove);
    sendMouse(options, QEvent::MouseButtonPress);
    // A pressed button stays pressed while the mouse moves over it.
    sendMouse(options, QEvent::MouseMove);
    EXPECT_EQ(shown(p), (L{"nas_1", "nas_2", "Label4", "close_k_en"}));
    sendMouse(p.fm().named(QStringLiteral("St_small_k")), QEvent::MouseMove);
    EXPECT_EQ(shown(p), (L{"Image5", "Image7", "Label4", "close_k_en"}));
}

// Whatever picture of a button is up, the hot spot lies above it and takes
// the mouse, on the skin in front only.
TEST(PictureButtons, HotSpotsOfTheSkinInFrontTakeTheMouse) {
    Program p;
    startRest(p, 0);
    setShown(p, kAllUp);
    for (int32_t language : {0, 1}) {
        p.settings().language = Language{language};
        p.fm().bringSkinToFront(language != 0);
        const char* const spots[] = {language == 0 ? "iOption" : "nas_k_en",
                                     language == 0 ? "help_k" : "help_k_en",
                                     language == 0 ? "St_big_k" : "st_big_k_en",
                                     language == 0 ? "St_small_k" : "st_sm_k_en"};
        for (const char* name : spots) {
            QWidget* spot = p.fm().named(QLatin1String(name));
            EXPECT_EQ(p.fm().childAt(spot->geometry().center()), spot) << name;
        }
    }
}

// After a language switch the other skin is in front, its buttons in the
// looks they were last left in; switching back finds the first skin as it was.
TEST(PictureButtons, LanguageSwitchBringsTheOtherSkinWithItsLastLooks) {
    Program p;
    startRest(p, 1);
    sendMouse(p.fm().named(QStringLiteral("help_k_en")), QEvent::MouseMove);
    sendMouse(p.fm().named(QStringLiteral("help_k_en")), QEvent::MouseButtonPress);
    const QStringList english = shown(p);
    ASSERT_EQ(english, (L{"Label4", "help_1_en", "help_2_en", "close_k_en"}));

    p.settings().language = Language::Russian;
    p.fm().bringSkinToFront(false);
    EXPECT_FALSE(p.fm().englishSkinInFront());
    EXPECT_EQ(shown(p), english);
    const QWidget* ruHelp = p.fm().named(QStringLiteral("help_k"));
    EXPECT_EQ(p.fm().childAt(ruHelp->geometry().center()), ruHelp);
    sendMouse(p.fm().named(QStringLiteral("St_big_k")), QEvent::MouseMove);

    p.settings().language = Language::English;
    p.fm().bringSkinToFront(true);
    EXPECT_TRUE(p.fm().englishSkinInFront());
    EXPECT_EQ(shown(p), (L{"Image5", "Image7", "Label4", "help_1_en", "help_2_en", "close_k_en"}));
}

// ------------------------------------------------------- screen readers

QAccessibleInterface* accessible(Program& p, const char* name) {
    return QAccessible::queryAccessibleInterface(p.fm().named(QLatin1String(name)));
}

TEST(PictureButtons, AreNamedButtonsThatAScreenReaderCanPress) {
    struct Named {
        const char* control;
        const char* name;
    };
    const Named kButtons[] = {
        {"iOption", "Настройки"}, {"help_k", "Справка"},    {"St_big_k", "Старт"},
        {"St_small_k", "Старт"},  {"Label4", "Закрыть"},    {"nas_k_en", "Options"},
        {"help_k_en", "Help"},    {"st_big_k_en", "Start"}, {"st_sm_k_en", "Start"},
        {"close_k_en", "Close"},
    };
    Program p;
    startRest(p, 0);
    for (const Named& b : kButtons) {
        QAccessibleInterface* a = accessible(p, b.control);
        ASSERT_NE(a, nullptr) << b.control;
        EXPECT_EQ(a->role(), QAccessible::Button) << b.control;
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(b.name));
        ASSERT_NE(a->actionInterface(), nullptr) << b.control;
        EXPECT_EQ(a->actionInterface()->actionNames(),
                  QStringList{QAccessibleActionInterface::pressAction()});
        // The Russian skin is in front: the English buttons are not seen.
        const bool english = QByteArray(b.control).contains("_en");
        EXPECT_EQ(a->state().invisible, english) << b.control;
    }
    // Pictures without mouse handling are no buttons.
    EXPECT_NE(accessible(p, "Image4")->role(), QAccessible::Button);

    // Pressing Options through the bus opens the dialog from the message loop.
    int opened = 0;
    p.whileModal = [&](QDialog&) { ++opened; };
    accessible(p, "iOption")
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened, 0);
    p.clock.advance(0);
    EXPECT_EQ(opened, 1);

    // The close hot spot only detects the mouse, yet the bus can press it.
    accessible(p, "Label4")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    p.clock.advance(0);
    EXPECT_FALSE(p.fm().isVisible());
}

TEST(PictureButtons, StartPressedThroughTheBusKeepsTheAutomaticGuard) {
    Program p;
    startRest(p, 1, 1);
    accessible(p, "st_big_k_en")
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    p.clock.advance(0);
    EXPECT_EQ(p.rest().exerciseIndex, 0);
    p.rest().exerciseIndex = 7;
    p.rest().cycleStep = CycleStep::Start;
    accessible(p, "st_big_k_en")
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    p.clock.advance(0);
    EXPECT_EQ(p.rest().exerciseIndex, 8);
}

}  // namespace
}  // namespace qv::test
