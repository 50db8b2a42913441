#include "platform/media/cue_player.h"

#include <QDir>
#include <QFile>

#include <canberra.h>

namespace qv::platform {
namespace {

// All cues share one id, so "is a cue playing" is one question.
constexpr uint32_t kCueId = 1;

// libcanberra tracks a play (for ca_context_playing) only when it has a
// finish callback; it runs on libcanberra's thread, so it touches nothing.
void onFinished(ca_context*, uint32_t, int, void*) {}

}  // namespace

CuePlayer::CuePlayer(QString source) : source_(std::move(source)) {}

CuePlayer::~CuePlayer() {
    if (context_ != nullptr) {
        ca_context_destroy(context_);
    }
}

bool CuePlayer::connect() {
    if (context_ != nullptr) {
        return true;
    }
    if (ca_context_create(&context_) != CA_SUCCESS) {
        context_ = nullptr;
        return false;
    }
    ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Quorvalent",
                            CA_PROP_APPLICATION_ID, "quorvalent", nullptr);
    if (ca_context_open(context_) != CA_SUCCESS) {
        // No sound server now; a later cue tries again (about 15 ms).
        ca_context_destroy(context_);
        context_ = nullptr;
        return false;
    }
    return true;
}

QString CuePlayer::fileFor(const QString& cue) {
    auto found = files_.find(cue);
    if (found != files_.end()) {
        return found->second->fileName();
    }
    QFile in(source_ + cue + QStringLiteral(".wav"));
    if (!in.open(QIODevice::ReadOnly)) {
        return {};
    }
    if (!in.fileName().startsWith(QLatin1Char(':'))) {
        return in.fileName();  // already a file
    }
    auto out = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                QStringLiteral("/quorvalent-cue-XXXXXX.wav"));
    if (!out->open() || out->write(in.readAll()) != in.size() || !out->flush()) {
        return {};
    }
    const QString name = out->fileName();
    files_.emplace(cue, std::move(out));
    return name;
}

void CuePlayer::play(const QString& cue) {
    const QString file = fileFor(cue);
    if (file.isEmpty()) {
        last_ = Outcome::Missing;
        return;
    }
    if (!connect()) {
        last_ = Outcome::Unavailable;
        return;
    }
    int playing = 0;
    if (ca_context_playing(context_, kCueId, &playing) == CA_SUCCESS && playing != 0) {
        last_ = Outcome::Busy;
        return;
    }
    ca_proplist* props = nullptr;
    if (ca_proplist_create(&props) != CA_SUCCESS) {
        last_ = Outcome::Unavailable;
        return;
    }
    ca_proplist_sets(props, CA_PROP_MEDIA_FILENAME, QFile::encodeName(file).constData());
    ca_proplist_sets(props, CA_PROP_MEDIA_ROLE, "event");
    const int result = ca_context_play_full(context_, kCueId, props, onFinished, nullptr);
    ca_proplist_destroy(props);
    if (result != CA_SUCCESS) {
        // The server may have gone away: connect afresh at the next cue.
        ca_context_destroy(context_);
        context_ = nullptr;
        last_ = Outcome::Unavailable;
        return;
    }
    last_ = Outcome::Started;
}

}  // namespace qv::platform
