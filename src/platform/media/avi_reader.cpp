/*
 * Turns the bytes of a RIFF/AVI file into a frame period, a picture size and a list of frame
 * positions, and serves each frame's compressed bytes straight from the mapped file. Opening maps
 * the file and parses it in two steps: the top-level walk picks the first video stream and notes
 * where the frame data and index lie, then the frame list is built from the index or, without a
 * usable one, by walking the frame data. The helpers share one Parse record whose error text keeps
 * the first failure; some return nothing, so their callers must look at that text. Frames can be
 * handed out unchecked later because both ways of building the list admit only ranges inside the
 * buffer.
 */
#include "platform/media/avi_reader.h"

#include <array>
#include <optional>

namespace qv::platform {
namespace {

using Bytes = std::span<const unsigned char>;

// The first character goes into the lowest byte, so the result compares directly with le32 of the
// file's bytes: "LIST" becomes 0x5453494C.
constexpr uint32_t fourcc(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

// Does no bounds check: the caller must have made sure that at + 4 lies within the buffer.
uint32_t le32(Bytes d, uint64_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 |
           uint32_t(d[at + 3]) << 24;
}

// Reads the characters from the lowest byte up. One unprintable byte turns the whole code into
// hex, so a value of 0 reads "0x00000000".
QString fourccText(uint32_t v) {
    QString s;
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<char>((v >> (8 * i)) & 0xff);
        if (c < 0x20 || c > 0x7e) {
            return QStringLiteral("0x%1").arg(v, 8, 16, QLatin1Char('0'));
        }
        s += QLatin1Char(c);
    }
    return s;
}

// A chunk whose header and data lie inside the buffer: data at [data, end).
struct Chunk {
    uint64_t pos;
    uint32_t id;
    uint64_t data;
    uint64_t end;
};

// Walks the chunks of one list body [from, to); stops with an error flag
// when a chunk does not fit. Sizes are 32-bit and positions 64-bit, so
// position + size never overflows.
class ChunkWalker {
  public:
    // `to` must not exceed the buffer's size, since next() checks chunks against `to` alone.
    ChunkWalker(Bytes d, uint64_t from, uint64_t to) : d_(d), at_(from), to_(to) {}
    std::optional<Chunk> next() {
        // Fewer than 8 bytes left cannot hold a chunk header; that is a normal end, not damage. It
        // also covers a last odd-sized chunk without its pad byte, where at_ has stepped one past
        // to_.
        if (at_ + 8 > to_) {
            return std::nullopt;
        }
        Chunk c{at_, le32(d_, at_), at_ + 8, at_ + 8 + le32(d_, at_ + 4)};
        if (c.end > to_) {
            broken_ = true;
            return std::nullopt;
        }
        // A chunk at 12 with 5 data bytes has its data at 20..25, and the next one starts at 26.
        at_ = c.end + (c.end & 1);  // chunks are padded to an even size
        return c;
    }
    bool broken() const { return broken_; }

  private:
    Bytes d_;
    uint64_t at_;
    uint64_t to_;
    bool broken_ = false;
};

// A list's data begins with its type code. The size test protects the read and also lets callers
// start walking the list's body at data + 4.
bool isList(Bytes d, const Chunk& c, uint32_t type) {
    return c.id == fourcc("LIST") && c.end - c.data >= 4 && le32(d, c.data) == type;
}

struct VideoStream {
    // Negative until a video stream has been found; readStreamList and readTopLevel test for this.
    int number = -1;
    uint32_t handler = 0;
    uint32_t compression = 0;
    uint32_t scale = 0;
    uint32_t rate = 0;
    int width = 0;
    int height = 0;
};

struct Parse {
    explicit Parse(Bytes data) : d(data) {}
    Bytes d;
    QString error;  // the reason, empty while all is well
    uint32_t microSecPerFrame = 0;
    int width = 0;
    int height = 0;
    VideoStream video;
    std::optional<Chunk> movi;
    std::optional<Chunk> idx1;

    // Keeps only the first reason, so a later, more general failure cannot hide the cause. Returns
    // false so that callers can fail and return in one statement.
    bool fail(const QString& why) {
        if (error.isEmpty()) {
            error = why;
        }
        return false;
    }
    bool damaged(const char* what) {
        return fail(QStringLiteral("it is truncated or damaged (%1)").arg(QLatin1String(what)));
    }
};

// Collects the fields in a local and adopts them only if the stream header says "vids" and no
// earlier video stream was taken. What is read from another kind of stream's format chunk is
// thereby dropped.
void readStreamList(Parse& p, const Chunk& strl, int number) {
    VideoStream s;
    s.number = number;
    bool isVideo = false;
    ChunkWalker w(p.d, strl.data + 4, strl.end);
    while (auto c = w.next()) {
        const uint64_t size = c->end - c->data;
        if (c->id == fourcc("strh") && size >= 36) {
            isVideo = le32(p.d, c->data) == fourcc("vids");
            s.handler = le32(p.d, c->data + 4);
            s.scale = le32(p.d, c->data + 20);
            s.rate = le32(p.d, c->data + 24);
        } else if (c->id == fourcc("strf") && size >= 20) {
            s.width = static_cast<int32_t>(le32(p.d, c->data + 4));
            const auto h = static_cast<int32_t>(le32(p.d, c->data + 8));
            // INT32_MIN has no positive counterpart in 32 bits, so negating it would overflow; it
            // counts as an unknown height.
            s.height = h == INT32_MIN ? 0 : (h < 0 ? -h : h);  // negative: top-down rows
            s.compression = le32(p.d, c->data + 16);
        }
    }
    if (w.broken()) {
        p.damaged("a stream header runs past its list");
    }
    if (isVideo && p.video.number < 0) {
        p.video = s;
    }
}

void readHeaderList(Parse& p, const Chunk& hdrl) {
    ChunkWalker w(p.d, hdrl.data + 4, hdrl.end);
    int streams = 0;
    while (auto c = w.next()) {
        if (c->id == fourcc("avih") && c->end - c->data >= 40) {
            p.microSecPerFrame = le32(p.d, c->data);
            p.width = static_cast<int32_t>(le32(p.d, c->data + 32));
            p.height = static_cast<int32_t>(le32(p.d, c->data + 36));
        } else if (isList(p.d, *c, fourcc("strl"))) {
            // Every stream list is counted, not just video, because frame chunk ids carry this
            // number: with sound first, the video is stream 1 and its frames are "01dc".
            readStreamList(p, *c, streams++);
        }
    }
    if (w.broken()) {
        p.damaged("a header runs past its list");
    }
}

bool readTopLevel(Parse& p) {
    if (p.d.size() < 12 || le32(p.d, 0) != fourcc("RIFF") || le32(p.d, 8) != fourcc("AVI ")) {
        return p.fail(QStringLiteral("it is not an AVI file"));
    }
    // The RIFF size counts from byte 8. The sum is made in 64 bits so that a size near 4 GiB
    // cannot wrap; bytes after this end are ignored.
    const uint64_t riffEnd = 8 + uint64_t(le32(p.d, 4));
    if (riffEnd > p.d.size()) {
        return p.damaged("the file is shorter than its header says");
    }
    bool haveHeader = false;
    ChunkWalker w(p.d, 12, riffEnd);
    while (auto c = w.next()) {
        if (isList(p.d, *c, fourcc("hdrl")) && !haveHeader) {
            haveHeader = true;
            readHeaderList(p, *c);
        } else if (isList(p.d, *c, fourcc("movi")) && !p.movi) {
            // Only the place is noted; picking out the frames needs the stream number from the
            // header list.
            p.movi = c;
        } else if (c->id == fourcc("idx1") && !p.idx1) {
            p.idx1 = c;
        }
    }
    if (w.broken()) {
        return p.damaged("a chunk runs past the end of the file");
    }
    if (!haveHeader || p.video.number < 0) {
        return p.fail(QStringLiteral("it has no video stream"));
    }
    // Damage found inside the header lists surfaces here, as readHeaderList returns nothing.
    return p.error.isEmpty();
}

bool isJpegCodec(uint32_t compression) {
    static constexpr std::array kJpeg = {fourcc("MJPG"), fourcc("mjpg"), fourcc("JPEG"),
                                         fourcc("jpeg")};
    for (uint32_t c : kJpeg) {
        if (c == compression) {
            return true;
        }
    }
    return false;
}

// The chunk ids of the video stream's frames: "NNdc" (compressed) and
// "NNdb" (uncompressed), NN the stream number in two decimal digits.
bool isVideoChunk(uint32_t id, int stream) {
    const auto digit = [](int v) { return uint32_t('0' + v); };
    // For stream 1 this gives '0' in the low byte and '1' above it, the order in which le32 reads
    // "01".
    const uint32_t nn = digit(stream / 10 % 10) | digit(stream % 10) << 8;
    return (id & 0xffff) == nn &&
           ((id >> 16) == ('d' | 'c' << 8) || (id >> 16) == ('d' | 'b' << 8));
}

void addFrame(std::vector<AviFrameRef>& frames, uint64_t offset, uint32_t size) {
    // An empty chunk is a dropped frame: the previous picture stays.
    if (size == 0 && !frames.empty()) {
        frames.push_back(frames.back());
    } else {
        // An empty chunk at the very start has no picture to repeat and is kept with size 0, so
        // the frame count and timing still hold.
        frames.push_back({offset, size});
    }
}

// Adds frames in file order, descending into "rec " lists. Damage is reported only through
// p.error, and frames added before it remain in the list.
void scanMovi(Parse& p, uint64_t from, uint64_t to, std::vector<AviFrameRef>& frames) {
    ChunkWalker w(p.d, from, to);
    while (auto c = w.next()) {
        if (isList(p.d, *c, fourcc("rec "))) {
            scanMovi(p, c->data + 4, c->end, frames);
        } else if (isVideoChunk(c->id, p.video.number)) {
            addFrame(frames, c->data, static_cast<uint32_t>(c->end - c->data));
        }
    }
    if (w.broken()) {
        p.damaged("a frame runs past the end of the frame data");
    }
}

// idx1 offsets count from the "movi" fourcc in most files and from the start
// of the file in some; the first entry tells which, as other readers do.
std::optional<uint64_t> indexBase(const Parse& p, uint64_t firstOffset, uint32_t firstId) {
    const uint64_t moviBase = p.movi->data;
    for (uint64_t base : {moviBase, uint64_t(0)}) {
        const uint64_t at = base + firstOffset;
        // With "movi" at 2000, a first offset of 4 matches at 2004. If the file stores 2004
        // itself, the first try looks at 4004 and normally finds another id, so base 0 is taken.
        if (at + 8 <= p.d.size() && le32(p.d, at) == firstId) {
            return base;
        }
    }
    return std::nullopt;
}

// Returns false when the file has an index that cannot be used.
bool readIndex(Parse& p, std::vector<AviFrameRef>& frames) {
    // Entries are 16 bytes each; an incomplete one at the end is dropped by the division.
    const uint64_t count = (p.idx1->end - p.idx1->data) / 16;
    if (count == 0) {
        return false;
    }
    const uint64_t first = p.idx1->data;
    const auto base = indexBase(p, le32(p.d, first + 8), le32(p.d, first));
    if (!base) {
        // No error is set here or for an empty index, which tells parseAvi to scan the frame data
        // instead. An entry out of range does set one, and the file is refused.
        return false;
    }
    const uint64_t lo = p.movi->data + 4;
    const uint64_t hi = p.movi->end;
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t e = first + 16 * i;
        const uint32_t id = le32(p.d, e);
        if (!isVideoChunk(id, p.video.number)) {
            continue;
        }
        const uint64_t at = *base + le32(p.d, e + 8);
        const uint32_t size = le32(p.d, e + 12);
        // An entry points at a chunk's 8-byte header, and both header and data must lie within the
        // frame data. AviReader::frame relies on this check.
        if (at < lo || at + 8 + size > hi) {
            return p.fail(QStringLiteral("its index points outside the frame data"));
        }
        addFrame(frames, at + 8, size);
    }
    return true;
}

}  // namespace

MediaResult<AviLayout> parseAvi(Bytes data, const QString& name) {
    using Result = MediaResult<AviLayout>;
    const auto failure = [&name](const QString& why) {
        return Result::failure(
            QStringLiteral("Cannot play the video file \"%1\": %2.").arg(name, why));
    };
    Parse p(data);
    if (!readTopLevel(p)) {
        return failure(p.error);
    }
    if (!isJpegCodec(p.video.compression)) {
        return failure(QStringLiteral("its frames are coded as \"%1\", not as JPEG pictures")
                           .arg(fourccText(p.video.compression)));
    }
    AviLayout out;
    // The stream's rate / scale is frames per second: rate 30000 with scale 1001 gives about 33.37
    // ms. Without both, the main header's microseconds are used.
    out.framePeriodMs = p.video.scale > 0 && p.video.rate > 0
                            ? 1000.0 * p.video.scale / p.video.rate
                            : p.microSecPerFrame / 1000.0;
    // Also refuses the 0 that results when neither header gives a rate.
    if (!(out.framePeriodMs >= 1 && out.framePeriodMs <= 60000)) {
        return failure(QStringLiteral("it has no usable frame rate"));
    }
    out.width = p.width > 0 ? p.width : p.video.width;
    out.height = p.height > 0 ? p.height : p.video.height;
    if (!p.movi) {
        return failure(QStringLiteral("it has no frame data"));
    }
    // An index that is usable but lists no frames of this stream is not followed by a scan; it
    // ends in the "no video frames" failure below.
    if (!p.idx1 || !readIndex(p, out.frames)) {
        if (!p.error.isEmpty()) {
            return failure(p.error);
        }
        out.frames.clear();
        scanMovi(p, p.movi->data + 4, p.movi->end, out.frames);
        if (!p.error.isEmpty()) {
            return failure(p.error);
        }
    }
    if (out.frames.empty()) {
        return failure(QStringLiteral("it contains no video frames"));
    }
    return out;
}

MediaResult<std::unique_ptr<AviReader>> AviReader::open(const QString& path) {
    using Result = MediaResult<std::unique_ptr<AviReader>>;
    std::unique_ptr<AviReader> r(new AviReader);
    r->path_ = path;
    r->file_.setFileName(path);
    if (!r->file_.open(QIODevice::ReadOnly)) {
        return Result::failure(QStringLiteral("Cannot open the video file \"%1\": %2.")
                                   .arg(path, r->file_.errorString()));
    }
    const qint64 size = r->file_.size();
    // An empty file is not mapped; its empty span goes on to parseAvi, which reports that it is
    // not an AVI file.
    const uchar* mapped = size > 0 ? r->file_.map(0, size) : nullptr;
    if (mapped == nullptr && size > 0) {
        return Result::failure(QStringLiteral("Cannot open the video file \"%1\": %2.")
                                   .arg(path, r->file_.errorString()));
    }
    // The span points into the mapping that file_ owns, so it is valid only while this reader
    // keeps its QFile.
    r->data_ = Bytes(mapped, static_cast<size_t>(size));
    auto layout = parseAvi(r->data_, path);
    if (!layout) {
        return Result::failure(layout.error());
    }
    r->layout_ = std::move(layout.value());
    return r;
}

std::span<const unsigned char> AviReader::frame(int i) const {
    // at() throws for an index past the end, and for a negative one, which the cast makes huge.
    // The span may be empty if the file begins with a dropped frame.
    const AviFrameRef& f = layout_.frames.at(static_cast<size_t>(i));
    return data_.subspan(f.offset, f.size);
}

}  // namespace qv::platform
