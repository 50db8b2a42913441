/*
 * Holds each embedded WAV cue to its CueFormat row, working on the raw bytes. One test checks the
 * header field by field through the little-endian readers and derives the duration from it. The
 * other turns what follows the header into signed samples and measures the peak and both ends,
 * taking header length and bit depth from the constants here, not from the file.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// What the program plays: the format is fixed by the sound path that takes
// the cues, the length and level by what a user should hear.
struct CueFormat {
    const char* resource;
    int channels;
    int rate;
    int bits;
    double seconds;
    double minPeakDb;
    double maxPeakDb;
};

void PrintTo(const CueFormat& c, std::ostream* os) {
    *os << c.resource;
}

uint32_t le32(const QByteArray& b, int at) {
    // The step through uint8_t matters where char is signed: a byte of 0x80 or more would
    // otherwise fill the higher bits with ones.
    auto u = [&](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])); };
    return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
}

uint16_t le16(const QByteArray& b, int at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) |
                                 (static_cast<uint8_t>(b[at + 1]) << 8));
}

std::string tag(const QByteArray& b, int at) {
    return b.mid(at, 4).toStdString();
}

// The canonical 44-byte header: RIFF, "fmt " of 16 bytes, then "data" to the end.
constexpr int kHeaderSize = 44;

// Every sample of every channel, as a signed value around silence (0).
std::vector<int> samples(const QByteArray& b, int bits) {
    std::vector<int> out;
    if (bits == 8) {
        for (int i = kHeaderSize; i < b.size(); ++i) {
            out.push_back(static_cast<uint8_t>(b[i]) - 128);
        }
    } else {
        // The bound i + 1 keeps the two-byte read inside the array; an odd last byte is dropped.
        for (int i = kHeaderSize; i + 1 < b.size(); i += 2) {
            out.push_back(static_cast<int16_t>(le16(b, i)));
        }
    }
    return out;
}

class CueFile : public ::testing::TestWithParam<CueFormat> {
  protected:
    // Returns a value, so a fatal ASSERT cannot be used here. A failed open yields an empty array,
    // which the size checks in both tests then stop at.
    QByteArray load() {
        QFile f(GetParam().resource);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "not embedded: " << GetParam().resource;
        return f.readAll();
    }
};

TEST_P(CueFile, HeaderDescribesTheExpectedPcmFormat) {
    const CueFormat& c = GetParam();
    const QByteArray b = load();
    // Must be fatal: the reads below index the header without checking the length.
    ASSERT_GT(b.size(), kHeaderSize);
    EXPECT_EQ(tag(b, 0), "RIFF");
    EXPECT_EQ(le32(b, 4), static_cast<uint32_t>(b.size() - 8));
    EXPECT_EQ(tag(b, 8), "WAVE");
    EXPECT_EQ(tag(b, 12), "fmt ");
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(le16(b, 20), 1) << "PCM";
    EXPECT_EQ(le16(b, 22), c.channels);
    EXPECT_EQ(le32(b, 24), static_cast<uint32_t>(c.rate));
    // Bytes per frame: 2 channels of 16 bits give 4, so 8000 Hz needs a byte rate of 32000.
    const int blockAlign = c.channels * c.bits / 8;
    EXPECT_EQ(le32(b, 28), static_cast<uint32_t>(c.rate * blockAlign)) << "byte rate";
    EXPECT_EQ(le16(b, 32), blockAlign);
    EXPECT_EQ(le16(b, 34), c.bits);
    EXPECT_EQ(tag(b, 36), "data");
    const uint32_t dataSize = le32(b, 40);
    EXPECT_EQ(dataSize, static_cast<uint32_t>(b.size() - kHeaderSize));
    EXPECT_EQ(dataSize % blockAlign, 0u) << "whole frames only";

    const double seconds = static_cast<double>(dataSize) / blockAlign / c.rate;
    EXPECT_NEAR(seconds, c.seconds, c.seconds * 0.10);
}

TEST_P(CueFile, SoundsAtItsLevelWithoutClippingOrClicks) {
    const CueFormat& c = GetParam();
    const std::vector<int> s = samples(load(), c.bits);
    ASSERT_FALSE(s.empty());
    // Rails of unsigned 8-bit (0 and 255) and signed 16-bit PCM.
    const int low = c.bits == 8 ? -128 : -32768;
    const int high = c.bits == 8 ? 127 : 32767;
    const double fullScale = -static_cast<double>(low);

    int peak = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        ASSERT_GT(s[i], low) << "clipped at sample " << i;
        ASSERT_LT(s[i], high) << "clipped at sample " << i;
        peak = std::max(peak, std::abs(s[i]));
    }
    // Decibels below full scale: an 8-bit peak of 64 out of 128 gives about -6.0. Pure silence
    // gives minus infinity and fails the lower bound.
    const double peakDb = 20.0 * std::log10(peak / fullScale);
    EXPECT_GE(peakDb, c.minPeakDb);
    EXPECT_LE(peakDb, c.maxPeakDb);

    // A cue that starts or stops away from silence clicks: both ends fade.
    const int quiet = static_cast<int>(fullScale * 0.02);
    const size_t edge = static_cast<size_t>(c.channels);
    // Samples are interleaved, so one frame is one sample per channel, counted from both ends. The
    // limit truncates to 2 for 8-bit and 655 for 16-bit.
    for (size_t i = 0; i < edge; ++i) {
        EXPECT_LE(std::abs(s[i]), quiet) << "first frame";
        EXPECT_LE(std::abs(s[s.size() - 1 - i]), quiet) << "last frame";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cues, CueFile,
    ::testing::Values(CueFormat{":/sounds/snotify.wav", 1, 22050, 8, 1.4, -9.0, -3.0},
                      CueFormat{":/sounds/snext.wav", 2, 8000, 16, 0.37, -12.0, -3.0}),
    [](const auto& info) {
        const std::string r = info.param.resource;
        // Test names may not hold slashes or dots: ":/sounds/snext.wav" becomes "snext".
        return r.substr(r.rfind('/') + 1, r.rfind('.') - r.rfind('/') - 1);
    });

}  // namespace
