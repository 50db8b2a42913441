#include "platform/media/avi_media_device.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QPainter>

#include "platform/base/error.h"
#include "platform/media/jpeg_loader.h"

namespace qv::platform {

// Draws the current frame when the display panel paints.
class AviMediaDevice::PanelPainter final : public QObject {
  public:
    explicit PanelPainter(AviMediaDevice& device) : device_(device) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != device_.attached_) {
            return false;
        }
        if (event->type() == QEvent::Paint) {
            // True keeps the event from the panel, so its own painting does not cover the frame;
            // false lets the panel draw itself.
            return device_.paint(device_.attached_);
        }
        if (event->type() == QEvent::Show) {
            device_.stepAgain();  // frame by frame again, now that it is seen
        }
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
    // Hidden, the timer only waits for a play's last frame; that wait, too,
    // can be replayed when the panel shows again.
    timer_->setDeferrable(true);
    timer_->setSkippable(true);
    clock_.addHeldState(this);
}

// A running play ends here without a notification, as closeDevice() is not involved.
AviMediaDevice::~AviMediaDevice() {
    clock_.removeHeldState(this);
    detachPanel();
}

QString AviMediaDevice::notOpenText() {
    return QStringLiteral("The video cannot be played: no video file is open.");
}

void AviMediaDevice::open(const QString& path, bool notify) {
    const bool reopening = isOpen();
    if (reopening) {
        closeDevice(notify);
    }
    if (!failure_.isEmpty()) {
        detachPanel();
        failure_.clear();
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
    if (!failure_.isEmpty()) {
        detachPanel();
        failure_.clear();
    }
}

void AviMediaDevice::closeDevice(bool notify) {
    if (!isOpen()) {
        return;
    }
    // Both are read before stopPlay() clears them.
    const bool wasPlaying = playing_;
    const bool playNotify = playNotify_;
    stopPlay();
    detachPanel();
    reader_.reset();
    cached_ = QImage();
    cachedFrame_ = -1;
    position_ = 0;
    // A play that was to report its end reports Aborted even when the close itself asked for no
    // notification. At most one result is posted.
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
    if (!failure_.isEmpty()) {
        // Said once; then the plays show nothing until the next open.
        if (!failureReported_) {
            failureReported_ = true;
            throw ApplicationError(failure_);
        }
        return;
    }
    if (!isOpen()) {
        throw ApplicationError(notOpenText());
    }
    const int last = reader_->frameCount() - 1;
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
    started_ = clock_.nowMs();
    show(from);
    if (from == to) {
        if (notify) {
            post(MediaNotify::Successful);
        }
        return;
    }
    playing_ = true;
    playNotify_ = notify;
    scheduleNextTick();
}

// Counts on from step_, so the result never goes back, and stops at the last step. With a period
// of 33.4 ms, steps 1 and 2 are due at 33 and 67 ms: 66 ms gives step 1, 67 ms gives step 2. The
// rounding must match scheduleNextTick(), or a tick that is on time could find its step not yet
// due.
int64_t AviMediaDevice::stepAt(int64_t elapsedMs) const {
    const double period = reader_->layout().framePeriodMs;
    const int64_t steps = std::abs(to_ - from_);
    int64_t k = step_;
    while (k < steps && std::llround(static_cast<double>(k + 1) * period) <= elapsedMs) {
        ++k;
    }
    return k;
}

// Plays run in either direction: from 10 to 4, step 2 is frame 8.
int AviMediaDevice::frameAt(int64_t step) const {
    return to_ > from_ ? from_ + static_cast<int>(step) : from_ - static_cast<int>(step);
}

// Worked out from the time because position_ stays behind while the panel is hidden and no frames
// are stepped.
int AviMediaDevice::currentFrame() const {
    if (!playing_) {
        return position_;
    }
    return frameAt(stepAt(clock_.nowMs() - started_));
}

void AviMediaDevice::onTick() {
    const int64_t elapsed = clock_.nowMs() - started_;
    // A late tick skips the frames it missed; an early one still moves on by one step.
    step_ = std::max(step_ + 1, stepAt(elapsed));
    show(frameAt(step_));
    if (position_ == to_) {
        const bool notify = playNotify_;
        stopPlay();
        if (notify) {
            post(MediaNotify::Successful);
        }
        return;
    }
    scheduleNextTick();
}

bool AviMediaDevice::describe(std::vector<int64_t>& out, int64_t now) const {
    out.insert(out.end(), {isOpen() ? 1 : 0, playing_ ? 1 : 0, playNotify_ ? 1 : 0, position_});
    if (playing_) {
        // The time since the start is given instead of the start itself, so the same state at two
        // different moments gives the same numbers.
        out.insert(out.end(), {from_, to_, step_, now - started_});
    }
    return true;
}

void AviMediaDevice::stepAgain() {
    if (!playing_) {
        return;
    }
    step_ = stepAt(clock_.nowMs() - started_);
    show(frameAt(step_));
    scheduleNextTick();
}

void AviMediaDevice::scheduleNextTick() {
    // The next frame is due at round((step + 1) * period) after the start,
    // measured from the start, so late ticks do not add up. While nobody sees
    // the panel, frames are not stepped one by one: the timer waits for the
    // last one, and the position is worked out from the time when asked.
    const double period = reader_->layout().framePeriodMs;
    const bool seen = attached_ && attached_->isVisible();
    const int64_t step = seen ? step_ + 1 : std::abs(to_ - from_);
    const int64_t due = std::llround(static_cast<double>(step) * period);
    const int64_t elapsed = clock_.nowMs() - started_;
    // Caps the wait should the clock read earlier than the start: two periods while the panel is
    // seen, the whole play while it is not. An overdue frame gives a negative difference and waits
    // 1 ms. The inner max keeps the upper bound from falling below 1, as std::clamp requires.
    const int64_t limit = seen ? std::llround(2 * period) : due;
    const int64_t delay = std::clamp<int64_t>(due - elapsed, 1, std::max<int64_t>(limit, 1));
    timer_->setInterval(static_cast<int32_t>(delay));
}

// update() only queues a repaint; paint() asks for the frame again and may draw a later one than
// this.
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
    // Remembered even with no file open; the next open() attaches it.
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
        // Repaints without the filter, so the last frame does not stay on the panel.
        attached_->update();
    }
    attached_ = nullptr;
}

bool AviMediaDevice::paint(QWidget* panel) {
    if (!isOpen()) {
        return false;
    }
    const int frame = currentFrame();
    if (cachedFrame_ != frame) {
        auto bytes = reader_->readFrame(frame);
        if (!bytes) {
            fail(bytes.error());
            return false;
        }
        // A frame that does not decode leaves the panel to its background.
        auto image = decodeJpeg(bytes.value(),
                                QStringLiteral("frame %1 of %2").arg(frame).arg(reader_->path()));
        cached_ = image ? std::move(image.value()) : QImage();
        cachedFrame_ = frame;
        ++decodes_;
    }
    if (cached_.isNull()) {
        return false;
    }
    QPainter painter(panel);
    painter.drawImage(0, 0, cached_);
    return true;
}

void AviMediaDevice::fail(const QString& text) {
    // Called from a paint: the running play ends here, and the error is
    // thrown by the next play, from a handler that can show it.
    const bool playNotify = playing_ && playNotify_;
    stopPlay();
    failure_ = text;
    failureReported_ = false;
    reader_.reset();
    cached_ = QImage();
    cachedFrame_ = -1;
    if (playNotify) {
        post(MediaNotify::Failure);
    }
}

// The device may be destroyed before the queued call runs. The call therefore holds a weak pointer
// and tests it before it touches any member; once expired, the result is dropped.
void AviMediaDevice::post(MediaNotify result) {
    std::weak_ptr<int> alive = alive_;
    clock_.post([this, alive, result] {
        if (alive.expired() || !handler_) {
            return;
        }
        NotifyHandler handler = handler_;  // the handler may replace itself
        handler(result);
    });
}

}  // namespace qv::platform
