/*
 * Keeps login programs as .desktop files, one per name in a single directory, behind an interface
 * of named values. query() reads a file back into the program path, set() merges the program into
 * what the file already holds, and remove() deletes the file. The path passes through two layers
 * on its way to disk, Exec quoting and then string escapes, and reading undoes them in the
 * opposite order. Each of the three checks the name first, because it becomes part of the file
 * name.
 */
#include "platform/store/autostart_dir.h"

#include <algorithm>
#include <vector>

#include <QStringList>

namespace qv::platform {

namespace {

const QString kGroup = QStringLiteral("[Desktop Entry]");
constexpr unsigned kEntryMode = 0644;

bool isControl(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// The escapes of a Desktop Entry string value, applied before anything else
// reads the Exec= value.
QString unescapeString(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
            case 's':
                out += u' ';
                break;
            case 'n':
                out += u'\n';
                break;
            case 't':
                out += u'\t';
                break;
            case 'r':
                out += u'\r';
                break;
            case '\\':
                out += u'\\';
                break;
            default:  // not a string escape: left for the quoting rules
                out += u'\\';
                out += next;
        }
    }
    return out;
}

// Field codes: "%%" is a literal "%"; others are left as written.
QString expandPercent(const QString& arg) {
    QString out;
    for (qsizetype i = 0; i < arg.size(); ++i) {
        // The first "%" is copied and its twin skipped, so "5%%" gives "5%" while "%f" stays "%f".
        out += arg[i];
        if (arg[i] == u'%' && i + 1 < arg.size() && arg[i + 1] == u'%') {
            ++i;
        }
    }
    return out;
}

bool isQuoteEscapable(QChar c) {
    return c == u'"' || c == u'`' || c == u'$' || c == u'\\';
}

// The key=value pairs of the [Desktop Entry] group.
QString entryValue(const QStringList& lines, const QString& key) {
    bool inGroup = false;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line == kGroup;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (inGroup && eq > 0 && line.left(eq).trimmed() == key) {
            return line.mid(eq + 1).trimmed();
        }
    }
    return {};
}

}  // namespace

AutostartDir::AutostartDir(QString directory) : directory_(std::move(directory)) {}

// Keeps the name a single path component, so that fileFor() cannot lead out of the directory.
// "a/b" and ".." fail, as does a name with a line break, which would also split the Name= line.
bool AutostartDir::isSafeName(const QString& name) {
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/')) {
        return false;
    }
    return std::none_of(name.begin(), name.end(), isControl);
}

QString AutostartDir::fileFor(const QString& name) const {
    return directory_ + u'/' + name + QStringLiteral(".desktop");
}

RegStatus AutostartDir::query(const QString& name, RegValue& value) const {
    if (!isSafeName(name)) {
        return RegStatus::InvalidName;
    }
    QByteArray bytes;
    const RegStatus status = readWholeFile(fileFor(name), bytes);
    if (status != RegStatus::Ok) {
        return status;
    }
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    // An entry that is switched off counts as absent although its file exists. The comparison is
    // exact: "True" does not match.
    if (entryValue(lines, QStringLiteral("Hidden")) == u"true" ||
        entryValue(lines, QStringLiteral("X-GNOME-Autostart-enabled")) == u"false") {
        return RegStatus::NotFound;
    }
    // A missing or malformed Exec= still returns Ok, with empty text. On the other results value
    // is left untouched.
    value = RegValue::fromText(
        programFromExecValue(entryValue(lines, QStringLiteral("Exec"))).value_or(QString()));
    return RegStatus::Ok;
}

RegStatus AutostartDir::set(const QString& name, const RegValue& value,
                            const BeforeReplaceHook& hook) const {
    if (!isSafeName(name)) {
        return RegStatus::InvalidName;
    }
    if (value.type != RegType::Sz && value.type != RegType::ExpandSz) {
        return RegStatus::InvalidData;
    }
    // What a user or the desktop put into an earlier entry is carried over.
    QByteArray existing;
    // A failed read, a missing file included, starts from an empty entry.
    if (readWholeFile(fileFor(name), existing) != RegStatus::Ok) {
        existing.clear();
    }
    // Built before the directory is made, so a program that cannot be written leaves no new
    // directory behind.
    const auto entry = autostartEntry(name, value.text, existing);
    if (!entry) {
        return RegStatus::InvalidData;
    }
    const RegStatus status = makeDirectory(directory_);
    if (status != RegStatus::Ok) {
        return status;
    }
    return writeFileAtomically(fileFor(name), *entry, kEntryMode, hook);
}

RegStatus AutostartDir::remove(const QString& name) const {
    if (!isSafeName(name)) {
        return RegStatus::InvalidName;
    }
    return removeFile(fileFor(name));
}

std::optional<QByteArray> autostartEntry(const QString& name, const QString& program,
                                         const QByteArray& existing) {
    const auto exec = execValueFor(program);
    if (!exec) {
        return std::nullopt;
    }
    QString title = name;
    // Backslashes are doubled first; done after the next step, this would turn its "\s" into
    // "\\s". The leading space needs an escape because readers trim the text after "=".
    title.replace(u'\\', QStringLiteral("\\\\"));
    if (title.startsWith(u' ')) {
        title.replace(0, 1, QStringLiteral("\\s"));
    }
    // Owned keys always carry the program's value (Hidden, the desktop's
    // "deleted", is dropped: the entry is being switched on). The others are
    // suggestions that a value already in the entry overrides.
    struct Key {
        // An empty value on an owned key means that the key is removed from an old entry and not
        // added to a new one.
        QString name;
        QString value;
        bool owned;
    };
    const std::vector<Key> keys = {
        {QStringLiteral("Type"), QStringLiteral("Application"), true},
        {QStringLiteral("Name"), title, false},
        {QStringLiteral("Comment"), QStringLiteral("Reminds you to rest your eyes"), false},
        {QStringLiteral("Icon"), QStringLiteral("quorvalent"), false},
        {QStringLiteral("Exec"), *exec, true},
        {QStringLiteral("Terminal"), QStringLiteral("false"), true},
        {QStringLiteral("X-GNOME-Autostart-enabled"), QStringLiteral("true"), true},
        // A tray program started before the panel finds no notification area.
        {QStringLiteral("X-GNOME-Autostart-Delay"), QStringLiteral("5"), false},
        {QStringLiteral("X-KDE-autostart-phase"), QStringLiteral("2"), false},
        {QStringLiteral("X-LXQt-Need-Tray"), QStringLiteral("true"), false},
        {QStringLiteral("Hidden"), QString(), true},
    };
    const auto find = [&keys](const QString& name) {
        return std::find_if(keys.begin(), keys.end(),
                            [&name](const Key& k) { return k.name == name; });
    };

    QStringList lines = QString::fromUtf8(existing).split(u'\n');
    // Drops the empty piece after the final newline, which the last line of this function puts
    // back; otherwise each rewrite would add a blank line. split() returns at least one piece, so
    // last() is valid even for an empty entry.
    if (lines.last().isEmpty()) {
        lines.removeLast();
    }
    for (QString& line : lines) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
    }
    // The first [Desktop Entry] group of the old entry: its keys, first
    // occurrence only (a key twice in a group is an error to validators).
    QStringList head;  // comments before the first group
    QStringList kept;  // the old group's lines that stay
    QStringList rest;  // every other group, as it was
    QStringList seen;
    enum class Where { Head, Entry, Other } where = Where::Head;
    bool entrySeen = false;
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        if (t.startsWith(u'[')) {
            where = (t == kGroup && !entrySeen) ? Where::Entry : Where::Other;
            // Only the first [Desktop Entry] group is merged; a second one goes to the other
            // groups unchanged. The first group's header is not stored, as it is written anew
            // below.
            entrySeen = entrySeen || where == Where::Entry;
            if (where == Where::Other) {
                rest += line;
            }
            continue;
        }
        if (where == Where::Other) {
            rest += line;
        } else if (where == Where::Head) {
            if (t.isEmpty() || t.startsWith(u'#')) {  // a key outside a group means nothing
                head += line;
            }
        } else {
            const qsizetype eq = line.indexOf(u'=');
            const QString key = eq > 0 ? line.left(eq).trimmed() : QString();
            // Comments and blank lines without a key stay where they were within the group.
            if (key.isEmpty()) {
                kept += line;
                continue;
            }
            if (seen.contains(key)) {
                continue;
            }
            // Recorded even when the line is then dropped or replaced, so the key is not added a
            // second time below. With "Hidden=true", "Exec=old" and "Icon=x", Hidden goes, Exec
            // gets the new value in place and Icon stays. "Name[de]" is a key of its own and is
            // kept.
            seen += key;
            const auto ours = find(key);
            if (ours == keys.end() || !ours->owned) {
                kept += line;
            } else if (!ours->value.isEmpty()) {  // in its place, so a rewrite moves nothing
                kept += key + u'=' + ours->value;
            }
        }
    }

    // Keys the old entry lacks come first, in the order of a new entry.
    QStringList out = head;
    out += kGroup;
    for (const Key& k : keys) {
        if (!k.value.isEmpty() && !seen.contains(k.name)) {
            out += k.name + u'=' + k.value;
        }
    }
    out += kept;
    out += rest;
    return (out.join(u'\n') + u'\n').toUtf8();
}

// Quotes first, then escapes the result as a string value. The program /opt/a$b 5% becomes
// "/opt/a\$b 5%%" with its quotes, and then "/opt/a\\$b 5%%". A single backslash ends up as four.
std::optional<QString> execValueFor(const QString& program) {
    QString quoted = QStringLiteral("\"");
    for (QChar c : program) {
        if (isQuoteEscapable(c)) {
            quoted += u'\\';
        } else if (c == u'%') {
            quoted += u'%';
        }
        quoted += c;
    }
    quoted += u'"';
    QString value;
    for (QChar c : quoted) {
        switch (c.unicode()) {
            case '\\':
                value += QStringLiteral("\\\\");
                break;
            case '\n':
                value += QStringLiteral("\\n");
                break;
            case '\t':
                value += QStringLiteral("\\t");
                break;
            case '\r':
                value += QStringLiteral("\\r");
                break;
            default:
                // Control characters without a string escape cannot be written, so the whole
                // program is refused.
                if (isControl(c)) {
                    return std::nullopt;
                }
                value += c;
        }
    }
    return value;
}

// Returns only the first argument: "/opt/a b" --tray gives /opt/a b. An empty value gives an empty
// string; nullopt is kept for broken quoting.
std::optional<QString> programFromExecValue(const QString& value) {
    const QString line = unescapeString(value);
    qsizetype i = 0;
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) {
        ++i;
    }
    QString arg;
    if (i < line.size() && line[i] == u'"') {
        for (++i; i < line.size() && line[i] != u'"'; ++i) {
            // Inside quotes a backslash is dropped only before a character that needs escaping;
            // before others it is part of the text.
            if (line[i] == u'\\' && i + 1 < line.size() && isQuoteEscapable(line[i + 1])) {
                ++i;
            }
            arg += line[i];
        }
        if (i == line.size()) {
            return std::nullopt;  // no closing quote
        }
        ++i;
        if (i < line.size() && line[i] != u' ' && line[i] != u'\t') {
            return std::nullopt;  // text glued to a quoted argument
        }
    } else {
        for (; i < line.size() && line[i] != u' ' && line[i] != u'\t'; ++i) {
            arg += line[i];
        }
    }
    // Comes last, once the argument is cut out, since execValueFor() doubles "%" inside the
    // quotes.
    return expandPercent(arg);
}

}  // namespace qv::platform
