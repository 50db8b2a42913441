#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "platform/store/hive_document.h"
#include "registry_fixture.h"

using qv::platform::HiveDocument;
using qv::platform::RegKey;
using qv::platform::RegStatus;
using qv::platform::RegType;
using qv::platform::RegValue;
using qv::test::RegistryFixture;

namespace {

// The edits the program makes, on a file the reader accepted: after each one
// the document holds what was just written, and the text to be written reads
// again and holds the same as the document.
void expectEditsKeepItReadable(HiveDocument doc) {
    const QStringList own{QStringLiteral("K")};
    const QStringList added{QStringLiteral("New"), QStringLiteral("Key")};
    std::vector<std::pair<QStringList, QString>> touched;
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        const QByteArray text = doc.serialize();
        const auto again = HiveDocument::parse(text);
        ASSERT_TRUE(again.has_value()) << text.toStdString();
        EXPECT_TRUE(again->hasKey(added));
        for (const auto& [path, name] : touched) {
            EXPECT_EQ(again->value(path, name), doc.value(path, name)) << name.toStdString();
        }
    };
    const auto set = [&](const QStringList& path, const QString& name, const RegValue& value) {
        doc.setValue(path, name, value);
        EXPECT_EQ(doc.value(path, name), value) << name.toStdString();
        touched.emplace_back(path, name);
    };

    doc.addKey(added);
    check("new key");
    set(own, QStringLiteral("e1"), RegValue::fromDword(30));
    check("dword");
    set(added, QString(), RegValue::fromText(QStringLiteral("Шрифт \"q\"\\")));
    check("default value");
    set(own, QStringLiteral("t"), RegValue::fromText(QStringLiteral("a\nb")));
    check("text as hex");
    set(own, QStringLiteral("E1"), RegValue::fromText(QStringLiteral("%HOME%"), RegType::ExpandSz));
    check("replaced, any case");
    EXPECT_TRUE(doc.removeValue(own, QStringLiteral("t")));
    EXPECT_FALSE(doc.value(own, QStringLiteral("t")).has_value());
    check("removed");
}

// Inputs the settings file fuzz target found, each kept as a file: whatever
// the reader accepts comes back byte for byte and stays readable when edited.
TEST(HiveDocumentFoundInputs, AcceptedFilesStayReadableWhenEdited) {
    const char* root = std::getenv("QV_SOURCE_DIR");
    ASSERT_NE(root, nullptr) << "QV_SOURCE_DIR is not set";
    const QDir dir(QString::fromLocal8Bit(root) + QStringLiteral("/tests/data/bad"));
    const QStringList files = dir.entryList({QStringLiteral("hive_*.reg")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << dir.path().toStdString();
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        QFile f(dir.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const auto doc = HiveDocument::parse(bytes);
        if (!doc) {
            continue;  // refused as a whole: the file is moved aside, nothing is written into it
        }
        EXPECT_EQ(doc->serialize(), bytes);
        expectEditsKeepItReadable(*doc);
    }
}

// A file cut inside its last character is read; the first write that ends
// that line drops the remnant and keeps every whole character before it.
struct CutCase {
    const char* label;
    QByteArray before;
    QByteArray after;  // once a value is set in a new key
    friend void PrintTo(const CutCase& c, std::ostream* os) { *os << c.label; }
};

class CutLastCharacter : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutLastCharacter, RemnantGoesWhenTheLineIsEnded) {
    const CutCase& c = GetParam();
    auto doc = HiveDocument::parse(c.before);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->serialize(), c.before);  // nothing changed, nothing dropped
    doc->setValue({QStringLiteral("K")}, QStringLiteral("a"), RegValue::fromDword(1));
    EXPECT_EQ(doc->serialize(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CutLastCharacter,
    ::testing::Values(
        CutCase{"two_of_three", "REGEDIT4\r\n;\xEF\xBB",
                "REGEDIT4\r\n;\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"a\"=dword:00000001\r\n"},
        CutCase{"one_of_two_after_text", "REGEDIT4\n; note \xD0",
                "REGEDIT4\n; note \n\n[HKEY_CURRENT_USER\\K]\n\"a\"=dword:00000001\n"},
        CutCase{"three_of_four", "REGEDIT4\n;\xF0\x9F\x98",
                "REGEDIT4\n;\n\n[HKEY_CURRENT_USER\\K]\n\"a\"=dword:00000001\n"},
        CutCase{"whole_two_bytes_kept", "REGEDIT4\n;\xD0\xA8",
                "REGEDIT4\n;\xD0\xA8\n\n[HKEY_CURRENT_USER\\K]\n\"a\"=dword:00000001\n"},
        CutCase{"whole_four_bytes_kept", "REGEDIT4\n;\xF0\x9F\x98\x80",
                "REGEDIT4\n;\xF0\x9F\x98\x80\n\n[HKEY_CURRENT_USER\\K]\n\"a\"=dword:00000001\n"},
        CutCase{"in_the_key_section", "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n;\xE2\x82",
                "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"a\"=dword:00000001\n;\xE2\x82"}),
    [](const auto& info) { return std::string(info.param.label); });

// Only a cut at the very end is forgiven: invalid UTF-8 anywhere else, or a
// cut that spoils a line other than a comment, still makes the file unreadable.
TEST(HiveDocumentReader, RefusesInvalidTextThatIsNoCut) {
    for (const QByteArray& bytes : {
             QByteArray("REGEDIT4\n;\xA9"),           // a continuation byte with no lead
             QByteArray("REGEDIT4\n;\xC3\xA9\xA9"),   // one too many
             QByteArray("REGEDIT4\n;\xFF"),           // never in UTF-8
             QByteArray("REGEDIT4\n;\xC0"),           // would be an overlong form
             QByteArray("REGEDIT4\n;\xE0\x80"),       // the same, in three bytes
             QByteArray("REGEDIT4\n;\xED\xA0"),       // would be a surrogate
             QByteArray("REGEDIT4\n;\xF4\x90\x80"),   // would be above U+10FFFF
             QByteArray("REGEDIT4\n;\xC3\n"),         // cut, then a line end
             QByteArray("REGEDIT4\n;\xE2\x82;\n;x"),  // cut in the middle of the file
             QByteArray("REGEDIT4\xD0"),              // the header
             QByteArray("\xEF\xBB"),                  // nothing but a cut mark
             QByteArray("REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"a\"=\"\xD0"),  // inside a value
             QByteArray("REGEDIT4\n[HKEY_CURRENT_USER\\K\xD0"),             // inside a section
         }) {
        EXPECT_FALSE(HiveDocument::parse(bytes).has_value()) << bytes.toHex().toStdString();
    }
}

// What the user sees: a settings file cut in a comment keeps its settings
// through a write and the next start, and nothing is moved aside.
class CutHiveFile : public ::testing::Test, public RegistryFixture {};

TEST_F(CutHiveFile, KeepsEverySettingAcrossAWriteAndARestart) {
    const QString data = QStringLiteral("Software\\Mv\\Quorvalent\\V2\\Data");
    writeHive(
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Mv\\Quorvalent\\V2\\Data]\r\n"
        "\"e1\"=dword:0000001e\r\n; \xD0\xBF\xD1\x80\xD0");
    {
        auto reg = makeRegistry();
        RegKey key;
        ASSERT_EQ(reg->openKey(data, key), RegStatus::Ok);
        ASSERT_EQ(reg->setValue(key, QStringLiteral("e2"), RegValue::fromDword(5)), RegStatus::Ok);
        RegKey other;
        ASSERT_EQ(reg->createKey(QStringLiteral("Other"), other), RegStatus::Ok);
    }
    auto reg = makeRegistry();  // the next start
    RegKey key;
    ASSERT_EQ(reg->openKey(data, key), RegStatus::Ok);
    RegValue v;
    ASSERT_EQ(reg->queryValue(key, QStringLiteral("e1"), v), RegStatus::Ok);
    EXPECT_EQ(v, RegValue::fromDword(30));
    ASSERT_EQ(reg->queryValue(key, QStringLiteral("e2"), v), RegStatus::Ok);
    EXPECT_EQ(v, RegValue::fromDword(5));
    EXPECT_TRUE(unreadable.empty());
    EXPECT_TRUE(readHive().contains("; \xD0\xBF\xD1\x80\r\n"));
}

}  // namespace
