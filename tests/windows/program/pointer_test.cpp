// The picture buttons under the pointer as a person gives it: the window
// appearing under a pointer that rests on a button, one move inside the
// button, a move in from outside, or a press with no move at all. Events go
// through the window the way the platform delivers them, so Qt drops a move
// that does not change the position and sends none before a press at the
// point the pointer already had.
#include <QCoreApplication>
#include <QTest>
#include <QWindow>

#include "exercise/picture_window.h"
#include "program_fixture.h"
#include "widgets/hot_spot.h"

namespace qv::test {
namespace {

// What lay under the pointer before the window appeared: the pointer is
// moved over it, so the platform knows where the pointer rests.
class Desk {
  public:
    Desk() {
        desk_.setWindowFlag(Qt::FramelessWindowHint);
        desk_.setGeometry(0, 0, 1024, 768);
        desk_.show();
    }
    void pointerTo(QPoint global) {
        QTest::mouseMove(desk_.windowHandle(), desk_.mapFromGlobal(global));
    }

  private:
    QWidget desk_;
};

// Where the pointer rests to touch a button: the middle of its hot spot.
QPoint spotCentre(Program& p, const char* spot) {
    QWidget* w = p.fm().named(QLatin1String(spot));
    return w->mapTo(&p.fm(), w->rect().center());
}

bool up(Program& p, const char* name) {
    return !p.fm().named(QLatin1String(name))->isHidden();
}

QWindow* window(QWidget& w) {
    return w.windowHandle();
}

enum class Way {
    Resting,        // the window appears under the pointer, which stays put
    RestingUnread,  // the same where the pointer's place cannot be read
    OneMove,        // resting, then one move inside the button
    FromOutside,    // in from outside the window, one move
};

struct Button {
    const char* name;
    int32_t language;
    const char* spot;
    std::vector<const char*> hover;    // pictures up once the pointer is on it
    std::vector<const char*> pressed;  // pictures up while it is held
};

const Button kButtons[] = {
    {"close_ru", 0, "Label4", {"Image6"}, {"Image6"}},
    {"close_en", 1, "close_k_en", {"close_en"}, {"close_en"}},
    {"options_ru", 0, "iOption", {"nas_1"}, {"nas_2"}},
    {"help_en", 1, "help_k_en", {"help_1_en"}, {"help_2_en"}},
    {"start_word_ru", 0, "St_big_k", {"Image5", "Image7"}, {"Image3", "Image8"}},
    {"start_arrow_en",
     1,
     "st_sm_k_en",
     {"st_big_1_en", "st_sm_1_en"},
     {"st_big_2_en", "st_sm_2_en"}},
};

struct PointerCase {
    const Button* button;
    Way way;
    int rest;  // the first rest since start-up, or the second
};

std::string describe(const PointerCase& c) {
    const char* const ways[] = {"resting", "resting_unread", "one_move", "from_outside"};
    return std::string(c.button->name) + "_" + ways[static_cast<int>(c.way)] + "_rest" +
           std::to_string(c.rest);
}

void PrintTo(const PointerCase& c, std::ostream* os) {
    *os << describe(c);
}

std::string caseName(const ::testing::TestParamInfo<PointerCase>& info) {
    return describe(info.param);
}

std::vector<PointerCase> allCases() {
    std::vector<PointerCase> cases;
    for (const Button& b : kButtons) {
        for (Way way : {Way::Resting, Way::RestingUnread, Way::OneMove, Way::FromOutside}) {
            for (int rest : {1, 2}) {
                cases.push_back({&b, way, rest});
            }
        }
    }
    return cases;
}

class PictureButtonUnderThePointer : public ::testing::TestWithParam<PointerCase> {};

TEST_P(PictureButtonUnderThePointer, TakesTheClickAndShowsTheLooks) {
    const PointerCase& c = GetParam();
    const Button& b = *c.button;
    Program p;
    p.storeBeforeStart({{"l", b.language}});
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    int dialogs = 0;
    p.whileModal = [&](QDialog&) { ++dialogs; };
    Desk desk;

    const QPoint cross = spotCentre(p, b.language == 0 ? "Label4" : "close_k_en");
    if (c.rest == 2) {
        // A first rest closed with the cross in the plain way: it leaves the
        // close hot spot hidden under the cross.
        desk.pointerTo(QPoint(1000, 750));
        p.tray.cursor = QPoint(1000, 750);
        p.fm().pokazClick();
        QTest::mouseMove(window(p.fm()), cross);
        QTest::mouseClick(window(p.fm()), Qt::LeftButton, {}, cross);
        ASSERT_FALSE(p.fm().isVisible());
    }

    QPoint at = spotCentre(p, b.spot);
    const QPoint outside(1000, 750);
    const QPoint rest = c.way == Way::FromOutside ? outside : p.fm().mapToGlobal(at);
    desk.pointerTo(rest);
    p.tray.cursor = rest;
    if (c.way == Way::RestingUnread) {
        p.tray.cursor.reset();
    }
    p.fm().pokazClick();
    ASSERT_TRUE(p.fm().isVisible());
    if (c.way == Way::OneMove) {
        at += QPoint(1, 0);
        QTest::mouseMove(window(p.fm()), at);
    } else if (c.way == Way::FromOutside) {
        QTest::mouseMove(window(p.fm()), at);
    }
    if (c.way != Way::RestingUnread) {
        for (const char* name : b.hover) {
            EXPECT_TRUE(up(p, name)) << name << " not up under the pointer";
        }
    }

    QTest::mousePress(window(p.fm()), Qt::LeftButton, {}, at);
    for (const char* name : b.pressed) {
        EXPECT_TRUE(up(p, name)) << name << " not up while pressed";
    }
    QTest::mouseRelease(window(p.fm()), Qt::LeftButton, {}, at);

    const std::string spot = b.spot;
    if (spot == "Label4" || spot == "close_k_en") {
        EXPECT_FALSE(p.fm().isVisible());
        EXPECT_EQ(p.tim(), 30 * 60000);
    } else if (spot == "iOption") {
        EXPECT_EQ(dialogs, 1);
    } else if (spot == "help_k_en") {
        EXPECT_EQ(p.dialogs.helpFiles.size(), 1u);
    } else {
        EXPECT_EQ(p.rest().exerciseIndex, 1);
        // Back to the hover look, the pointer still on the button.
        for (const char* name : b.hover) {
            EXPECT_TRUE(up(p, name)) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PictureButtonUnderThePointer, ::testing::ValuesIn(allCases()),
                         caseName);

// Where the pointer rests outside the window's shape, or the window covers
// no point under it, nothing changes: the desktop has the pointer there.
TEST(PictureButtonUnderThePointer, OutsideTheShapeChangesNoLooks) {
    Program p;
    p.storeBeforeStart({{"l", 0}});
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    // The shape leaves out the window's corner; the cross's hot spot lies
    // right of it, inside.
    const QPoint corner = p.fm().mapToGlobal(QPoint(2, 2));
    p.tray.cursor = corner;
    p.fm().named(QStringLiteral("nas_1"))->show();
    p.fm().pokazClick();
    EXPECT_TRUE(up(p, "nas_1"));
    // Over the description box it puts every button back to normal.
    p.fm().Hide();
    p.tray.cursor = p.fm().mapToGlobal(spotCentre(p, "PB1"));
    p.fm().pokazClick();
    EXPECT_FALSE(up(p, "nas_1"));
}

// The picture window closes on a press and release, with no move before it:
// the pointer rests where the last Start click left it.
TEST(PictureWindowUnderThePointer, TakesTheClickWithoutAMove) {
    for (bool unread : {false, true}) {
        SCOPED_TRACE(unread);
        Program p;
        p.storeBeforeStart({{"l", 1}});
        ASSERT_TRUE(p.start());
        p.clock.advance(2000);
        Desk desk;
        const QPoint at = spotCentre(p, "st_big_k_en");
        desk.pointerTo(p.fm().mapToGlobal(at));
        p.tray.cursor = p.fm().mapToGlobal(at);
        if (unread) {
            p.tray.cursor.reset();
        }
        p.fm().pokazClick();
        p.rest().exerciseIndex = 7;
        QTest::mouseClick(window(p.fm()), Qt::LeftButton, {}, at);
        TForm1& form1 = p.app->Form1();
        ASSERT_TRUE(form1.isVisible());
        const QPoint there = form1.mapFromGlobal(p.fm().mapToGlobal(at));
        ASSERT_TRUE(form1.rect().contains(there));

        QTest::mouseClick(window(form1), Qt::LeftButton, {}, there);
        EXPECT_FALSE(form1.isVisible());
        EXPECT_FALSE(p.fm().isVisible());
    }
}

}  // namespace
}  // namespace qv::test
