#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/store/registry_types.h"

namespace qv::platform {

// The text of the hive file in the REGEDIT4 export format, held entry by
// entry so that whatever the program does not change (comments, blank lines,
// line ends, other keys, values of types it does not interpret) is written
// back byte for byte. Key paths are relative to HKEY_CURRENT_USER; keys and
// value names compare without regard to case, as the registry's do.
//
// Text data in hex(1)/hex(2) form is UTF-8 with a NUL terminator under the
// REGEDIT4 header (the bytes of the file's own encoding, as REGEDIT4 keeps
// them), and UTF-16LE with a NUL terminator under the Version 5.00 header.
class HiveDocument {
  public:
    // A new file: the header and a blank line.
    HiveDocument();
    // The line that made a text no hive file: its number (from 1) and its
    // bytes, without the line end.
    struct Refusal {
        qsizetype line = 0;
        QByteArray text;
    };
    // Nothing when the text is not a hive file (not UTF-8, no header, a line
    // that is neither a comment, a section, nor a well-formed value); refusal,
    // when given, then names the first line at fault. A file cut inside its
    // last character reads; the remnant goes when a write ends that line.
    static std::optional<HiveDocument> parse(const QByteArray& bytes, Refusal* refusal = nullptr);
    QByteArray serialize() const;

    // A key exists when it has a section, or a key below it has one.
    bool hasKey(const QStringList& path) const;
    // Adds a section for the key unless it exists; true when it was added.
    bool addKey(const QStringList& path);
    // Nothing when the value is missing (or marked deleted).
    std::optional<RegValue> value(const QStringList& path, const QString& name) const;
    // Replaces the value where it stands, or adds it at the end of the key's
    // section (adding the section when needed).
    void setValue(const QStringList& path, const QString& name, const RegValue& value);
    // True when something was removed.
    bool removeValue(const QStringList& path, const QString& name);

    // Names and key components the file format can hold: no control characters.
    static bool canHoldName(const QString& name);

  private:
    struct Entry {
        enum class Kind { Text, Section, Value };
        Kind kind = Kind::Text;
        QByteArray raw;                 // the bytes of the entry, line ends included
        bool ownKey = false;            // Section: a key below HKEY_CURRENT_USER
        QStringList key;                // Section: its path below the root
        QString name;                   // Value
        std::optional<RegValue> value;  // Value: nothing for a deletion mark

        static Entry make(Kind kind, QByteArray raw) {
            Entry e;
            e.kind = kind;
            e.raw = std::move(raw);
            return e;
        }
    };

    // The index of the line at fault, or nothing when all of them read.
    std::optional<size_t> parseLines(const std::vector<QByteArray>& lines);
    std::optional<size_t> lastSection(const QStringList& path) const;
    std::optional<size_t> lastValue(const QStringList& path, const QString& name) const;
    size_t appendSection(const QStringList& path);
    void terminate(Entry& entry) const;
    QByteArray valueText(const QString& name, const RegValue& value) const;

    std::vector<Entry> entries_;
    QByteArray eol_ = "\n";
    bool unicodeHex_ = false;  // Version 5.00 header: hex text data in UTF-16LE
};

}  // namespace qv::platform
