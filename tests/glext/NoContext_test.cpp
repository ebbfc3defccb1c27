// Without a current GL context: a program that never opens a window.

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "glext/GlExtensions.h"
#include "glext/internal/EntryPointTable.h"
#include "glext/internal/GlExtensionsTesting.h"

namespace {

// Adds up the loaded pointers over all groups of one table, so a result of 0 speaks for the whole
// table.
std::size_t loadedIn(const glext::EntryPointGroup* (*table)(std::size_t*)) {
    std::size_t count = 0;
    const glext::EntryPointGroup* groups = table(&count);
    std::size_t loaded = 0;
    for (std::size_t i = 0; i < count; ++i) loaded += glext::loadedEntryPoints(groups[i]);
    return loaded;
}

TEST(NoContext, LoadingLeavesEveryPointerNullAndSetsTheFlag) {
    // Makes the test independent of the order of tests, as an earlier one may already have set the
    // flag.
    resetEntryPointsForTesting();
    EXPECT_FALSE(entryPointsLoaded);
    loadGlEntryPoints();
    // The flag records that a load was tried, not that it found anything, so a later call does not
    // look again even if a context has appeared.
    EXPECT_TRUE(entryPointsLoaded);
    EXPECT_EQ(loadedIn(glext::glEntryPointGroups), 0u);
    EXPECT_EQ(loadedIn(glext::wglEntryPointRows), 0u);
    EXPECT_EQ(loadedIn(glext::glxEntryPointRows), 0u);
    EXPECT_EQ(wglGetExtensionsStringARB, nullptr);
    EXPECT_EQ(glActiveTextureARB, nullptr);
    EXPECT_EQ(glCompressedTexImage2DARB, nullptr);
}

TEST(NoContext, QueriesAnswerNothingWithoutFailing) {
    EXPECT_FALSE(extensionSupported("GL_ARB_multitexture"));
    EXPECT_FALSE(extensionSupported(""));
    EXPECT_FALSE(extensionSupported(nullptr));
    // The two queries report absence differently: the GL string is null and must be checked before
    // use, while the window-system string is empty but can be read.
    EXPECT_EQ(getGlExtensions(), nullptr);
    ASSERT_NE(getWglExtensions(), nullptr);
    EXPECT_STREQ(getWglExtensions(), "");
    EXPECT_FALSE(initWglExtensions());
    EXPECT_EQ(wglGetExtensionsStringARB, nullptr);
}

TEST(NoContext, ProcAddressOfNoNameIsNull) {
    EXPECT_EQ(getProcAddress(nullptr), nullptr);
    EXPECT_EQ(getProcAddress(""), nullptr);
}

TEST(NoContext, ReportPrintsUnknownStringsAndNoExtensions) {
    ::testing::internal::CaptureStdout();
    printGlInfo();
    std::fflush(stdout);
    // Compares the complete output, so an extension line printed without a context would fail
    // here.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Graphics card and driver information:\n"
              "Vendor:   (unknown)\n"
              "Renderer: (unknown)\n"
              "Version:  (unknown)\n");
}

TEST(NoContext, RequiringAnExtensionEndsTheProcess) {
    // The call runs in a child process, so its exit does not end this program. The pattern is
    // matched against standard error and anchored at both ends, so no other text may appear.
    EXPECT_EXIT(requireExtensions("GL_ARB_multitexture"), ::testing::ExitedWithCode(1),
                "^Error - extension GL_ARB_multitexture not supported\\.\n$");
}

TEST(NoContext, RequiringNothingReturns) {
    requireExtensions("");
    // Spaces, commas, semicolons and tabs are separators, so this string holds no names. Any name
    // taken from it would end the process, as no extension is supported here.
    requireExtensions(" ,;\t ;; ,");
    requireExtensions(nullptr);
    SUCCEED();
}

} // namespace
