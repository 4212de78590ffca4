/*
 * Plays animators, legacy animations and clips on real scene objects, then reads states and
 * transforms back. Most tests change a parameter or component, run whole engine frames and check
 * the result; times in the comments count a frame as 1/60 s, so 30 frames make half a second. The
 * state machine tests share one fixture and its controller, while the IK and legacy tests build
 * their own scenes. IK receivers are called back inside the frame, so what they read has to be set
 * before RunFrames.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {
namespace {

// Height follows time in a straight line, so a test can tell the clip's time from y alone: height
// 5 at half the length gives 2.5. The name is the key by which the legacy test finds the clip's
// state.
std::shared_ptr<AnimationClip> RiseClip(float length, float height, WrapMode wrap) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "rise";
    clip->wrapMode = wrap;
    clip->SetCurve("", "Transform", "localPosition.y", AnimationCurve::Linear(0.0f, 0.0f, length, height));
    return clip;
}

// Builds a fresh engine and a three-state controller for each test: Idle loops, Blink plays once
// and falls back to Idle, Run is reached from Idle by speed. Idle is added first and is the state
// a new animator starts in.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        controller = std::make_shared<AnimatorController>();
        controller->AddParameter("Blink", AnimatorControllerParameterType::Trigger);
        controller->AddParameter("Speed", AnimatorControllerParameterType::Float);
        controller->AddState("Idle", RiseClip(1.0f, 1.0f, WrapMode::Loop));
        // The reference is finished with before the next AddState, so it need not outlive a
        // growing list of states.
        AnimatorState& blink = controller->AddState("Blink", RiseClip(0.5f, 5.0f, WrapMode::Once));
        blink.loop = false;
        controller->AddState("Run");
        controller->AddTransition("", "Blink").conditions.push_back({AnimatorConditionMode::If, "Blink", 0.0f});
        auto& back = controller->AddTransition("Blink", "Idle");
        back.hasExitTime = true;
        // Counted in clip lengths, not seconds: 1.0 of the 0.5 s clip is reached after 30 frames.
        back.exitTime = 1.0f;
        controller->AddTransition("Idle", "Run").conditions.push_back({AnimatorConditionMode::Greater, "Speed", 0.5f});
        obj = engine.CreateObject("Rider");
        animator = obj->AddComponent<Animator>();
        animator->SetController(controller);
    }
    bool In(const char* state) { return animator->GetCurrentAnimatorStateInfo(0).IsName(state); }

    Engine engine;
    std::shared_ptr<AnimatorController> controller;
    SceneObject* obj = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndAdvancesItsClip) {
    EXPECT_TRUE(In("Idle"));
    EXPECT_TRUE(In("Base Layer.Idle"));
    engine.RunFrames(30);
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_NEAR(info.normalizedTime, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(info.length, 1.0f);
    EXPECT_TRUE(info.loop);
    EXPECT_NEAR(obj->transform()->localPosition().y, 0.5f, 1e-4f);
    animator->speed = 2.0f;
    engine.RunFrames(30);
    // The normalised time keeps the loops in its whole part: 0.5 from before plus 30 frames at
    // double speed (1.0) gives 1.5, and the pose is read at the fraction 0.5.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 1e-4f);
    EXPECT_NEAR(obj->transform()->localPosition().y, 0.5f, 1e-3f);  // looped once
}

TEST_F(AnimatorTest, PlayByNameOrHashAtANormalizedTime) {
    EXPECT_TRUE(animator->Play("Blink", 0, 0.5f));
    EXPECT_TRUE(In("Blink"));
    // No frame has run since Play, so the pose is written by the call itself: half of the way to 5
    // is 2.5.
    EXPECT_NEAR(obj->transform()->localPosition().y, 2.5f, 1e-4f);
    // The hash is taken of the full path, layer name included, while the call above used the bare
    // state name.
    EXPECT_TRUE(animator->Play(Animator::StringToHash("Base Layer.Idle"), 0, 0.0f));
    EXPECT_TRUE(In("Idle"));
    LogCapture log;
    // An unknown state is refused and the current one plays on.
    EXPECT_FALSE(animator->Play("Nope"));
    EXPECT_TRUE(In("Idle"));
}

TEST_F(AnimatorTest, TriggerFiresOnceAndExitTimeReturns) {
    animator->SetTrigger("Blink");
    engine.RunFrames(1);
    EXPECT_TRUE(In("Blink"));
    EXPECT_FALSE(animator->GetBool("Blink"));  // consumed by the transition
    // 0.5 s clip, exit at its end: back in Idle after ~30 frames, not before.
    engine.RunFrames(28);
    // At most 29 frames have gone by, 0.483 s of the 0.5 s clip; three more pass its end.
    EXPECT_TRUE(In("Blink"));
    engine.RunFrames(3);
    EXPECT_TRUE(In("Idle"));
    // A reset trigger does nothing.
    animator->SetTrigger("Blink");
    animator->ResetTrigger("Blink");
    engine.RunFrames(1);
    EXPECT_TRUE(In("Idle"));
}

TEST_F(AnimatorTest, FloatConditionsAndUnknownParametersLogOnce) {
    animator->SetFloat("Speed", 0.4f);
    engine.RunFrames(1);
    EXPECT_TRUE(In("Idle"));
    animator->SetFloat("Speed", 0.6f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.6f);
    engine.RunFrames(1);
    EXPECT_TRUE(In("Run"));
    LogCapture log;
    animator->SetBool("Missing", true);
    animator->SetBool("Missing", true);
    animator->SetInteger("Speed", 3);  // wrong type: ignored
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.6f);
    int warnings = 0;
    // Adds one for each line that names the parameter in quotes, so a message about the wrongly
    // typed Speed call is not counted.
    for (const auto& l : log.Lines()) warnings += l.message.find("'Missing'") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(AnimatorTest, ControllerFromJson) {
    // Covers the loader's optional parts: Still has a length but no clip, the clip's curve has no
    // path, and the condition gives no mode yet fires on the trigger.
    auto j = nlohmann::json::parse(R"({
        "parameters": [{"name": "Animation", "type": "Trigger"}],
        "layers": [{"name": "Base Layer", "defaultState": "Still",
            "states": [{"name": "Still", "length": 2},
                       {"name": "Wave", "clip": {"wrapMode": "Once", "curves": [{"property": "localScale.x",
                            "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 3}]}]}}],
            "transitions": [{"from": "Any", "to": "Wave", "conditions": [{"parameter": "Animation"}]}]}]})");
    auto c = AnimatorController::FromJson(j);
    ASSERT_NE(c, nullptr);
    animator->SetController(c);
    EXPECT_TRUE(In("Still"));
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 2.0f);
    animator->SetTrigger("Animation");
    // 70 frames are about 1.17 s, past the last key at 1 s. Wave has no transition out, so the
    // state stays and the scale holds at 3.
    engine.RunFrames(70);  // past the end of the one-shot clip
    EXPECT_TRUE(In("Wave"));
    EXPECT_NEAR(obj->transform()->localScale().x, 3.0f, 1e-4f);
    LogCapture log;
    EXPECT_EQ(AnimatorController::FromJson(nlohmann::json::parse(R"({"layers": []})")), nullptr);
    // One unknown condition mode refuses the whole controller rather than dropping the transition.
    EXPECT_EQ(AnimatorController::FromJson(nlohmann::json::parse(
                  R"({"layers": [{"transitions": [{"conditions": [{"mode": "Sometimes"}]}]}]})")),
              nullptr);
}

TEST(StringToHashTest, IsCrc32) {
    EXPECT_EQ(Animator::StringToHash(""), 0);
    // The well-known CRC-32 check value. Its top bit is set, so the signed hash is negative and
    // has to be cast before comparing.
    EXPECT_EQ(static_cast<unsigned>(Animator::StringToHash("123456789")), 0xCBF43926u);
}

// Sets the goal and its weight again in every pass, and counts the passes.
struct IKProbe : Component, AnimatorIKReceiver {
    Vector3 goal;
    int calls = 0;
    void OnAnimatorIK(int layer) override {
        ++calls;
        auto* a = GetComponent<Animator>();
        a->SetIKPosition(AvatarIKGoal::RightHand, goal);
        a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    }
};

// Each arm bone is about 0.304 long, so the hand reaches at most 0.608 from the upper arm at (0.3,
// 1.5, 0). The three goals lie 0.47, 0.47 and 0.41 away, within reach but never with a straight
// arm. No controller is set, so this also shows that the IK pass runs without one.
TEST(AnimatorIKTest, TwoBoneSolverReachesAGoalWithinReach) {
    Engine engine;
    SceneObject* rider = engine.CreateObject("Rider");
    auto make = [&](const char* name, Transform* parent, Vector3 local) {
        SceneObject* o = engine.CreateObject(name, parent);
        o->transform()->SetLocalPosition(local);
        return o->transform();
    };
    Transform* hips = make("Hips", rider->transform(), {0.0f, 1.0f, 0.0f});
    Transform* upper = make("RightUpperArm", hips, {0.3f, 0.5f, 0.0f});
    Transform* lower = make("RightLowerArm", upper, {0.3f, -0.05f, 0.0f});
    Transform* hand = make("RightHand", lower, {0.3f, 0.05f, 0.0f});
    auto* animator = rider->AddComponent<Animator>();
    auto* probe = rider->AddComponent<IKProbe>();
    EXPECT_TRUE(animator->isHuman());
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::RightHand), hand);
    const Vector3 goals[] = {{0.5f, 1.8f, 0.3f}, {0.6f, 1.2f, -0.2f}, {0.2f, 1.5f, 0.4f}};
    for (const Vector3& g : goals) {
        probe->goal = g;
        engine.RunFrames(1);
        EXPECT_LT(Vec::Distance(hand->position(), g), 1e-3f) << g.x << "," << g.y << "," << g.z;
        // Bone lengths are kept.
        EXPECT_NEAR(Vec::Distance(upper->position(), lower->position()), Vec::Magnitude(Vector3(0.3f, -0.05f, 0.0f)), 1e-4f);
    }
    // Out of reach: the arm points straight at the goal.
    Vector3 far{3.0f, 1.5f, 0.0f};
    probe->goal = far;
    engine.RunFrames(1);
    Vector3 toGoal = Vec::Normalize(far - upper->position()), toHand = Vec::Normalize(hand->position() - upper->position());
    // The goal is 2.7 away, so only the direction can match; 0.999 allows about 2.5 degrees.
    EXPECT_GT(Vec::Dot(toGoal, toHand), 0.999f);
    EXPECT_GT(probe->calls, 3);
}

// Lifts the body from wherever the pass finds it and keeps that starting point, so a lift fed back
// into the next pass would show in the value seen.
struct LiftBody : Component, AnimatorIKReceiver {
    Vector3 seen{0.0f};
    void OnAnimatorIK(int) override {
        auto* a = GetComponent<Animator>();
        seen = a->bodyPosition();
        a->SetBodyPosition(seen + Vector3(0.0f, 0.1f, 0.0f));
    }
};

TEST(AnimatorIKTest, EachPassStartsFromTheAnimatedPoseNotTheLastOne) {
    Engine engine;
    SceneObject* rider = engine.CreateObject("Rider");
    SceneObject* hips = engine.CreateObject("Hips", rider->transform());
    hips->transform()->SetLocalPosition({0.0f, 1.0f, 0.0f});
    auto c = std::make_shared<AnimatorController>();
    // A state without a clip: no curve puts the hips back each frame, so the animator has to undo
    // the last pass by itself. If it did not, the tenth pass would start from 1.9 instead of 1.0.
    c->AddState("Sit");
    auto* animator = rider->AddComponent<Animator>();
    animator->SetController(c);
    auto* lift = rider->AddComponent<LiftBody>();
    engine.RunFrames(10);
    EXPECT_NEAR(lift->seen.y, 1.0f, 1e-5f);  // the lifts do not pile up
    EXPECT_NEAR(hips->transform()->position().y, 1.1f, 1e-5f);
    // A step of no time still runs the pass, and from the same starting pose.
    animator->Update(0.0f);
    EXPECT_NEAR(lift->seen.y, 1.0f, 1e-5f);
}

// The receivers are found once and again only when the object's components change: one added,
// switched off or replaced later is called (or not) from the next frame on.
TEST(AnimatorIKTest, ReceiversAddedSwitchedOffOrReplacedLaterAreSeen) {
    Engine engine;
    SceneObject* rider = engine.CreateObject("Rider");
    auto* animator = rider->AddComponent<Animator>();
    animator->SetController(std::make_shared<AnimatorController>());
    engine.RunFrames(2);
    auto* first = rider->AddComponent<IKProbe>();
    engine.RunFrames(2);
    EXPECT_EQ(first->calls, 2);
    first->SetEnabled(false);
    engine.RunFrames(2);
    EXPECT_EQ(first->calls, 2);
    engine.DestroyImmediate(first);
    // The first receiver is dead by now, so a list kept from before would call into a destroyed
    // object.
    auto* second = rider->AddComponent<IKProbe>();
    engine.RunFrames(3);
    EXPECT_EQ(second->calls, 3);
}

// Counts its animator's passes and, once, does what it is told in the middle of the frame's walk.
struct WalkProbe : Component, AnimatorIKReceiver {
    std::vector<std::string>* order = nullptr;
    std::function<void()> once;
    void OnAnimatorIK(int) override {
        order->push_back(gameObject()->name());
        if (auto f = std::move(once)) {
            once = nullptr;
            f();
        }
    }
};

// What a receiver switches off, destroys or adds while the animators are walked: the rest of the
// walk passes over the ones gone, and one added is first stepped in the next frame.
TEST(AnimatorIKTest, AnimatorsChangedDuringTheWalkAreSkippedOrLeftToTheNextFrame) {
    Engine engine;
    std::vector<std::string> order;
    auto rider = [&](const char* name) {
        SceneObject* o = engine.CreateObject(name);
        o->AddComponent<Animator>()->SetController(std::make_shared<AnimatorController>());
        o->AddComponent<WalkProbe>()->order = &order;
        return o;
    };
    SceneObject* a = rider("A");
    SceneObject* b = rider("B");
    SceneObject* c = rider("C");
    SceneObject* d = rider("D");
    engine.RunFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C", "D"}));

    order.clear();
    // Runs during A's turn, when B, C and D are still to come. C's pointer is dead afterwards and
    // is not used again.
    a->GetComponent<WalkProbe>()->once = [&] {
        b->GetComponent<Animator>()->SetEnabled(false);
        engine.DestroyImmediate(c);
        rider("E");
    };
    engine.RunFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "D"}));
    order.clear();
    engine.RunFrames(1);
    // E takes its place at the end of the walk, after those that were there before it.
    EXPECT_EQ(order, (std::vector<std::string>{"A", "D", "E"}));

    // Switched off and on again before its turn: still stepped in its place.
    order.clear();
    a->GetComponent<WalkProbe>()->once = [&] {
        d->GetComponent<Animator>()->SetEnabled(false);
        d->GetComponent<Animator>()->SetEnabled(true);
    };
    engine.RunFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "D", "E"}));
}

// The legacy component plays clips by name, with no controller. Speed belongs to the state: 15
// frames at double speed are 0.5 s of clip, so y is half of 2. 31 frames pass its end, which stops
// playback and rewinds the time but leaves the last pose on the transform.
TEST(LegacyAnimationTest, PlayOnceStopsAndRewindsLoopKeepsGoing) {
    Engine engine;
    SceneObject* o = engine.CreateObject("Door");
    auto* anim = o->AddComponent<Animation>();
    anim->playAutomatically = false;
    anim->clip = RiseClip(1.0f, 2.0f, WrapMode::Once);
    EXPECT_FALSE(anim->isPlaying());
    ASSERT_TRUE(anim->Play());
    EXPECT_TRUE(anim->IsPlaying("rise"));
    (*anim)["rise"]->speed = 2.0f;
    engine.RunFrames(15);
    EXPECT_NEAR((*anim)["rise"]->normalizedTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(o->transform()->localPosition().y, 1.0f, 1e-4f);
    engine.RunFrames(16);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(o->transform()->localPosition().y, 2.0f, 1e-4f);  // last pose written
    EXPECT_EQ((*anim)["rise"]->time, 0.0f);

    auto loop = RiseClip(1.0f, 2.0f, WrapMode::Loop);
    // Played by the name given here, though the clip itself is still called rise.
    anim->AddClip(loop, "loop");
    ASSERT_TRUE(anim->Play("loop"));
    // 1.5 s of a one-second loop ends halfway through the second round, at y = 1.
    engine.RunFrames(90);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_NEAR(o->transform()->localPosition().y, 1.0f, 1e-3f);
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(anim->Play("missing"));
}

// Each bad text comes back as null: cut-off JSON, a root that is not an object, a curve without
// keys, an unknown wrap mode. The good one leaves out the wrap mode, which is allowed, and takes
// its length from the last key at 2 s.
TEST(AnimationClipTest, JsonErrorsAreRefusedNotCrashed) {
    LogCapture log;
    EXPECT_EQ(AnimationClip::Parse("{"), nullptr);
    EXPECT_EQ(AnimationClip::Parse("[]"), nullptr);
    EXPECT_EQ(AnimationClip::Parse(R"({"curves": [{"property": "localPosition.x"}]})"), nullptr);
    EXPECT_EQ(AnimationClip::Parse(R"({"wrapMode": "Bounce"})"), nullptr);
    auto clip = AnimationClip::Parse(R"({"curves": [{"path": "Arm", "property": "localEulerAngles.z",
        "keys": [{"time": 0, "value": 0}, {"time": 2, "value": 90}]}]})");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length(), 2.0f);
}

}  // namespace
}  // namespace eng
