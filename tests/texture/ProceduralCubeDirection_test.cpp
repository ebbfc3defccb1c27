/*
 * Checks the unit vector that getCubeMapDirection writes for a texel of a cube map face. A
 * parameterised test compares it with hand-worked directions for faces 0 to 5, and a plain test
 * covers face numbers outside that range, where the vector passed in is only scaled to length 1.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "math/Vector3.h"
#include "texture/ProceduralTextures.h"

namespace {

// Texel x gives s = (2x + 1) / size - 1, and y gives t in the same way. For face 4, size 4, x = 3,
// y = 1 this makes s = 0.75 and t = -0.25, and the expected direction is (s, -t, 1) = (0.75, 0.25,
// 1).
struct DirectionCase {
    int face, size, x, y;
    float expectedX, expectedY, expectedZ; // before normalisation
};

class CubeMapDirection : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(CubeMapDirection, PointsThroughTheTexelCentre) {
    const DirectionCase& c = GetParam();
    Vector3 direction(0, 0, 0);
    getCubeMapDirection(c.face, c.size, c.x, c.y, direction);
    // The cases hold easy numbers with one component at 1 or -1, so they are divided by their
    // length here to match the unit vector of the function.
    const float length = std::sqrt(c.expectedX * c.expectedX + c.expectedY * c.expectedY +
                                   c.expectedZ * c.expectedZ);
    EXPECT_FLOAT_EQ(direction.x, c.expectedX / length);
    EXPECT_FLOAT_EQ(direction.y, c.expectedY / length);
    EXPECT_FLOAT_EQ(direction.z, c.expectedZ / length);
}

// A 1 x 1 face points along its axis; at column 1, row 0 of a 2 x 2 face, s = 0.5 and t = -0.5
// tell apart which texel coordinate goes where.
INSTANTIATE_TEST_SUITE_P(
    Faces, CubeMapDirection,
    ::testing::Values(DirectionCase{0, 1, 0, 0, 1, 0, 0}, DirectionCase{1, 1, 0, 0, -1, 0, 0},
                      DirectionCase{2, 1, 0, 0, 0, 1, 0}, DirectionCase{3, 1, 0, 0, 0, -1, 0},
                      DirectionCase{4, 1, 0, 0, 0, 0, 1}, DirectionCase{5, 1, 0, 0, 0, 0, -1},
                      DirectionCase{0, 2, 0, 0, 1, 0.5f, 0.5f},
                      DirectionCase{0, 2, 1, 0, 1, 0.5f, -0.5f},
                      DirectionCase{1, 2, 1, 0, -1, 0.5f, 0.5f},
                      DirectionCase{2, 2, 1, 0, 0.5f, 1, -0.5f},
                      DirectionCase{3, 2, 1, 0, 0.5f, -1, 0.5f},
                      DirectionCase{4, 2, 1, 0, 0.5f, 0.5f, 1},
                      DirectionCase{5, 2, 1, 0, -0.5f, 0.5f, -1},
                      DirectionCase{4, 4, 3, 1, 0.75f, 0.25f, 1}));

TEST(CubeMapDirectionOtherFace, OnlyNormalisesTheGivenVector) {
    // The values -1 and 6 lie just outside the valid faces. The vector (3, 0, -4) has length 5,
    // which gives (0.6, 0, -0.8).
    for (int face : {-1, 6, 100}) {
        Vector3 direction(3, 0, -4);
        getCubeMapDirection(face, 2, 0, 0, direction);
        EXPECT_FLOAT_EQ(direction.x, 0.6f);
        EXPECT_FLOAT_EQ(direction.y, 0.0f);
        EXPECT_FLOAT_EQ(direction.z, -0.8f);
    }
}

} // namespace
