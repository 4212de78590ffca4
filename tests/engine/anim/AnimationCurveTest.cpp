#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
}  // namespace eng
