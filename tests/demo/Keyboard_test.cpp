/*
 * Calls the key handler directly: the exit keys must end the process with status 0, checked in a
 * child process, and other keys must return with the light and angle untouched.
 */
#include <gtest/gtest.h>

#include "demo/AppShell.h"
#include "demo/Scene.h"

namespace {

class ExitKeyTest : public ::testing::TestWithParam<unsigned char> {};

TEST_P(ExitKeyTest, EndsTheProcessWithStatusZero) {
    EXPECT_EXIT(keyboard(GetParam(), 10, 20), ::testing::ExitedWithCode(0), "");
}

// 27 is the Escape character.
INSTANTIATE_TEST_SUITE_P(Keys, ExitKeyTest, ::testing::Values(27, 'q', 'Q'));

class IgnoredKeyTest : public ::testing::TestWithParam<unsigned char> {};

TEST_P(IgnoredKeyTest, ReturnsAndChangesNothing) {
    light = Vector4(1, 2, 3, 1);
    angle = 0.25f;
    keyboard(GetParam(), 0, 0);
    EXPECT_EQ(light.x, 1.0f);
    EXPECT_EQ(light.y, 2.0f);
    EXPECT_EQ(light.z, 3.0f);
    EXPECT_EQ(angle, 0.25f);
}

// 26 and 28 are the neighbours of Escape's code.
INSTANTIATE_TEST_SUITE_P(Keys, IgnoredKeyTest,
                         ::testing::Values('x', ' ', 'w', 'e', 0, 13, 26, 28, 127, 255));

} // namespace
