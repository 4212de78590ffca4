// The rest values an animator takes of what its clips animate: a frame whose channels are all held
// already takes nothing, but a channel whose object was replaced (even at the dead one's address)
// is taken again from the new object, and one whose object ended is dropped.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace eng {
namespace {

// A looping "Swing" state that moves the arm along x from 1 to 2 and the leg along y from 3 to 4.
std::shared_ptr<AnimatorController> SwingController() {
    auto c = std::make_shared<AnimatorController>();
    auto swing = std::make_shared<AnimationClip>();
    swing->wrapMode = WrapMode::Loop;
    swing->SetCurve("Arm", "Transform", "localPosition.x", AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 2.0f));
    swing->SetCurve("Leg", "Transform", "localPosition.y", AnimationCurve::Linear(0.0f, 3.0f, 1.0f, 4.0f));
    c->AddState("Swing", swing);
    return c;
}

TEST(AnimatorCaptureTest, AReplacedChildReturnsToItsOwnRest) {
    Engine engine;
    SceneObject* rider = engine.CreateObject("Rider");
    auto c = SwingController();
    auto still = std::make_shared<AnimationClip>();
    still->SetCurve("Leg", "Transform", "localPosition.y", AnimationCurve::Constant(0.0f, 1.0f, 9.0f));
    c->AddState("Still", still);
    SceneObject* leg = engine.CreateObject("Leg", rider->transform());
    for (int round = 0; round < 4; ++round) {
        SceneObject* arm = engine.CreateObject("Arm", rider->transform());
        const float rest = 10.0f + static_cast<float>(round);
        arm->transform()->SetLocalPosition(Vector3(rest, 0.0f, 0.0f));
        auto* a = rider->AddComponent<Animator>();
        a->SetController(c);
        a->Play("Swing", 0, 0.0f);
        engine.RunFrames(5);
        EXPECT_GT(arm->transform()->localPosition().x, 0.99f) << "round " << round;
        EXPECT_LT(arm->transform()->localPosition().x, 2.01f) << "round " << round;
        // The arm replaced while the clip plays: a new object, often where the old one was.
        engine.DestroyImmediate(arm);
        SceneObject* next = engine.CreateObject("Arm", rider->transform());
        next->transform()->SetLocalPosition(Vector3(rest + 0.5f, 0.0f, 0.0f));
        // Animated from its first frame.
        engine.RunFrames(1);
        EXPECT_LT(next->transform()->localPosition().x, 2.01f) << "round " << round;
        engine.RunFrames(2);
        // A state that leaves the arm alone: it goes back to the rest taken of the new arm.
        a->Play("Still", 0, 0.0f);
        engine.RunFrames(2);
        EXPECT_EQ(next->transform()->localPosition().x, rest + 0.5f) << "round " << round;
        EXPECT_EQ(leg->transform()->localPosition().y, 9.0f) << "round " << round;
        engine.DestroyImmediate(a);
        engine.DestroyImmediate(next);
    }
}

// A bone gone for good leaves the pose: whatever object comes next at its address (here one the
// clip does not name) is never written as the bone, and the bones left play on.
TEST(AnimatorCaptureTest, AnEndedBoneIsNotWrittenAgain) {
    Engine engine;
    SceneObject* rider = engine.CreateObject("Rider");
    auto c = SwingController();
    SceneObject* leg = engine.CreateObject("Leg", rider->transform());
    for (int round = 0; round < 4; ++round) {
        SceneObject* arm = engine.CreateObject("Arm", rider->transform());
        auto* a = rider->AddComponent<Animator>();
        a->SetController(c);
        a->Play("Swing", 0, 0.0f);
        engine.RunFrames(5);
        engine.DestroyImmediate(arm);
        SceneObject* prop = engine.CreateObject("Prop", rider->transform());
        prop->transform()->SetLocalPosition(Vector3(-7.0f, 0.0f, 0.0f));
        const float before = leg->transform()->localPosition().y;
        engine.RunFrames(3);
        EXPECT_EQ(prop->transform()->localPosition().x, -7.0f) << "round " << round;
        EXPECT_GT(leg->transform()->localPosition().y, before) << "round " << round;
        EXPECT_LT(leg->transform()->localPosition().y, 4.01f) << "round " << round;
        engine.DestroyImmediate(a);
        engine.DestroyImmediate(prop);
    }
}

}  // namespace
}  // namespace eng
