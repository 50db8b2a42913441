// The character set a font keeps when the font dialog changes its face.
#include <gtest/gtest.h>

#include "platform/dialogs/font_charset.h"

namespace qv::platform {
namespace {

using WS = QFontDatabase::WritingSystem;

// One row of the table: the character set in use, the scripts the new face offers and the set
// expected afterwards.
struct CharsetCase {
    const char* name;
    int32_t current;
    QList<WS> scripts;
    int32_t expected;
};

class FontCharset : public ::testing::TestWithParam<CharsetCase> {};

// The expectation covers only the returned number, so no font needs to be installed.
TEST_P(FontCharset, KeptUnlessTheFaceCannotWriteItsScript) {
    const CharsetCase& c = GetParam();
    EXPECT_EQ(charsetForFace(c.current, c.scripts), c.expected);
}

// A set survives if the face lists its script: 204 stays with Cyrillic but becomes 0 with Latin
// alone. A symbol face forces 2, and an empty script list changes nothing. Names become test name
// suffixes, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FontCharset,
    ::testing::Values(CharsetCase{"default_with_any_text_face", 1, {WS::Latin}, 1},
                      CharsetCase{
                          "russian_with_a_cyrillic_face", 204, {WS::Latin, WS::Cyrillic}, 204},
                      CharsetCase{"greek_with_a_greek_face", 161, {WS::Latin, WS::Greek}, 161},
                      CharsetCase{"russian_with_a_latin_face", 204, {WS::Latin}, 0},
                      CharsetCase{"ansi_with_a_symbol_face", 0, {WS::Symbol}, 2},
                      CharsetCase{"default_with_a_symbol_face", 1, {WS::Symbol}, 2},
                      CharsetCase{"symbol_with_a_text_face", 2, {WS::Cyrillic, WS::Latin}, 0},
                      CharsetCase{"oem_with_a_latin_face", 255, {WS::Latin}, 255},
                      CharsetCase{"unknown_scripts", 204, {}, 204}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::platform
