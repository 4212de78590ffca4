// What an animator frame writes: a bone whose value comes out the same, bit for bit, is not set
// again (a set tells the physics and the children that it moved); every other one is.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace eng {
namespace {

struct Rig {
    Engine engine;
    SceneObject* rider = nullptr;
    Transform *still = nullptr, *swing = nullptr, *zero = nullptr;
    Animator* animator = nullptr;

    Rig() {
        auto clip = std::make_shared<AnimationClip>();
        clip->wrapMode = WrapMode::Loop;
        // Still: a held pose (values whose curves give them to the bit at every time); Swing: turns
        // and slides; Zero: held at +0 on every axis.
        clip->SetCurve("Still", "Transform", "localRotation.z", AnimationCurve::Constant(0.0f, 1.0f, 0.5f));
        clip->SetCurve("Still", "Transform", "localRotation.w", AnimationCurve::Constant(0.0f, 1.0f, 0.5f));
        clip->SetCurve("Still", "Transform", "localPosition.y", AnimationCurve::Constant(0.0f, 1.0f, 0.25f));
        clip->SetCurve("Swing", "Transform", "localEulerAngles.x", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 90.0f));
        clip->SetCurve("Swing", "Transform", "localPosition.z", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f));
        for (const char* axis : {"localPosition.x", "localPosition.y", "localPosition.z"})
            clip->SetCurve("Zero", "Transform", axis, AnimationCurve::Constant(0.0f, 1.0f, 0.0f));
        auto controller = std::make_shared<AnimatorController>();
        controller->AddState("Ride", clip);
        rider = engine.CreateObject("Rider");
        still = engine.CreateObject("Still", rider->transform())->transform();
        swing = engine.CreateObject("Swing", rider->transform())->transform();
        zero = engine.CreateObject("Zero", rider->transform())->transform();
        animator = rider->AddComponent<Animator>();
        animator->SetController(controller);
    }
};

TEST(AnimatorWritesTest, OnlyValuesThatChangeAreSet) {
    Rig rig;
    rig.animator->Update(1.0f / 60.0f);
    for (Transform* t : {rig.still, rig.swing, rig.zero}) t->hasChanged = false;
    const Quaternion stillRotation = rig.still->localRotation();
    const Vector3 swingPosition = rig.swing->localPosition();
    rig.animator->Update(1.0f / 60.0f);
    EXPECT_FALSE(rig.still->hasChanged);
    EXPECT_FALSE(rig.zero->hasChanged);
    EXPECT_TRUE(rig.swing->hasChanged);
    EXPECT_EQ(rig.still->localRotation(), stillRotation);
    EXPECT_NE(rig.swing->localPosition(), swingPosition);

    // Something else moved the still bone: the animation puts it back.
    rig.still->SetLocalPosition(Vector3(0.0f, 1.0f, 0.0f));
    rig.still->hasChanged = false;
    rig.animator->Update(1.0f / 60.0f);
    EXPECT_TRUE(rig.still->hasChanged);
    EXPECT_EQ(rig.still->localPosition(), Vector3(0.0f, 0.25f, 0.0f));

    // -0 equals 0 as a number but is another value: the animation's +0 is written over it.
    rig.zero->SetLocalPosition(Vector3(-0.0f, 0.0f, 0.0f));
    rig.zero->hasChanged = false;
    rig.animator->Update(1.0f / 60.0f);
    EXPECT_TRUE(rig.zero->hasChanged);
    EXPECT_FALSE(std::signbit(rig.zero->localPosition().x));
}

}  // namespace
}  // namespace eng
