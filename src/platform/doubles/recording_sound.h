/*
 * Plays nothing: a cue asked for becomes a "cue: " entry in the event log, stamped with virtual
 * time.
 */
#pragma once

#include "platform/base/sound.h"
#include "platform/doubles/event_log.h"

namespace qv::platform {

class RecordingSound final : public Sound {
  public:
    explicit RecordingSound(EventLog& log) : log_(log) {}
    void play(const QString& cue) override { log_.add("cue: " + cue.toStdString()); }

  private:
    EventLog& log_;
};

}  // namespace qv::platform
