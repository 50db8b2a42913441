#pragma once

#include "platform/base/error.h"
#include "platform/base/media_device.h"
#include "platform/doubles/event_log.h"
#include "platform/time/timer.h"

namespace qv::platform {

// A media device that plays nothing: it records opens and plays and posts
// their notifications as the real device would (one per reopening, after the
// command has returned). A play completes when the test says so.
class RecordingMedia final : public MediaDevice {
  public:
    RecordingMedia(Clock& clock, EventLog& log) : clock_(clock), log_(log) {}

    bool fileMissing = false;
    bool logPlays = false;  // plays are frequent; most scenarios leave them out
    int opens = 0;
    std::vector<std::pair<int, int>> plays;

    void open(const QString& path, bool notify) override {
        const bool reopening = open_;
        if (reopening) {
            close();
        }
        if (fileMissing) {
            throw ApplicationError(QStringLiteral("Cannot open the video \"%1\".").arg(path));
        }
        open_ = true;
        ++opens;
        log_.add("media: open");
        if (notify) {
            post(reopening ? MediaNotify::Aborted : MediaNotify::Successful);
        }
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void play(int from, int to, bool notify) override {
        if (!open_) {
            throw ApplicationError(QStringLiteral("The video device is not open."));
        }
        plays.emplace_back(from, to);
        if (logPlays) {
            log_.add("media: play " + std::to_string(from) + ".." + std::to_string(to));
        }
        notifyPending_ = notify;
    }
    // Completes the running play.
    void complete() {
        if (notifyPending_) {
            notifyPending_ = false;
            post(MediaNotify::Successful);
        }
    }
    void setDisplay(QWidget* panel) override { display_ = panel; }
    QWidget* display() const override { return display_; }
    int currentFrame() const override { return plays.empty() ? 0 : plays.back().second; }
    void setOnNotify(NotifyHandler handler) override { handler_ = std::move(handler); }

  private:
    void post(MediaNotify result) {
        clock_.post([this, result] {
            if (handler_) {
                handler_(result);
            }
        });
    }

    Clock& clock_;
    EventLog& log_;
    bool open_ = false;
    bool notifyPending_ = false;
    QWidget* display_ = nullptr;
    NotifyHandler handler_;
};

}  // namespace qv::platform
