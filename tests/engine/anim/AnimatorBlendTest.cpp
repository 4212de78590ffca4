// Cross-fades, controller transitions with blends, layer weights and rest values of the animator.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace eng {
namespace {

// A clip that holds x (and optionally a yaw) constant over `length` seconds.
std::shared_ptr<AnimationClip> Hold(float x, float yaw = 0.0f, float length = 1.0f) {
    auto clip = std::make_shared<AnimationClip>();
    clip->SetCurve("", "Transform", "localPosition.x", AnimationCurve::Constant(0.0f, length, x));
    clip->SetCurve("", "Transform", "localEulerAngles.y", AnimationCurve::Constant(0.0f, length, yaw));
    return clip;
}

std::shared_ptr<AnimationClip> Curve(const char* property, float v0, float v1, float length = 1.0f) {
    auto clip = std::make_shared<AnimationClip>();
    clip->SetCurve("", "Transform", property, AnimationCurve::Linear(0.0f, v0, length, v1));
    return clip;
}

class AnimatorBlendTest : public ::testing::Test {
protected:
    void SetUp() override {
        controller = std::make_shared<AnimatorController>();
        controller->AddState("A", Hold(0.0f, 0.0f, 2.0f));
        controller->AddState("B", Hold(10.0f, 90.0f));
        controller->AddState("C", Hold(-10.0f));
        obj = engine.CreateObject("Rider");
        obj->transform()->SetLocalPosition({0.0f, 1.0f, 0.0f});
        animator = obj->AddComponent<Animator>();
        animator->SetController(controller);
    }
    float X() const { return obj->transform()->localPosition().x; }
    float Yaw() const { return obj->transform()->localEulerAngles().y; }
    bool In(const AnimatorStateInfo& info, const char* name) const { return info.IsName(name); }

    Engine engine;
    std::shared_ptr<AnimatorController> controller;
    SceneObject* obj = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorBlendTest, CrossFadeBlendsPositionAndRotationByProgress) {
    // A lasts 2 s, so a quarter of it is the same half second as the fixed fade.
    struct Case {
        const char* how;
        bool fixed;
        float duration;
    };
    for (const Case& c : {Case{"normalized", false, 0.25f}, Case{"fixed", true, 0.5f}}) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(animator->Play("A", 0, 0.0f));
        ASSERT_TRUE(c.fixed ? animator->CrossFadeInFixedTime("B", c.duration) : animator->CrossFade("B", c.duration));
        EXPECT_NEAR(X(), 0.0f, 1e-4f);
        EXPECT_NEAR(animator->GetAnimatorTransitionInfo(0).duration, 0.5f, 1e-5f);
        engine.RunFrames(15);  // 50 %
        EXPECT_NEAR(X(), 5.0f, 1e-3f);
        EXPECT_NEAR(Yaw(), 45.0f, 1e-2f);
        EXPECT_NEAR(animator->GetAnimatorTransitionInfo(0).normalizedTime, 0.5f, 1e-3f);
        engine.RunFrames(16);  // past 100 %
        EXPECT_NEAR(X(), 10.0f, 1e-4f);
        EXPECT_NEAR(Yaw(), 90.0f, 1e-2f);
        EXPECT_FALSE(animator->IsInTransition(0));
    }
}

TEST_F(AnimatorBlendTest, StateInfoDuringAndAfterTheBlend) {
    engine.RunFrames(6);  // 0.1 s into A
    animator->CrossFadeInFixedTime("B", 0.5f, 0, 0.25f);  // B starts a quarter in
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(In(animator->GetCurrentAnimatorStateInfo(0), "A"));
    AnimatorStateInfo next = animator->GetNextAnimatorStateInfo(0);
    EXPECT_TRUE(In(next, "Base Layer.B"));
    EXPECT_NEAR(next.normalizedTime, 0.25f, 1e-5f);
    engine.RunFrames(15);
    EXPECT_NEAR(animator->GetNextAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-3f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.35f / 2.0f, 1e-3f);
    // Asking every frame for the state already blended to does not restart the blend.
    for (int i = 0; i < 5; ++i) {
        animator->CrossFade("B", 0.25f);
        engine.RunFrames(1);
    }
    EXPECT_NEAR(animator->GetAnimatorTransitionInfo(0).normalizedTime, (20.0f / 60.0f) / 0.5f, 1e-3f);
    engine.RunFrames(20);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(In(animator->GetCurrentAnimatorStateInfo(0), "B"));
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).fullPathHash, 0);
    EXPECT_EQ(animator->GetAnimatorTransitionInfo(0).duration, 0.0f);
    // Play ends a blend at once.
    animator->CrossFadeInFixedTime("A", 1.0f);
    engine.RunFrames(10);
    ASSERT_TRUE(animator->IsInTransition(0));
    animator->Play("C");
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_NEAR(X(), -10.0f, 1e-4f);
    LogCapture log;
    EXPECT_FALSE(animator->CrossFade("Nowhere", 0.1f));
}

TEST_F(AnimatorBlendTest, InterruptedBlendContinuesFromWhatItShowed) {
    animator->CrossFadeInFixedTime("B", 1.0f);
    engine.RunFrames(30);
    ASSERT_NEAR(X(), 5.0f, 1e-3f);
    animator->CrossFadeInFixedTime("C", 1.0f);
    EXPECT_NEAR(X(), 5.0f, 1e-3f);  // no jump
    EXPECT_TRUE(In(animator->GetCurrentAnimatorStateInfo(0), "B"));
    EXPECT_TRUE(In(animator->GetNextAnimatorStateInfo(0), "C"));
    engine.RunFrames(30);
    EXPECT_NEAR(X(), -2.5f, 1e-2f);
    engine.RunFrames(31);
    EXPECT_NEAR(X(), -10.0f, 1e-4f);
}

TEST_F(AnimatorBlendTest, PropertiesNoStateAnimatesReturnToRest) {
    // Only D moves z; the object rests at z = 3.
    obj->transform()->SetLocalPosition({0.0f, 1.0f, 3.0f});
    controller->AddState("D", Curve("localPosition.z", 7.0f, 7.0f));
    animator->SetController(controller);
    animator->Play("D");
    EXPECT_FLOAT_EQ(obj->transform()->localPosition().z, 7.0f);
    animator->CrossFadeInFixedTime("A", 1.0f);
    engine.RunFrames(30);
    EXPECT_NEAR(obj->transform()->localPosition().z, 5.0f, 1e-2f);  // half way back
    engine.RunFrames(31);
    EXPECT_FLOAT_EQ(obj->transform()->localPosition().z, 3.0f);
    EXPECT_FLOAT_EQ(obj->transform()->localPosition().y, 1.0f);  // never animated, never touched
}

TEST(AnimatorChildTest, ADestroyedAnimatedChildIsDroppedEvenFromAnInterruptedBlend) {
    Engine engine;
    SceneObject* rider = engine.CreateObject("Rider");
    SceneObject* arm = engine.CreateObject("Arm", rider->transform());
    auto c = std::make_shared<AnimatorController>();
    for (float x : {0.0f, 4.0f, 8.0f}) {
        auto clip = std::make_shared<AnimationClip>();
        clip->SetCurve("Arm", "Transform", "localPosition.x", AnimationCurve::Constant(0.0f, 1.0f, x));
        clip->SetCurve("", "Transform", "localPosition.y", AnimationCurve::Constant(0.0f, 1.0f, x));
        c->AddState("S" + std::to_string(static_cast<int>(x)), clip);
    }
    auto* a = rider->AddComponent<Animator>();
    a->SetController(c);
    a->CrossFadeInFixedTime("S4", 1.0f);
    engine.RunFrames(30);
    EXPECT_NEAR(arm->transform()->localPosition().x, 2.0f, 1e-2f);
    engine.DestroyImmediate(arm);
    a->CrossFadeInFixedTime("S8", 1.0f);  // the shown pose still names the arm
    engine.RunFrames(61);
    EXPECT_NEAR(rider->transform()->localPosition().y, 8.0f, 1e-4f);
    // A new arm is found and animated.
    SceneObject* again = engine.CreateObject("Arm", rider->transform());
    engine.RunFrames(1);
    EXPECT_NEAR(again->transform()->localPosition().x, 8.0f, 1e-4f);
}

TEST(AnimatorTransitionTest, TriggerWaitsForExitTimeThenBlends) {
    auto c = AnimatorController::FromJson(nlohmann::json::parse(R"({
        "parameters": [{"name": "Go", "type": "Trigger"}],
        "layers": [{"states": [
                {"name": "Walk", "clip": {"wrapMode": "Loop", "curves": [{"property": "localPosition.x",
                    "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 0}]}]}},
                {"name": "Jump", "clip": {"curves": [{"property": "localPosition.x",
                    "keys": [{"time": 0, "value": 8}, {"time": 1, "value": 8}]}]}}],
            "transitions": [{"from": "Walk", "to": "Jump", "hasExitTime": true, "exitTime": 0.5,
                             "duration": 0.4, "hasFixedDuration": false,
                             "conditions": [{"parameter": "Go"}]}]}]})"));
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->layers[0].transitions[0].duration, 0.4f);
    // The trigger set before the exit time waits for it; set after it in a loop, it waits a loop.
    struct Case {
        int setAtFrame;
        int blendStartsAfter;  // frames from the start
    };
    for (const Case& k : {Case{0, 30}, Case{42, 90}}) {
        SCOPED_TRACE(k.setAtFrame);
        Engine engine;
        SceneObject* o = engine.CreateObject("Rider");
        auto* a = o->AddComponent<Animator>();
        a->SetController(c);
        engine.RunFrames(k.setAtFrame);
        a->SetTrigger("Go");
        engine.RunFrames(k.blendStartsAfter - k.setAtFrame - 2);
        EXPECT_FALSE(a->IsInTransition(0));
        EXPECT_TRUE(a->GetBool("Go"));
        engine.RunFrames(4);
        ASSERT_TRUE(a->IsInTransition(0));
        EXPECT_FALSE(a->GetBool("Go"));  // consumed when the blend began
        EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Jump"));
        // 0.4 of Walk's 1 s: half way after 0.2 s.
        float before = o->transform()->localPosition().x;
        engine.RunFrames(12);
        EXPECT_NEAR(o->transform()->localPosition().x - before, 4.0f, 0.7f);
        engine.RunFrames(14);
        EXPECT_FALSE(a->IsInTransition(0));
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
        EXPECT_FLOAT_EQ(o->transform()->localPosition().x, 8.0f);
    }
    LogCapture log;
    EXPECT_EQ(AnimatorController::FromJson(nlohmann::json::parse(
                  R"({"layers": [{"transitions": [{"to": "X", "duration": -1}]}]})")),
              nullptr);
    EXPECT_EQ(AnimatorController::FromJson(nlohmann::json::parse(R"({"layers": [{"blendingMode": "Mix"}]})")), nullptr);
}

class AnimatorLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        controller = std::make_shared<AnimatorController>();
        controller->AddState("Sit", Curve("localPosition.x", 2.0f, 2.0f));
        AnimatorControllerLayer& upper = controller->AddLayer("Upper");
        upper.defaultWeight = 1.0f;
        AnimatorState wave;
        wave.name = "Wave";
        wave.clip = Curve("localPosition.x", 10.0f, 10.0f);
        wave.clip->SetCurve("", "Transform", "localPosition.y", AnimationCurve::Constant(0.0f, 1.0f, 4.0f));
        upper.states.push_back(wave);
        AnimatorControllerLayer& add = controller->AddLayer("Lean");
        add.blendingMode = AnimatorLayerBlendingMode::Additive;
        add.defaultWeight = 0.0f;
        AnimatorState lean;
        lean.name = "Lean";
        lean.clip = Curve("localPosition.x", 1.0f, 5.0f);
        add.states.push_back(lean);
        obj = engine.CreateObject("Rider");
        obj->transform()->SetLocalPosition({0.0f, 1.0f, 0.0f});
        animator = obj->AddComponent<Animator>();
        animator->SetController(controller);
        animator->speed = 0.0f;  // poses only
    }
    Engine engine;
    std::shared_ptr<AnimatorController> controller;
    SceneObject* obj = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorLayerTest, OverrideLayerBlendsOverTheBaseByWeight) {
    EXPECT_EQ(animator->GetLayerIndex("Upper"), 1);
    EXPECT_EQ(animator->GetLayerIndex("Nope"), -1);
    EXPECT_EQ(animator->GetLayerName(2), "Lean");
    struct Case {
        float weight, x, y;
    };
    // y is animated by the layer only: it blends from the rest value 1.
    for (const Case& c : {Case{0.0f, 2.0f, 1.0f}, Case{0.25f, 4.0f, 1.75f}, Case{1.0f, 10.0f, 4.0f}}) {
        SCOPED_TRACE(c.weight);
        animator->SetLayerWeight(1, c.weight);
        EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), c.weight);
        engine.RunFrames(1);
        EXPECT_NEAR(obj->transform()->localPosition().x, c.x, 1e-4f);
        EXPECT_NEAR(obj->transform()->localPosition().y, c.y, 1e-4f);
    }
    animator->SetLayerWeight(1, 7.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 1.0f);
    animator->SetLayerWeight(0, 0.3f);  // the base layer keeps full weight
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1.0f);
}

TEST_F(AnimatorLayerTest, AdditiveLayerAddsItsChangeFromTheFirstFrame) {
    animator->SetLayerWeight(1, 0.0f);
    animator->SetLayerWeight(2, 0.5f);
    animator->Play("Lean", 2, 0.5f);  // 3 at half time, 1 at the first frame: +2, half of it
    EXPECT_NEAR(obj->transform()->localPosition().x, 3.0f, 1e-4f);
    animator->SetLayerWeight(2, 1.0f);
    engine.RunFrames(1);
    EXPECT_NEAR(obj->transform()->localPosition().x, 4.0f, 1e-4f);
}

// Counts the clip events it is sent.
struct StepCounter : Component {
    int steps = 0;
    std::string last;
    void Step(std::string foot) {
        ++steps;
        last = foot;
    }
};

ENG_REFLECT { Reflect<StepCounter>("AnimatorBlendTest.StepCounter").Method("Step", &StepCounter::Step); }

TEST(AnimatorEventTest, StateClipEventsFireOncePerLoop) {
    Engine engine;
    auto c = std::make_shared<AnimatorController>();
    auto clip = Curve("localPosition.x", 0.0f, 1.0f);
    clip->events.push_back({0.5f, "Step", "left"});
    c->AddState("Walk", clip);
    SceneObject* o = engine.CreateObject("Rider");
    auto* counter = o->AddComponent<StepCounter>();
    o->AddComponent<Animator>()->SetController(c);
    engine.RunFrames(29);
    EXPECT_EQ(counter->steps, 0);
    engine.RunFrames(2);
    EXPECT_EQ(counter->steps, 1);
    EXPECT_EQ(counter->last, "left");
    engine.RunFrames(60);
    EXPECT_EQ(counter->steps, 2);
}

}  // namespace
}  // namespace eng
