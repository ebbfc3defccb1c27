/*
 * Checks isExtensionInString against a table of names and lists, each row run as a test of its
 * own, so one failing row does not hide the rest. The rows fix the matching rule: a name is found
 * when one of its occurrences is followed by white space or the end of the list, whatever stands
 * before it. A null or empty name or list gives false.
 */
#include <gtest/gtest.h>

#include "glext/GlExtensions.h"

namespace {

struct ExtensionStringCase {
    const char* name;
    const char* list;
    bool found;
};

class ExtensionStringTest : public ::testing::TestWithParam<ExtensionStringCase> {};

TEST_P(ExtensionStringTest, MatchesWholeNamesByTheirEnd) {
    const ExtensionStringCase& c = GetParam();
    EXPECT_EQ(isExtensionInString(c.name, c.list), c.found)
        << "name \"" << (c.name ? c.name : "(null)") << "\" in \"" << (c.list ? c.list : "(null)")
        << "\"";
}

// A failed occurrence must not end the search. For "GL_AB" in "GL_A GL_ABC GL_AB" the first hit
// lies inside GL_ABC and is followed by C, so the match comes from the last name.
const ExtensionStringCase extensionStringCases[] = {
    {"GL_EXT_texture3D", "GL_ARB_multitexture GL_EXT_texture3D", true},  // last, at the end
    {"GL_ARB_multitexture", "GL_ARB_multitexture GL_EXT_texture3D", true}, // first
    {"GL_EXT_texture3D", "GL_ARB_multitexture GL_EXT_texture3D ", true}, // trailing space
    {"GL_EXT_fog_coord", "GL_A\tGL_EXT_fog_coord\tGL_B", true},           // tabs
    {"GL_EXT_fog_coord", "GL_A\nGL_EXT_fog_coord\nGL_B", true},           // newlines
    {"GL_EXT_texture", "GL_EXT_texture3D", false},                        // prefix of a name
    {"GL_EXT_texture", "GL_EXT_texture3D GL_EXT_texture_cube_map", false}, // prefix twice
    {"GL_EXT_texture", "GL_EXT_texture3D GL_EXT_texture", true},          // prefix, then whole
    {"ARB_multitexture", "GL_ARB_multitexture", true},                    // tail counts as found
    {"EXT_tex", "GL_EXT_texture3D", false},                               // inner substring
    {"GL_AB", "GL_A GL_ABC GL_AB", true},                                 // overlapping near-misses
    {"GL_AB", "GL_A GL_ABC GL_ABD", false},
    {"GL_EXT_texture3D", "GL_EXT_texture", false},                        // longer than the list's
    {"GL_ARB_multitexture", "", false},
    {"GL_ARB_multitexture", nullptr, false},                              // no context: no list
    {"", "GL_ARB_multitexture", false},                                   // empty name
    {"", "", false},
    {nullptr, "GL_ARB_multitexture", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ExtensionStringTest, ::testing::ValuesIn(extensionStringCases));

} // namespace
