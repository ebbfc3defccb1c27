/*
 * Checks the vector types in three ways. Static assertions fix their memory layout at compile
 * time, tables of cases check the arithmetic, and the random vectors are compared with values
 * worked out from the same rand() draws. The random tests share the C library's one generator, so
 * they seed it, note the draws, and seed it again with the same number before calling the code
 * under test. The in-place operations are also checked for returning the object itself, which is
 * what lets calls be chained.
 */
#include "math/Vectors.h"

#include <cstddef>
#include <cstdlib>
#include <type_traits>

#include <gtest/gtest.h>

namespace {

// The layout is handed to OpenGL as float arrays, and records embedding vectors are
// created in bulk without per-element work.
template <typename V>
constexpr bool isPlainFloatArray(size_t count) {
    // The size check rules out padding and hidden members. Trivial default construction means that
    // a vector declared without a value holds indeterminate components, so adding a constructor
    // that zeroes them would fail here.
    return sizeof(V) == count * sizeof(float) && std::is_standard_layout<V>::value &&
           std::is_trivially_default_constructible<V>::value &&
           std::is_trivially_copyable<V>::value && !std::is_polymorphic<V>::value;
}
static_assert(isPlainFloatArray<Vector2>(2), "Vector2 must be two contiguous floats");
static_assert(isPlainFloatArray<Vector3>(3), "Vector3 must be three contiguous floats");
static_assert(isPlainFloatArray<Vector4>(4), "Vector4 must be four contiguous floats");
// The size alone would not notice components declared in another order; the offsets pin the last
// one, for example z at byte 8 with four-byte floats.
static_assert(offsetof(Vector2, y) == sizeof(float), "");
static_assert(offsetof(Vector3, z) == 2 * sizeof(float), "");
static_assert(offsetof(Vector4, w) == 3 * sizeof(float), "");

// EXPECT_FLOAT_EQ allows four units in the last place, which shrinks with the value, so an
// expected 0 has to be met practically exactly.
void expectVector(const Vector2& v, float x, float y) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
}
void expectVector(const Vector3& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}
void expectVector(const Vector4& v, float x, float y, float z, float w) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_FLOAT_EQ(v.w, w);
}

TEST(VectorPointer, PointsAtContiguousComponents) {
    Vector2 a(1, 2);
    Vector3 b(3, 4, 5);
    Vector4 c(6, 7, 8, 9);
    const Vector3& constB = b;
    float* pa = a;
    float* pb = b;
    const float* pcb = constB;
    float* pc = c;
    EXPECT_EQ(pa, &a.x);
    EXPECT_EQ(pb, &b.x);
    EXPECT_EQ(pcb, &b.x);
    EXPECT_EQ(pc, &c.x);
    EXPECT_EQ(pa[1], 2);
    EXPECT_EQ(pb[2], 5);
    EXPECT_EQ(pc[3], 9);
    pc[3] = 10; // written through the pointer, as GL readers of the array expect
    EXPECT_EQ(c.w, 10);
}

TEST(VectorConstants, HoldTheirValues) {
    expectVector(Vector3::zero, 0, 0, 0);
    expectVector(Vector3::one, 1, 1, 1);
    expectVector(Vector2::zero, 0, 0);
    expectVector(Vector2::one, 1, 1);
}

struct ClampCase {
    Vector3 in;
    float lo, hi;
    Vector3 out;
};
// The crossed case shows the order of the tests. 2.5 is both below lo = 3 and above hi = 2 and
// becomes 3, so lo wins; 1 is raised to 3 and stays there, so a raised component is not tested
// against hi again.
const ClampCase clampCases[] = {
    {{-0.5f, 0.5f, 2}, 0, 1, {0, 0.5f, 1}},
    {{0, 1, 0.25f}, 0, 1, {0, 1, 0.25f}},     // bounds themselves are unchanged
    {{-3, 7, -1}, -2, 5, {-2, 5, -1}},
    {{4, -4, 0}, 1, 1, {1, 1, 1}},            // a single-point range
    {{5, 1, 2.5f}, 3, 2, {2, 3, 3}},          // crossed bounds: lo is tested first
};

TEST(Vector3Clamp, ClampsEachComponentAndChains) {
    for (const ClampCase& c : clampCases) {
        // The clamp works in place, so it gets a copy and the table stays as it is.
        Vector3 v = c.in;
        Vector3& result = v.clamp(c.lo, c.hi);
        EXPECT_EQ(&result, &v);
        expectVector(v, c.out.x, c.out.y, c.out.z);
    }
}

struct CrossCase {
    Vector3 a, b, out;
};
// Swapping the operands flips the sign, as the first two rows show, and parallel vectors give
// zero. For the fourth row, x = 2*6 - 3*5 = -3, y = 3*4 - 1*6 = 6 and z = 1*5 - 2*4 = -3.
const CrossCase crossCases[] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
    {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
    {{2, 2, 2}, {3, 3, 3}, {0, 0, 0}},
};

TEST(VectorCross, Vector3AndVector4FormsAgree) {
    for (const CrossCase& c : crossCases) {
        expectVector(cross(c.a, c.b), c.out.x, c.out.y, c.out.z);
        // w takes no part in the four-component form.
        Vector4 a4(c.a.x, c.a.y, c.a.z, 7), b4(c.b.x, c.b.y, c.b.z, 3);
        expectVector(cross(a4, b4), c.out.x, c.out.y, c.out.z);
    }
}

// The operator & is the dot product: 4 - 10 + 18 = 12. It binds more loosely than comparisons do,
// so a test such as (a & b) > 0 needs its parentheses.
TEST(Vector3Dot, IsTheSumOfProducts) {
    EXPECT_FLOAT_EQ(Vector3(1, 2, 3) & Vector3(4, -5, 6), 12);
    EXPECT_FLOAT_EQ(Vector3(1, 0, 0) & Vector3(0, 1, 0), 0);
    EXPECT_FLOAT_EQ(Vector3(3, 4, 0) & Vector3(3, 4, 0), 25);
}

TEST(Vector4Arithmetic, SubtractsAndDividesAllFourComponents) {
    expectVector(Vector4(2, 4, 6, 2) / 2, 1, 2, 3, 1);
    expectVector(Vector4(1, 2, 3, 1) - Vector4(1, 1, 1, 1), 0, 1, 2, 0);
    // Division comes before subtraction, and w takes part in both: 4 / 4 - 1 = 0.
    expectVector(Vector4(5, -5, 0.5f, 4) / 4 - Vector4(0.25f, 0, 0, 1), 1, -1.25f, 0.125f, 0);
}

struct LengthCase {
    Vector3 v;
    float length, lengthSq;
};
const LengthCase lengthCases[] = {
    {{3, 4, 0}, 5, 25},
    {{0, 0, 0}, 0, 0},
    {{1, 2, 2}, 3, 9},
    {{-2, -3, -6}, 7, 49},
};

TEST(VectorLength, Vector3AndVector2) {
    for (const LengthCase& c : lengthCases) {
        EXPECT_FLOAT_EQ(c.v.length(), c.length);
        EXPECT_FLOAT_EQ(c.v.lengthSq(), c.lengthSq);
    }
    EXPECT_FLOAT_EQ(Vector2(3, 4).length(), 5);
    EXPECT_FLOAT_EQ(Vector2(3, 4).lengthSq(), 25);
    EXPECT_FLOAT_EQ(Vector2(-5, 12).length(), 13);
}

TEST(Vector3InPlace, ScaleDivideNormalizeChain) {
    Vector3 v(3, 4, 0);
    EXPECT_EQ(&v.normalize(), &v);
    expectVector(v, 0.6f, 0.8f, 0);

    Vector3 w(1, -2, 3);
    EXPECT_EQ(&(w *= 2), &w);
    expectVector(w, 2, -4, 6);
    EXPECT_EQ(&(w /= 4), &w);
    expectVector(w, 0.5f, -1, 1.5f);
    (w *= 2).normalize().clamp(0, 1);
    // Doubling brought w back to (1, -2, 3), whose length is the root of 14; after normalizing,
    // the clamp raises the negative y to 0.
    EXPECT_FLOAT_EQ(w.x, 1 / std::sqrt(14.0f));
    EXPECT_FLOAT_EQ(w.y, 0);

    Vector2 u(1.5f, -2);
    EXPECT_EQ(&(u *= -2), &u);
    expectVector(u, -3, 4);
}

TEST(VectorAssignment, CopiesAndChains) {
    Vector3 a(1, 2, 3), b(0, 0, 0), c(9, 9, 9);
    c = b = a;
    expectVector(b, 1, 2, 3);
    expectVector(c, 1, 2, 3);
    Vector2 d(4, 5), e(0, 0);
    EXPECT_EQ(&(e = d), &e);
    expectVector(e, 4, 5);
}

// Replays the specified draw so the test knows the values rand() hands out.
float expectedSignedRandom(int r) {
    // Maps 0 to -1 and RAND_MAX to 1. Multiplying by 2.0 keeps the sum in double, as r * 2 in int
    // could overflow where RAND_MAX is the largest int.
    return static_cast<float>(r * 2.0 / RAND_MAX - 1.0);
}

TEST(RandomVector, Vector3HasTheRequestedLengthAndFollowsRand) {
    const float lengths[] = {5, 1, 0.25f, 100};
    for (float len : lengths) {
        std::srand(1234);
        // Braced initializers are evaluated from left to right, so r[0] is surely the first draw.
        int r[3] = {std::rand(), std::rand(), std::rand()};
        std::srand(1234);
        Vector3 v = Vector3::getRandomVector(len);
        EXPECT_NEAR(v.length(), len, len * 1e-6f);
        Vector3 raw(expectedSignedRandom(r[0]), expectedSignedRandom(r[1]),
                    expectedSignedRandom(r[2]));
        // Draws with a squared length under 0.0001 are thrown away and taken again. The expected
        // vector is built from the first three draws, so it holds only if this seed's first triple
        // is long enough to be kept.
        ASSERT_GE(raw.lengthSq(), 0.0001f);
        raw *= len / raw.length();
        expectVector(v, raw.x, raw.y, raw.z);
    }
}

// Both kinds of vector draw from one running sequence. The tolerances are a millionth of the
// requested length.
TEST(RandomVector, ManyDrawsStayInRangeAndOnTheSphere) {
    std::srand(7);
    for (int i = 0; i < 2000; ++i) {
        Vector3 v = Vector3::getRandomVector(5);
        EXPECT_NEAR(v.length(), 5, 5e-6f);
        Vector2 u = Vector2::getRandomVector(2);
        EXPECT_NEAR(u.length(), 2, 2e-6f);
    }
}

TEST(RandomVector, Vector2UsesTwoDrawsInOrder) {
    std::srand(99);
    int r0 = std::rand(), r1 = std::rand(), next = std::rand();
    std::srand(99);
    Vector2 v = Vector2::getRandomVector(3);
    Vector2 raw(expectedSignedRandom(r0), expectedSignedRandom(r1));
    raw *= 3 / raw.length();
    expectVector(v, raw.x, raw.y);
    EXPECT_EQ(std::rand(), next); // exactly two draws were taken
}

// Seeds for which rand() starts with a draw too short to keep (every component near the
// middle of its range); the vector must then come entirely from the following draws.
int findSeedWithShortFirstDraw(int components) {
    // A short pair lies within 0.01 of the centre of a square of side 2, which is about one pair
    // in 12,700, so two million seeds normally give a hit. The generator is left in the state of
    // the last seed tried, and callers must seed it again.
    for (unsigned seed = 1; seed < 2000000; ++seed) {
        std::srand(seed);
        double sq = 0;
        for (int i = 0; i < components; ++i) {
            double c = expectedSignedRandom(std::rand());
            sq += c * c;
        }
        if (sq < 0.0001) return static_cast<int>(seed);
    }
    return -1;
}

TEST(RandomVector, ShortDrawIsDiscardedWhole) {
    int seed = findSeedWithShortFirstDraw(2);
    // The sequence behind a seed depends on the C library, so finding no such seed is a reason to
    // skip and not a failure.
    if (seed < 0) GTEST_SKIP() << "no seed gives a short first draw with this rand()";
    std::srand(seed);
    // Steps over the short pair. Had only one component been drawn again, the result would rest on
    // draws 2 and 3 or 1 and 3, and not on 3 and 4 as expected here.
    std::rand();
    std::rand();
    int r0 = std::rand(), r1 = std::rand();
    std::srand(seed);
    Vector2 v = Vector2::getRandomVector(1);
    Vector2 raw(expectedSignedRandom(r0), expectedSignedRandom(r1));
    raw *= 1 / raw.length();
    expectVector(v, raw.x, raw.y);
}

} // namespace
