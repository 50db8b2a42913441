/*
 * Turns the chunk structure of an AVI file into a list of frame positions, and later reads single
 * frames from those positions. Memory and file input share one parser: parseAvi and
 * AviReader::open each wrap their bytes in an AviSource and hand it to parse(). That first walks
 * the top level, collecting the first video stream's headers and remembering where the frame data
 * and the index lie, and only then builds the frame list, from the index or else by walking the
 * frame data. Errors gather in a shared Parse, where the first text wins, but a source whose reads
 * came up short overrides them.
 */
#include "platform/media/avi_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>

#include <unistd.h>

namespace qv::platform {
namespace {

using Bytes = std::span<const unsigned char>;

// The bytes the parser reads: a buffer in memory, or a file read a window at
// a time. The parser checks every position against size() before it reads.
class AviSource {
  public:
    explicit AviSource(uint64_t size) : size_(size) {}
    virtual ~AviSource() = default;
    AviSource(const AviSource&) = delete;
    AviSource& operator=(const AviSource&) = delete;
    uint64_t size() const { return size_; }
    // The little-endian value at [at, at + 4), inside size(); 0 when the file
    // no longer holds it, which failed() then says.
    virtual uint32_t le32(uint64_t at) = 0;
    // Sticky: once a read has come up short it stays true, so parse() can ask at the end instead
    // of after each value.
    bool failed() const { return failed_; }

  protected:
    void setFailed() { failed_ = true; }

  private:
    uint64_t size_;
    bool failed_ = false;
};

uint32_t le32Of(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

class AviMemorySource final : public AviSource {
  public:
    explicit AviMemorySource(Bytes d) : AviSource(d.size()), d_(d) {}
    // Has no bounds check of its own and never sets the failed flag; it relies on the parser
    // having compared the position with size() first.
    uint32_t le32(uint64_t at) override { return le32Of(d_.subspan(at, 4).data()); }

  private:
    Bytes d_;
};

// Reads as much as the file gives of [at, at + n) into out; the count read.
size_t readFully(int fd, uint64_t at, unsigned char* out, size_t n) {
    size_t done = 0;
    while (done < n) {
        // pread takes its position as an argument and leaves the file offset alone, so the header
        // parser and readFrame can share one descriptor without seeking.
        const ssize_t got = ::pread(fd, out + done, n - done, static_cast<off_t>(at + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // End of file and a read error both end the loop; callers notice either by comparing the
        // count with what they asked for.
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    return done;
}

// A file of the size it had when it was opened, read through a window of
// 64 KiB: the headers and the index are read once each, the frames not at all.
class AviFileSource final : public AviSource {
  public:
    AviFileSource(int fd, uint64_t size) : AviSource(size), fd_(fd), window_(kWindow) {}
    uint32_t le32(uint64_t at) override {
        // The four bytes must lie wholly in the window. With bytes 0..65535 loaded, a read at
        // 65534 needs bytes up to 65537, so the window is loaded again starting at 65534. At first
        // filled_ is 0, which forces a load.
        if (at < from_ || at + 4 > from_ + filled_) {
            from_ = at;
            // Asks for no more than the size taken at opening, so bytes appended to the file since
            // then are not looked at.
            filled_ = readFully(fd_, at, window_.data(),
                                static_cast<size_t>(std::min<uint64_t>(kWindow, size() - at)));
            if (filled_ < 4) {
                setFailed();
                // Empties the window so that the next call reads again rather than using the few
                // bytes that came.
                filled_ = 0;
                return 0;
            }
        }
        return le32Of(window_.data() + (at - from_));
    }

  private:
    static constexpr size_t kWindow = 64 * 1024;
    int fd_;
    std::vector<unsigned char> window_;
    uint64_t from_ = 0;
    size_t filled_ = 0;
};

// Packs the four characters in the order le32 reads them, first character lowest, so an id in the
// file compares as one integer. The array of 5 includes the terminating zero.
constexpr uint32_t fourcc(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

uint32_t le32(AviSource& d, uint64_t at) {
    return d.le32(at);
}

// Gives the code as text for an error message, or as eight hex digits as soon as one byte is not
// printable ASCII: 0 becomes "0x00000000".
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
    ChunkWalker(AviSource& d, uint64_t from, uint64_t to) : d_(d), at_(from), to_(to) {}
    // Returns chunks in file order. An empty result means either the end of the list or a chunk
    // that does not fit, so callers check broken() after the loop.
    std::optional<Chunk> next() {
        // Fewer than 8 bytes left cannot hold a chunk header; they are passed over as a normal
        // end, not as damage.
        if (at_ + 8 > to_) {
            return std::nullopt;
        }
        Chunk c{at_, le32(d_, at_), at_ + 8, at_ + 8 + le32(d_, at_ + 4)};
        if (c.end > to_) {
            broken_ = true;
            return std::nullopt;
        }
        // A chunk at 100 with 5 bytes of data has its data at 108 and its end at 113, so the next
        // one starts at 114. The end handed out leaves the pad byte out.
        at_ = c.end + (c.end & 1);  // chunks are padded to an even size
        return c;
    }
    bool broken() const { return broken_; }

  private:
    AviSource& d_;
    uint64_t at_;
    uint64_t to_;
    bool broken_ = false;
};

// The list type takes the first four data bytes, hence the length check before reading it; the
// chunks inside start at data + 4.
bool isList(AviSource& d, const Chunk& c, uint32_t type) {
    return c.id == fourcc("LIST") && c.end - c.data >= 4 && le32(d, c.data) == type;
}

struct VideoStream {
    // -1 means that no video stream has been found yet; both readStreamList and readTopLevel test
    // for it.
    int number = -1;
    uint32_t handler = 0;
    uint32_t compression = 0;
    uint32_t scale = 0;
    uint32_t rate = 0;
    int width = 0;
    int height = 0;
};

struct Parse {
    explicit Parse(AviSource& data) : d(data) {}
    AviSource& d;
    QString error;  // the reason, empty while all is well
    uint32_t microSecPerFrame = 0;
    int width = 0;
    int height = 0;
    VideoStream video;
    std::optional<Chunk> movi;
    std::optional<Chunk> idx1;

    // Keeps only the first reason, since later ones are often consequences of it. Always returns
    // false so that callers can return its result directly.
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

void readStreamList(Parse& p, const Chunk& strl, int number) {
    VideoStream s;
    s.number = number;
    bool isVideo = false;
    ChunkWalker w(p.d, strl.data + 4, strl.end);
    while (auto c = w.next()) {
        const uint64_t size = c->end - c->data;
        // The minimum sizes here and for "strf" cover the fields read below, so a short chunk is
        // skipped and its fields stay 0 instead of being read from the next chunk.
        if (c->id == fourcc("strh") && size >= 36) {
            isVideo = le32(p.d, c->data) == fourcc("vids");
            s.handler = le32(p.d, c->data + 4);
            s.scale = le32(p.d, c->data + 20);
            s.rate = le32(p.d, c->data + 24);
        } else if (c->id == fourcc("strf") && size >= 20) {
            s.width = static_cast<int32_t>(le32(p.d, c->data + 4));
            const auto h = static_cast<int32_t>(le32(p.d, c->data + 8));
            // INT32_MIN has no positive counterpart in 32 bits, and negating it would overflow, so
            // it counts as an unknown height.
            s.height = h == INT32_MIN ? 0 : (h < 0 ? -h : h);  // negative: top-down rows
            s.compression = le32(p.d, c->data + 16);
        }
    }
    if (w.broken()) {
        p.damaged("a stream header runs past its list");
    }
    // The first video stream wins; later ones are ignored, and isVideoChunk then leaves their
    // frames out.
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
            // The number counts every stream list, audio included, because the frame chunk ids
            // carry that position. With audio first and video second, the video's number is 1 and
            // its frames are "01dc".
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
    // The size field does not count the 8 bytes before its end. Anything after riffEnd is ignored,
    // while a file shorter than riffEnd is refused.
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
    // Damage found inside the header lists did not stop the walk; it is in p.error and turns into
    // a failure here.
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
    // Stream 0 gives 0x3030, the characters "00" in the low half of the id; "dc" in the high half
    // is 0x6364.
    const uint32_t nn = digit(stream / 10 % 10) | digit(stream % 10) << 8;
    return (id & 0xffff) == nn &&
           ((id >> 16) == ('d' | 'c' << 8) || (id >> 16) == ('d' | 'b' << 8));
}

void addFrame(std::vector<AviFrameRef>& frames, uint64_t offset, uint32_t size) {
    // An empty chunk is a dropped frame: the previous picture stays.
    if (size == 0 && !frames.empty()) {
        // Repeating the previous reference keeps one entry per frame period, so later frames hold
        // their place in time. An empty chunk at the very start has nothing to repeat and is
        // stored with size 0.
        frames.push_back(frames.back());
    } else {
        frames.push_back({offset, size});
    }
}

void scanMovi(Parse& p, uint64_t from, uint64_t to, std::vector<AviFrameRef>& frames) {
    ChunkWalker w(p.d, from, to);
    while (auto c = w.next()) {
        // Frames may be grouped in "rec " lists; descending at the point where the list stands
        // keeps them in file order.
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
        // With the "movi" fourcc at 508 and the first chunk at 512, a relative offset of 4 gives
        // 508 + 4 = 512, where the id matches. An absolute offset of 512 is tried at 1020 first
        // and, if the id is not there, at 512 with base 0.
        const uint64_t at = base + firstOffset;
        if (at + 8 <= p.d.size() && le32(p.d, at) == firstId) {
            return base;
        }
    }
    return std::nullopt;
}

// Returns false when the file has an index that cannot be used.
bool readIndex(Parse& p, std::vector<AviFrameRef>& frames) {
    // Each entry is 16 bytes, with the id at 0, the chunk's offset at 8 and its data size at 12;
    // an incomplete last entry is dropped.
    const uint64_t count = (p.idx1->end - p.idx1->data) / 16;
    if (count == 0) {
        return false;
    }
    const uint64_t first = p.idx1->data;
    const auto base = indexBase(p, le32(p.d, first + 8), le32(p.d, first));
    if (!base) {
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
        if (at < lo || at + 8 + size > hi) {
            // Unlike the plain false returns above, this records an error, so parse() refuses the
            // file instead of falling back to scanMovi.
            return p.fail(QStringLiteral("its index points outside the frame data"));
        }
        // The index points at the chunk header; the stored offset skips its 8 bytes to reach the
        // picture data.
        addFrame(frames, at + 8, size);
    }
    return true;
}

QString cannotPlay(const QString& name, const QString& why) {
    return QStringLiteral("Cannot play the video file \"%1\": %2.").arg(name, why);
}

QString changedText(const QString& name) {
    return cannotPlay(name, QStringLiteral("the file was changed or cut short while in use"));
}

MediaResult<AviLayout> parse(AviSource& data, const QString& name) {
    using Result = MediaResult<AviLayout>;
    Parse p(data);
    const auto failure = [&](const QString& why) {
        // What a file that shrank under the reader gave is no reason at all.
        return Result::failure(data.failed() ? changedText(name) : cannotPlay(name, why));
    };
    if (!readTopLevel(p)) {
        return failure(p.error);
    }
    if (!isJpegCodec(p.video.compression)) {
        return failure(QStringLiteral("its frames are coded as \"%1\", not as JPEG pictures")
                           .arg(fourccText(p.video.compression)));
    }
    AviLayout out;
    // A scale of 1 and a rate of 32 give 31.25 ms. If either is 0, the main header's microseconds
    // serve instead: 31250 also gives 31.25. With neither present the period is 0 and the range
    // check below refuses the file.
    out.framePeriodMs = p.video.scale > 0 && p.video.rate > 0
                            ? 1000.0 * p.video.scale / p.video.rate
                            : p.microSecPerFrame / 1000.0;
    if (!(out.framePeriodMs >= 1 && out.framePeriodMs <= 60000)) {
        return failure(QStringLiteral("it has no usable frame rate"));
    }
    out.width = p.width > 0 ? p.width : p.video.width;
    out.height = p.height > 0 ? p.height : p.video.height;
    if (!p.movi) {
        return failure(QStringLiteral("it has no frame data"));
    }
    // The index is preferred; without a usable one the frame data is walked chunk by chunk. An
    // error text left by readIndex tells a refusal from a mere lack of index.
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
    // A failed read yields 0, which can pass for a valid value, so even a layout that looks
    // complete is dropped. The reason is left empty because failure() uses the changed-file text
    // in this case.
    if (data.failed()) {
        return failure({});
    }
    return out;
}

}  // namespace

MediaResult<AviLayout> parseAvi(Bytes data, const QString& name) {
    AviMemorySource source(data);
    return parse(source, name);
}

MediaResult<std::unique_ptr<AviReader>> AviReader::open(const QString& path) {
    using Result = MediaResult<std::unique_ptr<AviReader>>;
    std::unique_ptr<AviReader> r(new AviReader);
    r->path_ = path;
    r->file_.setFileName(path);
    if (!r->file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return Result::failure(QStringLiteral("Cannot open the video file \"%1\": %2.")
                                   .arg(path, r->file_.errorString()));
    }
    const qint64 size = r->file_.size();
    // A size of 0 or below becomes an empty source, which readTopLevel refuses as not being an AVI
    // file.
    AviFileSource source(r->file_.handle(), size > 0 ? static_cast<uint64_t>(size) : 0);
    auto layout = parse(source, path);
    if (!layout) {
        return Result::failure(layout.error());
    }
    // The reader keeps file_ open along with the layout, since readFrame goes back to the same
    // descriptor.
    r->layout_ = std::move(layout.value());
    return r;
}

MediaResult<QByteArray> AviReader::readFrame(int i) const {
    // at() throws std::out_of_range for an index outside the list; a negative i turns into a huge
    // value and is caught the same way.
    const AviFrameRef& f = layout_.frames.at(static_cast<size_t>(i));
    QByteArray bytes(static_cast<qsizetype>(f.size), Qt::Uninitialized);
    const size_t got =
        readFully(file_.handle(), f.offset, reinterpret_cast<unsigned char*>(bytes.data()), f.size);
    // Only the length is compared. Bytes that were overwritten in place are returned as they are,
    // and it is left to the decoder to reject them.
    if (got != f.size) {
        return MediaResult<QByteArray>::failure(changedText(path_));
    }
    return bytes;
}

}  // namespace qv::platform
