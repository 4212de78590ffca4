// A clip whose curves for one object are not all next to each other: each object still gets all
// its axes from the one sample.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <vector>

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

// Paths after their parents' paths reach what the whole path does: the first child of a name at
// each step, never a later one of the same name; trailing and doubled slashes as Find reads them.
TEST(AnimationClipSampleTest, PathsUnderEarlierPathsFindWhatTheWholePathFinds) {
    Engine engine;
    SceneObject* root = engine.CreateObject("Rider");
    Transform* a1 = engine.CreateObject("A", root->transform())->transform();
    Transform* b = engine.CreateObject("B", a1)->transform();
    engine.CreateObject("D", b);
    Transform* a2 = engine.CreateObject("A", root->transform())->transform();
    engine.CreateObject("C", a2);
    Transform* e = engine.CreateObject("E", root->transform())->transform();
    engine.CreateObject("F", e);
    engine.CreateObject("", a1);

    const char* paths[] = {"A", "A/B", "A/B/D", "A/C", "A/", "A/B/D/", "E/F", "E", "Z",
                           "Z/B", "A/B/D/X", "/A", "A/B/", "A/B//D", "A/", "A//B"};
    AnimationClip clip;
    std::map<Transform*, float> want;
    for (size_t i = 0; i < std::size(paths); ++i) {
        float v = static_cast<float>(i + 1);
        clip.SetCurve(paths[i], "Transform", "localPosition.x", AnimationCurve::Constant(0.0f, 1.0f, v));
        if (Transform* t = root->transform()->Find(paths[i])) want[t] = v;
    }
    clip.SampleAnimation(*root, 0.5f);
    std::vector<Transform*> all{root->transform()};
    for (size_t i = 0; i < all.size(); ++i)
        for (Transform* c : all[i]->children()) all.push_back(c);
    for (Transform* t : all) {
        SCOPED_TRACE(t->gameObject()->name());
        EXPECT_EQ(t->localPosition().x, want.count(t) ? want[t] : 0.0f);
    }
}

}  // namespace
}  // namespace eng
