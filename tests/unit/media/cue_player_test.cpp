#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/media/cue_player.h"

using qv::platform::CuePlayer;
using Outcome = CuePlayer::Outcome;

namespace {

// The test processes have no sound server, so a found cue ends as
// Unavailable (or Started where ALSA has a device); what matters here is
// that the cue is found, copied out of the resources and nothing fails
// loudly. tests/e2e/cue_sounds.sh proves that cues sound.
TEST(CuePlayer, FindsTheBuiltInCuesAndSkipsUnknownOnes) {
    CuePlayer player;
    for (const char* cue : {"snotify", "snext", "snotify"}) {
        player.play(QString::fromLatin1(cue));
        EXPECT_NE(player.lastOutcome(), Outcome::Missing) << cue;
        EXPECT_NE(player.lastOutcome(), Outcome::None) << cue;
    }
    player.play(QStringLiteral("sbogus"));
    EXPECT_EQ(player.lastOutcome(), Outcome::Missing);
}

TEST(CuePlayer, PlaysCuesFromAFolder) {
    QTemporaryDir dir;
    CuePlayer player(dir.path() + QLatin1Char('/'));
    player.play(QStringLiteral("snext"));
    EXPECT_EQ(player.lastOutcome(), Outcome::Missing);
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/sounds/snext.wav"), dir.filePath("snext.wav")));
    player.play(QStringLiteral("snext"));
    EXPECT_NE(player.lastOutcome(), Outcome::Missing);
}

}  // namespace
