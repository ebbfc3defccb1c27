// texdump's JSON text: well-formed UTF-8 passes through, every other byte becomes U+FFFD, and a
// name that is not UTF-8 keeps its bytes beside it.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "tools/texdump/JsonText.h"

namespace {

// Checks texdump's JSON text helpers on byte strings chosen at the edges of UTF-8. Each row of
// kTexts goes through both isUtf8() and jsonString(), so the verdict and the replacement are
// tested on the same input. A separate test covers jsonNameMember(), which adds a hex field for
// names that are not UTF-8.
struct TextCase {
    const char* what;
    std::string text;
    bool utf8;
    // The whole expected literal, including its surrounding quotes.
    std::string json;
};

// Replacement goes byte by byte, not by sequence: the surrogate ED A0 80 yields three U+FFFD,
// while "a\xC3" keeps its 'a' and yields one.
const TextCase kTexts[] = {
    {"empty", "", true, "\"\""},
    {"ascii", "a.tga", true, "\"a.tga\""},
    {"escapes", "q\"b\\\n\x1f", true, "\"q\\\"b\\\\\\u000a\\u001f\""},
    {"two bytes", "caf\xC3\xA9", true, "\"caf\xC3\xA9\""},
    {"four bytes", "\xF0\x9F\x98\x80", true, "\"\xF0\x9F\x98\x80\""},
    {"highest", "\xF4\x8F\xBF\xBF", true, "\"\xF4\x8F\xBF\xBF\""},
    {"latin-1", "caf\xE9", false, "\"caf\xEF\xBF\xBD\""},
    {"cut short", "a\xC3", false, "\"a\xEF\xBF\xBD\""},
    {"lone continuation", "\x80z", false, "\"\xEF\xBF\xBDz\""},
    {"overlong", "\xC0\xAF", false, "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"overlong three", "\xE0\x80\xAF", false, "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"surrogate", "\xED\xA0\x80", false, "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"past U+10FFFF", "\xF4\x90\x80\x80", false,
     "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    {"0xFF", "\xFF", false, "\"\xEF\xBF\xBD\""},
};

class JsonText : public ::testing::TestWithParam<TextCase> {};

TEST_P(JsonText, Utf8PassesAndEveryOtherByteIsReplaced) {
    const TextCase& c = GetParam();
    EXPECT_EQ(isUtf8(c.text), c.utf8);
    EXPECT_EQ(jsonString(c.text), c.json);
}

INSTANTIATE_TEST_SUITE_P(Texts, JsonText, ::testing::ValuesIn(kTexts),
                         [](const ::testing::TestParamInfo<TextCase>& info) {
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(JsonNameMember, BytesBesideANameThatIsNotUtf8) {
    EXPECT_EQ(jsonNameMember("name", "ok.tga"), "\"name\":\"ok.tga\"");
    // The hex covers the whole name, valid bytes included: 62 is 'b', e9 the replaced byte,
    // 2e746761 ".tga".
    EXPECT_EQ(jsonNameMember("path", "b\xE9.tga"), "\"path\":\"b\xEF\xBF\xBD.tga\",\"path_bytes\":\"62e92e746761\"");
}

} // namespace
