#pragma once

#include <string>
#include <vector>

#include "platform/doubles/event_log.h"
#include "platform/sound.h"

namespace qv::platform {

class RecordingSound final : public Sound {
  public:
    explicit RecordingSound(EventLog& log) : log_(log) {}
    void play(const QString& cue) override { log_.add("cue: " + cue.toStdString()); }
    // Nothing is heard: getting ready is counted apart from the event log.
    void prepare(const QString& cue) override { prepared.push_back(cue.toStdString()); }

    std::vector<std::string> prepared;

  private:
    EventLog& log_;
};

}  // namespace qv::platform
