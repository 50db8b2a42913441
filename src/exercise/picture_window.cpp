#include "exercise/picture_window.h"

#include <cmath>

#include <QMouseEvent>

#include "cycle/cycle_control.h"
#include "platform/dialogs/window_frame.h"
#include "platform/time/timer.h"
#include "ui/handlers.h"
#include "widgets/pictures.h"

namespace qv {

TForm1::TForm1(const Settings& settings, const RestState& rest, platform::Clock& clock,
               Handlers& handlers, const CycleControl& cycle, RestClosing& closing)
    : QWidget(nullptr, Qt::FramelessWindowHint),
      settings_(settings),
      rest_(rest),
      clock_(clock),
      handlers_(handlers),
      cycle_(cycle),
      closing_(closing) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setGeometry(QRect(platform::onPrimaryScreen({14, 26}), QSize(768, 512)));
    platform::keepFrame(*this, platform::FrameLook::at({14, 26}).withoutTitleBar());
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 793, 577);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Clicks on the picture reach the window only while the picture is enabled.
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Timer1 = clock_.createTimer(1000, true);
    Timer1->setOnTick(handlers_.guard([this] { Timer1Timer(); }));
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
    if (settings_.startMode != StartMode::Automatic) {
        return;
    }
    // The rest of the eighth exercise's time, counted in whole seconds of the
    // time of day since it began; a midnight in between does no harm.
    double elapsedDay = clock_.timeOfDay() - rest_.finalStepStartedAt;
    elapsedDay -= std::floor(elapsedDay);
    const int64_t elapsedMs = static_cast<int64_t>(elapsedDay * 86400000.0 + 0.5);
    const int64_t wholeSeconds = elapsedMs / 1000 * 1000;
    int64_t remaining = static_cast<int64_t>(cycle_.countdownMs()) - wholeSeconds;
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
    closing_.closeRest();
}

void TForm1::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && Image1->isEnabled()) {
        handlers_.guard([this] { Image1Click(); })();
    }
}

}  // namespace qv
