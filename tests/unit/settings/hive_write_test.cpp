// Where a write lands and what a write that dies leaves: symbolic links kept,
// leftovers of dead writes removed, the first run's key written whole or not
// at all.
#include <sys/time.h>
#include <unistd.h>

#include <QFileInfo>

#include "platform/base/error.h"
#include "platform/store/hive_document.h"
#include "registry_fixture.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "settings/stored_value_lists.h"

using qv::platform::RegKey;
using qv::platform::RegStatus;
using qv::platform::RegValue;
using qv::test::RegistryFixture;

namespace {

const QString kData = QStringLiteral("Software\\Mv\\Quorvalent\\V2\\Data");
const QString kRun = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");

class HiveWrite : public ::testing::Test, public RegistryFixture {
  protected:
    // A file that dotfile managers keep in a repository, linked into place.
    QString linkInto(const QString& linkPath, const QByteArray& content) {
        const QString target =
            tmp.filePath(QStringLiteral("dotfiles/") + QFileInfo(linkPath).fileName());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QDir().mkpath(QFileInfo(linkPath).absolutePath());
        QFile f(target);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        EXPECT_TRUE(QFile::link(target, linkPath));
        return target;
    }

    static void makeOld(const QString& path, int seconds) {
        struct timeval times[2];
        gettimeofday(&times[0], nullptr);
        times[0].tv_sec -= seconds;
        times[1] = times[0];
        ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
    }
};

TEST_F(HiveWrite, SymlinkedHiveKeepsItsLinkAndTheTargetGetsTheWrite) {
    const QString target = linkInto(hivePath(), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Keep]\r\n");
    auto reg = makeRegistry();
    RegKey key;
    ASSERT_EQ(reg->createKey(kData, key), RegStatus::Ok);
    ASSERT_EQ(reg->setValue(key, QStringLiteral("e1"), RegValue::fromDword(45)), RegStatus::Ok);
    EXPECT_TRUE(QFileInfo(hivePath()).isSymLink());
    EXPECT_EQ(QFileInfo(hivePath()).symLinkTarget(), target);
    const QByteArray written = readFile(target);
    EXPECT_TRUE(written.contains("[HKEY_CURRENT_USER\\Keep]"));
    EXPECT_TRUE(written.contains("\"e1\"=dword:0000002d"));
    // No temporary is left in either directory.
    EXPECT_EQ(filesIn(dirs.config), (QStringList{"hive.reg", "hive.reg.lock"}));
    EXPECT_EQ(filesIn(QFileInfo(target).absolutePath()), QStringList{"hive.reg"});
}

TEST_F(HiveWrite, SymlinkedAutostartEntryKeepsItsLink) {
    const QString link = dirs.autostart + QStringLiteral("/Quorvalent.desktop");
    const QString target = linkInto(link, "[Desktop Entry]\nType=Application\nExec=old\n");
    auto reg = makeRegistry();
    RegKey key;
    ASSERT_EQ(reg->openKey(kRun, key), RegStatus::Ok);
    ASSERT_EQ(reg->setValue(key, QStringLiteral("Quorvalent"),
                            RegValue::fromText(QStringLiteral("/opt/q/quorvalent"))),
              RegStatus::Ok);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(readFile(target).contains("/opt/q/quorvalent"));
}

// A write that died before its rename left its hidden temporary behind; the
// next write clears it away. A temporary of a write that may still be
// running (a few seconds old) is left alone.
TEST_F(HiveWrite, LeftoversOfDeadWritesGoAtTheNextWrite) {
    auto reg = makeRegistry();
    RegKey key;
    ASSERT_EQ(reg->createKey(kData, key), RegStatus::Ok);
    const QString dead = dirs.config + QStringLiteral("/.hive.reg.Ab12Cd");
    const QString young = dirs.config + QStringLiteral("/.hive.reg.Xy34Zw");
    const QString other = dirs.config + QStringLiteral("/.hive.reg.notes");
    const QString longer = dirs.config + QStringLiteral("/.hive.reg.Ab12Cde");
    for (const QString& path : {dead, young, other, longer}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    makeOld(dead, 3600);
    makeOld(other, 3600);
    makeOld(longer, 3600);
    makeOld(young, 5);
    ASSERT_EQ(reg->setValue(key, QStringLiteral("e1"), RegValue::fromDword(1)), RegStatus::Ok);
    EXPECT_FALSE(QFile::exists(dead));
    EXPECT_TRUE(QFile::exists(young));
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_TRUE(QFile::exists(longer));
}

// The 22 defaults of a first run go to the file in one replacement: a start
// killed at any moment leaves no key or the whole key.
TEST_F(HiveWrite, FirstRunWritesTheDefaultsInOneReplacement) {
    auto reg = makeRegistry();
    int replacements = 0;
    reg->setBeforeReplaceHook([&] {
        ++replacements;
        return true;
    });
    qv::Settings settings;
    qv::SettingsStore(*reg, settings, QStringLiteral("/x/q")).ensureStoreDefaults();
    EXPECT_EQ(replacements, 1);
    EXPECT_EQ(readHive().count('='), 22);
}

TEST_F(HiveWrite, FirstRunDyingBeforeItsRenameLeavesNoKey) {
    auto reg = makeRegistry();
    reg->setBeforeReplaceHook([] { return false; });
    qv::Settings settings;
    qv::SettingsStore store(*reg, settings, QStringLiteral("/x/q"));
    try {
        store.ensureStoreDefaults();
        ADD_FAILURE() << "no failure reported";
    } catch (const qv::platform::ApplicationError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Failed to set data for 'e1'"));
    }
    EXPECT_FALSE(QFile::exists(hivePath()));
    // The next start finds no key and writes it whole.
    reg->setBeforeReplaceHook({});
    store.ensureStoreDefaults();
    EXPECT_EQ(readHive().count('='), 22);
}

// Each OK of a dialog replaces the file once, however many values it
// stores: a program killed at any moment of it leaves the values from before
// or all of the OK's values, never some of each.
struct OkCase {
    const char* label;
    std::span<const std::string_view> names;
};

class OkWrite : public HiveWrite, public ::testing::WithParamInterface<OkCase> {
  protected:
    // Every field differs from the defaults.
    static void changeAll(qv::Settings& s) {
        s.intervalMinutes = 45;
        s.exerciseSeconds = {1, 2, 3, 4, 5, 6, 7, 8};
        s.soundOn = s.strictReminder = true;
        s.startMode = qv::StartMode::Automatic;
        s.pictureSize = 1;
        s.language = qv::Language::Russian;
        s.font = {QStringLiteral("Arial"), 9, 204, true, true, true, true, 0xff};
    }
};

TEST_P(OkWrite, IsOneReplacement) {
    auto reg = makeRegistry();
    qv::Settings settings;
    qv::SettingsStore store(*reg, settings, QStringLiteral("/x/q"));
    store.ensureStoreDefaults();
    changeAll(settings);
    int replacements = 0;
    reg->setBeforeReplaceHook([&] {
        ++replacements;
        return true;
    });
    store.storeSettings(GetParam().names);
    EXPECT_EQ(replacements, 1);
}

TEST_P(OkWrite, DyingBeforeItsRenameKeepsEveryOldValue) {
    auto reg = makeRegistry();
    qv::Settings settings;
    qv::SettingsStore store(*reg, settings, QStringLiteral("/x/q"));
    store.ensureStoreDefaults();
    const QByteArray before = readHive();
    changeAll(settings);
    reg->setBeforeReplaceHook([] { return false; });
    EXPECT_THROW(store.storeSettings(GetParam().names), qv::platform::ApplicationError);
    EXPECT_EQ(readHive(), before);
    reg->setBeforeReplaceHook({});
    store.storeSettings(GetParam().names);
    // The retry writes them all: each value of the OK now differs.
    const auto old = qv::platform::HiveDocument::parse(before);
    const auto now = qv::platform::HiveDocument::parse(readHive());
    ASSERT_TRUE(old && now);
    const QStringList path = kData.split(u'\\');
    for (std::string_view name : GetParam().names) {
        const QString n = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        EXPECT_NE(now->value(path, n), old->value(path, n)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, OkWrite,
                         ::testing::Values(OkCase{"settings", qv::settingsDialogStore(false)},
                                           OkCase{"settings_after_a_font_choice",
                                                  qv::settingsDialogStore(true)},
                                           OkCase{"picture", qv::kPictureSizeValues},
                                           OkCase{"language", qv::kLanguageValues}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
