#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>

#include "registry_fixture.h"

using qv::platform::RegKey;
using qv::platform::RegStatus;
using qv::platform::RegType;
using qv::platform::RegValue;
using qv::test::RegistryFixture;

namespace {

// The path carries no root name; in the file the same key stands under HKEY_CURRENT_USER.
const QString kData = QStringLiteral("Software\\Mv\\Quorvalent\\V2\\Data");

// GoogleTest builds a new fixture object for each test, so each starts with its own temporary
// directory, no hive file and an empty list of unreadable files. Registries made within one test
// share that directory.
class HiveFile : public ::testing::Test, public RegistryFixture {};

// What the program does not own survives its writes byte for byte: comments,
// CRLF line ends, odd spacing, other roots and keys, binary and multi-string
// values, the default value. Only the lines it changed differ.
TEST_F(HiveFile, HandEditedFileKeepsWhatTheProgramDoesNotOwn) {
    // "old" is placed last in its key on purpose: the expected text further down relies on a new
    // value taking that position.
    const QByteArray before =
        "REGEDIT4\r\n"
        "\r\n"
        "; Written by hand\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
        "\"x\"=dword:00000001\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Mv\\Quorvalent\\V2\\Data]\r\n"
        "\"e1\"=dword:0000001e\r\n"
        "; a note about e2\r\n"
        "\"e2\"  =  dword:0000000A\r\n"
        "\"bin\"=hex:01,02,03,\\\r\n"
        "  04,05\r\n"
        "\"multi\"=hex(7):41,00,00,00,00,00\r\n"
        "@=\"default\"\r\n"
        "\"old\"=\"remove me\"\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Elsewhere]\r\n"
        "\"keep\"=\"C:\\\\Path\\\\\\\"quoted\\\"\"\r\n";
    writeHive(before);
    auto reg = makeRegistry();
    RegKey key;
    ASSERT_EQ(reg->openKey(kData, key), RegStatus::Ok);

    RegValue v;
    // The line read here also has spaces around the equals sign and an upper-case digit: 0000000A
    // is 10.
    ASSERT_EQ(reg->queryValue(key, QStringLiteral("E2"), v), RegStatus::Ok);  // any case
    EXPECT_EQ(v, RegValue::fromDword(10));
    ASSERT_EQ(reg->queryValue(key, QStringLiteral("bin"), v), RegStatus::Ok);
    EXPECT_EQ(v.type, RegType::Other);
    // A null name addresses the default value, the line that starts with @.
    ASSERT_EQ(reg->queryValue(key, QString(), v), RegStatus::Ok);
    EXPECT_EQ(v, RegValue::fromText(QStringLiteral("default")));
    RegKey elsewhere;
    // A leading backslash is accepted, and key names match without regard to case.
    ASSERT_EQ(reg->openKey(QStringLiteral("\\software\\ELSEWHERE"), elsewhere), RegStatus::Ok);
    ASSERT_EQ(reg->queryValue(elsewhere, QStringLiteral("keep"), v), RegStatus::Ok);
    // Unescaping turns each doubled backslash into one and each backslash-quote into a quote, so
    // the three backslashes before "quoted" in the file become one backslash and a quote.
    EXPECT_EQ(v.text, QStringLiteral("C:\\Path\\\"quoted\""));

    EXPECT_EQ(reg->setValue(key, QStringLiteral("e1"), RegValue::fromDword(45)), RegStatus::Ok);
    EXPECT_EQ(reg->setValue(key, QStringLiteral("fnm"), RegValue::fromText("Arial")),
              RegStatus::Ok);
    EXPECT_EQ(reg->deleteValue(key, QStringLiteral("old")), RegStatus::Ok);
    // Deleting a value that is not there counts as success and must leave the file unchanged.
    EXPECT_EQ(reg->deleteValue(key, QStringLiteral("never there")), RegStatus::Ok);

    // The expected file is the original with two texts swapped: 45 is 2d in hex, and "fnm", added
    // after the key's last value, ends up where "old" stood once that line is gone. The line ends
    // are outside the replaced texts, so the new line must have taken over the file's CRLF.
    QByteArray after = before;
    after.replace("\"e1\"=dword:0000001e", "\"e1\"=dword:0000002d");
    after.replace("\"old\"=\"remove me\"", "\"fnm\"=\"Arial\"");
    EXPECT_EQ(readHive(), after);
    EXPECT_TRUE(unreadable.empty());
}

TEST_F(HiveFile, NewKeyAfterALastLineWithoutLineEnd) {
    // With no line end after the last value, appending directly would glue the new key onto the
    // dword line. The registry has to finish that line first and then add a blank one.
    writeHive("REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n\"a\"=dword:00000001");
    auto reg = makeRegistry();
    RegKey key;
    // Only the full path gets a section; the parent B is not written as a line of its own.
    ASSERT_EQ(reg->createKey(QStringLiteral("B\\C"), key), RegStatus::Ok);
    ASSERT_EQ(reg->setValue(key, QStringLiteral("b"), RegValue::fromText("x")), RegStatus::Ok);
    EXPECT_EQ(readHive(),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n\"a\"=dword:00000001\n\n"
              "[HKEY_CURRENT_USER\\B\\C]\n\"b\"=\"x\"\n");
}

// Every value the program can write reads back the same through a new
// registry (a later run), in the text form given.
struct RoundTrip {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* label;
    RegValue value;
    QByteArray line;  // how the value stands in the file
};

class HiveRoundTrip : public HiveFile, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(HiveRoundTrip, ReadsBackWhatWasWritten) {
    const RoundTrip& c = GetParam();
    {
        // The first registry is destroyed at the end of this block, so the one made below can know
        // the value only from the file.
        auto reg = makeRegistry();
        RegKey key;
        ASSERT_EQ(reg->createKey(kData, key), RegStatus::Ok);
        ASSERT_EQ(reg->setValue(key, QStringLiteral("v"), c.value), RegStatus::Ok);
    }
    // Compares the whole file, which pins the header, the blank line and the single key section as
    // well as the value's line.
    EXPECT_EQ(readHive(),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Mv\\Quorvalent\\V2\\Data]\n" + c.line);
    auto reg = makeRegistry();
    RegKey key;
    ASSERT_EQ(reg->openKey(kData, key), RegStatus::Ok);
    RegValue back;
    ASSERT_EQ(reg->queryValue(key, QStringLiteral("v"), back), RegStatus::Ok);
    EXPECT_EQ(back, c.value);
}

// Negative numbers are stored as two's complement, so -1 is ffffffff. Cyrillic text stays quoted
// as UTF-8, two bytes a letter. A line break cannot stand inside a quoted line, so that text goes
// out as hex(1) with a closing zero byte. The wrapped case has 30 letters plus that zero, 31
// bytes: 22 fit on the first line before the backslash and 9 follow on the next.
INSTANTIATE_TEST_SUITE_P(
    Values, HiveRoundTrip,
    ::testing::Values(
        RoundTrip{"dword", RegValue::fromDword(30), "\"v\"=dword:0000001e\n"},
        RoundTrip{"negative", RegValue::fromDword(-1), "\"v\"=dword:ffffffff\n"},
        RoundTrip{"min", RegValue::fromDword(INT_MIN), "\"v\"=dword:80000000\n"},
        RoundTrip{"text", RegValue::fromText("MS Sans Serif"), "\"v\"=\"MS Sans Serif\"\n"},
        RoundTrip{"escapes", RegValue::fromText(R"(C:\a "b")"),
                  R"("v"="C:\\a \"b\"")"
                  "\n"},
        RoundTrip{"cyrillic", RegValue::fromText(QStringLiteral("Шрифт")),
                  "\"v\"=\"\xD0\xA8\xD1\x80\xD0\xB8\xD1\x84\xD1\x82\"\n"},
        RoundTrip{"empty", RegValue::fromText(""), "\"v\"=\"\"\n"},
        RoundTrip{"line_break_as_hex", RegValue::fromText("a\nb"), "\"v\"=hex(1):61,0a,62,00\n"},
        RoundTrip{"expand", RegValue::fromText("%HOME%", RegType::ExpandSz),
                  "\"v\"=hex(2):25,48,4f,4d,45,25,00\n"},
        RoundTrip{"expand_wrapped", RegValue::fromText(QString(30, u'x'), RegType::ExpandSz),
                  "\"v\"=hex(2):78,78,78,78,78,78,78,78,78,78,78,78,78,78,78,78,78,78,78,78,78,"
                  "78,\\\n  78,78,78,78,78,78,78,78,00\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// Values as other tools write them: the Version 5.00 header keeps hex text in
// UTF-16LE, and regedit accepts short dword digits.
TEST_F(HiveFile, ReadsTextAsOtherToolsWriteIt) {
    // Under this header every two bytes make one character: 25,00 41,00 25,00 00,00 is %A% and its
    // terminator. In a REGEDIT4 file the same kind of value takes one byte for each ASCII
    // character.
    writeHive(
        "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n"
        "\"p\"=hex(2):25,00,41,00,25,00,00,00\n\"d\"=dword:1e\n\"gone\"=-\n");
    auto reg = makeRegistry();
    RegKey key;
    ASSERT_EQ(reg->openKey(QStringLiteral("K"), key), RegStatus::Ok);
    RegValue v;
    ASSERT_EQ(reg->queryValue(key, QStringLiteral("p"), v), RegStatus::Ok);
    EXPECT_EQ(v, RegValue::fromText(QStringLiteral("%A%"), RegType::ExpandSz));
    ASSERT_EQ(reg->queryValue(key, QStringLiteral("d"), v), RegStatus::Ok);
    EXPECT_EQ(v, RegValue::fromDword(30));
    // A lone minus after the equals sign marks a deletion, so the name must read as absent and not
    // as a broken line.
    EXPECT_EQ(reg->queryValue(key, QStringLiteral("gone"), v), RegStatus::NotFound);
}

TEST_F(HiveFile, KeysOpenOnlyWhenTheyExistAndAreCreatedWithTheirParents) {
    auto reg = makeRegistry();
    RegKey key;
    EXPECT_EQ(reg->openKey(kData, key), RegStatus::NotFound);
    // A failed open must not leave a handle that looks usable.
    EXPECT_FALSE(key.isOpen());
    EXPECT_FALSE(QFile::exists(hivePath()));  // looking creates nothing

    ASSERT_EQ(reg->createKey(u'\\' + kData, key), RegStatus::Ok);
    EXPECT_TRUE(key.isOpen());
    RegKey parent;
    // The parent has no section in the file; it exists because a deeper key does.
    EXPECT_EQ(reg->openKey(QStringLiteral("software\\mv"), parent), RegStatus::Ok);
    EXPECT_EQ(reg->openKey(kData, key), RegStatus::Ok);
    RegValue v;
    // The key is there but holds no value yet, which gives the same status as a missing key.
    EXPECT_EQ(reg->queryValue(key, QStringLiteral("e1"), v), RegStatus::NotFound);

    // In order: an empty part between two backslashes, an empty part at the end, and a control
    // character inside a name.
    for (const char* bad : {"a\\\\b", "a\\", "a\\b\tc"}) {
        EXPECT_EQ(reg->createKey(QString::fromLatin1(bad), key), RegStatus::InvalidName) << bad;
    }
}

// A write that stops before the rename (a crash there) leaves the old file
// whole and no temporary file behind; the next write goes through.
TEST_F(HiveFile, WriteStoppedBeforeTheRenameKeepsTheOldFile) {
    auto reg = makeRegistry();
    RegKey key;
    ASSERT_EQ(reg->createKey(kData, key), RegStatus::Ok);
    ASSERT_EQ(reg->setValue(key, QStringLiteral("e1"), RegValue::fromDword(30)), RegStatus::Ok);
    const QByteArray old = readHive();

    // The hook runs just before the rename, and returning false abandons the write at that point.
    reg->setBeforeReplaceHook([] { return false; });
    EXPECT_NE(reg->setValue(key, QStringLiteral("e1"), RegValue::fromDword(99)), RegStatus::Ok);
    EXPECT_EQ(readHive(), old);
    // The listing includes hidden files, so a leftover temporary would show up here. The lock file
    // is expected to stay.
    EXPECT_EQ(filesIn(dirs.config), (QStringList{"hive.reg", "hive.reg.lock"}));

    // An empty hook lets writes run through to the rename again.
    reg->setBeforeReplaceHook({});
    EXPECT_EQ(reg->setValue(key, QStringLiteral("e1"), RegValue::fromDword(99)), RegStatus::Ok);
    RegValue v;
    ASSERT_EQ(reg->queryValue(key, QStringLiteral("e1"), v), RegStatus::Ok);
    EXPECT_EQ(v.dword, 99);
}

// Two running copies: each write re-reads the file, so interleaved writes of
// different values keep all of them.
TEST_F(HiveFile, TwoRegistriesInterleavedKeepBothValues) {
    auto a = makeRegistry();
    auto b = makeRegistry();
    RegKey ka;
    RegKey kb;
    ASSERT_EQ(a->createKey(kData, ka), RegStatus::Ok);
    ASSERT_EQ(b->openKey(kData, kb), RegStatus::Ok);
    ASSERT_EQ(a->setValue(ka, QStringLiteral("e1"), RegValue::fromDword(1)), RegStatus::Ok);
    ASSERT_EQ(b->setValue(kb, QStringLiteral("e2"), RegValue::fromDword(2)), RegStatus::Ok);
    // This is the decisive write: "a" last wrote before "b" added e2, so writing from its own
    // memory would drop e2.
    ASSERT_EQ(a->setValue(ka, QStringLiteral("e3"), RegValue::fromDword(3)), RegStatus::Ok);
    // Both registries are asked, so each must also see what the other one wrote.
    for (auto* reg : {a.get(), b.get()}) {
        RegKey key;
        ASSERT_EQ(reg->openKey(kData, key), RegStatus::Ok);
        for (int i = 1; i <= 3; ++i) {
            RegValue v;
            ASSERT_EQ(reg->queryValue(key, QStringLiteral("e%1").arg(i), v), RegStatus::Ok);
            EXPECT_EQ(v.dword, i);
        }
    }
}

// The same with processes writing at the same time: the lock serialises the
// read-modify-write cycles, so no value is lost.
TEST_F(HiveFile, ConcurrentProcessesLoseNoValue) {
    constexpr int kWriters = 4;
    constexpr int kEach = 25;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        // No registry exists in the parent yet, so each child opens its own and shares only the
        // files with its siblings.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            auto reg = makeRegistry();
            RegKey key;
            int failures = reg->createKey(kData, key) == RegStatus::Ok ? 0 : 1;
            for (int i = 0; i < kEach; ++i) {
                // Names run from w0_0 to w3_24 and never repeat, so a missing one can only be a
                // lost update and not an overwrite.
                const QString name = QStringLiteral("w%1_%2").arg(w).arg(i);
                // Single values and whole OKs alike.
                size_t failedAt = 0;
                // The comparison with Ok adds 1 for each failed write and 0 otherwise.
                failures +=
                    (i % 2 == 0 ? reg->setValue(key, name, RegValue::fromDword(i))
                                : reg->createKeyWithValues(kData, {{name, RegValue::fromDword(i)}},
                                                           failedAt)) != RegStatus::Ok;
            }
            // Leaves without running destructors. A normal return would destroy the child's copy
            // of the temporary directory object and delete the directory while the parent and the
            // other children still use it.
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    // All children must have ended before the count below, or values still to be written would
    // look lost.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto reg = makeRegistry();
    RegKey key;
    ASSERT_EQ(reg->openKey(kData, key), RegStatus::Ok);
    int found = 0;
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kEach; ++i) {
            RegValue v;
            // Adds 1 only if the value is present and holds its own index, so a mixed-up value
            // counts as lost too.
            found +=
                reg->queryValue(key, QStringLiteral("w%1_%2").arg(w).arg(i), v) == RegStatus::Ok &&
                v.dword == i;
        }
    }
    EXPECT_EQ(found, kWriters * kEach);
}

// Another copy that keeps the lock (stopped in a debugger, on a hung file
// system) fails a write with Busy once the wait is over, instead of freezing
// this one; the file stays as it was, and reads do not wait, since writes
// replace the file whole. Once the lock is free, writes go through again.
TEST_F(HiveFile, LockKeptElsewhereFailsTheWriteAfterTheWait) {
    auto reg = makeRegistry();
    RegKey key;
    ASSERT_EQ(reg->createKey(kData, key), RegStatus::Ok);
    ASSERT_EQ(reg->setValue(key, QStringLiteral("e1"), RegValue::fromDword(30)), RegStatus::Ok);
    const QByteArray old = readHive();
    // With no wait, a held lock gives Busy at once and the test does not sleep.
    reg->setLockWait(std::chrono::milliseconds(0));
    {
        // The lock is taken on a file beside the hive, because the hive itself is replaced by each
        // write. It is held until the end of this block.
        const qv::platform::FileLock other(hivePath() + QStringLiteral(".lock"),
                                           std::chrono::milliseconds(0));
        ASSERT_EQ(other.status(), RegStatus::Ok);
        EXPECT_EQ(reg->setValue(key, QStringLiteral("e1"), RegValue::fromDword(99)),
                  RegStatus::Busy);
        // Starts at a value other than 0 to prove that the call sets it even when it fails before
        // storing anything.
        size_t failedAt = 5;
        EXPECT_EQ(reg->createKeyWithValues(kData, {{QStringLiteral("e1"), RegValue::fromDword(99)}},
                                           failedAt),
                  RegStatus::Busy);
        EXPECT_EQ(failedAt, 0u);
        EXPECT_EQ(readHive(), old);
        RegValue v;
        ASSERT_EQ(reg->queryValue(key, QStringLiteral("e1"), v), RegStatus::Ok);
        EXPECT_EQ(v.dword, 30);
    }
    // The block's end has released the lock, so the same registry and key handle work again
    // without being reopened.
    EXPECT_EQ(reg->setValue(key, QStringLiteral("e1"), RegValue::fromDword(99)), RegStatus::Ok);
}

// A file that cannot be parsed is kept under a new name with its bytes, the
// handler is told once with both paths and the first line it could not read
// (its number and its bytes), and the hive starts empty.
struct Unreadable {
    QByteArray bytes;
    qsizetype line;
    QByteArray text;
};

class UnreadableHive : public HiveFile, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableHive, IsKeptAsideAndTheHiveStartsEmpty) {
    const Unreadable& c = GetParam();
    writeHive(c.bytes);
    auto reg = makeRegistry();
    RegKey key;
    EXPECT_EQ(reg->openKey(kData, key), RegStatus::NotFound);
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_EQ(unreadable[0].first, hivePath());
    EXPECT_TRUE(unreadable[0].second.startsWith(hivePath() + ".unreadable-"));
    EXPECT_EQ(readFile(unreadable[0].second), c.bytes);
    EXPECT_EQ(refusals[0].line, c.line);
    EXPECT_EQ(refusals[0].text, c.text);
    EXPECT_FALSE(QFile::exists(hivePath()));

    ASSERT_EQ(reg->createKey(kData, key), RegStatus::Ok);
    ASSERT_EQ(reg->setValue(key, QStringLiteral("e1"), RegValue::fromDword(30)), RegStatus::Ok);
    EXPECT_EQ(unreadable.size(), 1u);
    EXPECT_EQ(readFile(unreadable[0].second), c.bytes);
    EXPECT_TRUE(readHive().startsWith("REGEDIT4\n"));
}

const QByteArray kKey = "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n";

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableHive,
    ::testing::Values(
        Unreadable{"not a registry file\n", 1, "not a registry file"},
        Unreadable{"[HKEY_CURRENT_USER\\K]\n\"a\"=dword:1\n", 1,
                   "[HKEY_CURRENT_USER\\K]"},  // no header
        Unreadable{"REGEDIT4\n\"a\"=dword:00000001\n", 2,
                   "\"a\"=dword:00000001"},  // value outside a key
        Unreadable{kKey + "\"a\"=dword:xyz\n", 3, "\"a\"=dword:xyz"},
        Unreadable{kKey + "\"a\"=\"open\n", 3, "\"a\"=\"open"},
        Unreadable{kKey + "\"a\"=hex:1,2,\\\n", 3, "\"a\"=hex:1,2,\\"},
        Unreadable{"REGEDIT4\n[HKEY_CURRENT_USER\\K\n", 2, "[HKEY_CURRENT_USER\\K"},
        Unreadable{kKey + "\"a\"=\"\xC0\xC1\"\n", 3, "\"a\"=\"\xC0\xC1\""},
        // What hand edits do: a number too large, a comment after a value, a
        // value saved in cp1251, a file with CR line ends only.
        Unreadable{kKey + "\"e2\"=dword:0000001e\r\n\"e1\"=dword:100000000\r\n\"e3\"=dword:1\r\n",
                   4, "\"e1\"=dword:100000000"},
        Unreadable{kKey + "\"e1\"=dword:0000001e ; half an hour\n", 3,
                   "\"e1\"=dword:0000001e ; half an hour"},
        Unreadable{kKey + "; fine\n\"fnm\"=\"\xD8\xF0\xE8\xF4\xF2\"\n\"fsz\"=dword:0000000c\n", 4,
                   "\"fnm\"=\"\xD8\xF0\xE8\xF4\xF2\""},
        Unreadable{"REGEDIT4\r\r[HKEY_CURRENT_USER\\K]\r\"e1\"=dword:0000001e\r", 1,
                   "REGEDIT4\r\r[HKEY_CURRENT_USER\\K]\r\"e1\"=dword:0000001e"}));

// A configuration directory that cannot be made fails the write with a
// status, leaving nothing behind.
TEST_F(HiveFile, UnwritableDirectoryIsAStatusNotAnException) {
    // The registry's directory is config/Quorvalent, so a plain file named config makes creating
    // it impossible.
    QFile blocker(tmp.filePath(QStringLiteral("config")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the directory goes
    blocker.close();
    auto reg = makeRegistry();
    RegKey key;
    // Reading treats the missing hive as an empty one; only the write needs the directory and
    // reports the error.
    EXPECT_EQ(reg->openKey(kData, key), RegStatus::NotFound);
    EXPECT_EQ(reg->createKey(kData, key), RegStatus::IoError);
    EXPECT_FALSE(key.isOpen());
}

TEST(RegistryDirectories, FollowTheXdgConfigHome) {
    QProcessEnvironment env;
    env.insert("HOME", "/home/u");
    auto dirs = qv::platform::Registry::productionDirectories(env);
    EXPECT_EQ(dirs.config, "/home/u/.config/Quorvalent");
    EXPECT_EQ(dirs.autostart, "/home/u/.config/autostart");
    // A relative path is treated as if the variable were not set, so the result falls back to
    // .config under HOME.
    env.insert("XDG_CONFIG_HOME", "relative/is/ignored");
    EXPECT_EQ(qv::platform::Registry::productionDirectories(env).config,
              "/home/u/.config/Quorvalent");
    env.insert("XDG_CONFIG_HOME", "/x/cfg");
    dirs = qv::platform::Registry::productionDirectories(env);
    EXPECT_EQ(dirs.config, "/x/cfg/Quorvalent");
    // The autostart directory sits directly under the configuration home, beside the program's own
    // directory and not inside it.
    EXPECT_EQ(dirs.autostart, "/x/cfg/autostart");
}

}  // namespace
