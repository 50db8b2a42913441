// The settings store over whatever a disk may hold in place of its files:
// pipes, devices, folders, links to them, link loops, huge files, folders it
// may not write, a lock another copy keeps. Nothing may hang, fill the memory
// or be replaced, and each failure names the file and what is wrong with it.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include <gmock/gmock.h>

#include "platform/base/error.h"
#include "platform/store/registry_file_io.h"
#include "registry_fixture.h"
#include "settings/settings_store.h"
#include "settings/stored_value_lists.h"

using qv::Settings;
using qv::SettingsStore;
using qv::platform::FileFailure;
using qv::platform::FileKind;
using qv::platform::RegKey;
using qv::platform::RegStatus;
using qv::platform::RegValue;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

const QString kData = QStringLiteral("Software\\Mv\\Quorvalent\\V2\\Data");
const QString kExe = QStringLiteral("/usr/lib/quorvalent/quorvalent");

std::string errorText(const std::function<void()>& f) {
    try {
        f();
    } catch (const qv::platform::ApplicationError& e) {
        return e.text().toStdString();
    }
    return "(nothing thrown)";
}

QByteArray name(const QString& path) {
    return QFile::encodeName(path);
}

// The type of what a path names, links not followed, and a link's target.
std::string nodeOf(const QString& path) {
    struct stat st {};
    if (::lstat(name(path).constData(), &st) != 0) {
        return "missing";
    }
    if (S_ISLNK(st.st_mode)) {
        return "link to " + QFileInfo(path).symLinkTarget().toStdString();
    }
    return S_ISFIFO(st.st_mode)  ? "fifo"
           : S_ISDIR(st.st_mode) ? "dir"
           : S_ISREG(st.st_mode) ? "file of " + std::to_string(st.st_size)
                                 : "other";
}

class HostileStore : public ::testing::Test, public qv::test::RegistryFixture {
  public:
    Settings settings;
    std::vector<QString> notices;
    std::unique_ptr<qv::platform::FileLock> otherCopy;

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(dirs.config)); }
    // What a test took away is given back, so the folder can be removed.
    void TearDown() override {
        QFile::setPermissions(dirs.config, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (QFileInfo(hivePath()).isFile()) {
            QFile::setPermissions(hivePath(), QFile::ReadOwner | QFile::WriteOwner);
        }
    }

    // Everything in the settings folder, whatever it is.
    QStringList entries() const {
        return QDir(dirs.config)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

    std::unique_ptr<SettingsStore> storeOn(qv::platform::Registry& reg) {
        auto store = std::make_unique<SettingsStore>(reg, settings, kExe);
        store->setReadFailureNotice([this](const QString& text) { notices.push_back(text); });
        return store;
    }

    QString aside(const char* file) const { return tmp.filePath(QString::fromLatin1(file)); }

    void makeFifo(const QString& path) const {
        ASSERT_EQ(::mkfifo(name(path).constData(), 0600), 0);
    }
    void link(const QString& target) const {
        ASSERT_EQ(::symlink(name(target).constData(), name(hivePath()).constData()), 0);
    }
    // A device node of the temporary folder with the numbers of /dev/null or
    // /dev/zero: root's writes never aim at the real ones, which a write that
    // replaced them would replace for the whole machine. Only root may make
    // a node; another user gets the real /dev/null, which it cannot replace
    // (and no endless device, whose unbounded read would fill the memory).
    void linkToDevice(const char* file, unsigned minor) const {
        if (::mknod(name(aside(file)).constData(), S_IFCHR | 0666, makedev(1, minor)) == 0) {
            link(aside(file));
        } else if (::geteuid() != 0 && minor == 3) {
            link(QStringLiteral("/dev/null"));
        } else {
            GTEST_SKIP() << "no device node can be made here";
        }
    }
};

// What stands in the hive file's place, and what the user must be told it is.
struct Hostile {
    const char* label;
    std::function<void(HostileStore&)> make;
    FileFailure::Cause cause;
    FileKind kind;
    const char* said;  // in the English part of the message, after the file's name
};

class HostileHive : public HostileStore, public ::testing::WithParamInterface<Hostile> {};

// Each is refused at once, without blocking on a pipe or reading an endless
// device; the program runs on its defaults; nothing replaces or moves the
// thing, and a later OK fails, naming it, instead of writing over it.
TEST_P(HostileHive, IsRefusedNamedAndLeftAsItIs) {
    const Hostile& c = GetParam();
    c.make(*this);
    if (IsSkipped()) {
        return;
    }
    const std::string before = nodeOf(hivePath());
    auto reg = makeRegistry();

    RegKey key;
    const RegStatus opened = reg->openKey(kData, key);
    EXPECT_NE(opened, RegStatus::Ok);
    EXPECT_NE(opened, RegStatus::NotFound);
    EXPECT_EQ(reg->lastFailure().cause, c.cause);
    EXPECT_EQ(reg->lastFailure().path, hivePath());
    if (c.cause == FileFailure::Cause::NotRegular) {
        EXPECT_EQ(reg->lastFailure().kind, c.kind);
    }

    settings.intervalMinutes = 7;
    settings.language = qv::Language::Russian;
    auto store = storeOn(*reg);
    EXPECT_NO_THROW(store->ensureStoreDefaults());
    EXPECT_EQ(settings.intervalMinutes, 30);
    EXPECT_EQ(settings.exerciseSeconds, (std::array<int32_t, 8>{30, 30, 30, 30, 30, 30, 30, 30}));
    EXPECT_EQ(qv::numberOf(settings.language), 1);
    EXPECT_EQ(settings.font.name, QStringLiteral("MS Sans Serif"));
    const QString target = qv::platform::resolveSymlinks(hivePath());
    const std::string what = "\"" + hivePath().toStdString() + "\" " +
                             (c.cause == FileFailure::Cause::NotRegular && target != hivePath()
                                  ? "(a link to \"" + target.toStdString() + "\") "
                                  : std::string()) +
                             c.said;
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_THAT(notices[0].toStdString(), StartsWith("The settings could not be read. " + what));
    EXPECT_THAT(notices[0].toStdString(), Not(HasSubstr("Failed to set data")));

    store->reloadSettings(qv::kTrayStartLoad);  // silent, as every load
    EXPECT_EQ(settings.intervalMinutes, 30);
    settings.language = qv::Language::Russian;
    EXPECT_THAT(errorText([&] { store->storeSettings(qv::kLanguageValues); }),
                StartsWith("Failed to set data for 'l'\n\n" + what));
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_TRUE(unreadable.empty());
    EXPECT_EQ(nodeOf(hivePath()), before);
    EXPECT_EQ(entries(),
              QStringList({QStringLiteral("hive.reg"), QStringLiteral("hive.reg.lock")}));
}

INSTANTIATE_TEST_SUITE_P(
    Things, HostileHive,
    ::testing::Values(Hostile{"fifo", [](HostileStore& t) { t.makeFifo(t.hivePath()); },
                              FileFailure::Cause::NotRegular, FileKind::Fifo,
                              "is a named pipe (FIFO), not a regular file"},
                      Hostile{"link_to_fifo",
                              [](HostileStore& t) {
                                  t.makeFifo(t.aside("pipe"));
                                  t.link(t.aside("pipe"));
                              },
                              FileFailure::Cause::NotRegular, FileKind::Fifo,
                              "is a named pipe (FIFO), not a regular file"},
                      Hostile{"directory", [](HostileStore& t) { QDir().mkpath(t.hivePath()); },
                              FileFailure::Cause::NotRegular, FileKind::Directory,
                              "is a folder, not a regular file"},
                      Hostile{"link_to_null_device",
                              [](HostileStore& t) { t.linkToDevice("null", 3); },
                              FileFailure::Cause::NotRegular, FileKind::CharDevice,
                              "is a character device, not a regular file"},
                      Hostile{"link_to_endless_device",
                              [](HostileStore& t) { t.linkToDevice("zero", 5); },
                              FileFailure::Cause::NotRegular, FileKind::CharDevice,
                              "is a character device, not a regular file"},
                      Hostile{"huge_file",
                              [](HostileStore& t) {
                                  // Sparse: nine MiB that take no room on the disk.
                                  QFile f(t.hivePath());
                                  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                                  ASSERT_TRUE(f.write("REGEDIT4\n") > 0);
                                  ASSERT_TRUE(f.resize(qint64{9} << 20));
                              },
                              FileFailure::Cause::TooLarge, FileKind::Regular,
                              "holds 9437184 bytes or more, far more than a settings file does"},
                      Hostile{"link_loop",
                              [](HostileStore& t) {
                                  t.link(t.aside("loop"));
                                  ASSERT_EQ(::symlink(name(t.hivePath()).constData(),
                                                      name(t.aside("loop")).constData()),
                                            0);
                              },
                              FileFailure::Cause::LinkLoop, FileKind::Regular,
                              "is a symbolic link that leads to no file"}),
    [](const auto& info) { return std::string(info.param.label); });

// A link to a regular file is followed as before (a dotfile manager's), and
// the file it names is replaced; a link to anything else is not replaced,
// even by a write that does not read first, and the autostart entry is kept
// the same way.
TEST_F(HostileStore, OnlyRegularFilesAreReplaced) {
    QFile real(aside("dotfiles-hive.reg"));
    ASSERT_TRUE(real.open(QIODevice::WriteOnly));
    real.close();
    link(real.fileName());
    EXPECT_EQ(qv::platform::writeFileAtomically(hivePath(), "REGEDIT4\n", 0644), RegStatus::Ok);
    EXPECT_EQ(nodeOf(hivePath()), "link to " + real.fileName().toStdString());
    EXPECT_EQ(readFile(real.fileName()), QByteArray("REGEDIT4\n"));

    makeFifo(aside("pipe"));
    for (const QString& target : {aside("pipe"), tmp.path()}) {
        QFile::remove(hivePath());
        link(target);
        FileFailure why;
        EXPECT_EQ(qv::platform::writeFileAtomically(hivePath(), "REGEDIT4\n", 0644, {}, &why),
                  RegStatus::IoError)
            << target.toStdString();
        EXPECT_EQ(why.cause, FileFailure::Cause::NotRegular);
        EXPECT_EQ(why.path, hivePath());
    }
    EXPECT_EQ(nodeOf(aside("pipe")), "fifo");
    EXPECT_EQ(entries(), QStringList(QStringLiteral("hive.reg")));  // no temporary left behind

    // The autostart entry: reads of it do not wait on the pipe, and the
    // autorun's write (which never reports) leaves the pipe where it is.
    ASSERT_TRUE(QDir().mkpath(dirs.autostart));
    const QString entry = dirs.autostart + QStringLiteral("/Quorvalent.desktop");
    ASSERT_EQ(::symlink(name(aside("pipe")).constData(), name(entry).constData()), 0);
    auto reg = makeRegistry();
    auto store = storeOn(*reg);
    EXPECT_FALSE(store->readAutorun());
    store->writeAutorun(true);
    EXPECT_EQ(nodeOf(entry), "link to " + aside("pipe").toStdString());
    EXPECT_EQ(nodeOf(aside("pipe")), "fifo");
}

// A read stops at its bound however long the file goes on, and a file that
// cannot be parsed is never read past it either.
TEST_F(HostileStore, ReadsStopAtTheirBound) {
    writeHive(QByteArray(100, ';'));
    QByteArray out;
    FileFailure why;
    EXPECT_EQ(qv::platform::readWholeFile(hivePath(), out, &why, 99), RegStatus::IoError);
    EXPECT_EQ(why.cause, FileFailure::Cause::TooLarge);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(qv::platform::readWholeFile(hivePath(), out, &why, 100), RegStatus::Ok);
    EXPECT_EQ(out.size(), 100);
    EXPECT_EQ(why.cause, FileFailure::Cause::None);
}

// Counts the opens of the hive file, as the system sees them.
class OpenCounter {
  public:
    explicit OpenCounter(const QString& dir)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watch_(::inotify_add_watch(fd_, name(dir).constData(), IN_OPEN)) {}
    ~OpenCounter() { ::close(fd_); }
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;
    bool works() const { return fd_ >= 0 && watch_ >= 0; }

    // Opens of the hive file since the last call.
    int hiveOpens() {
        int count = 0;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) {
                return count;
            }
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->len > 0 && std::string(e->name) == "hive.reg") {
                    ++count;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
    }

  private:
    int fd_;
    int watch_;
};

// Each store operation opens its key once and reads the file once, however
// many values it reads or writes (a large hand-edited file costs one parse,
// not one a value).
TEST_F(HostileStore, EachOperationReadsTheFileOnce) {
    auto reg = makeRegistry();
    auto store = storeOn(*reg);
    store->ensureStoreDefaults();  // the first run writes the key
    OpenCounter counter(dirs.config);
    ASSERT_TRUE(counter.works());
    (void)counter.hiveOpens();

    struct Operation {
        const char* label;
        std::function<void()> run;
    };
    const std::vector<Operation> operations = {
        {"start-up", [&] { store->ensureStoreDefaults(); }},
        {"settings dialog load", [&] { store->reloadSettings(qv::kSettingsDialogLoad); }},
        {"tray start", [&] { store->reloadSettings(qv::kTrayStartLoad); }},
        {"prompt's agree", [&] { store->reloadSettings(qv::kReminderAgreeLoad); }},
        {"settings dialog OK",
         [&] {
             settings.intervalMinutes = 45;
             settings.font.name = QStringLiteral("Arial");
             store->storeSettings(qv::settingsDialogStore(true));
         }},
        {"language OK",
         [&] {
             settings.language = qv::Language::Russian;
             store->storeSettings(qv::kLanguageValues);
         }},
    };
    for (const Operation& op : operations) {
        op.run();
        EXPECT_EQ(counter.hiveOpens(), 1) << op.label;
    }
    EXPECT_TRUE(readHive().contains("\"e1\"=dword:0000002d"));
}

// Why a file could not be read or written, as the user reads it: a read is
// never called a failed write, and every write failure keeps its usual
// first line.
struct Cause {
    enum class Start { Quiet, Notice, Fails };
    const char* label;
    bool permissions;  // made of permissions, which root passes
    std::function<void(HostileStore&)> make;
    Start start;         // the notice of an unreadable file, or a failed first write
    const char* failed;  // the value a settings OK is refused at, or nothing
    std::function<std::string(HostileStore&)> said;
};
using Start = Cause::Start;

class StoreCause : public HostileStore, public ::testing::WithParamInterface<Cause> {};

TEST_P(StoreCause, NamesTheFileAndWhy) {
    const Cause& c = GetParam();
    if (c.permissions && ::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not hold for root";
    }
    c.make(*this);
    auto reg = makeRegistry();
    reg->setLockWait(std::chrono::milliseconds(0));
    auto store = storeOn(*reg);
    const std::string said = c.said(*this);
    const std::string start = errorText([&] { store->ensureStoreDefaults(); });
    if (c.start == Start::Fails) {
        EXPECT_THAT(start, StartsWith("Failed to set data for 'e1'\n\n" + said));
    } else {
        EXPECT_EQ(start, "(nothing thrown)");
    }
    if (c.start == Start::Notice) {
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_THAT(notices[0].toStdString(),
                    StartsWith("The settings could not be read. " + said));
    } else {
        EXPECT_TRUE(notices.empty());
    }
    if (c.failed != nullptr) {
        settings.intervalMinutes = 44;
        EXPECT_THAT(
            errorText([&] { store->storeSettings(qv::settingsDialogStore(false)); }),
            StartsWith(std::string("Failed to set data for '") + c.failed + "'\n\n" + said));
    }
}

const auto kHiveSaid = [](HostileStore& t) { return "\"" + t.hivePath().toStdString() + "\" "; };

INSTANTIATE_TEST_SUITE_P(
    Causes, StoreCause,
    ::testing::Values(
        Cause{"unreadable_mode", true,
              [](HostileStore& t) {
                  t.writeHive("REGEDIT4\n");
                  QFile::setPermissions(t.hivePath(), {});
              },
              Start::Notice, "e1",
              [](HostileStore& t) { return kHiveSaid(t) + "cannot be opened: permission denied"; }},
        Cause{"read_only_folder_first_run", true,
              [](HostileStore& t) {
                  QFile::setPermissions(t.dirs.config, QFile::ReadOwner | QFile::ExeOwner);
              },
              Start::Fails, "e1",
              [](HostileStore& t) {
                  return "The folder \"" + t.dirs.config.toStdString() +
                         "\" is read-only for this user";
              }},
        Cause{"read_only_folder", true,
              [](HostileStore& t) {
                  t.writeHive(
                      "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Mv\\Quorvalent\\V2\\Data]\n"
                      "\"e1\"=dword:0000001e\n");
                  QFile::setPermissions(t.dirs.config, QFile::ReadOwner | QFile::ExeOwner);
              },
              Start::Quiet, "e1",
              [](HostileStore& t) {
                  return "The folder \"" + t.dirs.config.toStdString() +
                         "\" is read-only for this user";
              }},
        Cause{"locked_by_another_copy", false,
              [](HostileStore& t) {
                  t.writeHive(
                      "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Mv\\Quorvalent\\V2\\Data]\n"
                      "\"e1\"=dword:0000001e\n");
                  t.otherCopy = std::make_unique<qv::platform::FileLock>(
                      t.hivePath() + QStringLiteral(".lock"), std::chrono::milliseconds(0));
              },
              Start::Quiet, "e1",
              [](HostileStore& t) {
                  return "Another running copy of the program holds the settings file's lock \"" +
                         t.hivePath().toStdString() + ".lock\"";
              }}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
