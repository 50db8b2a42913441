#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "platform/base/media_device.h"
#include "platform/media/avi_reader.h"
#include "platform/time/timer.h"

namespace qv::platform {

// The video player: an AVI file of JPEG frames, paced by a timer of the
// given clock and drawn into the display panel.
//
// Timing: a play of a..b shows a at once; frame k of the play is shown at
// round(k * period) after the command, so the pace does not drift. The
// completion is reported at the moment b is shown (a play of n frames takes
// (n - 1) periods; 48..68 at 32 fps completes after 625 ms).
//
// Notifications are posted to the clock and so reach the handler after the
// command has returned. Results: Successful for a play that reached its end
// and for an open or close with nothing running; Superseded for a play
// replaced by a new one; Aborted when a close (or a reopening) stops a
// running play. A close reports at most one notification: the running
// play's, as Aborted, or its own, as Successful. A reopening whose file
// then fails to open leaves the device closed; the close's notification
// has been posted all the same.
//
// A play outside the file's frames is rejected: nothing changes and nothing
// is reported, as the caller does not look at the play's result.
//
// Frames are read from the file and decoded only when the panel paints, one
// at a time. A frame the file no longer holds (the file was cut short or
// rewritten under the program) closes the device: the running play ends
// (reported as Failure when it was to notify), the next play throws the
// error naming the file, once, and later plays show nothing and report
// nothing until the next open.
//
// Frames are decoded only when the panel paints, one at a time, so a hidden
// window costs no decoding while positions and notifications run on. While
// the panel is not visible the timer is not stepped frame by frame: it waits
// for the play's last frame, and the current frame is worked out from the
// time whenever it is asked for.
class AviMediaDevice final : public MediaDevice, private HeldState {
  public:
    explicit AviMediaDevice(Clock& clock);
    ~AviMediaDevice() override;
    AviMediaDevice(const AviMediaDevice&) = delete;
    AviMediaDevice& operator=(const AviMediaDevice&) = delete;

    void open(const QString& path, bool notify) override;
    void close() override;
    bool isOpen() const override { return reader_ != nullptr; }
    void play(int from, int to, bool notify) override;
    void setDisplay(QWidget* panel) override;
    QWidget* display() const override { return panel_; }
    int currentFrame() const override;
    void setOnNotify(NotifyHandler handler) override { handler_ = std::move(handler); }
    bool describesHeldWork() const override { return true; }

    bool isPlaying() const { return playing_; }
    int frameCount() const { return reader_ ? reader_->frameCount() : 0; }
    // How many frames were decoded so far (for tests and measurements).
    int64_t decodeCount() const { return decodes_; }

    // The text of the error a play reports while no device is open.
    static QString notOpenText();

  private:
    class PanelPainter;

    void closeDevice(bool notify);
    void stopPlay();
    void onTick();
    void stepAgain();
    bool describe(std::vector<int64_t>& out, int64_t now) const override;
    void shiftBy(int64_t ms) override { started_ += ms; }
    void scheduleNextTick();
    int64_t stepAt(int64_t elapsedMs) const;
    int frameAt(int64_t step) const;
    void show(int frame);
    void attachPanel();
    void detachPanel();
    bool paint(QWidget* panel);
    void post(MediaNotify result);
    void fail(const QString& text);

    Clock& clock_;
    std::unique_ptr<Timer> timer_;
    std::unique_ptr<AviReader> reader_;
    std::unique_ptr<PanelPainter> painter_;
    QPointer<QWidget> panel_;     // the remembered display
    QPointer<QWidget> attached_;  // the panel we draw into (only while open)
    NotifyHandler handler_;
    // Posted notifications check this before they run, so none reaches a
    // handler after the device is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    int position_ = 0;
    bool playing_ = false;
    bool playNotify_ = false;
    int from_ = 0;
    int to_ = 0;
    int64_t step_ = 0;     // frames shown since the play started
    int64_t started_ = 0;  // on the clock's steady scale

    QString failure_;  // why the file failed under the device, until the next open
    bool failureReported_ = false;

    int cachedFrame_ = -1;
    QImage cached_;
    int64_t decodes_ = 0;
};

}  // namespace qv::platform
