/*
 * Reads, edits and writes back registry export text, keeping the lines it does not change byte for
 * byte. Parsing turns the physical lines into an ordered list of entries (text, section or value),
 * each holding its raw bytes beside what was read from them; serializing joins the raw bytes
 * again. Lookups scan that list in order and let the last match win, so a later line overrides an
 * earlier one. Edits replace, insert or erase single entries and build new raw text in the line
 * ending and hex encoding taken from the file's first line. A parsed or new document has at least
 * its header entry, which appending relies on.
 */
#include "platform/store/hive_document.h"

#include <QStringDecoder>

namespace qv::platform {

namespace {

const QString kHeader4 = QStringLiteral("REGEDIT4");
const QString kHeader5 = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");
constexpr int kHexLineWidth = 78;  // regedit wraps its hex lists near 80 columns

// Key paths match without regard to case, part by part, so Software\App and SOFTWARE\app are one
// key.
bool sameKey(const QStringList& a, const QStringList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0) {
            return false;
        }
    }
    return true;
}

// Compares only the first path.size() parts: key A\B\C is below path A\B, while A\BC is not,
// because whole parts are compared and not text. An empty path has everything below it.
bool isBelowOrSame(const QStringList& key, const QStringList& path) {
    return key.size() >= path.size() && sameKey(key.mid(0, path.size()), path);
}

// Tab, CR and LF count as control characters here. Neither a quoted string nor a name has an
// escape for them, and a line break would split the entry in two.
bool hasControl(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return true;
        }
    }
    return false;
}

// The bytes at the end of a line that begin a UTF-8 sequence the line does
// not finish: what is left of a character when the file was cut inside it (a
// full disk, an editor that died). Zero when the line ends in a whole
// character, or in bytes that no character starts with.
qsizetype cutCharacterSize(QByteArrayView line) {
    // Steps back over at most three continuation bytes (10xxxxxx), the most a UTF-8 character has.
    // For a line ending in E2 82, the start of a three-byte character, it stops behind E2; then
    // have is 2, length is 3 and the result is 2. With the third byte AC present have is 3, and
    // the result is 0.
    qsizetype lead = line.size();
    while (lead > 0 && line.size() - lead < 3 &&
           (static_cast<uchar>(line[lead - 1]) & 0xC0) == 0x80) {
        --lead;
    }
    // The line is empty or consists of continuation bytes alone, so there is no lead byte to look
    // at.
    if (lead == 0) {
        return 0;
    }
    --lead;
    const auto c = static_cast<uchar>(line[lead]);
    const qsizetype have = line.size() - lead;
    const qsizetype length = c >= 0xC2 && c <= 0xDF   ? 2
                             : c >= 0xE0 && c <= 0xEF ? 3
                             : c >= 0xF0 && c <= 0xF4 ? 4
                                                      : 0;
    if (have >= length) {
        return 0;  // whole, or not a sequence at all: the decoder judges it
    }
    if (have >= 2) {
        // The second byte's range, where the lead byte narrows it: no overlong
        // forms, no surrogates, nothing above U+10FFFF.
        const auto second = static_cast<uchar>(line[lead + 1]);
        const uchar low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
        const uchar high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
        if (second < low || second > high) {
            return 0;
        }
    }
    return have;
}

// The content of a physical line: without "\n" and a "\r" before it.
QString content(const QByteArray& line) {
    // Works on a copy: the byte order mark and line end are dropped for reading only, and the
    // entry's raw bytes still hold them for writing back.
    QByteArray bytes = line;
    if (bytes.endsWith('\n')) {
        bytes.chop(1);
    }
    if (bytes.endsWith('\r')) {
        bytes.chop(1);
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    return QString::fromUtf8(bytes);
}

// Reads a quoted string at pos ("..." with \\ and \" escapes; any other
// backslash stands for itself, as regedit reads it). Returns the position
// after the closing quote, or -1.
qsizetype readQuoted(const QString& s, qsizetype pos, QString& out) {
    if (pos >= s.size() || s[pos] != u'"') {
        return -1;
    }
    out.clear();
    for (qsizetype i = pos + 1; i < s.size(); ++i) {
        if (s[i] == u'"') {
            return i + 1;
        }
        // Skipping the backslash takes the next character literally, so an escaped quote does not
        // end the string. In "C:\\" the two backslashes give one, and the quote after them closes
        // the string.
        if (s[i] == u'\\' && i + 1 < s.size() && (s[i + 1] == u'\\' || s[i + 1] == u'"')) {
            ++i;
        }
        out += s[i];
    }
    return -1;
}

// The inverse of readQuoted: C:\Temp becomes "C:\\Temp" and reads back as it was. Control
// characters pass through unchanged, so callers check hasControl first.
QString quoted(const QString& text) {
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'\\' || c == u'"') {
            out += u'\\';
        }
        out += c;
    }
    out += u'"';
    return out;
}

bool isBlankFrom(const QString& s, qsizetype pos) {
    return s.mid(pos).trimmed().isEmpty();
}

// An empty list is a valid value of no bytes, but an empty item inside a list is malformed: "1,ff"
// gives two bytes, while "01,,02", "01," and "100" are refused. Spaces around an item are dropped,
// which also absorbs the indent of joined continuation lines.
std::optional<QByteArray> parseHexBytes(const QString& list) {
    QByteArray bytes;
    if (list.trimmed().isEmpty()) {
        return bytes;
    }
    for (const QString& token : list.split(u',')) {
        const QString t = token.trimmed();
        bool ok = false;
        const uint byte = t.toUInt(&ok, 16);
        if (t.isEmpty() || t.size() > 2 || !ok) {
            return std::nullopt;
        }
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

// Registry strings are stored with a closing zero; the text ends at the first one and whatever
// follows it is dropped.
QString textFromHex(const QByteArray& bytes, bool utf16) {
    if (utf16) {
        QString text = QStringDecoder(QStringDecoder::Utf16LE)(bytes);
        return text.left(text.indexOf(QChar(0)));
    }
    return QString::fromUtf8(bytes.left(bytes.indexOf('\0')));
}

// Adds the closing zero in the width of the encoding: "é" becomes e9,00,00,00 in UTF-16LE and
// c3,a9,00 in UTF-8.
QByteArray hexFromText(const QString& text, bool utf16) {
    if (utf16) {
        QByteArray bytes = QStringEncoder(QStringEncoder::Utf16LE)(text);
        return bytes + QByteArray(2, '\0');
    }
    return text.toUtf8() + QByteArray(1, '\0');
}

// A value's data: "-", a quoted string, dword:, or hex[(n)]: with the
// continuation lines already joined. Nothing when it is malformed; a missing
// RegValue (deletion mark) otherwise comes back as an empty optional inside.
std::optional<std::optional<RegValue>> parseData(const QString& data, bool utf16) {
    const QString d = data.trimmed();
    if (d == u"-") {
        return std::optional<RegValue>{};
    }
    if (d.startsWith(u'"')) {
        QString text;
        const qsizetype end = readQuoted(d, 0, text);
        if (end < 0 || !isBlankFrom(d, end)) {
            return std::nullopt;
        }
        return std::optional<RegValue>{RegValue::fromText(text)};
    }
    if (d.startsWith(u"dword:", Qt::CaseInsensitive)) {
        const QString digits = d.mid(6);
        bool ok = false;
        const uint number = digits.toUInt(&ok, 16);
        // The number parser would take a sign, so signs are refused by hand. Eight digits fill the
        // 32 bits: ffffffff is stored as -1, and valueText casts back to unsigned to write
        // ffffffff again.
        if (!ok || digits.isEmpty() || digits.size() > 8 || digits.startsWith(u'+') ||
            digits.startsWith(u'-')) {
            return std::nullopt;
        }
        return std::optional<RegValue>{RegValue::fromDword(static_cast<int32_t>(number))};
    }
    if (d.startsWith(u"hex", Qt::CaseInsensitive)) {
        const qsizetype colon = d.indexOf(u':');
        if (colon < 0) {
            return std::nullopt;
        }
        const QString kind = d.mid(3, colon - 3);
        uint type = 3;  // plain hex: binary
        if (!kind.isEmpty()) {
            bool ok = false;
            // The type number is hexadecimal: hex(2) is 2 and hex(b) is 11. Anything between "hex"
            // and the colon that is not in parentheses leaves ok false and is refused.
            type = kind.startsWith(u'(') && kind.endsWith(u')')
                       ? kind.mid(1, kind.size() - 2).toUInt(&ok, 16)
                       : 0;
            if (!ok) {
                return std::nullopt;
            }
        }
        const auto bytes = parseHexBytes(d.mid(colon + 1));
        if (!bytes) {
            return std::nullopt;
        }
        if (type == 1 || type == 2) {
            return std::optional<RegValue>{RegValue::fromText(
                textFromHex(*bytes, utf16), type == 1 ? RegType::Sz : RegType::ExpandSz)};
        }
        // Other types are checked for well-formed bytes, but their data is not kept in the value.
        // It survives in the entry's raw lines, which serialize writes back.
        return std::optional<RegValue>{RegValue{RegType::Other, 0, {}}};
    }
    return std::nullopt;
}

}  // namespace

// A new document starts with the header and a blank line, so the first section appended finds its
// separating line already there.
HiveDocument::HiveDocument() {
    entries_.push_back(Entry::make(Entry::Kind::Text, kHeader4.toUtf8() + eol_));
    entries_.push_back(Entry::make(Entry::Kind::Text, eol_));
}

// setValue does not ask this itself, so a caller with an arbitrary name has to ask first.
bool HiveDocument::canHoldName(const QString& name) {
    return !hasControl(name);
}

std::optional<HiveDocument> HiveDocument::parse(const QByteArray& bytes, Refusal* refusal) {
    std::vector<QByteArray> lines;
    for (qsizetype start = 0; start < bytes.size();) {
        // Each line keeps its "\n", so joining the lines gives the input back exactly; only the
        // last one may lack it.
        const qsizetype nl = bytes.indexOf('\n', start);
        const qsizetype end = nl < 0 ? bytes.size() : nl + 1;
        lines.push_back(bytes.mid(start, end - start));
        start = end;
    }
    // Takes a line index from 0 and reports a line number from 1. Empty input has no line to
    // quote, hence the bounds check.
    const auto refuse = [&](size_t at) -> std::optional<HiveDocument> {
        if (refusal != nullptr) {
            refusal->line = static_cast<qsizetype>(at) + 1;
            refusal->text = at < lines.size() ? lines[at] : QByteArray();
            if (refusal->text.endsWith('\n')) {
                refusal->text.chop(1);
            }
            if (refusal->text.endsWith('\r')) {
                refusal->text.chop(1);
            }
        }
        return std::nullopt;
    };
    // A file cut inside its last character still reads: the cut can only fall
    // in a comment (any other line would be malformed), and the writer drops
    // the remnant before it ends that line.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = utf8(QByteArrayView(bytes).chopped(cutCharacterSize(bytes)));
    // Besides refusing empty input, this keeps parseLines, which reads lines[0] unchecked, from
    // getting an empty list.
    if (decoded.isEmpty()) {
        return refuse(0);
    }
    if (utf8.hasError()) {
        // The first line that is no UTF-8 is the one to name.
        for (size_t i = 0; i < lines.size(); ++i) {
            QStringDecoder line(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
            const QByteArrayView view =
                i + 1 == lines.size() ? QByteArrayView(lines[i]).chopped(cutCharacterSize(lines[i]))
                                      : QByteArrayView(lines[i]);
            const QString decodedLine = line(view);  // decodes only when made a string
            if (line.hasError()) {
                return refuse(i);
            }
        }
        return refuse(0);
    }
    HiveDocument doc;
    // Drops the default header that the constructor put in; the file brings its own.
    doc.entries_.clear();
    if (const auto at = doc.parseLines(lines)) {
        return refuse(*at);
    }
    return doc;
}

// Returns the index of the first line that cannot be read, or nothing on success. After a failure
// entries_ is only partly filled, so parse discards the document.
std::optional<size_t> HiveDocument::parseLines(const std::vector<QByteArray>& lines) {
    const QString header = content(lines[0]).trimmed();
    if (header != kHeader4 && header != kHeader5) {
        return 0;
    }
    // The header decides how strings inside hex lists are encoded, for reading and for later
    // writes: UTF-16LE under the version 5 header, UTF-8 bytes under REGEDIT4.
    unicodeHex_ = header == kHeader5;
    eol_ = lines[0].endsWith("\r\n") ? "\r\n" : "\n";
    entries_.push_back(Entry::make(Entry::Kind::Text, lines[0]));
    bool inSection = false;
    for (size_t i = 1; i < lines.size(); ++i) {
        const QString line = content(lines[i]).trimmed();
        Entry entry = Entry::make(Entry::Kind::Text, lines[i]);
        if (line.isEmpty() || line.startsWith(u';')) {
            entries_.push_back(std::move(entry));
            continue;
        }
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']')) {
                return i;
            }
            const QStringList parts = line.mid(1, line.size() - 2).split(u'\\');
            entry.kind = Entry::Kind::Section;
            // Sections under another root, deletion sections such as [-HKEY_CURRENT_USER\A] and
            // paths with an empty part are kept as text but never match a lookup. They still end
            // the section before them, so their values are not taken for its own.
            entry.ownKey = parts[0].compare(kRoot, Qt::CaseInsensitive) == 0 &&
                           !parts.mid(1).contains(QString());
            entry.key = parts.mid(1);
            inSection = true;
            entries_.push_back(std::move(entry));
            continue;
        }
        if (!inSection || !(line.startsWith(u'"') || line.startsWith(u'@'))) {
            return i;
        }
        // For "@", the key's default value, the name stays empty; valueText turns an empty name
        // back into "@".
        qsizetype pos = 1;
        if (line.startsWith(u'"')) {
            pos = readQuoted(line, 0, entry.name);
            if (pos < 0) {
                return i;
            }
        }
        while (pos < line.size() && line[pos].isSpace()) {
            ++pos;
        }
        if (pos >= line.size() || line[pos] != u'=') {
            return i;
        }
        QString data = line.mid(pos + 1);
        // A hex list goes on over the following lines while a line ends in "\".
        const bool hex = data.trimmed().startsWith(u"hex", Qt::CaseInsensitive);
        const size_t first = i;
        while (hex && data.trimmed().endsWith(u'\\')) {
            if (++i >= lines.size()) {
                return first;
            }
            // The backslash goes and the next line is appended: "hex(2):41,00,\" followed by "
            // 42,00" reads as one list of four bytes. The raw lines are collected unjoined, so the
            // wrapping survives, and i moves along so that the outer loop does not read them
            // again.
            data = data.trimmed().chopped(1) + content(lines[i]);
            entry.raw += lines[i];
        }
        const auto parsed = parseData(data, unicodeHex_);
        if (!parsed) {
            // A bad list is reported at the line where the value starts, not at its last
            // continuation line.
            return first;
        }
        entry.kind = Entry::Kind::Value;
        entry.value = *parsed;
        entries_.push_back(std::move(entry));
    }
    return std::nullopt;
}

QByteArray HiveDocument::serialize() const {
    QByteArray out;
    for (const Entry& e : entries_) {
        out += e.raw;
    }
    return out;
}

// A key exists when a section names it or a key below it: [HKEY_CURRENT_USER\A\B] alone makes A
// exist too. The root, an empty path, is always there.
bool HiveDocument::hasKey(const QStringList& path) const {
    if (path.isEmpty()) {
        return true;
    }
    for (const Entry& e : entries_) {
        if (e.kind == Entry::Kind::Section && e.ownKey && isBelowOrSame(e.key, path)) {
            return true;
        }
    }
    return false;
}

bool HiveDocument::addKey(const QStringList& path) {
    if (hasKey(path)) {
        return false;
    }
    appendSection(path);
    return true;
}

// Needs a section of exactly this key, unlike hasKey. A key that exists only through its subkeys
// has none, and setValue then appends one.
std::optional<size_t> HiveDocument::lastSection(const QStringList& path) const {
    std::optional<size_t> found;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.kind == Entry::Kind::Section && e.ownKey && sameKey(e.key, path)) {
            found = i;
        }
    }
    return found;
}

// A key may have several sections; values in all of them are considered and the last one counts.
// The entry found may be a deletion mark.
std::optional<size_t> HiveDocument::lastValue(const QStringList& path, const QString& name) const {
    std::optional<size_t> found;
    bool inKey = false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.kind == Entry::Kind::Section) {
            inKey = e.ownKey && sameKey(e.key, path);
        } else if (inKey && e.kind == Entry::Kind::Value &&
                   e.name.compare(name, Qt::CaseInsensitive) == 0) {
            found = i;
        }
    }
    return found;
}

std::optional<RegValue> HiveDocument::value(const QStringList& path, const QString& name) const {
    const auto at = lastValue(path, name);
    if (!at) {
        return std::nullopt;
    }
    // A deletion mark holds an empty optional, so "x"=- after "x"="1" reads as no value.
    return entries_[*at].value;
}

// Has to run before anything is placed behind an entry; otherwise the new text would join the last
// line of a file that does not end in a line break.
void HiveDocument::terminate(Entry& entry) const {
    if (!entry.raw.endsWith('\n')) {
        // Only the file's last line can lack its end; the remnant of a cut
        // character there would be invalid UTF-8 once a line follows it.
        entry.raw.chop(cutCharacterSize(entry.raw));
        entry.raw += eol_;
    }
}

size_t HiveDocument::appendSection(const QStringList& path) {
    terminate(entries_.back());
    const Entry& last = entries_.back();
    if (!(last.kind == Entry::Kind::Text && content(last.raw).trimmed().isEmpty())) {
        entries_.push_back(Entry::make(Entry::Kind::Text, eol_));
    }
    Entry section = Entry::make(Entry::Kind::Section, {});
    section.raw = (u'[' + (QStringList{kRoot} + path).join(u'\\') + u']').toUtf8() + eol_;
    section.ownKey = true;
    section.key = path;
    entries_.push_back(std::move(section));
    return entries_.size() - 1;
}

void HiveDocument::setValue(const QStringList& path, const QString& name, const RegValue& value) {
    Entry entry = Entry::make(Entry::Kind::Value, valueText(name, value));
    entry.name = name;
    entry.value = value;
    // Replacing the last occurrence is enough, as earlier duplicates are overridden by it. A
    // deletion mark is replaced in the same way, which brings the value back.
    if (const auto at = lastValue(path, name)) {
        entries_[*at] = std::move(entry);
        return;
    }
    const auto section = lastSection(path);
    size_t after = section ? *section : appendSection(path);
    // Finds the last value of the section, so that a new one goes right behind it and before any
    // trailing blank lines or comments. In a section without values it goes directly below the
    // section line.
    for (size_t i = after + 1; i < entries_.size(); ++i) {
        if (entries_[i].kind == Entry::Kind::Section) {
            break;
        }
        if (entries_[i].kind == Entry::Kind::Value) {
            after = i;
        }
    }
    terminate(entries_[after]);
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(after) + 1, std::move(entry));
}

bool HiveDocument::removeValue(const QStringList& path, const QString& name) {
    bool removed = false;
    // Erases every occurrence: removing only the last would let an earlier duplicate show through
    // as the current value.
    while (const auto at = lastValue(path, name)) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*at));
        removed = true;
    }
    return removed;
}

QByteArray HiveDocument::valueText(const QString& name, const RegValue& value) const {
    const QString lead = (name.isEmpty() ? QStringLiteral("@") : quoted(name)) + u'=';
    if (value.type == RegType::Dword) {
        return (lead + QStringLiteral("dword:%1")
                           .arg(static_cast<uint32_t>(value.dword), 8, 16, QChar(u'0')))
                   .toUtf8() +
               eol_;
    }
    if (value.type == RegType::Sz && !hasControl(value.text)) {
        return (lead + quoted(value.text)).toUtf8() + eol_;
    }
    // Text that a quoted string cannot carry, and every EXPAND_SZ, goes as a
    // hex list, wrapped as regedit wraps it.
    const QByteArray bytes = hexFromText(value.text, unicodeHex_);
    QByteArray out =
        (lead + (value.type == RegType::Sz ? QStringLiteral("hex(1):") : QStringLiteral("hex(2):")))
            .toUtf8();
    qsizetype width = out.size();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            out += ',';
            ++width;
            // Leaves room for two digits and the comma or backslash after them. A continuation
            // line starts at width 2 and takes 25 bytes with their commas, 2 + 25 * 3 = 77, and
            // the backslash makes 78. The two-space indent is trimmed again on reading.
            if (width + 3 > kHexLineWidth) {
                out += "\\" + eol_ + "  ";
                width = 2;
            }
        }
        out += QByteArray::number(static_cast<uchar>(bytes[i]), 16).rightJustified(2, '0');
        width += 2;
    }
    return out + eol_;
}

}  // namespace qv::platform
