#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/AnimationCurveJson.h"

namespace eng {
namespace {

TEST(AnimationCurveTest, LinearCurveIsExactBetweenAndClampedOutside) {
    AnimationCurve c = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 10.0f);
    struct Case { float t, v; } cases[] = {{0.0f, 0.0f}, {0.5f, 2.5f}, {1.0f, 5.0f}, {2.0f, 10.0f}, {-1.0f, 0.0f}, {5.0f, 10.0f}};
    for (auto [t, v] : cases) EXPECT_NEAR(c.Evaluate(t), v, 1e-5f) << "t=" << t;
}

TEST(AnimationCurveTest, HermiteUsesTangents) {
    // Flat tangents give the smoothstep shape.
    AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
    // An out tangent of 4 overshoots early.
    AnimationCurve steep({Keyframe(0.0f, 0.0f, 0.0f, 4.0f), Keyframe(1.0f, 1.0f, 0.0f, 0.0f)});
    EXPECT_GT(steep.Evaluate(0.25f), 0.5f);
    // An infinite tangent makes a step.
    AnimationCurve step({Keyframe(0.0f, 1.0f, 0.0f, INFINITY), Keyframe(1.0f, 3.0f)});
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 3.0f);
}

TEST(AnimationCurveTest, WrapModesOutsideTheKeys) {
    AnimationCurve c = AnimationCurve::Linear(1.0f, 0.0f, 3.0f, 2.0f);
    c.postWrapMode = WrapMode::Loop;
    c.preWrapMode = WrapMode::PingPong;
    EXPECT_NEAR(c.Evaluate(3.5f), 0.5f, 1e-5f);   // loop: 3.5 -> 1.5
    EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-5f);   // ping-pong mirrors at the start: 0.5 -> 1.5
    EXPECT_NEAR(c.Evaluate(-1.5f), 1.5f, 1e-5f);  // -1.5 -> 2.5
}

TEST(AnimationCurveTest, KeysStaySortedAndUnique) {
    AnimationCurve c;
    EXPECT_EQ(c.Evaluate(3.0f), 0.0f);
    EXPECT_EQ(c.AddKey(2.0f, 20.0f), 0);
    EXPECT_EQ(c.AddKey(1.0f, 10.0f), 0);
    EXPECT_EQ(c.AddKey(1.0f, 99.0f), -1);
    EXPECT_EQ(c.length(), 2);
    EXPECT_EQ(c.lastTime(), 2.0f);
    EXPECT_EQ(c.MoveKey(0, Keyframe(3.0f, 30.0f)), 1);
    EXPECT_EQ(c[0].time, 2.0f);
    EXPECT_EQ(c.MoveKey(0, Keyframe(3.0f, 1.0f)), -1);
    c.RemoveKey(0);
    EXPECT_EQ(c.Evaluate(0.0f), 30.0f);
}

TEST(AnimationCurveTest, SceneFilesWriteKeysWithOrWithoutTangents) {
    std::vector<std::string> errors;
    FieldContext ctx;
    ctx.errors = &errors;
    auto read = [&](const char* text, AnimationCurve& c) { return JsonValue<AnimationCurve>::Read(JsonData::parse(text), c, ctx); };
    AnimationCurve c;
    ASSERT_TRUE(read("[[0, 0, 0, 2], [1, 1, 0, 0]]", c));
    ASSERT_EQ(c.length(), 2);
    EXPECT_EQ(c[0], Keyframe(0.0f, 0.0f, 0.0f, 2.0f));
    EXPECT_NEAR(c.Evaluate(0.5f), 0.75f, 1e-6f);
    ASSERT_TRUE(read("[[1, 5], [0, 3]]", c));  // in time order, flat tangents
    EXPECT_EQ(c[0], Keyframe(0.0f, 3.0f));
    ASSERT_TRUE(read("null", c));
    EXPECT_EQ(c.length(), 0);
    EXPECT_TRUE(errors.empty());
    for (const char* bad : {"[[0, 1, 2]]", "{\"keys\": []}", "[[0]]", "[[0, \"a\"]]"}) {
        errors.clear();
        EXPECT_FALSE(read(bad, c)) << bad;
        EXPECT_FALSE(errors.empty()) << bad;
    }
}


uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

// The segment kept from the last evaluation answers exactly what a search from the start would,
// whether time moves forward in small steps, wraps, goes backward or jumps.
TEST(AnimationCurveTest, EvaluationsInAnyOrderMatchAFreshCurveToTheBit) {
    AnimationCurve c({Keyframe(0.0f, 0.2f, 0.0f, 1.5f), Keyframe(0.3f, 0.9f, -2.0f, 0.5f), Keyframe(0.7f, 0.9f),
                      Keyframe(1.1f, -0.4f, 3.0f, INFINITY), Keyframe(1.6f, 0.24192f), Keyframe(2.4f, 0.24192f),
                      Keyframe(3.2f, 1.0f, 0.25f, 0.0f)});
    c.postWrapMode = WrapMode::Loop;
    c.preWrapMode = WrapMode::PingPong;
    std::vector<float> times;
    for (float t = -0.5f; t < 7.0f; t += 1.0f / 60.0f) times.push_back(t);            // forward, wrapping
    for (float t = 3.3f; t > -0.2f; t -= 0.037f) times.push_back(t);                  // backward
    for (float k : {0.0f, 0.3f, 0.7f, 1.1f, 1.6f, 2.4f, 3.2f}) times.insert(times.end(), {k, std::nextafter(k, -1.0f)});
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> any(-4.0f, 9.0f);
    for (int i = 0; i < 500; ++i) times.push_back(any(rng));                         // jumps
    times.push_back(NAN);
    for (float t : times) {
        AnimationCurve fresh(c.keys());
        fresh.postWrapMode = c.postWrapMode;
        fresh.preWrapMode = c.preWrapMode;
        ASSERT_EQ(Bits(c.Evaluate(t)), Bits(fresh.Evaluate(t))) << "t=" << t;
    }
}

// Keys of one value answer without the segment maths only where the maths would give that value to
// the bit at every time: +0 and powers of two. Checked against the same keys followed by a far key
// of another value, which evaluates every segment.
TEST(AnimationCurveTest, FlatCurvesGiveWhatTheirSegmentsGive) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> inside(-0.5f, 3.2f);
    for (float v : {0.0f, -0.0f, 0.5f, -2.0f, 1.0f, 1024.0f, 0.24192f, 0.9703f, -0.0349f, 0x1p-70f}) {
        SCOPED_TRACE(v);
        std::vector<Keyframe> keys{Keyframe(0.0f, v), Keyframe(1.6f, v), Keyframe(3.2f, v)};
        AnimationCurve flat(keys);
        keys.emplace_back(100.0f, 7.0f);
        AnimationCurve reference(keys);
        for (int i = 0; i < 20000; ++i) {
            float t = inside(rng);
            ASSERT_EQ(Bits(flat.Evaluate(t)), Bits(reference.Evaluate(t))) << "t=" << t;
        }
        // A key added or moved later is seen.
        flat.AddKey(Keyframe(2.0f, v + 1.0f));
        reference.AddKey(Keyframe(2.0f, v + 1.0f));
        EXPECT_EQ(Bits(flat.Evaluate(2.0f)), Bits(v + 1.0f));
        EXPECT_EQ(Bits(flat.Evaluate(1.9f)), Bits(reference.Evaluate(1.9f)));
    }
}

}  // namespace
}  // namespace eng
