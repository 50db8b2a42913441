#include "exercise/description_panel.h"

#include <QPainter>

#include "app/app.h"
#include "app/main_window.h"
#include "exercise/animation.h"
#include "exercise/draw_text.h"
#include "exercise/exercise_texts.h"

namespace qv {
namespace {

QFont initialFont() {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(16);
    return f;
}

// Sizes are kept in points at 96 dots per inch, as the stored settings have them.
QFont fontFromSpec(const platform::FontSpec& spec) {
    QFont f(spec.name);
    f.setPixelSize(std::max(1, (spec.sizePt * 96 + 36) / 72));
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setStrikeOut(spec.strikeOut);
    return f;
}

QColor colorFromSpec(int32_t bgr) {
    return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
}

DescriptionBox* currentBox(App& app) {
    TFm& fm = app.Fm();
    return static_cast<DescriptionBox*>(app.settings.language != 0 ? fm.PB1_en : fm.PB1);
}

}  // namespace

DescriptionBox::DescriptionBox(App& app, QWidget* parent)
    : QWidget(parent), boxFont(initialFont()), app_(app) {}

void DescriptionBox::paintEvent(QPaintEvent*) {
    // Only the current language's box draws; the other one shows the skin.
    if (this == currentBox(app_)) {
        QPainter p(this);
        PB1Paint(app_, &p);
    } else {
        PB1Paint(app_, nullptr);
    }
}

QWidget* createDescriptionBox(App& app, QWidget* parent) { return new DescriptionBox(app, parent); }

void PB1Paint(App& app, QPainter* painter) {
    DescriptionBox* box = currentBox(app);
    Settings& s = app.settings;
    if (s.fontPending) {
        s.fontPending = false;
        box->boxFont = fontFromSpec(s.font);
        box->boxColor = colorFromSpec(s.font.color);
    }
    const int index = app.rest.exerciseIndex;
    if (painter != nullptr && index >= 0 && index < kExerciseCount) {
        painter->setBrush(Qt::NoBrush);
        painter->setFont(box->boxFont);
        painter->setPen(box->boxColor);
        drawTextWordBreak(*painter, QRect(0, 0, 369, 369),
                          exerciseText(s.language, index));
    }
    app.animation().handDisplayToCurrentLanguage();
}

void requestDescriptionRedraw(App& app) { currentBox(app)->update(); }

}  // namespace qv
