#pragma once

#include <map>
#include <memory>

#include <QString>
#include <QTemporaryFile>

#include "platform/base/sound.h"

struct ca_context;

namespace qv::platform {

// Plays the program's WAVE cues through libcanberra (PulseAudio, or ALSA
// without a sound server). Measured against Qt Multimedia: +0.3 MiB at
// start-up and +2 MiB at the first cue, against +3 MiB and +5 MiB; it plays
// the whole sound and answers "not available" in about 15 ms when there is
// no sound server. The sound machinery is loaded when the first cue is
// played, and kept.
class CuePlayer final : public Sound {
  public:
    enum class Outcome { None, Started, Busy, Unavailable, Missing };

    // Cue NAME is read from `source` + NAME + ".wav"; the program's own
    // cues are Qt resources.
    explicit CuePlayer(QString source = QStringLiteral(":/sounds/"));
    ~CuePlayer() override;
    CuePlayer(const CuePlayer&) = delete;
    CuePlayer& operator=(const CuePlayer&) = delete;

    // Returns at once. Gives up while a cue is still playing (nothing is
    // queued) and fails silently without a sound device.
    void play(const QString& cue) override;

    // What the last play() did, for tests and diagnosis.
    Outcome lastOutcome() const { return last_; }

  private:
    bool connect();
    QString fileFor(const QString& cue);

    QString source_;
    ca_context* context_ = nullptr;
    // libcanberra plays files only: each cue is copied once into a private
    // temporary file, removed when the player goes.
    std::map<QString, std::unique_ptr<QTemporaryFile>> files_;
    Outcome last_ = Outcome::None;
};

}  // namespace qv::platform
