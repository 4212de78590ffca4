// Vector slerp: the direction turns along the great circle while the length is interpolated.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math.h"

using namespace eng;

namespace {

TEST(MathTest, VectorSlerpTurnsTheDirectionAndInterpolatesTheLength) {
    struct Case {
        Vector3 a, b;
        float t;
        Vector3 expected;
    } cases[] = {
        {{2, 0, 0}, {0, 4, 0}, 0.5f, Vector3(std::sqrt(0.5f), std::sqrt(0.5f), 0) * 3.0f},
        {{1, 0, 0}, {0, 1, 0}, 0.0f, {1, 0, 0}},
        {{1, 0, 0}, {0, 1, 0}, 1.0f, {0, 1, 0}},
        {{1, 0, 0}, {0, 1, 0}, 2.0f, {0, 1, 0}},  // clamped
        {{1, 0, 0}, {3, 0, 0}, 0.5f, {2, 0, 0}},  // parallel: only the length changes
        {{0, 0, 0}, {0, 2, 0}, 0.25f, {0, 0.5f, 0}},  // a zero vector: plain lerp
    };
    for (const Case& c : cases) {
        Vector3 r = Vec::Slerp(c.a, c.b, c.t);
        EXPECT_LT(Vec::Distance(r, c.expected), 1e-5f) << c.t;
    }
    // Opposite vectors turn about some axis square to them, keeping the interpolated length.
    Vector3 half = Vec::Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f);
    EXPECT_NEAR(Vec::Magnitude(half), 1.0f, 1e-5f);
    EXPECT_NEAR(half.x, 0.0f, 1e-5f);
}

}  // namespace
