// Drives the cue player for tests/e2e/cue_sounds.sh: each argument is
// "NAME" (play cue NAME and print what happened) or a pause in ms ("+1500").
#include <chrono>
#include <cstdio>
#include <thread>

#include <QElapsedTimer>

#include "platform/media/cue_player.h"

namespace {

const char* outcomeName(qv::platform::CuePlayer::Outcome o) {
    using O = qv::platform::CuePlayer::Outcome;
    switch (o) {
        case O::Started:
            return "started";
        case O::Busy:
            return "busy";
        case O::Unavailable:
            return "unavailable";
        case O::Missing:
            return "missing";
        case O::None:
            break;
    }
    return "none";
}

}  // namespace

int main(int argc, char** argv) {
    // One player serves the whole run, so each cue meets the state that the one before it left.
    qv::platform::CuePlayer player;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1Char('+'))) {
            // The plus sign is cut off first; text that is not a number gives 0, hence no pause.
            std::this_thread::sleep_for(std::chrono::milliseconds(arg.mid(1).toInt()));
            continue;
        }
        QElapsedTimer t;
        t.start();
        player.play(arg);
        // The time spans the play() call, not the cue's length: 2500000 ns prints as 2.5 ms.
        std::printf("%s %s %.1f ms\n", argv[i], outcomeName(player.lastOutcome()),
                    static_cast<double>(t.nsecsElapsed()) / 1e6);
        // Output to a pipe is buffered; flushing delivers each line before the next pause.
        std::fflush(stdout);
    }
    return 0;
}
