// A bone that a state turns and the next state leaves alone goes back to the rotation it had before
// any animation, whether the clip gave every axis of its rotation or only some.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace eng {
namespace {

// Compares floats by representation, so the checks below ask whether a value was changed at all,
// with no tolerance.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST(AnimatorRestTest, ABoneLeftAloneReturnsToItsRotationBeforeAnimation) {
    struct Case {
        const char* name;
        bool everyAxis;
    };
    // The second case matters because a clip with curves for z and w alone still changes the
    // bone's whole rotation once it is normalised, so all four components have to come back.
    for (const Case& c : {Case{"every axis", true}, Case{"z and w only", false}}) {
        SCOPED_TRACE(c.name);
        Engine engine;
        SceneObject* rider = engine.CreateObject("Rider");
        Transform* arm = engine.CreateObject("Arm", rider->transform())->transform();
        engine.CreateObject("Leg", rider->transform());
        // Normalised first, so the value given to the transform is already of unit length and the
        // final comparison is not thrown off by scaling.
        const Quaternion before = Quat::Normalize(Quaternion(0.9f, 0.1f, -0.3f, 0.2f));
        arm->SetLocalRotation(before);

        auto wave = std::make_shared<AnimationClip>();
        wave->wrapMode = WrapMode::Loop;
        if (c.everyAxis) {
            wave->SetCurve("Arm", "Transform", "localRotation.x", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 0.4f));
            wave->SetCurve("Arm", "Transform", "localRotation.y", AnimationCurve::Constant(0.0f, 1.0f, 0.1f));
        }
        wave->SetCurve("Arm", "Transform", "localRotation.z", AnimationCurve::Linear(0.0f, 0.2f, 1.0f, 0.6f));
        wave->SetCurve("Arm", "Transform", "localRotation.w", AnimationCurve::Constant(0.0f, 1.0f, 0.8f));
        // Names the leg and not the arm: no curve of this state writes the arm, so only the kept
        // rest value can bring it back.
        auto stand = std::make_shared<AnimationClip>();
        stand->SetCurve("Leg", "Transform", "localPosition.y", AnimationCurve::Constant(0.0f, 1.0f, 0.5f));
        auto controller = std::make_shared<AnimatorController>();
        controller->AddState("Wave", wave);
        controller->AddState("Stand", stand);
        auto* animator = rider->AddComponent<Animator>();
        animator->SetController(controller);

        animator->Play("Wave");
        for (int f = 0; f < 10; ++f) animator->Update(1.0f / 60.0f);
        const Quaternion waved = arm->localRotation();
        // Guards the test itself: if the wave had never turned the arm, the return to rest would
        // pass without proving anything.
        EXPECT_NE(Bits(waved.z), Bits(before.z));
        if (c.everyAxis) {
            EXPECT_NE(Bits(waved.x), Bits(before.x));
        }

        animator->Play("Stand");
        // Play switches without a fade, so a single frame must be enough to restore the arm.
        animator->Update(1.0f / 60.0f);
        const Quaternion back = arm->localRotation();
        // (Written back through the transform, which normalises it again.)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(back[k], before[k], 1e-6f) << k;
    }
}

}  // namespace
}  // namespace eng
