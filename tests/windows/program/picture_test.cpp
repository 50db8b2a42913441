// The relaxation picture: where it comes up at the end of the exercises, how
// the picture window closes, the picture dialog with its size mode and the
// user's own picture, and the preview of the open-picture dialog.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QWindow>

#include "exercise/picture_dialog.h"
#include "exercise/picture_window.h"
#include "media_testkit.h"
#include "platform/dialogs/picture_preview.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/media/jpeg_loader.h"
#include "program_fixture.h"
#include "settings_dialog/settings_dialog.h"
#include "texts/caption_sets.h"
#include "unit/texts/qstring_print.h"
#include "widgets/hot_spot.h"
#include "widgets/pictures.h"

namespace qv::test {
namespace {

constexpr int32_t kThirtyMinutes = 30 * 60000;
// The in-frame holders' place; both skin panels lie at the window's origin.
const QRect kHolderInWindow(110, 214, 397, 217);

void sendMouse(QWidget* w, QEvent::Type type, QPointF at = QPointF(5, 5)) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void clickOn(QWidget* w, QPointF at = QPointF(5, 5)) {
    sendMouse(w, QEvent::MouseButtonPress, at);
    sendMouse(w, QEvent::MouseButtonRelease, at);
}

// A click as the window system delivers it: to the top-level window, where a
// window blocked by a modal dialog drops it.
void clickThroughWindow(QWidget* target) {
    QWindow* window = target->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPointF at = target->mapTo(target->window(), QPointF(target->rect().center()));
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, window->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &e);
    }
}

void clickStart(Program& p) {
    const char* name = p.settings().language == Language::Russian ? "St_big_k" : "st_big_k_en";
    clickOn(p.fm().findChild<HotSpot*>(QString::fromLatin1(name)));
}

// The rest at its eighth exercise, then the Start click that ends it.
void endSequence(Program& p) {
    p.rest().exerciseIndex = 7;
    clickStart(p);
}

QImage rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

// What the main window shows where the in-frame holders lie.
QImage shownInFrame(Program& p) {
    return rgb(p.fm().grab(kHolderInWindow).toImage());
}

// The same place with the holder of the current language hidden.
QImage skinInFrame(Program& p) {
    QWidget* holder = p.fm().control("Pic", "pic_en");
    const bool hidden = holder->isHidden();
    holder->hide();
    const QImage image = shownInFrame(p);
    holder->setHidden(hidden);
    return image;
}

QImage shownInPictureWindow(Program& p) {
    return rgb(p.app->Form1().grab().toImage());
}

QImage decoded(const QString& path) {
    auto image = platform::loadJpegFile(path);
    EXPECT_TRUE(image.ok()) << image.error().toStdString();
    return image ? rgb(image.value()) : QImage();
}

// A picture whose every pixel differs from its neighbours' enough to show a
// shift: colour bands that change with x and with y.
QImage pattern(int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            img.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x / 16 + y / 16) % 2) * 200));
        }
    }
    return img;
}

// Writes a JPEG file into the program's temporary directory.
QString writeJpeg(Program& p, const QString& name, const QByteArray& bytes) {
    const QString path = p.tmp_.filePath(name);
    EXPECT_TRUE(writeFile(path, bytes));
    return path;
}

QString writePicture(Program& p, const QString& name, QSize size) {
    return writeJpeg(p, name, encodeJpeg(pattern(size.width(), size.height()), JpegKind::Baseline));
}

// Chooses a file in the picture dialog as the user would: the button, then
// the open-picture dialog's answer; the decode away from the interface then
// ends and its result arrives.
void choosePicture(Program& p, const QString& path) {
    p.dialogs.pictures.push_back(path);
    p.app->Fm_pic().But_pic->click();
    p.work.runAll();
}

struct EndCase {
    int32_t pictureSize;
    int32_t language;
};

class SequenceEnd : public ::testing::TestWithParam<EndCase> {};

// The built-in pictures, each at natural size from its holder's corner.
TEST_P(SequenceEnd, ShowsTheBuiltInPictureWherePictureSizeSays) {
    const EndCase& c = GetParam();
    Program p;
    startRest(p, {{"size_pic", c.pictureSize}, {"l", c.language}});
    EXPECT_EQ(p.app->Fm_pic().Size_pic->itemIndex(), c.pictureSize);
    endSequence(p);
    TForm1& form1 = p.app->Form1();
    QLabel* holder = c.language == 0 ? p.fm().Pic : p.fm().pic_en;
    QLabel* other = c.language == 0 ? p.fm().pic_en : p.fm().Pic;
    EXPECT_TRUE(p.fm().isVisible());
    EXPECT_TRUE(other->isHidden());
    if (c.pictureSize == 1) {
        EXPECT_FALSE(form1.isVisible());
        ASSERT_FALSE(holder->isHidden());
        EXPECT_EQ(holder->geometry(), QRect(110, 214, 397, 217));
        const QImage builtIn = decoded(QStringLiteral(":/pictures/frame_picture.jpg"));
        EXPECT_EQ(builtIn.size(), QSize(398, 223));
        EXPECT_EQ(shownInFrame(p), builtIn.copy(0, 0, 397, 217));
        return;
    }
    EXPECT_TRUE(holder->isHidden());
    ASSERT_TRUE(form1.isVisible());
    EXPECT_EQ(form1.geometry(), QRect(14, 26, 768, 512));
    EXPECT_TRUE(form1.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(form1.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form1.Image1->geometry(), QRect(0, 0, 793, 577));
    EXPECT_EQ(shownInPictureWindow(p), decoded(QStringLiteral(":/pictures/window_picture.jpg")));
}

INSTANTIATE_TEST_SUITE_P(Cases, SequenceEnd,
                         ::testing::Values(EndCase{0, 0}, EndCase{0, 1}, EndCase{1, 0},
                                           EndCase{1, 1}),
                         [](const auto& info) {
                             return "size_" + std::to_string(info.param.pictureSize) +
                                    (info.param.language == 0 ? "_ru" : "_en");
                         });

// The size mode is the live choice of the open dialog, confirmed or not.
TEST(SequenceEnd, FollowsTheSizeChosenInTheOpenDialog) {
    Program p;
    startRest(p, {{"size_pic", 0}, {"l", 1}});
    TFm_pic& dialog = p.app->Fm_pic();
    dialog.show();
    dialog.Size_pic->item(1)->click();
    endSequence(p);
    EXPECT_FALSE(p.fm().pic_en->isHidden());
    EXPECT_FALSE(p.app->Form1().isVisible());
}

// An already visible picture window is only brought to the front: its
// countdown goes on.
TEST(PictureWindow, ShownAgainKeepsItsCountdown) {
    Program p;
    startRest(p, {{"st", 1}});
    p.Tim().setInterval(20000);
    p.rest().finalStepStartedAt = p.clock.timeOfDay();
    p.app->Form1().Show();
    p.clock.advance(5000);
    p.app->Form1().Show();
    EXPECT_TRUE(p.app->Form1().Timer1->running());
    p.clock.advance(14999);
    EXPECT_TRUE(p.app->Form1().isVisible());
    p.clock.advance(1);
    EXPECT_FALSE(p.app->Form1().isVisible());
}

// The Part's example through the real cycle: the eighth exercise lasts 30 s
// and began 12.7 s before the Start click, so the picture closes itself 18 s
// (30 - 12 whole seconds) after it came up; clicks before then do nothing.
TEST(PictureWindow, AutomaticRestClosesAfterTheRestOfTheLastExercise) {
    Program p;
    startRest(p, {{"st", 1},
                  {"sou", 0},
                  {"e2", 1},
                  {"e3", 1},
                  {"e4", 1},
                  {"e5", 1},
                  {"e6", 1},
                  {"e7", 1},
                  {"e8", 1},
                  {"e9", 30}});
    p.clock.advance(7000);
    ASSERT_EQ(p.rest().cycleStep, CycleStep::LastExercise);
    ASSERT_EQ(p.tim(), 30000);
    p.clock.advance(12700);
    clickStart(p);
    TForm1& form1 = p.app->Form1();
    ASSERT_TRUE(form1.isVisible());
    EXPECT_EQ(form1.Timer1->interval(), 18000);
    EXPECT_FALSE(form1.Image1->isEnabled());

    // The cycle's own last step ends the rest first; the picture stays.
    p.clock.advance(17300);
    EXPECT_FALSE(p.fm().isVisible());
    EXPECT_TRUE(form1.isVisible());
    p.clock.advance(699);
    clickOn(&form1);
    EXPECT_TRUE(form1.isVisible());

    p.clock.advance(1);
    EXPECT_FALSE(form1.isVisible());
    EXPECT_FALSE(form1.Timer1->running());
    EXPECT_TRUE(form1.Image1->isEnabled());
    EXPECT_FALSE(p.fm().isVisible());
    // The close operation ran again: the work interval counts from here.
    EXPECT_EQ(p.tim(), kThirtyMinutes);
    p.clock.advance(kThirtyMinutes - 1);
    EXPECT_EQ(p.rest().cycleStep, CycleStep::Start);
}

struct TimingCase {
    const char* name;
    int32_t timInterval;  // Tim's interval when the picture comes up
    int64_t elapsedMs;    // since finalStepStartedAt
    int32_t closesAfter;
};

class PictureTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(PictureTiming, ClosesAfterTheRemainingWholeSeconds) {
    const TimingCase& c = GetParam();
    Program p;
    startRest(p, {{"st", 1}, {"sou", 0}});
    p.Tim().setInterval(c.timInterval);
    double started = p.clock.timeOfDay() - static_cast<double>(c.elapsedMs) / 86400000.0;
    p.rest().finalStepStartedAt = started < 0 ? started + 1 : started;
    TForm1& form1 = p.app->Form1();
    form1.Show();
    EXPECT_EQ(form1.Timer1->interval(), c.closesAfter);
    EXPECT_FALSE(form1.Image1->isEnabled());
    p.clock.advance(c.closesAfter - 1);
    clickOn(&form1);
    EXPECT_TRUE(form1.isVisible());
    p.clock.advance(1);
    EXPECT_FALSE(form1.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureTiming,
                         ::testing::Values(TimingCase{"just_begun", 30000, 0, 30000},
                                           TimingCase{"milliseconds_dropped", 30000, 12999, 18000},
                                           TimingCase{"minutes_count", 600000, 125400, 475000},
                                           TimingCase{"exactly_used_up", 30000, 30000, 1000},
                                           TimingCase{"overrun", 30000, 45000, 1000},
                                           TimingCase{"tim_stopped", 0, 2000, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

// A midnight between the start of the eighth exercise and the picture does
// no harm: only the time of day counts.
TEST(PictureTiming, MidnightInBetween) {
    Program p;
    // From 09:00 to 23:59:50, before the program has any timer.
    p.clock.advance((14 * 3600 + 59 * 60 + 50) * 1000LL);
    startRest(p, {{"st", 1}, {"sou", 0}});
    // The clock now reads 23:59:52; twelve seconds on it is past midnight.
    p.Tim().setInterval(30000);
    p.rest().finalStepStartedAt = p.clock.timeOfDay();
    p.clock.advance(12000);
    ASSERT_LT(p.clock.timeOfDay(), 0.5);
    p.app->Form1().Show();
    EXPECT_EQ(p.app->Form1().Timer1->interval(), 18000);
}

TEST(PictureWindow, ManualRestKeepsThePictureUntilClicked) {
    Program p;
    startRest(p, {{"st", 0}, {"sou", 1}});
    endSequence(p);
    TForm1& form1 = p.app->Form1();
    ASSERT_TRUE(form1.isVisible());
    EXPECT_TRUE(form1.Image1->isEnabled());
    p.clock.advance(10 * 60000);
    EXPECT_TRUE(form1.isVisible());
    EXPECT_TRUE(p.fm().isVisible());
    p.events();

    clickOn(&form1, QPointF(700, 500));
    EXPECT_FALSE(form1.isVisible());
    EXPECT_FALSE(p.fm().isVisible());
    EXPECT_EQ(p.tim(), kThirtyMinutes);
    const Lines tray = only(p.events(), "tray");
    ASSERT_GE(tray.size(), 2u);
    EXPECT_EQ(tray[0].rfind("602000 tray: add", 0), 0u) << tray[0];
}

TEST(PictureDialog, SitsAtItsPlaceOnTopWithoutACloseBox) {
    Program p;
    ASSERT_TRUE(p.start());
    TFm_pic& d = p.app->Fm_pic();
    d.show();
    // The place is the frame's, as for any window; the size is the client's.
    EXPECT_EQ(d.frameGeometry().topLeft(), QPoint(290, 197));
    EXPECT_EQ(d.size(), QSize(281, 155));
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(d.isModal());
    for (auto [w, place] : {std::pair<QWidget*, QRect>{d.But_pic, {12, 8, 253, 25}},
                            {d.Size_pic, {12, 42, 254, 65}},
                            {d.Button1, {25, 119, 101, 25}},
                            {d.Button2, {155, 119, 101, 25}}}) {
        EXPECT_EQ(w->geometry(), place) << w->objectName().toStdString();
    }
}

TEST(PictureDialog, OnlyOkAndCancelCloseIt) {
    Program p;
    ASSERT_TRUE(p.start());
    TFm_pic& d = p.app->Fm_pic();
    d.show();
    d.Size_pic->item(1)->click();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&d, &escape);
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.close());
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(p.settings().pictureSize, 1);
}

TEST(PictureDialog, CancelRestoresTheStoredSizeAndOkStoresIt) {
    Program p;
    p.storeBeforeStart({{"size_pic", 0}});
    ASSERT_TRUE(p.start());
    TFm_pic& d = p.app->Fm_pic();
    const auto stored = [&p] {
        Settings scratch;
        scratch.pictureSize = -7;
        SettingsStore(p.registry, scratch, p.exePath()).reloadSettings({"size_pic"});
        return scratch.pictureSize;
    };

    d.show();
    d.Size_pic->item(1)->click();
    EXPECT_EQ(p.settings().pictureSize, 1);
    d.Button2->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.Size_pic->itemIndex(), 0);
    EXPECT_EQ(p.settings().pictureSize, 0);
    EXPECT_EQ(stored(), 0);

    d.show();
    d.Size_pic->item(1)->click();
    d.Button1->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(stored(), 1);
    EXPECT_EQ(p.settings().pictureSize, 1);
}

// The settings dialog is modal while it opens the picture dialog: the
// picture dialog, shown after it, takes clicks all the same, while a window
// that was on the screen when the settings dialog opened does not.
TEST(PictureDialog, TakesInputWhileAnotherDialogIsModal) {
    Program p;
    ASSERT_TRUE(p.start());
    QDialog bystander;
    auto* button = new QPushButton(QStringLiteral("b"), &bystander);
    bool bystanderClicked = false;
    QObject::connect(button, &QPushButton::clicked, [&] { bystanderClicked = true; });
    bystander.show();

    TFm_pic& d = p.app->Fm_pic();
    bool ran = false;
    p.whileModal = [&](QDialog& settings) {
        ran = true;
        clickThroughWindow(button);
        EXPECT_FALSE(bystanderClicked);
        p.app->Fm2().Button3Click();
        ASSERT_TRUE(d.isVisible());
        clickThroughWindow(d.Size_pic->item(1));
        EXPECT_EQ(p.settings().pictureSize, 1);
        clickThroughWindow(d.Button2);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(p.settings().pictureSize, 0);
        EXPECT_TRUE(settings.isVisible());
    };
    p.app->Fm2().openModal();
    EXPECT_TRUE(ran);
    clickThroughWindow(button);
    EXPECT_TRUE(bystanderClicked);
}

struct SizeCase {
    const char* name;
    QSize picture;
};

class ChosenPicture : public ::testing::TestWithParam<SizeCase> {};

// A chosen picture goes into all three holders at once, unscaled from their
// corners; a smaller one leaves the rest of each holder to what lies beneath.
TEST_P(ChosenPicture, FillsEveryHolderFromItsCorner) {
    const QSize size = GetParam().picture;
    Program p;
    startRest(p, {{"size_pic", 1}, {"l", 0}});
    const QString path = writePicture(p, QStringLiteral("mine.jpg"), size);
    const QImage picture = decoded(path);
    endSequence(p);
    ASSERT_FALSE(p.fm().Pic->isHidden());
    const QImage skin = skinInFrame(p);

    p.app->Fm_pic().show();
    choosePicture(p, path);
    EXPECT_TRUE(p.dialogs.boxes.empty());
    EXPECT_EQ(only(p.events(), "picture dialog"),
              (Lines{"2000 picture dialog: " + tableText(kPictureOpenTitle).toStdString()}));
    EXPECT_TRUE(p.app->Fm_pic().isVisible());

    // In the frame, on the skin in front, while it is shown.
    const QRect inFrame = QRect(QPoint(0, 0), size).intersected(QRect(0, 0, 397, 217));
    const QImage shown = shownInFrame(p);
    EXPECT_EQ(shown.copy(inFrame), picture.copy(inFrame));
    for (int y = 0; y < 217; y += 7) {
        for (int x = 0; x < 397; x += 7) {
            if (!inFrame.contains(x, y)) {
                ASSERT_EQ(shown.pixel(x, y), skin.pixel(x, y)) << x << "," << y;
            }
        }
    }
    // The other skin's holder has it too, ready for the other language.
    EXPECT_EQ(rgb(p.fm().pic_en->pixmap().toImage()).copy(inFrame), picture.copy(inFrame));

    // In the picture window.
    p.settings().pictureSize = 0;
    endSequence(p);
    TForm1& form1 = p.app->Form1();
    ASSERT_TRUE(form1.isVisible());
    const QImage window = shownInPictureWindow(p);
    const QRect inWindow = QRect(QPoint(0, 0), size).intersected(QRect(0, 0, 768, 512));
    EXPECT_EQ(window.copy(inWindow), picture.copy(inWindow));
    const QRgb background = form1.palette().color(QPalette::Window).rgb();
    for (int y = 0; y < 512; y += 9) {
        for (int x = 0; x < 768; x += 9) {
            if (!inWindow.contains(x, y)) {
                ASSERT_EQ(window.pixel(x, y), background) << x << "," << y;
            }
        }
    }

    // Cancel keeps the new picture.
    p.app->Fm_pic().Button2->click();
    EXPECT_EQ(shownInPictureWindow(p), window);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ChosenPicture,
                         ::testing::Values(SizeCase{"larger", QSize(1200, 900)},
                                           SizeCase{"smaller", QSize(150, 90)},
                                           SizeCase{"wide_and_low", QSize(900, 100)}),
                         [](const auto& info) { return std::string(info.param.name); });

// A valid picture whose frame header (SOF0 baseline, SOF2 progressive)
// claims another size.
QByteArray withDimensions(QByteArray jpeg, int width, int height, char sofCode = '\xc0') {
    const qsizetype sof = jpeg.indexOf(QByteArray("\xff", 1) + sofCode);
    jpeg[sof + 5] = static_cast<char>(height >> 8);
    jpeg[sof + 6] = static_cast<char>(height & 0xff);
    jpeg[sof + 7] = static_cast<char>(width >> 8);
    jpeg[sof + 8] = static_cast<char>(width & 0xff);
    return jpeg;
}

struct BadCase {
    const char* name;
    std::function<QByteArray()> bytes;
    const char* reason;
};

class BadPicture : public ::testing::TestWithParam<BadCase> {};

// A file the loader refuses: its error, naming the file, in the application's
// error box; every holder keeps what it showed; the dialog stays open.
TEST_P(BadPicture, ShowsTheLoadersErrorAndKeepsThePictures) {
    Program p;
    startRest(p, {{"size_pic", 0}});
    const QString good = writePicture(p, QStringLiteral("good.jpg"), QSize(500, 300));
    p.app->Fm_pic().show();
    choosePicture(p, good);
    const QString bad = writeJpeg(p, QStringLiteral("bad.jpg"), GetParam().bytes());
    const auto keys = [&p] {
        return std::vector<qint64>{p.fm().Pic->pixmap().cacheKey(),
                                   p.fm().pic_en->pixmap().cacheKey(),
                                   p.app->Form1().Image1->pixmap().cacheKey()};
    };
    const auto before = keys();
    p.events();

    choosePicture(p, bad);
    ASSERT_EQ(p.dialogs.boxes.size(), 1u);
    const auto& box = p.dialogs.boxes[0];
    EXPECT_TRUE(box.text.contains(bad)) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QString::fromUtf8(GetParam().reason))) << box.text.toStdString();
    EXPECT_EQ(box.caption, QStringLiteral("Quorvalent2.0"));
    EXPECT_EQ(box.icon, platform::MsgIcon::Error);
    EXPECT_EQ(keys(), before);
    EXPECT_TRUE(p.app->Fm_pic().isVisible());

    endSequence(p);
    EXPECT_EQ(shownInPictureWindow(p).copy(0, 0, 500, 300), decoded(good));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadPicture,
    ::testing::Values(BadCase{"not_a_jpeg",
                              [] { return QByteArray("BM6, a bitmap or so it says"); },
                              "not a JPEG picture"},
                      BadCase{"truncated",
                              [] {
                                  const QByteArray j =
                                      encodeJpeg(pattern(640, 480), JpegKind::Progressive);
                                  return j.left(j.size() / 2);
                              },
                              "ends before"},
                      // A baseline picture of any size shows its corner; a progressive one
                      // is held whole while it decodes, and this one would not fit.
                      BadCase{"huge_dimensions",
                              [] {
                                  return withDimensions(
                                      encodeJpeg(pattern(64, 48), JpegKind::Progressive), 60000,
                                      60000, '\xc2');
                              },
                              "60000 x 60000"}),
    [](const auto& info) { return std::string(info.param.name); });

std::vector<qint64> holderKeys(Program& p) {
    return {p.fm().Pic->pixmap().cacheKey(), p.fm().pic_en->pixmap().cacheKey(),
            p.app->Form1().Image1->pixmap().cacheKey()};
}

// The decode runs away from the interface: meanwhile the dialog shows that
// it is working and takes no second choice, the program goes on (its timers,
// OK), and the holders keep their pictures until the result arrives.
TEST(ChosenPicture, DecodesAwayFromTheInterfaceWhileTheDialogWaits) {
    Program p;
    startRest(p, {{"size_pic", 0}, {"st", 1}, {"sou", 0}});
    const QString path = writePicture(p, QStringLiteral("mine.jpg"), QSize(1600, 1200));
    TFm_pic& d = p.app->Fm_pic();
    d.show();
    const auto before = holderKeys(p);
    p.events();

    p.dialogs.pictures.push_back(path);
    d.But_pic->click();
    EXPECT_EQ(p.work.pending(), 1u);
    EXPECT_TRUE(d.loadingPicture());
    EXPECT_FALSE(d.But_pic->isEnabled());
    EXPECT_EQ(d.cursor().shape(), Qt::BusyCursor);
    EXPECT_EQ(holderKeys(p), before);

    // A second choice waits: neither the button nor its handler opens the
    // open-picture dialog again.
    p.dialogs.pictures.push_back(path);
    d.But_pic->click();
    d.But_picClick();
    EXPECT_EQ(only(p.events(), "picture dialog").size(), 1u);
    EXPECT_EQ(p.dialogs.pictures.size(), 1u);
    EXPECT_EQ(p.work.pending(), 1u);
    p.dialogs.pictures.clear();

    // Meanwhile the rest goes on, and the dialog may be closed.
    const int32_t index = p.rest().exerciseIndex;
    p.clock.advance(p.tim());
    EXPECT_EQ(p.rest().exerciseIndex, index + 1);
    d.Button1->click();
    EXPECT_FALSE(d.isVisible());

    p.work.runAll();
    EXPECT_FALSE(d.loadingPicture());
    EXPECT_TRUE(d.But_pic->isEnabled());
    EXPECT_EQ(d.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(p.dialogs.boxes.empty());
    const QImage picture = decoded(path).copy(0, 0, 793, 577);
    EXPECT_EQ(rgb(p.fm().Pic->pixmap().toImage()), picture);
    EXPECT_EQ(rgb(p.fm().pic_en->pixmap().toImage()), picture);
    EXPECT_EQ(rgb(p.app->Form1().Image1->pixmap().toImage()), picture);
    EXPECT_FALSE(d.isVisible());

    // The next choice is taken again.
    choosePicture(p, writePicture(p, QStringLiteral("next.jpg"), QSize(300, 200)));
    EXPECT_EQ(rgb(p.app->Form1().Image1->pixmap().toImage()),
              decoded(p.tmp_.filePath(QStringLiteral("next.jpg"))));
}

// A broken file's box comes when its decode ends, with the button free
// again; the holders keep their pictures.
TEST(BadPicture, ErrorBoxComesWhenTheDecodeEnds) {
    Program p;
    ASSERT_TRUE(p.start());
    TFm_pic& d = p.app->Fm_pic();
    d.show();
    const QString bad = writeJpeg(p, QStringLiteral("bad.jpg"), QByteArray("not a picture"));
    const auto before = holderKeys(p);
    p.dialogs.pictures.push_back(bad);
    bool buttonFreeDuringBox = false;
    p.dialogs.whileBoxShown = [&](const auto&) { buttonFreeDuringBox = d.But_pic->isEnabled(); };
    d.But_pic->click();
    EXPECT_TRUE(p.dialogs.boxes.empty());
    p.work.runAll();
    ASSERT_EQ(p.dialogs.boxes.size(), 1u);
    EXPECT_TRUE(p.dialogs.boxes[0].text.contains(bad));
    EXPECT_TRUE(buttonFreeDuringBox);
    EXPECT_EQ(holderKeys(p), before);
    EXPECT_TRUE(d.isVisible());
}

// The program ends while a photo decodes: the decode is told to stop and its
// result, whatever it is, touches nothing.
TEST(ChosenPicture, EndingTheProgramMidDecodeStopsIt) {
    Program p;
    ASSERT_TRUE(p.start());
    p.app->Fm_pic().show();
    p.dialogs.pictures.push_back(writePicture(p, QStringLiteral("mine.jpg"), QSize(900, 700)));
    p.app->Fm_pic().But_pic->click();
    ASSERT_EQ(p.work.pending(), 1u);
    EXPECT_FALSE(p.work.frontCancelled());
    p.fm().zakr_forClick();
    p.app.reset();
    EXPECT_TRUE(p.work.frontCancelled());
    p.work.runAll();
    EXPECT_TRUE(p.dialogs.boxes.empty());
}

TEST(BadPicture, MissingFileNamesIt) {
    Program p;
    ASSERT_TRUE(p.start());
    const QString gone = p.tmp_.filePath(QStringLiteral("gone.jpg"));
    choosePicture(p, gone);
    ASSERT_EQ(p.dialogs.boxes.size(), 1u);
    EXPECT_TRUE(p.dialogs.boxes[0].text.contains(gone)) << p.dialogs.boxes[0].text.toStdString();
}

TEST(ChosenPicture, CancelledChoiceChangesNothing) {
    Program p;
    startRest(p, {{"size_pic", 1}, {"l", 1}});
    endSequence(p);
    const QImage before = shownInFrame(p);
    p.app->Fm_pic().But_pic->click();
    EXPECT_EQ(only(p.events(), "picture dialog").size(), 1u);
    EXPECT_TRUE(p.dialogs.boxes.empty());
    EXPECT_EQ(shownInFrame(p), before);
}

// The choice is not stored: a new run shows the built-in pictures again,
// while the confirmed size mode holds.
TEST(ChosenPicture, BuiltInPicturesAreBackAfterARestart) {
    Program p;
    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    p.app->Fm_pic().show();
    choosePicture(p, writePicture(p, QStringLiteral("mine.jpg"), QSize(800, 600)));
    p.app->Fm_pic().Size_pic->item(1)->click();
    p.app->Fm_pic().Button1->click();
    p.fm().zakr_forClick();
    p.app.reset();

    ASSERT_TRUE(p.start());
    p.clock.advance(2000);
    EXPECT_EQ(p.app->Fm_pic().Size_pic->itemIndex(), 1);
    p.fm().pokazClick();
    endSequence(p);
    ASSERT_FALSE(p.fm().pic_en->isHidden());
    EXPECT_EQ(shownInFrame(p),
              decoded(QStringLiteral(":/pictures/frame_picture.jpg")).copy(0, 0, 397, 217));

    p.settings().pictureSize = 0;
    endSequence(p);
    EXPECT_EQ(shownInPictureWindow(p), decoded(QStringLiteral(":/pictures/window_picture.jpg")));
}

// The open-picture dialog as the program builds it: two filter entries, the
// default extension, and a preview that follows the file under the cursor.
TEST(OpenPictureDialog, OffersJpegFilesWithAPreview) {
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.jpg"));
    ASSERT_TRUE(writeFile(big, encodeJpeg(pattern(1600, 800))));
    const auto dialog =
        platform::pictureOpenDialog(tableText(kPictureOpenTitle), tableText(kPictureOpenFilter),
                                    tableText(kPictureDefaultExtension), nullptr);
    EXPECT_EQ(dialog->windowTitle(), tableText(kPictureOpenTitle));
    EXPECT_EQ(dialog->nameFilters(), (QStringList{QStringLiteral("JPEG Image File (*.jpg)"),
                                                  QStringLiteral("JPEG Image File (*.jpeg)")}));
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("jpg"));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    auto* preview = dialog->findChild<platform::PicturePreview*>(QStringLiteral("preview"));
    ASSERT_NE(preview, nullptr);
    emit dialog->currentChanged(big);
    preview->finish();
    EXPECT_EQ(preview->file(), big);
    EXPECT_EQ(preview->pixmap().size(), QSize(200, 100));
}

struct PreviewCase {
    const char* name;
    std::function<QByteArray()> bytes;  // nothing: the path is a folder
    QSize shown;                        // the preview's picture, or empty
    const char* text;                   // part of the preview's text
};

class Preview : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(Preview, ShowsASmallCopyOrTheLoadersText) {
    const PreviewCase& c = GetParam();
    QTemporaryDir dir;
    QString path = dir.path();
    if (c.bytes) {
        path = dir.filePath(QStringLiteral("p.jpg"));
        ASSERT_TRUE(writeFile(path, c.bytes()));
    }
    platform::PicturePreview preview;
    preview.showFile(path);
    preview.finish();
    EXPECT_EQ(preview.pixmap().isNull() ? QSize() : preview.pixmap().size(), c.shown);
    EXPECT_TRUE(preview.text().contains(QString::fromUtf8(c.text))) << preview.text().toStdString();
    if (c.text[0] != '\0') {
        EXPECT_TRUE(preview.text().contains(path)) << preview.text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, Preview,
    ::testing::Values(
        PreviewCase{"large_scaled_to_fit", [] { return encodeJpeg(pattern(1000, 1500)); },
                    QSize(133, 200), ""},
        PreviewCase{"small_at_natural_size", [] { return encodeJpeg(pattern(120, 40)); },
                    QSize(120, 40), ""},
        PreviewCase{"huge_dimensions_refused_from_the_header",
                    [] { return withDimensions(encodeJpeg(pattern(64, 48)), 60000, 60000); },
                    QSize(), "60000 x 60000"},
        PreviewCase{"not_a_jpeg", [] { return QByteArray("just text"); }, QSize(),
                    "not a JPEG picture"},
        PreviewCase{"folder", nullptr, QSize(), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Moving on before a decode is done: only the last file's picture is shown.
TEST(Preview, ANewerFileWins) {
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.jpg"));
    const QString second = dir.filePath(QStringLiteral("second.jpg"));
    ASSERT_TRUE(writeFile(first, encodeJpeg(pattern(3000, 3000), JpegKind::Progressive)));
    ASSERT_TRUE(writeFile(second, encodeJpeg(pattern(100, 50))));
    platform::PicturePreview preview;
    preview.showFile(first);
    preview.showFile(second);
    preview.finish();
    EXPECT_EQ(preview.file(), second);
    EXPECT_EQ(preview.pixmap().size(), QSize(100, 50));
    // A result of the first that was already posted is dropped too.
    QCoreApplication::processEvents();
    EXPECT_EQ(preview.pixmap().size(), QSize(100, 50));
}

}  // namespace
}  // namespace qv::test
