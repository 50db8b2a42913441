/*
 * Assembles check pictures from the finished image files and saves them as three PNG sheets. The
 * files have to exist before writeContactSheets runs: load throws for a missing one, though
 * drawButtonStates skips looks that have no file. composeSkin rebuilds a window from the
 * background and a table of button pictures and cuts it to the outline. writeSkinSheet doubles
 * that and has the button pictures listed below it, and writePictureSheet lays out pictures and
 * icons at fixed places.
 */
#include "contact_sheets.h"

#include <QDir>
#include <QFont>
#include <QPainter>
#include <stdexcept>

#include "skin_geometry.h"

namespace qv::artwork {
namespace {

QImage load(const QString& resRoot, const QString& path) {
    QImage image(QDir(resRoot).filePath(path));
    if (image.isNull()) {
        throw std::runtime_error(QStringLiteral("cannot read %1").arg(path).toStdString());
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

// One picture and where its top left corner goes, in pixels of the background. The place belongs
// to the file rather than to the button: the start word sits at (475, 193) on the Russian sheet
// and at (489, 191) on the English one.
struct Placed {
    const char* file;
    QPoint at;
};

// Which look each button shows on a sheet: the Russian sheet shows the
// resting window, the English one a mix of hover and pressed looks.
const Placed kRussian[] = {
    {"skin/ru/options_base.jpg", {213, 158}},    {"skin/ru/help_base.jpg", {432, 140}},
    {"skin/ru/start_word_base.jpg", {475, 193}}, {"skin/ru/start_arrow_base.jpg", {520, 227}},
    {"skin/ru/close_base.jpg", {714, 114}},      {"skin/ru/title.jpg", {103, 430}},
};
const Placed kEnglish[] = {
    {"skin/en/options_pressed.jpg", {213, 158}},  {"skin/en/help_base.jpg", {432, 140}},
    {"skin/en/start_word_hover.jpg", {489, 191}}, {"skin/en/start_arrow_hover.jpg", {516, 225}},
    {"skin/en/close_hover.jpg", {714, 114}},      {"skin/en/title.jpg", {103, 430}},
};

const char* const kSampleText =
    "1. Отвернувшись от монитора, закройте глаза и крепко зажмурьтесь 10 раз. Затем "
    "быстро поморгайте 10 раз, широко открывая и закрывая глаза. В конце, не закрывая глаз, "
    "поднимите и сведите брови 10 раз.";

QImage composeSkin(const QString& resRoot, bool english) {
    QImage skin = load(resRoot, QStringLiteral("skin/background.jpg"));
    QPainter painter(&skin);
    // Both spans take their length from the arrays, so the two arms of the conditional have the
    // same type only while the tables hold equally many entries. The pictures are drawn in table
    // order.
    for (const Placed& p : english ? std::span(kEnglish) : std::span(kRussian)) {
        painter.drawImage(p.at, load(resRoot, QString::fromLatin1(p.file)));
    }
    if (english) {
        // The relaxation picture in its holder, cut to the holder's size.
        painter.drawImage(kPictureHolder.topLeft(),
                          load(resRoot, QStringLiteral("pictures/frame_picture.jpg")),
                          QRect(QPoint(0, 0), kPictureHolder.size()));
    } else {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        painter.setFont(font);
        painter.setPen(QColor(0, 64, 0));
        painter.drawText(QRect(kDescriptionBox.topLeft(), QSize(369, 211)), Qt::TextWordWrap,
                         QString::fromUtf8(kSampleText));
    }
    painter.end();

    // What lies outside the outline is the desktop behind the window.
    QImage desktop(skin.size(), QImage::Format_ARGB32);
    // The same grey fills the sheets, so the cut-off parts merge with them; change it in all three
    // places.
    desktop.fill(QColor(0x6e, 0x72, 0x7a));
    QPainter cut(&desktop);
    cut.setClipRegion(shapeRegion());
    cut.drawImage(0, 0, skin);
    return desktop;
}

// Every button picture of a skin, enlarged without smoothing, base, hover
// and pressed side by side.
void drawButtonStates(QPainter& painter, const QString& resRoot, const char* skin, QPoint origin) {
    const char* const stems[] = {"options", "help", "start_word", "start_arrow", "close"};
    const char* const looks[] = {"base", "hover", "pressed"};
    int y = origin.y();
    for (const char* stem : stems) {
        int x = origin.x();
        int rowHeight = 0;
        for (const char* look : looks) {
            const QString path = QStringLiteral("skin/%1/%2_%3.jpg").arg(skin, stem, look);
            // A look without a file is passed over, and the next one moves up into its place. A
            // file that exists but cannot be read still throws.
            if (!QDir(resRoot).exists(path)) {
                continue;
            }
            const QImage image = load(resRoot, path);
            // scaled does not smooth by default, so each pixel becomes a 4 x 4 block. A 20 x 17
            // picture takes 80 x 68, and the next one starts 92 further right.
            const QImage big = image.scaled(image.size() * 4);
            painter.drawImage(x, y, big);
            x += big.width() + 12;
            rowHeight = std::max(rowHeight, big.height());
        }
        y += rowHeight + 10;
    }
}

void writeSkinSheet(const QString& resRoot, const QString& sheetDir, bool english) {
    const QImage skin = composeSkin(resRoot, english);
    // The outline lies within this part of the 800 x 600 picture.
    const QRect visible(85, 100, 670, 360);
    // This makes 1360 x 1300 pixels. The button pictures start at y = 750, which leaves 550; after
    // five gaps of 10 and the fourfold enlargement, the tallest pictures of the five rows may add
    // up to 125 pixels. What goes beyond the sheet is cut off.
    QImage sheet(visible.width() * 2 + 20, visible.height() * 2 + 20 + 560, QImage::Format_RGB32);
    sheet.fill(QColor(0x6e, 0x72, 0x7a));
    QPainter painter(&sheet);
    painter.drawImage(QRect(10, 10, visible.width() * 2, visible.height() * 2), skin.copy(visible));
    drawButtonStates(painter, resRoot, english ? "en" : "ru",
                     QPoint(10, visible.height() * 2 + 30));
    painter.end();
    sheet.save(QDir(sheetDir).filePath(english ? "sheet_en.png" : "sheet_ru.png"));
}

void writePictureSheet(const QString& resRoot, const QString& sheetDir) {
    // The numbers assume a window picture of 768 x 512 and a frame picture 398 wide, with 10
    // pixels beside and between them: the second one starts at 10 + 768 + 10 = 788.
    QImage sheet(768 + 398 + 30, 512 + 20 + 300, QImage::Format_RGB32);
    sheet.fill(QColor(0x6e, 0x72, 0x7a));
    QPainter painter(&sheet);
    painter.drawImage(10, 10, load(resRoot, QStringLiteral("pictures/window_picture.jpg")));
    painter.drawImage(788, 10, load(resRoot, QStringLiteral("pictures/frame_picture.jpg")));

    // Icons on a light and on a dark panel, the tray icons also enlarged.
    const int top = 540;
    painter.fillRect(QRect(10, top, 580, 280), QColor(0xee, 0xee, 0xec));
    painter.fillRect(QRect(600, top, 586, 280), QColor(0x2b, 0x2d, 0x31));
    for (int panel = 0; panel < 2; ++panel) {
        const int left = panel == 0 ? 20 : 610;
        const QImage normal = load(resRoot, QStringLiteral("icons/tray_normal.png"));
        const QImage alternate = load(resRoot, QStringLiteral("icons/tray_alternate.png"));
        painter.drawImage(left, top + 10, normal);
        painter.drawImage(left + 24, top + 10, alternate);
        painter.drawImage(left, top + 34, normal.scaled(128, 128));
        painter.drawImage(left + 136, top + 34, alternate.scaled(128, 128));
        painter.drawImage(left + 272, top + 10,
                          load(resRoot, QStringLiteral("icons/quorvalent-48.png")));
        painter.drawImage(left + 272, top + 66,
                          load(resRoot, QStringLiteral("icons/quorvalent-128.png")));
        painter.drawImage(left + 408, top + 10,
                          load(resRoot, QStringLiteral("icons/quorvalent-256.png"))
                              .scaled(160, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    painter.end();
    sheet.save(QDir(sheetDir).filePath("sheet_pictures.png"));
}

}  // namespace

void writeContactSheets(const QString& resRoot, const QString& sheetDir) {
    // QImage::save does not create folders.
    QDir().mkpath(sheetDir);
    writeSkinSheet(resRoot, sheetDir, false);
    writeSkinSheet(resRoot, sheetDir, true);
    writePictureSheet(resRoot, sheetDir);
}

}  // namespace qv::artwork
