/*
 * Builds a Motion JPEG AVI file in memory from finished JPEG frames and writes byte blocks to
 * disk. buildAvi checks the frame rate, finds the largest frame, then appends headers, frame
 * chunks and index in file order to a single ByteSink. Chunk sizes are unknown when a chunk opens,
 * so begin() leaves a gap that end() fills in; the calls must nest, inner chunks closing before
 * outer ones. Frame positions are noted while the frames are written, because the index that needs
 * them follows.
 */
#include "avi_writer.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace qv::video {

namespace {

constexpr std::uint32_t kAvifHasIndex = 0x10;
// Equal in value to kAvifHasIndex but a flag of another field: this one goes into each index
// entry, since every JPEG frame decodes on its own.
constexpr std::uint32_t kAviifKeyFrame = 0x10;
// The strf fields written below add up to this: three 32-bit values, two 16-bit ones and six more
// of 32 bits, 12 + 4 + 24 = 40 bytes.
constexpr std::uint32_t kBitmapInfoHeaderSize = 40;

class ByteSink {
  public:
    void fourcc(std::string_view code) {
        // A code of another length would shift every field after it, so it counts as a programming
        // error and not as bad input.
        if (code.size() != 4) {
            throw std::logic_error("fourcc must have four characters");
        }
        bytes_.insert(bytes_.end(), code.begin(), code.end());
    }
    void u16(std::uint16_t v) {
        bytes_.push_back(static_cast<std::uint8_t>(v & 0xff));
        bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        // Lowest byte first, as RIFF requires, whatever the byte order of the host: 0x10 is stored
        // as 10 00 00 00.
        for (int shift = 0; shift < 32; shift += 8) {
            bytes_.push_back(static_cast<std::uint8_t>((v >> shift) & 0xff));
        }
    }
    void raw(const std::vector<std::uint8_t>& data) {
        bytes_.insert(bytes_.end(), data.begin(), data.end());
    }
    // Starts a chunk or list whose size is patched by end().
    std::size_t begin(std::string_view id) {
        fourcc(id);
        // A position is kept instead of a pointer, because the vector may move its storage as it
        // grows.
        const std::size_t sizeAt = bytes_.size();
        u32(0);
        return sizeAt;
    }
    void end(std::size_t sizeAt) {
        // The size counts what follows the size field itself, hence the 4. A 5-byte frame stores 5
        // and gains one pad byte; the enclosing list, closed later, counts all 6.
        const auto size = static_cast<std::uint32_t>(bytes_.size() - sizeAt - 4);
        for (int i = 0; i < 4; ++i) {
            bytes_[sizeAt + i] = static_cast<std::uint8_t>((size >> (8 * i)) & 0xff);
        }
        // RIFF chunks start on even offsets; the pad byte is not counted.
        if (size % 2 != 0) {
            bytes_.push_back(0);
        }
    }
    std::size_t size() const { return bytes_.size(); }
    // Empties the sink, so it has to be the last call on it.
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

void writeMainHeader(ByteSink& out, const AviFormat& f, std::uint32_t frames,
                     std::uint32_t largestFrame) {
    const std::size_t avih = out.begin("avih");
    // Exact, because buildAvi has already refused rates that do not divide a million: 25 frames
    // per second give 40000.
    out.u32(1000000 / f.framesPerSecond);       // dwMicroSecPerFrame
    out.u32(largestFrame * f.framesPerSecond);  // dwMaxBytesPerSec
    out.u32(0);                                 // dwPaddingGranularity
    out.u32(kAvifHasIndex);                     // dwFlags
    out.u32(frames);                            // dwTotalFrames
    out.u32(0);                                 // dwInitialFrames
    out.u32(1);                                 // dwStreams
    // Lets a player allocate one buffer that holds any frame.
    out.u32(largestFrame);                      // dwSuggestedBufferSize
    out.u32(f.width);
    out.u32(f.height);
    for (int i = 0; i < 4; ++i) {
        out.u32(0);  // dwReserved
    }
    out.end(avih);
}

void writeStreamList(ByteSink& out, const AviFormat& f, std::uint32_t frames,
                     std::uint32_t largestFrame) {
    const std::size_t strl = out.begin("LIST");
    out.fourcc("strl");

    const std::size_t strh = out.begin("strh");
    out.fourcc("vids");
    out.fourcc("MJPG");
    out.u32(0);                  // dwFlags
    out.u16(0);                  // wPriority
    out.u16(0);                  // wLanguage
    out.u32(0);                  // dwInitialFrames
    out.u32(1);                  // dwScale
    // The rate divided by the scale of 1 gives frames per second, so this agrees with the frame
    // time in the main header.
    out.u32(f.framesPerSecond);  // dwRate
    out.u32(0);                  // dwStart
    out.u32(frames);             // dwLength
    out.u32(largestFrame);       // dwSuggestedBufferSize
    out.u32(0xffffffffu);        // dwQuality: driver default
    out.u32(0);                  // dwSampleSize: frames vary in size
    out.u16(0);                  // rcFrame
    out.u16(0);
    out.u16(static_cast<std::uint16_t>(f.width));
    out.u16(static_cast<std::uint16_t>(f.height));
    out.end(strh);

    const std::size_t strf = out.begin("strf");
    out.u32(kBitmapInfoHeaderSize);
    out.u32(f.width);
    out.u32(f.height);
    out.u16(1);   // biPlanes
    out.u16(24);  // biBitCount
    out.fourcc("MJPG");
    out.u32(f.width * f.height * 3);  // biSizeImage
    out.u32(0);                       // biXPelsPerMeter
    out.u32(0);                       // biYPelsPerMeter
    out.u32(0);                       // biClrUsed
    out.u32(0);                       // biClrImportant
    out.end(strf);

    out.end(strl);
}

}  // namespace

std::vector<std::uint8_t> buildAvi(const AviFormat& format,
                                   const std::vector<std::vector<std::uint8_t>>& jpegFrames) {
    // The zero test comes first to keep the remainder from dividing by zero. 25 passes; 30 is
    // refused, as it leaves a remainder of 10. Rates above a million fail too, so the frame time
    // is at least 1.
    if (format.framesPerSecond == 0 || 1000000 % format.framesPerSecond != 0) {
        throw std::invalid_argument("frame rate must divide one second in whole microseconds");
    }
    const auto frames = static_cast<std::uint32_t>(jpegFrames.size());
    // Stays 0 for an empty frame list, which still yields a file with an empty movi list and an
    // empty index.
    std::uint32_t largest = 0;
    for (const auto& f : jpegFrames) {
        largest = std::max(largest, static_cast<std::uint32_t>(f.size()));
    }

    ByteSink out;
    const std::size_t riff = out.begin("RIFF");
    out.fourcc("AVI ");

    const std::size_t hdrl = out.begin("LIST");
    out.fourcc("hdrl");
    writeMainHeader(out, format, frames, largest);
    writeStreamList(out, format, frames, largest);
    out.end(hdrl);

    struct IndexEntry {
        std::uint32_t offset;
        std::uint32_t size;
    };
    std::vector<IndexEntry> index;
    const std::size_t movi = out.begin("LIST");
    // Index offsets count from the "movi" code, not from the start of the file, so this is taken
    // after the list's size field and before the code is written.
    const std::size_t moviFourcc = out.size();
    out.fourcc("movi");
    for (const auto& frame : jpegFrames) {
        // Recorded before begin(), so the offset points at the chunk's "00dc" code. The first
        // frame gets 4; if it has 5 bytes, its chunk takes 8 + 5 + 1 and the second frame gets 18.
        // The size entry leaves out the pad byte.
        index.push_back({static_cast<std::uint32_t>(out.size() - moviFourcc),
                         static_cast<std::uint32_t>(frame.size())});
        const std::size_t chunk = out.begin("00dc");
        out.raw(frame);
        out.end(chunk);
    }
    out.end(movi);

    const std::size_t idx1 = out.begin("idx1");
    for (const auto& e : index) {
        out.fourcc("00dc");
        out.u32(kAviifKeyFrame);
        out.u32(e.offset);
        out.u32(e.size);
    }
    out.end(idx1);

    // Closed last, so that the outer size covers the header list, the frames and the index.
    out.end(riff);
    return out.take();
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so the test after it catches a late write error as well
    // as a failed open or write. A file already at the path has lost its old content by then.
    file.close();
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace qv::video
