#include "base/AsciiCase.h"
#include "base/Separators.h"

#include <gtest/gtest.h>

namespace {

struct FoldCase {
    const char* input;
    const char* lowered;
    const char* slashed;
};

// Only A to Z and '\\' change; the neighbours of both ranges and non-ASCII bytes stay.
const FoldCase kFoldCases[] = {
    {"", "", ""},
    {"AZaz09", "azaz09", "AZaz09"},
    {"@[`{", "@[`{", "@[`{"},
    {"\xC4X\xE4", "\xC4x\xE4", "\xC4X\xE4"},
    {"Dir\\Sub/File.PNG", "dir\\sub/file.png", "Dir/Sub/File.PNG"},
    {"\\\\", "\\\\", "//"},
};

TEST(TextFolding, LowerAsciiAndForwardSlashes) {
    for (const FoldCase& c : kFoldCases) {
        EXPECT_EQ(lowerAscii(std::string(c.input)), c.lowered) << c.input;
        EXPECT_EQ(forwardSlashes(c.input), c.slashed) << c.input;
    }
    EXPECT_EQ(lowerAscii('Q'), 'q');
    EXPECT_EQ(lowerAscii('['), '[');
}

} // namespace
