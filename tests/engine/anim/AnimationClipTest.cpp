// A clip whose curves for one object are not all next to each other: each object still gets all
// its axes from the one sample.
#include <gtest/gtest.h>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace eng {
namespace {

TEST(AnimationClipSampleTest, AxesOfOnePathSplitByOtherPathsStillMeet) {
    Engine engine;
    SceneObject* root = engine.CreateObject("Rider");
    SceneObject* arm = engine.CreateObject("Arm", root->transform());
    SceneObject* hand = engine.CreateObject("Hand", arm->transform());
    SceneObject* leg = engine.CreateObject("Leg", root->transform());
    AnimationClip clip;
    auto k = [](float v) { return AnimationCurve::Constant(0.0f, 1.0f, v); };
    clip.SetCurve("Arm", "Transform", "localEulerAngles.x", k(30.0f));
    clip.SetCurve("Leg", "Transform", "localPosition.x", k(1.0f));
    clip.SetCurve("Arm", "Transform", "localEulerAngles.y", k(45.0f));
    clip.SetCurve("Arm/Hand", "Transform", "localPosition.z", k(2.0f));
    clip.SetCurve("Leg", "Transform", "localPosition.y", k(3.0f));
    clip.SetCurve("Arm", "Transform", "localPosition.y", k(4.0f));
    clip.SetCurve("Missing", "Transform", "localPosition.x", k(5.0f));
    clip.SetCurve("", "Transform", "localPosition.z", k(6.0f));
    clip.SampleAnimation(*root, 0.5f);

    Quaternion want = Quat::Euler(Vector3(30.0f, 45.0f, 0.0f));
    EXPECT_GT(std::abs(Quat::Dot(arm->transform()->localRotation(), want)), 0.99999f);
    EXPECT_EQ(arm->transform()->localPosition(), Vector3(0.0f, 4.0f, 0.0f));
    EXPECT_EQ(leg->transform()->localPosition(), Vector3(1.0f, 3.0f, 0.0f));
    EXPECT_EQ(hand->transform()->localPosition(), Vector3(0.0f, 0.0f, 2.0f));
    EXPECT_EQ(root->transform()->localPosition(), Vector3(0.0f, 0.0f, 6.0f));
}

}  // namespace
}  // namespace eng
