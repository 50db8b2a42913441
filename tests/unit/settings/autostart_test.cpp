/*
 * Drives the Run key of a registry made by the fixture and checks it against the .desktop files
 * that appear in an autostart directory. Values go in through setValue and come back through
 * queryValue, while the file between the two is read by helpers that do not share the code under
 * test: a small unescaper feeding /bin/sh, GLib through a Python script, and
 * desktop-file-validate. The last two are optional and quietly drop out where they are not
 * installed. Other tests go the opposite way and put a hand-written file in place before the
 * registry reads or rewrites it.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include "platform/store/autostart_dir.h"
#include "registry_fixture.h"

using qv::platform::RegKey;
using qv::platform::RegStatus;
using qv::platform::RegType;
using qv::platform::RegValue;
using qv::test::RegistryFixture;

namespace {

// Spelled with a leading backslash; KeyAlwaysOpensAndOnlyItsEntriesAreTouched also uses it without
// one and in lower case, and expects the same key.
const QString kRun = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");

class Autostart : public ::testing::Test, public RegistryFixture {
  protected:
    // A value name maps straight to a file name: "Quorvalent" is looked for as Quorvalent.desktop
    // in dirs.autostart.
    QString entryPath(const QString& name) const {
        return dirs.autostart + u'/' + name + QStringLiteral(".desktop");
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failed
    // open the test goes on with the key as openKey left it.
    RegKey runKey(qv::platform::Registry& reg) {
        RegKey key;
        EXPECT_EQ(reg.openKey(kRun, key), RegStatus::Ok);
        return key;
    }
    // Stands for a user's or a desktop's edit. Any earlier content is replaced, and the file is
    // closed on return, so a registry call that follows sees all of the text. A failed open ends
    // only this helper, not the test that called it.
    void writeEntry(const QString& name, const QByteArray& text) const {
        QDir().mkpath(dirs.autostart);
        QFile f(entryPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

// The Exec= value as a launcher reads it: the string escapes of a Desktop
// Entry undone, then "%%" as "%". Written independently of the code under test.
QString launcherCommandLine(const QString& exec) {
    QString out;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        // A backslash and the character after it are consumed as a pair, so "\\$" in the file
        // becomes "\$" for the shell and the dollar is not looked at twice. A backslash at the
        // very end has no partner and is copied as it is.
        if (exec[i] == u'\\' && i + 1 < exec.size()) {
            const QChar n = exec[++i];
            switch (n.unicode()) {
                case 'n':
                    out += u'\n';
                    break;
                case 't':
                    out += u'\t';
                    break;
                case 'r':
                    out += u'\r';
                    break;
                case 's':
                    out += u' ';
                    break;
                case '\\':
                    out += u'\\';
                    break;
                // An unknown escape keeps both characters, so a wrong escape in the entry shows up
                // in the compared path instead of vanishing.
                default:
                    out += u'\\';
                    out += n;
            }
        } else if (exec[i] == u'%' && i + 1 < exec.size() && exec[i + 1] == u'%') {
            // Only a doubled percent is folded. A single one, as in "%U", is copied unchanged, so
            // "100%%/%%U" gives "100%/%U".
            out += u'%';
            ++i;
        } else {
            out += exec[i];
        }
    }
    return out;
}

// The arguments a POSIX shell makes of a command line (inside double quotes
// the Desktop Entry rules and the shell's agree). Nothing is run but printf,
// unless the quoting is wrong, in which case the output shows it.
QStringList shellArguments(const QString& commandLine) {
    QProcess sh;
    // printf repeats its format for each argument and ends each with a NUL, which no argument can
    // contain. Spaces, tabs and line ends inside an argument therefore cannot be mistaken for a
    // boundary.
    sh.start(QStringLiteral("/bin/sh"),
             {QStringLiteral("-c"), QStringLiteral("printf '%s\\0' ") + commandLine});
    sh.waitForFinished();
    QStringList args = QString::fromUtf8(sh.readAllStandardOutput()).split(QChar(0));
    // The output ends with a NUL, so the split leaves an empty piece after it: "a", NUL, "b", NUL
    // gives "a", "b" and "".
    args.removeLast();
    return args;
}

// The entry as GLib reads it (tests/package/desktop_entry_glib.py): its groups
// and the arguments its launcher makes of Exec=. Empty when GLib's Python
// bindings are missing; a failure when GLib cannot load the file.
QJsonObject readByGLib(const QString& path) {
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {qEnvironmentVariable("QV_SOURCE_DIR") +
                  QStringLiteral("/tests/package/desktop_entry_glib.py"),
              path});
    py.waitForFinished();
    // A process that never started has no meaningful exit code, so error() is asked first. Exit
    // code 3 is treated in the same way as a missing interpreter.
    if (py.error() == QProcess::FailedToStart || py.exitCode() == 3) {
        return {};
    }
    // On any other exit code the failure is recorded here. The object returned may then be empty
    // too, which callers take as a reason to leave out their GLib checks, but the test has already
    // failed.
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
}

// Runs desktop-file-validate where it is installed: no complaint at all.
void expectValid(const QString& path) {
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    // Without the validator this passes without checking anything, so the tests must not rely on
    // it alone.
    if (validator.isEmpty()) {
        return;
    }
    QProcess check;
    check.start(validator, {path});
    check.waitForFinished();
    // The message is built only when the check fails, so after a success the output is still
    // unread for the next line. That line catches complaints that are printed without changing the
    // exit code.
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
    EXPECT_EQ(check.readAllStandardOutput(), QByteArray());
}

// Takes the first line that starts with exactly "Exec=" in whatever group it stands, and cuts off
// those five characters. Without such a line the result is a null string.
QString execLine(const QByteArray& entry) {
    for (const QByteArray& line : entry.split('\n')) {
        if (line.startsWith("Exec=")) {
            return QString::fromUtf8(line.mid(5));
        }
    }
    return {};
}

// Paths with spaces and shell metacharacters start that program and nothing
// else, read back as written, and make a valid Desktop Entry.
class AutostartPath : public Autostart, public ::testing::WithParamInterface<const char*> {};

TEST_P(AutostartPath, RoundTripsAndQuotesExecByTheDesktopEntryRules) {
    const QString path = QString::fromUtf8(GetParam());
    auto reg = makeRegistry();
    const RegKey key = runKey(*reg);
    ASSERT_EQ(reg->setValue(key, QStringLiteral("Quorvalent"), RegValue::fromText(path)),
              RegStatus::Ok);

    // Reading back has to undo each layer of quoting that the write added; the comparison is with
    // the plain path, not with the text in the file.
    RegValue back;
    ASSERT_EQ(reg->queryValue(key, QStringLiteral("Quorvalent"), back), RegStatus::Ok);
    EXPECT_EQ(back, RegValue::fromText(path));

    const QByteArray entry = readFile(entryPath(QStringLiteral("Quorvalent")));
    const QString exec = execLine(entry);
    // The quotes are expected even around a path that needs none, such as the first one in the
    // list.
    EXPECT_TRUE(exec.startsWith(u'"') && exec.endsWith(u'"')) << exec.toStdString();
    // For "/tmp/$HOME/q" the file holds "\\$HOME", the launcher's reading leaves "\$HOME", and the
    // shell turns that into a literal "$HOME". A missing layer would let the shell expand the
    // variable, and a path with an unquoted space would come out as two arguments.
    EXPECT_EQ(shellArguments(launcherCommandLine(exec)), QStringList{path});

    expectValid(entryPath(QStringLiteral("Quorvalent")));

    const QJsonObject glib = readByGLib(entryPath(QStringLiteral("Quorvalent")));
    if (!glib.isEmpty()) {
        EXPECT_EQ(glib[u"exec_argv"].toArray(), QJsonArray{path});
    }
}

// The double quote, dollar, backquote and backslash stay special to a shell inside double quotes,
// and the percent sign is special to a launcher. The apostrophe, semicolon, ampersand, bar and tab
// are harmless to the shell once quoted. The last path checks text outside ASCII.
INSTANTIATE_TEST_SUITE_P(Paths, AutostartPath,
                         ::testing::Values("/opt/quorvalent/quorvalent",
                                           "/home/u/My Apps/quorvalent", "/tmp/a\"b/q",
                                           "/tmp/$HOME/q", "/tmp/`id`/q", "/tmp/100%/%U",
                                           "/tmp/back\\slash/q", "/tmp/it's/q", "/tmp/a;b & c|d/q",
                                           "/tmp/ta\tb/q", "/home/пользователь/глаза"));

TEST_F(Autostart, EntryNamesTheProgramInOneQuotedEscapedArgument) {
    const auto entry = qv::platform::autostartEntry(QStringLiteral("Quorvalent"),
                                                    QStringLiteral("/a b/\"q\"$x`y`\\z%"));
    ASSERT_TRUE(entry.has_value());
    // Two layers are visible in Exec=: quoting puts one backslash before a quote, dollar or
    // backquote, and the string escape doubles it. A backslash in the path is first doubled and
    // then doubled again, giving four. The percent sign is only doubled.
    EXPECT_EQ(*entry,
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Quorvalent\n"
              "Comment=Reminds you to rest your eyes\n"
              "Icon=quorvalent\n"
              "Exec=\"/a b/\\\\\"q\\\\\"\\\\$x\\\\`y\\\\`\\\\\\\\z%%\"\n"
              "Terminal=false\n"
              "X-GNOME-Autostart-enabled=true\n"
              "X-GNOME-Autostart-Delay=5\n"
              "X-KDE-autostart-phase=2\n"
              "X-LXQt-Need-Tray=true\n");
    // Not every control character can be written: a path with a bell gives no value at all, while
    // the tab among the AutostartPath cases is accepted.
    EXPECT_FALSE(qv::platform::execValueFor(QStringLiteral("/tmp/bell\a")).has_value());
}

// Writing again over an entry that a user or the desktop changed: what they
// added stays (comments, keys, other groups, their name and start delay), the
// entry starts the new path and is switched on, and nothing is doubled.
TEST_F(Autostart, RewriteKeepsWhatOthersAddedAndSwitchesTheEntryOn) {
    // Mixes both kinds of line end, repeats a key, switches the entry off in two ways and has a
    // second group with its own Exec=, so that one rewrite meets all of these at once.
    writeEntry(QStringLiteral("Quorvalent"),
               "# started by hand\r\n"
               "[Desktop Entry]\r\n"
               "Type=Application\n"
               "Name=Eye rest\n"
               "Name[de]=Augenpause\n"
               "Exec=/old/quorvalent --flag\n"
               "Hidden=true\n"
               "X-GNOME-Autostart-enabled=false\n"
               "X-GNOME-Autostart-Delay=30\n"
               "OnlyShowIn=XFCE;LXQt;\n"
               "X-Custom=kept\n"
               "X-Custom=second\n"
               "\n"
               "[X-Vendor Extra]\n"
               "Exec=/bin/true\n");
    auto reg = makeRegistry();
    const RegKey key = runKey(*reg);
    ASSERT_EQ(reg->setValue(key, QStringLiteral("Quorvalent"), RegValue::fromText("/new path/q")),
              RegStatus::Ok);
    const QString path = entryPath(QStringLiteral("Quorvalent"));
    const QByteArray written = readFile(path);
    // The first two lines came with "\r\n" and must leave with "\n" alone, still in their old
    // order.
    EXPECT_TRUE(written.startsWith("# started by hand\n[Desktop Entry]\n"))
        << written.toStdString();
    expectValid(path);
    RegValue v;
    ASSERT_EQ(reg->queryValue(key, QStringLiteral("Quorvalent"), v), RegStatus::Ok);
    EXPECT_EQ(v, RegValue::fromText("/new path/q"));

    // The second write starts from text the first one has already tidied, so it must reproduce it
    // byte for byte; otherwise each write of the same path could let the file grow or drift.
    ASSERT_EQ(reg->setValue(key, QStringLiteral("Quorvalent"), RegValue::fromText("/new path/q")),
              RegStatus::Ok);
    EXPECT_EQ(readFile(path), written) << "a second write changed the entry";

    const QJsonObject glib = readByGLib(path);
    // Placed after the checks on the bytes, the validator and the read-back, so those run even
    // without the bindings.
    if (glib.isEmpty()) {
        GTEST_SKIP() << "GLib's Python bindings are not installed";
    }
    EXPECT_EQ(glib[u"exec_argv"].toArray(), QJsonArray{QStringLiteral("/new path/q")});
    const QJsonObject entry = glib[u"groups"][u"Desktop Entry"].toObject();
    // Comment, Icon, Terminal and the KDE and LXQt keys were missing and are filled in, while Name
    // and the delay of 30 win over the defaults. Hidden is gone, the old "--flag" went with the
    // old command, and of the two X-Custom lines the first value remains.
    EXPECT_EQ(entry, (QJsonObject{{"Type", "Application"},
                                  {"Name", "Eye rest"},
                                  {"Name[de]", "Augenpause"},
                                  {"Comment", "Reminds you to rest your eyes"},
                                  {"Icon", "quorvalent"},
                                  {"Exec", "\"/new path/q\""},
                                  {"Terminal", "false"},
                                  {"X-GNOME-Autostart-enabled", "true"},
                                  {"X-GNOME-Autostart-Delay", "30"},
                                  {"X-KDE-autostart-phase", "2"},
                                  {"X-LXQt-Need-Tray", "true"},
                                  {"OnlyShowIn", "XFCE;LXQt;"},
                                  {"X-Custom", "kept"}}))
        << QJsonDocument(entry).toJson().toStdString();
    // Only the Exec= of the main group is rewritten; the same key in another group keeps its
    // value.
    EXPECT_EQ(glib[u"groups"][u"X-Vendor Extra"].toObject(), (QJsonObject{{"Exec", "/bin/true"}}));
}

// An old file that is no desktop entry at all is replaced by a whole one.
TEST_F(Autostart, RewriteOfAFileWithoutEntryGroupMakesAWholeEntry) {
    writeEntry(QStringLiteral("Quorvalent"), "Exec=/stray\n\n# note\n");
    auto reg = makeRegistry();
    ASSERT_EQ(reg->setValue(runKey(*reg), QStringLiteral("Quorvalent"), RegValue::fromText("/q")),
              RegStatus::Ok);
    // The key line that stands before any group is dropped, the blank line and the comment stay on
    // top, and the complete default entry follows them.
    EXPECT_EQ(readFile(entryPath(QStringLiteral("Quorvalent"))),
              "\n# note\n" + *qv::platform::autostartEntry(QStringLiteral("Quorvalent"),
                                                           QStringLiteral("/q")));
    expectValid(entryPath(QStringLiteral("Quorvalent")));
}

// Entries written by other hands: the program is the first argument of Exec=;
// an entry the desktop skips counts as no value; no usable Exec= is empty text.
struct HandEntry {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* label;
    QByteArray text;
    // What queryValue returns; opening the key succeeds in each case.
    RegStatus status;
    // Compared only when the status is Ok, where "" means a value that exists but has empty text.
    const char* program;
};

class AutostartHandEntry : public Autostart, public ::testing::WithParamInterface<HandEntry> {};

TEST_P(AutostartHandEntry, ReadsAsTheRunValue) {
    const HandEntry& c = GetParam();
    writeEntry(QStringLiteral("Quorvalent"), c.text);
    auto reg = makeRegistry();
    RegValue v;
    ASSERT_EQ(reg->queryValue(runKey(*reg), QStringLiteral("Quorvalent"), v), c.status);
    if (c.status == RegStatus::Ok) {
        EXPECT_EQ(v, RegValue::fromText(QString::fromUtf8(c.program)));
    }
}

// The hidden and disabled entries have a usable Exec=, so NotFound can come only from their flag.
// The quoted case adds spaces around the equals sign, a "\r\n" line end and a trailing "%U", none
// of which may reach the program path. An unclosed quote gives empty text, not an error.
INSTANTIATE_TEST_SUITE_P(
    Entries, AutostartHandEntry,
    ::testing::Values(
        HandEntry{"arguments", "[Desktop Entry]\nExec=/usr/bin/q --tray\n", RegStatus::Ok,
                  "/usr/bin/q"},
        HandEntry{"quoted", "[Desktop Entry]\r\nExec = \"/x y/q\" %U\r\n", RegStatus::Ok, "/x y/q"},
        HandEntry{"no_exec", "[Desktop Entry]\nType=Application\n", RegStatus::Ok, ""},
        HandEntry{"exec_elsewhere", "[Desktop Entry]\n[Desktop Action x]\nExec=/q\n", RegStatus::Ok,
                  ""},
        HandEntry{"open_quote", "[Desktop Entry]\nExec=\"/q\n", RegStatus::Ok, ""},
        HandEntry{"hidden", "[Desktop Entry]\nExec=/q\nHidden=true\n", RegStatus::NotFound, ""},
        HandEntry{"disabled", "[Desktop Entry]\nExec=/q\nX-GNOME-Autostart-enabled=false\n",
                  RegStatus::NotFound, ""}),
    [](const auto& info) { return std::string(info.param.label); });

// The Run key always opens; the directory is made by the first write; a
// delete removes only that entry, and a missing entry is no error.
TEST_F(Autostart, KeyAlwaysOpensAndOnlyItsEntriesAreTouched) {
    auto reg = makeRegistry();
    RegKey key;
    ASSERT_EQ(reg->openKey(kRun, key), RegStatus::Ok);
    EXPECT_TRUE(key.isRunKey());
    ASSERT_EQ(reg->createKey(kRun.mid(1).toLower(), key), RegStatus::Ok);
    EXPECT_TRUE(key.isRunKey());
    // Checked after both openKey and createKey: neither may leave a directory behind, and the
    // delete below must not make one either.
    EXPECT_FALSE(QDir(dirs.autostart).exists());
    EXPECT_EQ(reg->deleteValue(key, QStringLiteral("Quorvalent")), RegStatus::Ok);
    EXPECT_FALSE(QDir(dirs.autostart).exists());

    writeEntry(QStringLiteral("other"), "[Desktop Entry]\nExec=/other\n");
    ASSERT_EQ(reg->setValue(key, QStringLiteral("Quorvalent"), RegValue::fromText("/q")),
              RegStatus::Ok);
    EXPECT_EQ(filesIn(dirs.autostart), (QStringList{"Quorvalent.desktop", "other.desktop"}));
    EXPECT_EQ(reg->deleteValue(key, QStringLiteral("Quorvalent")), RegStatus::Ok);
    EXPECT_EQ(filesIn(dirs.autostart), QStringList{"other.desktop"});
    RegValue v;
    EXPECT_EQ(reg->queryValue(key, QStringLiteral("Quorvalent"), v), RegStatus::NotFound);

    // The entry was deleted just above, so a file found afterwards could only come from this
    // refused write. A number is no program path.
    EXPECT_EQ(reg->setValue(key, QStringLiteral("Quorvalent"), RegValue::fromDword(1)),
              RegStatus::InvalidData);
    EXPECT_FALSE(QFile::exists(entryPath(QStringLiteral("Quorvalent"))));
}

// A value name is one file name in the directory, never a path.
TEST_F(Autostart, UnsafeNamesAreRefused) {
    auto reg = makeRegistry();
    const RegKey key = runKey(*reg);
    // Makes the directory exist and gives it a neighbour, so a name that slipped through would
    // have somewhere to write and something to damage.
    writeEntry(QStringLiteral("x"), "[Desktop Entry]\nExec=/x\n");
    for (const char* name : {"", ".", "..", "../evil", "a/b", "/abs", "new\nline"}) {
        const QString n = QString::fromUtf8(name);
        RegValue v;
        // Reading and deleting must refuse the name as well: a plain NotFound, or the Ok that a
        // delete gives for a missing entry, would mean that the name had been looked up.
        EXPECT_EQ(reg->setValue(key, n, RegValue::fromText("/q")), RegStatus::InvalidName) << name;
        EXPECT_EQ(reg->queryValue(key, n, v), RegStatus::InvalidName) << name;
        EXPECT_EQ(reg->deleteValue(key, n), RegStatus::InvalidName) << name;
    }
    // Looks beyond the autostart directory too, since a name such as "../evil" would put its file
    // one level up.
    EXPECT_EQ(filesIn(dirs.autostart), QStringList{"x.desktop"});
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(dirs.config).entryList(QDir::Files), QStringList());
}

}  // namespace
