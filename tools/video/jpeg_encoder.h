#pragma once

#include <cstdint>
#include <vector>

class QImage;

namespace qv::video {

// Baseline JPEG, YCbCr 4:2:0, standard Huffman tables: what any Motion-JPEG
// reader accepts.
std::vector<std::uint8_t> encodeJpeg(const QImage& image, int quality);

}  // namespace qv::video
