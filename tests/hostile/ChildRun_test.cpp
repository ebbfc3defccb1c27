// The measuring children themselves: a piece that crashes, runs away or (under the sanitizer)
// leaks is told apart from the pieces around it, and the figures and messages of a piece are
// its own.

#include "ChildRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kBlock = size_t(64) << 20;

// The last pointer to a block that the leaking piece drops.
void* volatile lastPointer = nullptr;

void touchBlock() {
    auto* block = static_cast<volatile char*>(std::malloc(kBlock));
    for (size_t i = 0; i < kBlock; i += 4096) block[i] = 1;
    std::free(const_cast<char*>(block));
}

TEST(ChildRun, EachPieceIsMeasuredAndAFailureEndsOnlyItsPiece) {
    enum Piece { Quiet, Talk, Crash, Block, Runaway, Leak, Last };
    const std::vector<childrun::Figures> figures = childrun::runEach(
        Last,
        [](size_t piece) {
            switch (piece) {
            case Talk: std::fputs("a message\n", stderr); break;
            case Crash: std::raise(SIGSEGV); break;
            case Block: touchBlock(); break;
            case Runaway:
                for (volatile unsigned spin = 0;; spin = spin + 1) {
                }
            case Leak:
                lastPointer = std::malloc(100);
                lastPointer = nullptr;
                break;
            default: break;
            }
        },
        1);
    ASSERT_EQ(figures.size(), size_t(Last));
    EXPECT_TRUE(figures[Quiet].finished);
    EXPECT_LT(figures[Quiet].heapPeak, kBlock / 4);
    EXPECT_EQ(figures[Quiet].firstMessage, "");
    EXPECT_TRUE(figures[Talk].finished);
    EXPECT_EQ(figures[Talk].firstMessage, "a message\n");
    EXPECT_FALSE(figures[Crash].finished);
    // The sanitizer reports the fault and exits; without it the signal ends the child.
    EXPECT_TRUE(figures[Crash].signal == SIGSEGV || figures[Crash].exitStatus != 0);
    ASSERT_TRUE(figures[Block].finished);
    EXPECT_GE(figures[Block].heapPeak, kBlock);
    EXPECT_GE(figures[Block].largestRequest, kBlock);
#if !defined(SHADOWKIT_SANITIZED_CHILDREN)
    EXPECT_GE(figures[Block].residentGrowth, kBlock / 2);
#endif
    EXPECT_FALSE(figures[Runaway].finished);
    EXPECT_EQ(figures[Runaway].signal, SIGXCPU);
#if defined(SHADOWKIT_SANITIZED_CHILDREN)
    EXPECT_FALSE(figures[Leak].finished);
    EXPECT_NE(childrun::failureOf(figures[Leak]).find("leaked"), std::string::npos);
#else
    EXPECT_TRUE(figures[Leak].finished);
#endif
}

} // namespace
