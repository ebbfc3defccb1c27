/*
 * Shows that both check macros evaluate a condition once and carry on when it holds, and abort
 * with a message when it fails.
 */
#include "base/Check.h"

#include <gtest/gtest.h>

namespace {

int evaluations = 0;
bool countedTrue() {
    ++evaluations;
    return true;
}

TEST(Check, PassingConditionIsEvaluatedOnceAndContinues) {
    evaluations = 0;
    SHADOWKIT_CHECK(countedTrue());
    SHADOWKIT_CHECK_TEXT(countedTrue(), "never printed");
    EXPECT_EQ(evaluations, 2);
}

using CheckDeathTest = testing::Test;

TEST_F(CheckDeathTest, FailurePrintsTheConditionAndAborts) {
    int f1 = -1;
    EXPECT_DEATH(SHADOWKIT_CHECK(f1 != -1), "check failed: f1 != -1");
    // The given text is printed in place of the failing condition.
    EXPECT_DEATH(SHADOWKIT_CHECK_TEXT(f1 > 0, "edges[i].f1 != -1"),
                 "Check_test\\.cpp:[0-9]+: check failed: edges\\[i\\]\\.f1 != -1");
}

} // namespace
