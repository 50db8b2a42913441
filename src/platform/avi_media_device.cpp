/*
 * Plays a range of frames from an AVI file on a widget, forwards or backwards, with each picture
 * decoded from JPEG only when the widget paints. play() shows the first frame and starts the
 * timer, and onTick() then moves one frame per tick until the target is reached. Both only set
 * position_ and ask for a repaint; the event filter on the attached panel routes that repaint to
 * paint(), which draws the frame position_ names. Results go out through post(), so the handler
 * runs from the clock's queue and not inside the command.
 */
#include "platform/avi_media_device.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QPainter>

#include "platform/error.h"
#include "platform/jpeg_loader.h"

namespace qv::platform {

// Draws the current frame when the display panel paints.
class AviMediaDevice::PanelPainter final : public QObject {
  public:
    explicit PanelPainter(AviMediaDevice& device) : device_(device) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == device_.attached_) {
            return device_.paint(device_.attached_);
        }
        // False lets the panel go on to its own paint handling, as it also does when paint() drew
        // nothing.
        return false;
    }

  private:
    AviMediaDevice& device_;
};

AviMediaDevice::AviMediaDevice(Clock& clock)
    : clock_(clock),
      timer_(clock.createTimer(0, true)),
      painter_(std::make_unique<PanelPainter>(*this)) {
    timer_->setOnTick([this] { onTick(); });
}

AviMediaDevice::~AviMediaDevice() {
    detachPanel();
}

QString AviMediaDevice::notOpenText() {
    return QStringLiteral("The video cannot be played: no video file is open.");
}

// The old file is closed before the new one is read, so when this throws the device stays closed,
// and with notify the close has already posted its result.
void AviMediaDevice::open(const QString& path, bool notify) {
    const bool reopening = isOpen();
    if (reopening) {
        closeDevice(notify);
    }
    auto reader = AviReader::open(path);
    if (!reader) {
        throw ApplicationError(reader.error());
    }
    reader_ = std::move(reader.value());
    position_ = 0;
    attachPanel();
    if (notify && !reopening) {
        post(MediaNotify::Successful);
    }
}

void AviMediaDevice::close() {
    closeDevice(false);
}

void AviMediaDevice::closeDevice(bool notify) {
    if (!isOpen()) {
        return;
    }
    const bool wasPlaying = playing_;
    // Both flags are copied first because stopPlay() clears them.
    const bool playNotify = playNotify_;
    stopPlay();
    detachPanel();
    reader_.reset();
    cached_ = QImage();
    // Without this, the next file's frame of the same number would be drawn from the old picture.
    cachedFrame_ = -1;
    position_ = 0;
    // A play that asked for a notification gets Aborted even from close(), which passes notify as
    // false.
    if (wasPlaying && (playNotify || notify)) {
        post(MediaNotify::Aborted);
    } else if (notify) {
        post(MediaNotify::Successful);
    }
}

void AviMediaDevice::stopPlay() {
    playing_ = false;
    playNotify_ = false;
    timer_->setInterval(0);
}

void AviMediaDevice::play(int from, int to, bool notify) {
    if (!isOpen()) {
        throw ApplicationError(notOpenText());
    }
    const int last = reader_->frameCount() - 1;
    // A range outside the file is ignored without a notification, and a running play carries on.
    if (from < 0 || to < 0 || from > last || to > last) {
        return;
    }
    if (playing_ && playNotify_) {
        post(MediaNotify::Superseded);
    }
    stopPlay();
    from_ = from;
    to_ = to;
    step_ = 0;
    started_ = clock_.now();
    show(from);
    if (from == to) {
        if (notify) {
            post(MediaNotify::Successful);
        }
        return;
    }
    playing_ = true;
    playNotify_ = notify;
    timer_->setInterval(static_cast<int32_t>(std::llround(reader_->layout().framePeriodMs)));
}

void AviMediaDevice::onTick() {
    ++step_;
    // Playing 5 to 3 shows 5 from play(), then 4 and 3 from two ticks.
    show(to_ > from_ ? from_ + static_cast<int>(step_) : from_ - static_cast<int>(step_));
    if (position_ == to_) {
        const bool notify = playNotify_;
        stopPlay();
        if (notify) {
            post(MediaNotify::Successful);
        }
        return;
    }
    // The next frame is due at round((step + 1) * period) after the start,
    // measured from the start, so late ticks do not add up. A clock that
    // jumps is kept within two periods.
    const double period = reader_->layout().framePeriodMs;
    const int64_t due = std::llround(static_cast<double>(step_ + 1) * period);
    const int64_t elapsed = started_.msecsTo(clock_.now());
    // With a period of 40 ms and step_ at 1, the next frame is due at 80: 45 ms elapsed gives a
    // delay of 35, and 90 ms elapsed gives the minimum of 1.
    const int64_t delay = std::clamp<int64_t>(due - elapsed, 1, std::llround(2 * period));
    timer_->setInterval(static_cast<int32_t>(delay));
}

void AviMediaDevice::show(int frame) {
    position_ = frame;
    if (attached_) {
        attached_->update();
    }
}

void AviMediaDevice::setDisplay(QWidget* panel) {
    if (panel == panel_ && panel == attached_) {
        return;
    }
    detachPanel();
    panel_ = panel;
    attachPanel();
}

void AviMediaDevice::attachPanel() {
    if (!isOpen() || !panel_) {
        return;
    }
    attached_ = panel_;
    attached_->installEventFilter(painter_.get());
    attached_->update();
}

void AviMediaDevice::detachPanel() {
    if (attached_) {
        attached_->removeEventFilter(painter_.get());
        attached_->update();
    }
    attached_ = nullptr;
}

bool AviMediaDevice::paint(QWidget* panel) {
    if (!isOpen()) {
        return false;
    }
    if (cachedFrame_ != position_) {
        // A frame that does not decode leaves the panel to its background.
        auto image =
            decodeJpeg(reader_->frame(position_).data(), reader_->frame(position_).size(),
                       QStringLiteral("frame %1 of %2").arg(position_).arg(reader_->path()));
        cached_ = image ? std::move(image.value()) : QImage();
        // Recorded even when decoding failed, so a broken frame is not decoded again at every
        // repaint.
        cachedFrame_ = position_;
        ++decodes_;
    }
    if (cached_.isNull()) {
        return false;
    }
    QPainter painter(panel);
    painter.drawImage(0, 0, cached_);
    return true;
}

void AviMediaDevice::post(MediaNotify result) {
    std::weak_ptr<int> alive = alive_;
    clock_.post([this, alive, result] {
        // The token is tested first, since once the device is gone handler_ must not be read.
        if (alive.expired() || !handler_) {
            return;
        }
        NotifyHandler handler = handler_;  // the handler may replace itself
        handler(result);
    });
}

}  // namespace qv::platform
