/*
 * Tests a seeded random generator and a noise function. The generator keeps one global state, so a
 * test seeds it first and then gets the same draws on every run, which makes the checks on spread
 * repeatable. Limits are asserted on each draw, while the extremes or distinct values are gathered
 * and checked after the loop. The noise function is checked by position alone, with no seed
 * involved.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/data/Random.h"

namespace {
using namespace eng;

TEST(Random, IntRangeExcludesMaxAndEmptyRangeGivesMin) {
    Random::InitState(7);
    struct Case {
        // Both lo and hi are inclusive here, unlike max, which the integer range leaves out.
        int min, max, lo, hi;  // every draw in [lo, hi]
    };
    // A reversed range still includes its first argument and excludes its second: 5, 2 gives 5, 4
    // or 3. The last row has a width of 4294967295, which does not fit a 32-bit signed integer.
    for (Case c : {Case{0, 3, 0, 2}, Case{-5, -4, -5, -5}, Case{10, 10, 10, 10}, Case{5, 2, 3, 5},
                   Case{INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX - 1}}) {
        std::map<int, int> seen;
        for (int i = 0; i < 3000; ++i) {
            int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.lo) << c.min << ".." << c.max;
            ASSERT_LE(v, c.hi) << c.min << ".." << c.max;
            ++seen[v];
        }
        // The difference is widened to 64 bits because it would overflow int for the widest row.
        // Narrow ranges must show each of their values: for 0 to 3 that is 2 - 0 + 1 = 3.
        if (c.hi - static_cast<int64_t>(c.lo) < 10) {
            EXPECT_EQ(seen.size(), static_cast<size_t>(c.hi - c.lo + 1)) << c.min << ".." << c.max;
        }
    }
}

TEST(Random, FloatRangeValueAndShapes) {
    Random::InitState(123);
    // Each starts at the opposite end, so the first draws pull them to real values.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        float r = Random::Range(-0.4f, 0.4f);
        ASSERT_GE(r, -0.4f);
        ASSERT_LE(r, 0.4f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        // The slack allows for rounding in the length of a point on the edge.
        ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.0f + 1e-6f);
        ASSERT_LE(glm::length(Random::insideUnitCircle()), 1.0f + 1e-6f);
        ASSERT_NEAR(glm::length(Random::onUnitSphere()), 1.0f, 1e-5f);
    }
    // Of 20000 even draws about 20 should fall below 0.001, so both ends of the range must be
    // reached.
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, ReseedingRepeatsTheSequence) {
    auto draw = [] {
        std::vector<float> v;
        // Even steps draw an integer and odd steps a float, so both kinds of draw must advance the
        // state the same way on replay. Integers below 1000 are exact as floats, so vectors can be
        // compared with ==.
        for (int i = 0; i < 50; ++i) v.push_back(i % 2 ? Random::value() : static_cast<float>(Random::Range(0, 1000)));
        return v;
    };
    Random::InitState(42);
    auto a = draw();
    Random::InitState(43);
    auto b = draw();
    Random::InitState(42);
    auto c = draw();
    EXPECT_EQ(a, c);
    EXPECT_NE(a, b);
    // The state is saved in mid-sequence, before d is drawn, so restoring it must replay d and not
    // the start of the seed.
    Random::State saved = Random::GetState();
    auto d = draw();
    Random::SetState(saved);
    EXPECT_EQ(draw(), d);
    Random::InitState(0);  // a zero seed still gives a working generator
    // Two runs of 50 draws must differ; a generator stuck on one value would make them equal.
    EXPECT_NE(draw(), draw());
}

TEST(PerlinNoise, RangeSmoothnessAndRepeatability) {
    float lo = 1, hi = 0;
    for (int i = 0; i < 200; ++i) {
        for (int j = 0; j < 200; ++j) {
            // The grid runs x from -13 to about 14.3 and y from 2 to about 16.1, so it crosses
            // zero and many cell borders.
            float x = i * 0.137f - 13.0f, y = j * 0.071f + 2.0f;
            float n = PerlinNoise(x, y);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            lo = std::min(lo, n);
            hi = std::max(hi, n);
            // A step of 0.001 may move the result by less than 0.01, which would expose a jump at
            // a cell border.
            ASSERT_LT(std::fabs(PerlinNoise(x + 0.001f, y) - n), 0.01f);
        }
    }
    EXPECT_LT(lo, 0.25f);
    EXPECT_GT(hi, 0.75f);
    // Gradient noise is zero at whole coordinates, which maps to the middle of the 0 to 1 range.
    EXPECT_EQ(PerlinNoise(3.0f, 4.0f), 0.5f);
    EXPECT_EQ(PerlinNoise(1.3f, 2.7f), PerlinNoise(1.3f, 2.7f));
    // Coordinates this large do not fit an integer cell index. The result must still repeat, and a
    // NaN result would fail because it never equals itself.
    EXPECT_EQ(PerlinNoise(1e30f, -1e30f), PerlinNoise(1e30f, -1e30f));
    EXPECT_EQ(PerlinNoise(NAN, 1.0f), 0.5f);
}

}  // namespace
