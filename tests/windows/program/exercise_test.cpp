// The exercise sequence: the Start button, the description boxes and the
// hand-over to the relaxation picture, in the real main window on the
// virtual clock.
#include <limits>

#include <QCoreApplication>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "exercise/description_panel.h"
#include "exercise/picture_window.h"
#include "exercise/start_button.h"
#include "program_fixture.h"
#include "texts/exercise_texts.h"
#include "unit/texts/qstring_print.h"
#include "widgets/draw_text.h"
#include "widgets/hot_spot.h"

namespace qv::test {
namespace {

// Both skin panels lie at the window's origin, so each box is here in the window.
const QRect kBoxInWindow(120, 220, 378, 211);
const QRect kTextRect(0, 0, 369, 369);

DescriptionBox& box(Program& p, int32_t language) {
    return *static_cast<DescriptionBox*>(language == 0 ? p.fm().PB1 : p.fm().PB1_en);
}

void switchLanguage(Program& p, int32_t language) {
    p.settings().language = Language{language};
    p.fm().bringSkinToFront(language != 0);
}

// What the window shows where the description boxes lie.
QImage shownInBox(Program& p) {
    return p.fm().grab(kBoxInWindow).toImage();
}

// The same place with the current language's box hidden: the skin alone.
QImage skinBehindBox(Program& p, QRect area = kBoxInWindow) {
    QWidget& b = box(p, numberOf(p.settings().language));
    const bool hidden = b.isHidden();
    b.hide();
    const QImage image = p.fm().grab(area).toImage();
    b.setHidden(hidden);
    return image;
}

// The skin with a text drawn over it as the box of the current language draws it.
QImage skinWithText(Program& p, const QString& text) {
    const DescriptionBox& b = box(p, numberOf(p.settings().language));
    QImage image = skinBehindBox(p);
    QPainter painter(&image);
    painter.setFont(b.boxFont);
    painter.setPen(b.boxColor);
    drawTextWordBreak(painter, kTextRect, text);
    return image;
}

// The bounding box of the pixels in which two images differ.
QRect changedArea(const QImage& a, const QImage& b) {
    QRect area;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                area |= QRect(x, y, 1, 1);
            }
        }
    }
    return area;
}

void sendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF at(2, 2);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void clickOn(QWidget* w) {
    sendMouse(w, QEvent::MouseButtonPress);
    sendMouse(w, QEvent::MouseButtonRelease);
}

QWidget* hotSpot(Program& p, const char* name) {
    return p.fm().findChild<HotSpot*>(QString::fromLatin1(name));
}

// The four Start hot spots of the current language.
const char* startWord(int32_t language) {
    return language == 0 ? "St_big_k" : "st_big_k_en";
}
const char* startArrow(int32_t language) {
    return language == 0 ? "St_small_k" : "st_sm_k_en";
}

// One Start click, by the rest's state before it.
struct ClickCase {
    const char* name;
    int32_t startMode;
    int32_t index;      // exerciseIndex before the click
    int32_t cycleStep;  // set before the click
    int32_t indexAfter;
    bool boxShown;   // the current language's box after the click
    bool pictureUp;  // the picture window came up
    bool textShown;  // the text of indexAfter is drawn (else nothing is)
};

class StartClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(StartClick, StepsAsTheModeSays) {
    const ClickCase& c = GetParam();
    for (int32_t language : {0, 1}) {
        SCOPED_TRACE(language);
        Program p;
        startRest(p, {{"st", c.startMode}, {"l", language}});
        p.rest().exerciseIndex = c.index;
        p.rest().cycleStep = CycleStep{c.cycleStep};
        const QImage before = shownInBox(p);

        clickOn(hotSpot(p, language == 0 ? "St_small_k" : "st_big_k_en"));
        EXPECT_EQ(p.rest().exerciseIndex, c.indexAfter);
        EXPECT_EQ(!box(p, language).isHidden(), c.boxShown);
        EXPECT_FALSE(box(p, 1 - language).isHidden());
        EXPECT_EQ(p.app->Form1().isVisible(), c.pictureUp);
        if (c.textShown) {
            EXPECT_EQ(shownInBox(p),
                      skinWithText(p, exerciseText(Language{language}, c.indexAfter)));
        } else if (c.boxShown) {
            EXPECT_EQ(shownInBox(p), skinBehindBox(p));
        }
        if (c.indexAfter == c.index && c.boxShown) {
            EXPECT_EQ(shownInBox(p), before);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartClick,
    ::testing::Values(ClickCase{"manual_from_0", 0, 0, 0, 1, true, false, true},
                      ClickCase{"manual_from_3", 0, 3, 0, 4, true, false, true},
                      ClickCase{"manual_from_6", 0, 6, 0, 7, true, false, true},
                      ClickCase{"manual_from_7_brings_the_picture", 0, 7, 0, 8, false, true, false},
                      ClickCase{"manual_with_sound_from_7", 0, 7, 7, 8, false, true, false},
                      // The box is left as it was once the sequence has ended.
                      ClickCase{"manual_from_8_only_counts", 0, 8, 0, 9, true, false, false},
                      ClickCase{"manual_from_9_only_counts", 0, 9, 0, 10, true, false, false},
                      ClickCase{"automatic_on_1", 1, 0, 0, 0, true, false, true},
                      ClickCase{"automatic_on_4", 1, 3, 3, 3, true, false, true},
                      ClickCase{"automatic_on_7", 1, 6, 6, 6, true, false, true},
                      ClickCase{"automatic_on_8_while_counting", 1, 7, 7, 7, false, true, false},
                      ClickCase{"automatic_on_8_stopped", 1, 7, 0, 8, false, true, false},
                      ClickCase{"automatic_after_the_end", 1, 8, 0, 8, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartClick, ManualRestStepsThroughAllEightWithEitherHotSpot) {
    for (int32_t language : {0, 1}) {
        SCOPED_TRACE(language);
        Program p;
        startRest(p, {{"l", language}});
        EXPECT_EQ(shownInBox(p), skinWithText(p, exerciseText(Language{language}, 0)));
        for (int32_t n = 1; n <= 7; ++n) {
            clickOn(hotSpot(p, n % 2 != 0 ? startWord(language) : startArrow(language)));
            EXPECT_EQ(p.rest().exerciseIndex, n);
            EXPECT_EQ(shownInBox(p), skinWithText(p, exerciseText(Language{language}, n)));
        }
        clickOn(hotSpot(p, startArrow(language)));
        EXPECT_EQ(p.rest().exerciseIndex, 8);
        EXPECT_TRUE(box(p, language).isHidden());
        EXPECT_TRUE(p.app->Form1().isVisible());
        EXPECT_EQ(shownInBox(p), skinBehindBox(p));

        // Clicking on past the end only counts; the picture stays where it is.
        p.app->Form1().hide();
        clickOn(hotSpot(p, startWord(language)));
        EXPECT_EQ(p.rest().exerciseIndex, 9);
        EXPECT_FALSE(p.app->Form1().isVisible());
        EXPECT_TRUE(box(p, language).isHidden());
    }
}

// The mouse over either half of the Start button reaches its hot spot, on the
// skin in front, whatever picture of the button is up.
TEST(StartClick, HotSpotsLieOnTopOfTheSkinInFront) {
    Program p;
    startRest(p, {{"l", 0}});
    for (int32_t language : {0, 1}) {
        switchLanguage(p, language);
        for (const char* name : {startWord(language), startArrow(language)}) {
            QWidget* spot = hotSpot(p, name);
            const QPoint centre = spot->geometry().center();
            EXPECT_EQ(p.fm().childAt(centre), spot) << name;
            p.app->startButton().mouseDown();
            EXPECT_EQ(p.fm().childAt(centre), spot) << name;
        }
    }
}

TEST(StartClick, ReleaseOutsideOrADoubleClickDoNotStepTwice) {
    Program p;
    startRest(p, {});
    QWidget* word = hotSpot(p, "st_big_k_en");

    sendMouse(word, QEvent::MouseButtonPress);
    QMouseEvent outside(QEvent::MouseButtonRelease, QPointF(200, 2),
                        word->mapToGlobal(QPointF(200, 2)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(word, &outside);
    EXPECT_EQ(p.rest().exerciseIndex, 0);

    sendMouse(word, QEvent::MouseButtonPress, Qt::RightButton);
    sendMouse(word, QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_EQ(p.rest().exerciseIndex, 0);

    // Press, release, double click, release: one click.
    clickOn(word);
    sendMouse(word, QEvent::MouseButtonDblClick);
    sendMouse(word, QEvent::MouseButtonRelease);
    EXPECT_EQ(p.rest().exerciseIndex, 1);
}

// The looks of the Start button: which of a skin's button pictures are up.
QStringList picturesUp(Program& p, int32_t language) {
    static const char* const kRussian[] = {"Image5", "Image3", "Image7", "Image8", "nas_1",
                                           "nas_2",  "help_1", "help_2", "Image6"};
    static const char* const kEnglish[] = {"st_big_1_en", "st_big_2_en", "st_sm_1_en",
                                           "st_sm_2_en",  "nas_1_en",    "nas_2_en",
                                           "help_1_en",   "help_2_en",   "close_en"};
    QStringList up;
    for (const char* name : language == 0 ? kRussian : kEnglish) {
        if (!p.fm().named(QString::fromLatin1(name))->isHidden()) {
            up << QString::fromLatin1(name);
        }
    }
    return up;
}

struct LookCase {
    const char* name;
    int32_t language;
    int32_t startMode;
    int32_t index;
    QEvent::Type event;  // on the word's hot spot; a release stands for a whole click
    QStringList before;
    QStringList after;
};

class StartLooks : public ::testing::TestWithParam<LookCase> {};

TEST_P(StartLooks, FollowTheMouseWhereTheButtonReacts) {
    const LookCase& c = GetParam();
    Program p;
    startRest(p, {{"st", c.startMode}, {"l", c.language}});
    p.rest().exerciseIndex = c.index;
    for (const QString& name : c.before) {
        p.fm().named(name)->show();
    }
    ASSERT_EQ(picturesUp(p, c.language), c.before);
    QWidget* word = hotSpot(p, startWord(c.language));
    if (c.event == QEvent::MouseMove) {
        sendMouse(word, QEvent::MouseMove, Qt::NoButton);
    } else if (c.event == QEvent::MouseButtonPress) {
        sendMouse(word, QEvent::MouseButtonPress);
    } else {
        clickOn(word);
    }
    EXPECT_EQ(picturesUp(p, c.language), c.after);
    // The other skin's pictures are not touched.
    EXPECT_TRUE(picturesUp(p, 1 - c.language).isEmpty());
}

using L = QStringList;
INSTANTIATE_TEST_SUITE_P(
    Cases, StartLooks,
    ::testing::Values(LookCase{"hover_clears_the_other_buttons_ru", 0, 0, 2, QEvent::MouseMove,
                               L{"Image3", "Image8", "nas_1", "nas_2", "help_1", "Image6"},
                               L{"Image5", "Image7"}},
                      LookCase{"hover_clears_the_other_buttons_en", 1, 0, 2, QEvent::MouseMove,
                               L{"st_big_2_en", "nas_1_en", "help_2_en", "close_en"},
                               L{"st_big_1_en", "st_sm_1_en"}},
                      LookCase{"press_ru", 0, 0, 0, QEvent::MouseButtonPress,
                               L{"Image5", "Image7", "nas_1"}, L{"Image3", "Image8", "nas_1"}},
                      LookCase{"press_en", 1, 0, 0, QEvent::MouseButtonPress,
                               L{"st_big_1_en", "st_sm_1_en"}, L{"st_big_2_en", "st_sm_2_en"}},
                      LookCase{"click_returns_to_hover_ru", 0, 0, 0, QEvent::MouseButtonRelease,
                               L{"Image3", "Image8"}, L{"Image5", "Image7"}},
                      LookCase{"automatic_hover_ignored_on_4", 1, 1, 3, QEvent::MouseMove,
                               L{"nas_1_en"}, L{"nas_1_en"}},
                      LookCase{"automatic_press_ignored_on_1", 0, 1, 0, QEvent::MouseButtonPress,
                               L{}, L{}},
                      LookCase{"automatic_click_ignored_on_7", 1, 1, 6, QEvent::MouseButtonRelease,
                               L{"st_big_2_en", "st_sm_2_en"}, L{"st_big_2_en", "st_sm_2_en"}},
                      LookCase{"automatic_hover_on_8", 1, 1, 7, QEvent::MouseMove, L{"help_1_en"},
                               L{"st_big_1_en", "st_sm_1_en"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DescriptionBox, PendingFontGoesToTheCurrentLanguagesBoxOnly) {
    Program p;
    // The first paint of the shown window takes the stored font: 12 points, black.
    startRest(p, {});
    EXPECT_FALSE(p.settings().fontPending);
    EXPECT_EQ(box(p, 1).boxFont.pixelSize(), 16);
    EXPECT_EQ(box(p, 1).boxColor, QColor(0, 0, 0));
    EXPECT_EQ(box(p, 0).boxColor, QColor(0, 64, 0));

    // A font chosen while the Russian skin is in front.
    switchLanguage(p, 0);
    p.settings().font = {
        QStringLiteral("DejaVu Serif"), 9, 204, true, true, false, false, 0x0000ff};
    p.settings().fontPending = true;
    p.app->description().requestRedraw();
    EXPECT_FALSE(p.settings().fontPending);
    EXPECT_EQ(box(p, 0).boxFont.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(box(p, 0).boxFont.pixelSize(), 12);
    EXPECT_TRUE(box(p, 0).boxFont.bold());
    EXPECT_TRUE(box(p, 0).boxFont.italic());
    EXPECT_EQ(box(p, 0).boxColor, QColor(255, 0, 0));
    // The English box keeps the font it had.
    EXPECT_EQ(box(p, 1).boxColor, QColor(0, 0, 0));
    EXPECT_FALSE(box(p, 1).boxFont.bold());
    EXPECT_EQ(shownInBox(p), skinWithText(p, exerciseText(Language::Russian, 0)));
}

// What a paint draws, by language and exerciseIndex; the video display goes
// to the language's panel whether or not there is a text.
struct PaintCase {
    int32_t language;
    int32_t index;
    bool text;
};

class BoxPaint : public ::testing::TestWithParam<PaintCase> {};

TEST_P(BoxPaint, DrawsOnlyTheEightTextsAndHandsTheDisplayOver) {
    const PaintCase& c = GetParam();
    Program p;
    startRest(p, {{"l", 1 - c.language}});
    switchLanguage(p, c.language);
    p.rest().exerciseIndex = c.index;
    p.media.setDisplay(nullptr);
    p.app->description().requestRedraw();
    EXPECT_EQ(p.media.display(), c.language == 0 ? p.fm().pan : p.fm().pan_en);
    if (c.text) {
        EXPECT_EQ(shownInBox(p), skinWithText(p, exerciseText(Language{c.language}, c.index)));
    } else {
        EXPECT_EQ(shownInBox(p), skinBehindBox(p));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoxPaint,
    ::testing::Values(PaintCase{0, 0, true}, PaintCase{1, 7, true}, PaintCase{0, 8, false},
                      PaintCase{1, 8, false}, PaintCase{1, 9, false}, PaintCase{0, -1, false},
                      PaintCase{1, std::numeric_limits<int32_t>::max(), false}),
    [](const auto& info) {
        const int32_t i = info.param.index;
        return std::string(info.param.language == 0 ? "ru_" : "en_") +
               (i < 0 ? "minus_1" : std::to_string(i));
    });

TEST(DescriptionBox, TextLongerThanTheBoxIsCutAtItsLowerEdge) {
    Program p;
    startRest(p, {});
    p.settings().font.sizePt = 30;  // 40 pixels: no description fits
    p.settings().fontPending = true;
    p.app->description().requestRedraw();
    const QFontMetrics metrics(box(p, 1).boxFont);
    ASSERT_GT(wrapWords(metrics, kTextRect.width(), exerciseText(Language::English, 0)).size() *
                  metrics.height(),
              2 * kBoxInWindow.height());

    // Text reaches the box's last rows, and nothing lies below the box.
    const QRect lastRows(0, kBoxInWindow.height() - 12, kBoxInWindow.width(), 12);
    EXPECT_NE(shownInBox(p).copy(lastRows), skinBehindBox(p).copy(lastRows));
    const QRect below(kBoxInWindow.left(), kBoxInWindow.bottom() + 1, kBoxInWindow.width(), 40);
    EXPECT_EQ(p.fm().grab(below).toImage(), skinBehindBox(p, below));
}

// Sizes from a hand-edited store: 0 is the default height, a negative size
// counts by its amount, and the largest one neither overflows into a tiny
// font nor stalls the paint.
TEST(DescriptionBox, OutlandishStoredSizesStillPaint) {
    struct Case {
        int32_t size;
        int minPx, maxPx;
    };
    for (const Case& c :
         {Case{0, 16, 16}, Case{-12, 16, 16},
          Case{std::numeric_limits<int32_t>::max(), 1 << 30, std::numeric_limits<int>::max()}}) {
        SCOPED_TRACE(c.size);
        Program p;
        startRest(p, {{"fsz", c.size}});
        const int px = box(p, 1).boxFont.pixelSize();
        EXPECT_GE(px, c.minPx);
        EXPECT_LE(px, c.maxPx);
        EXPECT_FALSE(shownInBox(p).isNull());
    }
}

struct PictureCase {
    int32_t pictureSize;
    int32_t language;
    const char* holder;  // the in-frame picture shown, or nullptr for the picture window
};

class RelaxationPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(RelaxationPicture, ComesUpWherePictureSizeSays) {
    const PictureCase& c = GetParam();
    Program p;
    startRest(p, {{"l", c.language}});
    p.settings().pictureSize = c.pictureSize;
    p.rest().exerciseIndex = 7;
    clickOn(hotSpot(p, startArrow(c.language)));
    TForm1& form1 = p.app->Form1();
    EXPECT_EQ(form1.isVisible(), c.holder == nullptr);
    if (c.holder == nullptr) {
        EXPECT_EQ(form1.geometry(), QRect(14, 26, 768, 512));
    }
    for (QLabel* holder : {p.fm().Pic, p.fm().pic_en}) {
        EXPECT_EQ(!holder->isHidden(), c.holder != nullptr && holder->objectName() == c.holder)
            << holder->objectName().toStdString();
    }
    EXPECT_TRUE(box(p, c.language).isHidden());
    EXPECT_TRUE(p.fm().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, RelaxationPicture,
                         ::testing::Values(PictureCase{0, 0, nullptr}, PictureCase{0, 1, nullptr},
                                           PictureCase{-1, 1, nullptr}, PictureCase{1, 0, "Pic"},
                                           PictureCase{1, 1, "pic_en"}),
                         [](const auto& info) {
                             return "size_" +
                                    std::string(info.param.pictureSize < 0
                                                    ? "none"
                                                    : std::to_string(info.param.pictureSize)) +
                                    (info.param.language == 0 ? "_ru" : "_en");
                         });

// Each description drawn by the real box in the font that stands in for the
// original bitmap face: its lines stay within the 369-pixel width, and the
// text is there. With QV_SCREENSHOT_DIR set, the main window at exercise 1 is
// saved there for each language.
TEST(DescriptionBox, EveryDescriptionRendersWithinItsWidth) {
    Program p;
    startRest(p, {});
    for (int32_t language : {0, 1}) {
        switchLanguage(p, language);
        const DescriptionBox& b = box(p, language);
        const QString family = QFontInfo(b.boxFont).family();
        EXPECT_TRUE(family.startsWith(QLatin1String("DejaVu"))) << family.toStdString();
        const QImage skin = skinBehindBox(p);
        const int lineHeight = QFontMetrics(b.boxFont).height();
        for (int32_t index = 0; index < kExerciseCount; ++index) {
            SCOPED_TRACE(testing::Message() << "language " << language << ", text " << index + 1);
            p.rest().exerciseIndex = index;
            const QImage shown = shownInBox(p);
            const QRect drawn = changedArea(shown, skin);
            ASSERT_FALSE(drawn.isEmpty());
            EXPECT_LE(drawn.right(), kTextRect.width());
            EXPECT_GT(changedArea(shown.copy(0, 0, kTextRect.width(), lineHeight),
                                  skin.copy(0, 0, kTextRect.width(), lineHeight))
                          .width(),
                      kTextRect.width() / 2);
            // A last row in use means the text may have been cut.
            EXPECT_LT(drawn.bottom(), kBoxInWindow.height() - 1);
        }
        const QByteArray dir = qgetenv("QV_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            p.rest().exerciseIndex = 0;
            const QString name = language == 0 ? QStringLiteral("exercise1_ru.png")
                                               : QStringLiteral("exercise1_en.png");
            EXPECT_TRUE(p.fm().grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name)));
        }
    }
}

}  // namespace
}  // namespace qv::test
