/*
 * Renders the button pictures of both skins and a title strip for each from one background image,
 * and writes them as JPEG files. A table holds one row per skin and button; writeButton turns a
 * row into two or three pictures, each painted for the row's place on the panel and named after
 * its skin, stem and look. Places are panel coordinates, so the background has to be the whole
 * panel picture.
 */
#include "skin_pictures.h"

#include <array>

#include "button_face.h"
#include "image_output.h"
#include "skin_geometry.h"

namespace qv::artwork {
namespace {

// One button of one skin: its file stem, what it shows, its place on the
// panel, and the size of the hover picture where it differs from the base.
struct ButtonRow {
    const char* skin;
    const char* stem;
    FaceKind kind;
    const char* label;  // UTF-8
    QRect place;
    QSize hoverSize;
};

// An empty size marks a row whose hover picture is as large as its place.
constexpr QSize kSame{0, 0};

// Places may differ between skins but stay inside the shared sockets of skin_geometry.h: the start
// words, 68 x 19 at (475, 193) and 56 x 21 at (489, 191), both fit the 71 x 22 socket at (475,
// 191).
const std::array kButtons{
    ButtonRow{"ru", "options", FaceKind::Label, "Настройки", QRect(213, 158, 73, 25), kSame},
    ButtonRow{"ru", "help", FaceKind::Label, "Справка", QRect(432, 140, 75, 22), kSame},
    ButtonRow{"ru", "start_word", FaceKind::Label, "Старт", QRect(475, 193, 68, 19), kSame},
    ButtonRow{"ru", "start_arrow", FaceKind::Arrow, "", QRect(520, 227, 18, 18), kSame},
    ButtonRow{"ru", "close", FaceKind::Cross, "", QRect(714, 114, 20, 17), QSize(19, 17)},
    ButtonRow{"en", "options", FaceKind::Label, "Options", QRect(213, 158, 73, 25), kSame},
    ButtonRow{"en", "help", FaceKind::Label, "Help", QRect(432, 140, 75, 22), kSame},
    ButtonRow{"en", "start_word", FaceKind::Label, "Start", QRect(489, 191, 56, 21), kSame},
    ButtonRow{"en", "start_arrow", FaceKind::Arrow, "", QRect(516, 225, 25, 23), kSame},
    ButtonRow{"en", "close", FaceKind::Cross, "", QRect(714, 114, 20, 17), kSame},
};

const char* const kTitle = "Quorvalent 2.0";

// The first row with the look "base" gives skin/ru/options_base.jpg.
QString fileName(const ButtonRow& row, const char* look) {
    return QStringLiteral("skin/%1/%2_%3.jpg").arg(row.skin, row.stem, look);
}

void writeButton(const QString& root, const QImage& background, const ButtonRow& row) {
    const QString label = QString::fromUtf8(row.label);
    const auto paint = [&](QRect place, const ButtonLook& look) {
        return paintButtonFace(background, place, row.kind, label, look);
    };
    writeJpeg(root, fileName(row, "base"), paint(row.place, baseLook()), row.place.size());
    if (row.kind == FaceKind::Cross) {
        // Close has no pressed picture: the click closes the window at once.
        const QRect hover(row.place.topLeft(),
                          row.hoverSize.isEmpty() ? row.place.size() : row.hoverSize);
        // The top left corner stays put when the size differs: the Russian hover picture is 19 x
        // 17 at (714, 114), one pixel narrower than its base, while the English one falls back to
        // 20 x 17.
        writeJpeg(root, fileName(row, "hover"), paint(hover, closeHoverLook()), hover.size());
        return;
    }
    writeJpeg(root, fileName(row, "hover"), paint(row.place, hoverLook()), row.place.size());
    writeJpeg(root, fileName(row, "pressed"), paint(row.place, pressedLook()), row.place.size());
}

}  // namespace

void writeSkinPictures(const QString& root, const QImage& background, const SkinPalette& palette) {
    for (const ButtonRow& row : kButtons) {
        writeButton(root, background, row);
    }
    for (const char* skin : {"ru", "en"}) {
        // Nothing in the strip depends on the skin, so both folders receive the same picture.
        writeJpeg(root, QStringLiteral("skin/%1/title.jpg").arg(skin),
                  paintTitleStrip(background, kTitleStrip, QString::fromLatin1(kTitle),
                                  palette.titleText),
                  kTitleStrip.size());
    }
}

}  // namespace qv::artwork
