#include "exercise/picture_window.h"

#include <cmath>

#include <QMouseEvent>

#include "app/app.h"
#include "app/main_window.h"
#include "app/pictures.h"
#include "cycle/cycle_scheduler.h"

namespace qv {

TForm1::TForm1(App& app) : QWidget(nullptr, Qt::FramelessWindowHint), app_(app) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setGeometry(14, 26, 768, 512);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 793, 577);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Clicks on the picture reach the window only while the picture is enabled.
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Timer1 = app_.services.clock.createTimer(1000, true);
    Timer1->setOnTick(app_.guard([this] { Timer1Timer(); }));
}

void TForm1::Show() {
    if (isVisible()) {
        raise();
        return;
    }
    // The built-in picture is decoded the first time the window is shown.
    if (Image1->pixmap().isNull()) {
        Image1->setPixmap(loadPicture(QStringLiteral(":/pictures/window_picture.jpg")));
    }
    show();
    FormShow();
}

void TForm1::FormShow() {
    if (app_.settings.startMode != 1) {
        return;
    }
    // The rest of the eighth exercise's time, counted in whole seconds of the
    // time of day since it began; a midnight in between does no harm.
    double elapsedDay = app_.services.clock.timeOfDay() - app_.rest.finalStepStartedAt;
    elapsedDay -= std::floor(elapsedDay);
    const int64_t elapsedMs = static_cast<int64_t>(elapsedDay * 86400000.0 + 0.5);
    const int64_t wholeSeconds = elapsedMs / 1000 * 1000;
    int64_t remaining = static_cast<int64_t>(app_.cycle().countdownMs()) - wholeSeconds;
    if (remaining <= 0) {
        remaining = 1000;
    }
    Timer1->setInterval(static_cast<int32_t>(remaining));
    Timer1->setEnabled(true);
    Image1->setEnabled(false);
}

void TForm1::Timer1Timer() {
    Timer1->setEnabled(false);
    Image1->setEnabled(true);
    Image1Click();
}

void TForm1::Image1Click() {
    hide();
    // Its native window and the copy of its pixels go until the next show.
    destroy();
    app_.Fm().Image6Click();
}

void TForm1::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && Image1->isEnabled()) {
        app_.guard([this] { Image1Click(); })();
    }
}

}  // namespace qv
