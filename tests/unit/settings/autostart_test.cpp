#include <QProcess>
#include <QStandardPaths>

#include "platform/autostart_dir.h"
#include "registry_fixture.h"

using qv::platform::RegKey;
using qv::platform::RegStatus;
using qv::platform::RegType;
using qv::platform::RegValue;
using qv::test::RegistryFixture;

namespace {

const QString kRun = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");

class Autostart : public ::testing::Test, public RegistryFixture {
  protected:
    QString entryPath(const QString& name) const {
        return dirs.autostart + u'/' + name + QStringLiteral(".desktop");
    }
    RegKey runKey(qv::platform::Registry& reg) {
        RegKey key;
        EXPECT_EQ(reg.openKey(kRun, key), RegStatus::Ok);
        return key;
    }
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
                default:
                    out += u'\\';
                    out += n;
            }
        } else if (exec[i] == u'%' && i + 1 < exec.size() && exec[i + 1] == u'%') {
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
    sh.start(QStringLiteral("/bin/sh"),
             {QStringLiteral("-c"), QStringLiteral("printf '%s\\0' ") + commandLine});
    sh.waitForFinished();
    QStringList args = QString::fromUtf8(sh.readAllStandardOutput()).split(QChar(0));
    args.removeLast();
    return args;
}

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

    RegValue back;
    ASSERT_EQ(reg->queryValue(key, QStringLiteral("Quorvalent"), back), RegStatus::Ok);
    EXPECT_EQ(back, RegValue::fromText(path));

    const QByteArray entry = readFile(entryPath(QStringLiteral("Quorvalent")));
    const QString exec = execLine(entry);
    EXPECT_TRUE(exec.startsWith(u'"') && exec.endsWith(u'"')) << exec.toStdString();
    EXPECT_EQ(shellArguments(launcherCommandLine(exec)), QStringList{path});

    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (!validator.isEmpty()) {
        QProcess check;
        check.start(validator, {entryPath(QStringLiteral("Quorvalent"))});
        check.waitForFinished();
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
        EXPECT_EQ(check.readAllStandardOutput(), QByteArray());
    }
}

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
    EXPECT_EQ(*entry,
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Quorvalent\n"
              "Comment=Reminds you to rest your eyes\n"
              "Exec=\"/a b/\\\\\"q\\\\\"\\\\$x\\\\`y\\\\`\\\\\\\\z%%\"\n"
              "Terminal=false\n"
              "X-GNOME-Autostart-enabled=true\n");
    EXPECT_FALSE(qv::platform::execValueFor(QStringLiteral("/tmp/bell\a")).has_value());
}

// Entries written by other hands: the program is the first argument of Exec=;
// an entry the desktop skips counts as no value; no usable Exec= is empty text.
struct HandEntry {
    const char* label;
    QByteArray text;
    RegStatus status;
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

    EXPECT_EQ(reg->setValue(key, QStringLiteral("Quorvalent"), RegValue::fromDword(1)),
              RegStatus::InvalidData);
    EXPECT_FALSE(QFile::exists(entryPath(QStringLiteral("Quorvalent"))));
}

// A value name is one file name in the directory, never a path.
TEST_F(Autostart, UnsafeNamesAreRefused) {
    auto reg = makeRegistry();
    const RegKey key = runKey(*reg);
    writeEntry(QStringLiteral("x"), "[Desktop Entry]\nExec=/x\n");
    for (const char* name : {"", ".", "..", "../evil", "a/b", "/abs", "new\nline"}) {
        const QString n = QString::fromUtf8(name);
        RegValue v;
        EXPECT_EQ(reg->setValue(key, n, RegValue::fromText("/q")), RegStatus::InvalidName) << name;
        EXPECT_EQ(reg->queryValue(key, n, v), RegStatus::InvalidName) << name;
        EXPECT_EQ(reg->deleteValue(key, n), RegStatus::InvalidName) << name;
    }
    EXPECT_EQ(filesIn(dirs.autostart), QStringList{"x.desktop"});
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(dirs.config).entryList(QDir::Files), QStringList());
}

}  // namespace
