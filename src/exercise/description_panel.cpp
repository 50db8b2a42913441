#include "exercise/description_panel.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <QPainter>

#include "texts/exercise_texts.h"
#include "widgets/draw_text.h"

namespace qv {
namespace {

constexpr int kInitialPixelHeight = 16;
// Words break at this width; lines below the box's own height are cut by it.
const QRect kTextRect(0, 0, 369, 369);

QFont initialFont() {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(kInitialPixelHeight);
    return f;
}

// Stored sizes are points at 96 dots per inch, rounded as the font dialog
// rounds them. Size 0 asks for the default height, a negative size is taken
// by its amount, and the product is taken in 64 bits: a hand-edited store
// may hold any 32-bit value.
int pixelHeight(int32_t sizePt) {
    if (sizePt == 0) {
        return kInitialPixelHeight;
    }
    const int64_t px = (std::abs(static_cast<int64_t>(sizePt)) * 96 + 36) / 72;
    return static_cast<int>(std::clamp<int64_t>(px, 1, std::numeric_limits<int>::max()));
}

QFont fontFromStored(const platform::FontSpec& stored) {
    QFont f(stored.name);
    f.setPixelSize(pixelHeight(stored.sizePt));
    f.setBold(stored.bold);
    f.setItalic(stored.italic);
    f.setUnderline(stored.underline);
    f.setStrikeOut(stored.strikeOut);
    return f;
}

// Colours are kept as 0x00BBGGRR.
QColor colorFromStored(int32_t bgr) {
    return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
}

}  // namespace

DescriptionBox::DescriptionBox(DescriptionPanel& panel, QWidget* parent)
    : QWidget(parent), boxFont(initialFont()), panel_(panel) {}

void DescriptionBox::paintEvent(QPaintEvent*) {
    DescriptionBox& current = panel_.currentBox();
    if (this == &current) {
        QPainter p(this);
        panel_.paint(&p);
        return;
    }
    // Only the box of the current language draws. When this paint took over
    // a font for it, that box must show the new font too.
    const bool fontWasPending = panel_.fontPending();
    panel_.paint(nullptr);
    if (fontWasPending) {
        current.update();
    }
}

DescriptionPanel::DescriptionPanel(Settings& settings, const RestState& rest,
                                   DescriptionVideo& video)
    : settings_(settings), rest_(rest), video_(video) {}

DescriptionBox* DescriptionPanel::createBox(QWidget* parent, bool english) {
    auto* box = new DescriptionBox(*this, parent);
    (english ? english_ : russian_) = box;
    return box;
}

DescriptionBox& DescriptionPanel::currentBox() const {
    return *(settings_.language != Language::Russian ? english_ : russian_);
}

void DescriptionPanel::paint(QPainter* painter) {
    DescriptionBox& box = currentBox();
    Settings& s = settings_;
    if (s.fontPending) {
        s.fontPending = false;
        box.boxFont = fontFromStored(s.font);
        box.boxColor = colorFromStored(s.font.color);
    }
    const int32_t index = rest_.exerciseIndex;
    if (painter != nullptr && index >= 0 && index < kExerciseCount) {
        painter->setBrush(Qt::NoBrush);
        painter->setFont(box.boxFont);
        painter->setPen(box.boxColor);
        drawTextWordBreak(*painter, kTextRect, exerciseText(s.language, index));
    }
    video_.handDisplayToCurrentLanguage();
}

// At once, as a paint box repaints: when the caller goes on, the display has
// been handed over and a pending font taken.
void DescriptionPanel::requestRedraw() {
    currentBox().repaint();
}

}  // namespace qv
