#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::video {

// Motion-JPEG video in a RIFF AVI container: one video stream, every frame
// a key frame, an 'idx1' index whose offsets count from the 'movi' fourcc.
struct AviFormat {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t framesPerSecond = 0;
};

// Builds the whole file in memory from the encoded frames.
std::vector<std::uint8_t> buildAvi(const AviFormat& format,
                                   const std::vector<std::vector<std::uint8_t>>& jpegFrames);

// Writes bytes to a file; throws std::runtime_error on failure.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace qv::video
