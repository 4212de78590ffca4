// The limbs' IK owed until looked at: a rider whose solve is owed against its twin solved at once,
// read and moved at random moments, bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

namespace eng {
namespace {

const char* const kPaths[] = {"Hips/LeftUpperLeg", "Hips/LeftUpperLeg/LeftLowerLeg",
                              "Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot", "Hips/RightUpperLeg",
                              "Hips/RightUpperLeg/RightLowerLeg", "Hips/RightUpperLeg/RightLowerLeg/RightFoot",
                              "Hips/Spine/LeftUpperArm", "Hips/Spine/LeftUpperArm/LeftLowerArm",
                              "Hips/Spine/LeftUpperArm/LeftLowerArm/LeftHand", "Hips/Spine/RightUpperArm",
                              "Hips/Spine/RightUpperArm/RightLowerArm",
                              "Hips/Spine/RightUpperArm/RightLowerArm/RightHand"};

// Every limb bone swings on its own curve; `skipHands` leaves the hands out of the clip, so the next
// pose does not cover what the solve writes.
std::shared_ptr<AnimationClip> SwingClip(bool skipHands) {
    auto clip = std::make_shared<AnimationClip>();
    clip->wrapMode = WrapMode::Loop;
    for (size_t i = 0; i < std::size(kPaths); ++i) {
        if (skipHands && (i == 8 || i == 11)) continue;
        float a = 0.1f + 0.03f * static_cast<float>(i);
        clip->SetCurve(kPaths[i], "Transform", "localRotation.x", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, a));
        clip->SetCurve(kPaths[i], "Transform", "localRotation.y", AnimationCurve::Linear(0.0f, a, 1.0f, -a));
        clip->SetCurve(kPaths[i], "Transform", "localRotation.z", AnimationCurve::Linear(0.0f, 0.05f, 1.0f, 0.0f));
        clip->SetCurve(kPaths[i], "Transform", "localRotation.w", AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 1.0f));
    }
    return clip;
}

// Goals that move with the ride and wander, all four limbs, rotations too.
struct Reach : Component, AnimatorIKReceiver {
    Transform* ride = nullptr;
    int frame = 0;
    void OnAnimatorIK(int) override {
        auto* a = GetComponent<Animator>();
        float t = 0.07f * static_cast<float>(frame++);
        const Vector3 local[4] = {{-0.2f, 0.1f, 0.3f}, {0.2f, 0.1f, 0.3f}, {-0.4f, 1.2f, 0.3f}, {0.4f, 1.2f, 0.3f}};
        for (int g = 0; g < 4; ++g) {
            Vector3 wobble(0.05f * std::sin(t + g), 0.04f * std::cos(1.3f * t), 0.03f * std::sin(0.7f * t * g));
            a->SetIKPosition(static_cast<AvatarIKGoal>(g), ride->TransformPoint(local[g] + wobble));
            a->SetIKRotation(static_cast<AvatarIKGoal>(g), ride->rotation() * Quat::Euler(Vector3(10.0f * g, t, 0.0f)));
            a->SetIKPositionWeight(static_cast<AvatarIKGoal>(g), g == 3 ? 0.6f : 1.0f);
            a->SetIKRotationWeight(static_cast<AvatarIKGoal>(g), g == 1 ? 0.0f : 0.8f);
        }
    }
};

struct Rider {
    Transform* ride;
    Animator* animator;
    std::vector<Transform*> bones;  // the twelve limb bones, then the glove under the left hand
};

Rider MakeRider(Engine& engine, bool skipHands) {
    SceneObject* rideObj = engine.CreateObject("Ride");
    SceneObject* body = engine.CreateObject("Rider", rideObj->transform());
    auto make = [&](const char* name, Transform* parent, Vector3 local) {
        SceneObject* o = engine.CreateObject(name, parent);
        o->transform()->SetLocalPosition(local);
        return o->transform();
    };
    Transform* hips = make("Hips", body->transform(), {0.0f, 0.5f, 0.0f});
    Transform* spine = make("Spine", hips, {0.0f, 0.3f, 0.0f});
    Rider r{rideObj->transform(), nullptr, {}};
    for (int side = 0; side < 2; ++side) {
        float s = side == 0 ? -1.0f : 1.0f;
        Transform* up = make(side ? "RightUpperLeg" : "LeftUpperLeg", hips, {0.1f * s, -0.05f, 0.0f});
        Transform* lo = make(side ? "RightLowerLeg" : "LeftLowerLeg", up, {0.0f, -0.4f, 0.02f});
        Transform* ft = make(side ? "RightFoot" : "LeftFoot", lo, {0.0f, -0.4f, -0.02f});
        r.bones.insert(r.bones.end(), {up, lo, ft});
    }
    for (int side = 0; side < 2; ++side) {
        float s = side == 0 ? -1.0f : 1.0f;
        Transform* up = make(side ? "RightUpperArm" : "LeftUpperArm", spine, {0.2f * s, 0.3f, 0.0f});
        Transform* lo = make(side ? "RightLowerArm" : "LeftLowerArm", up, {0.28f * s, -0.02f, 0.0f});
        Transform* hd = make(side ? "RightHand" : "LeftHand", lo, {0.25f * s, 0.01f, 0.0f});
        hd->SetLocalScale({1.0f, 1.1f, 0.9f});
        r.bones.insert(r.bones.end(), {up, lo, hd});
    }
    r.bones.push_back(make("Glove", r.bones[8], {0.05f, 0.0f, 0.01f}));
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Ride", SwingClip(skipHands));
    r.animator = body->AddComponent<Animator>();
    r.animator->SetController(c);
    body->AddComponent<Reach>()->ride = r.ride;
    return r;
}

template <typename T>
bool SameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

void ExpectSamePoses(const Rider& owed, const Rider& now, const char* when) {
    for (size_t i = 0; i < owed.bones.size(); ++i) {
        Transform* a = owed.bones[i];
        Transform* b = now.bones[i];
        EXPECT_TRUE(SameBytes(a->localRotation(), b->localRotation())) << when << " bone " << i;
        EXPECT_TRUE(SameBytes(a->localToWorldMatrix(), b->localToWorldMatrix())) << when << " bone " << i;
        EXPECT_TRUE(SameBytes(a->rotation(), b->rotation())) << when << " bone " << i;
    }
}

class AnimatorOwedIKTest : public ::testing::TestWithParam<bool> {};

TEST_P(AnimatorOwedIKTest, ReadsAndMovesAtRandomMomentsSeeTheSolveOfItsFrame) {
    Engine engine;
    Rider owed = MakeRider(engine, GetParam());
    Rider now = MakeRider(engine, GetParam());
    now.animator->SetOweIK(false);
    std::mt19937 rng(29);
    int owedFrames = 0;
    for (int frame = 0; frame < 400; ++frame) {
        // The ride moves in its fixed steps before the frame's animation, between the solve and any read.
        float t = 0.013f * static_cast<float>(frame);
        for (Rider* r : {&owed, &now})
            r->ride->SetPositionAndRotation({3.0f * t, -0.5f * t, 0.2f * std::sin(t)}, Quat::Euler(Vector3(5.0f * t, 40.0f * t, 0.0f)));
        engine.RunFrames(1);
        owedFrames += owed.animator->ikOwed();
        EXPECT_FALSE(now.animator->ikOwed());
        if (rng() % 3 != 0) continue;
        size_t bone = rng() % owed.bones.size();
        Transform* a = owed.bones[bone];
        Transform* b = now.bones[bone];
        switch (rng() % 8) {
            case 0: EXPECT_TRUE(SameBytes(a->position(), b->position())) << frame; break;
            case 1: EXPECT_TRUE(SameBytes(a->rotation(), b->rotation())) << frame; break;
            case 2: EXPECT_TRUE(SameBytes(a->localRotation(), b->localRotation())) << frame; break;
            case 3: EXPECT_TRUE(SameBytes(a->localToWorldMatrix(), b->localToWorldMatrix())) << frame; break;
            case 4: {
                Vector3 p(0.3f, 1.0f, -0.2f);
                EXPECT_TRUE(SameBytes(a->InverseTransformPoint(p), b->InverseTransformPoint(p))) << frame;
                break;
            }
            case 5: {
                // A write to a bone or below it comes after the solve it owes.
                Vector3 p = a->localPosition() + Vector3(0.0f, 0.001f, 0.0f);
                a->SetLocalPosition(p);
                b->SetLocalPosition(p);
                break;
            }
            case 6: {
                Quaternion r = Quat::Euler(Vector3(1.0f, 2.0f, 3.0f));
                a->SetRotation(r);
                b->SetRotation(r);
                break;
            }
            default: EXPECT_TRUE(SameBytes(a->localEulerAngles(), b->localEulerAngles())) << frame; break;
        }
    }
    EXPECT_GT(owedFrames, 300);
    ExpectSamePoses(owed, now, "at the end");
}

INSTANTIATE_TEST_SUITE_P(PoseCoversTheSolveOrNot, AnimatorOwedIKTest, ::testing::Bool());

// Untouched between frames, an owed solve is dropped or delivered before the next pose, and the
// poses agree whenever they are looked at; a bone destroyed with its solve owed takes it first.
TEST(AnimatorOwedIKTwinTest, LeftAloneForManyFramesThenLookedAtOrDestroyed) {
    for (bool skipHands : {false, true}) {
        Engine engine;
        Rider owed = MakeRider(engine, skipHands);
        Rider now = MakeRider(engine, skipHands);
        now.animator->SetOweIK(false);
        for (int frame = 0; frame < 90; ++frame) {
            float t = 0.02f * static_cast<float>(frame);
            for (Rider* r : {&owed, &now}) r->ride->SetPosition({t, 0.0f, -t});
            engine.RunFrames(1);
            if (frame % 30 == 29) ExpectSamePoses(owed, now, skipHands ? "skipping hands" : "whole pose");
        }
        engine.RunFrames(1);
        ASSERT_TRUE(owed.animator->ikOwed());
        // The glove under the left hand: its world pose reads through the owed hand.
        EXPECT_TRUE(SameBytes(owed.bones[12]->position(), now.bones[12]->position()));
        EXPECT_FALSE(owed.animator->ikOwed());
        engine.RunFrames(1);
        ASSERT_TRUE(owed.animator->ikOwed());
        engine.DestroyImmediate(owed.bones[8]->gameObject());
        engine.DestroyImmediate(now.bones[8]->gameObject());
        EXPECT_FALSE(owed.animator->ikOwed());
        EXPECT_TRUE(SameBytes(owed.bones[7]->localRotation(), now.bones[7]->localRotation()));
        EXPECT_TRUE(SameBytes(owed.bones[6]->localRotation(), now.bones[6]->localRotation()));
        engine.RunFrames(5);
        for (size_t i = 0; i < 12; ++i) {
            if (i == 8) continue;
            EXPECT_TRUE(SameBytes(owed.bones[i]->localRotation(), now.bones[i]->localRotation())) << i;
        }
    }
}

// A limb hung below a bone of another limb sees that limb's solve: nothing is owed, whichever bone
// of the other limb (its upper, middle or end bone, or the glove under it) it hangs from.
TEST(AnimatorOwedIKTwinTest, ALimbBelowAnotherIsSolvedAtOnce) {
    struct Case {
        size_t limb;   // the upper bone moved
        size_t under;  // the bone it is moved under
    };
    // Bones: legs 0-5, arms 6-11 (upper, lower, end), the glove 12 under the left hand.
    const Case cases[] = {{9, 6}, {9, 7}, {9, 8}, {9, 12}, {3, 2}, {0, 10}, {6, 4}};
    for (const Case& c : cases) {
        Engine engine;
        Rider owed = MakeRider(engine, false);
        Rider now = MakeRider(engine, false);
        now.animator->SetOweIK(false);
        for (Rider* r : {&owed, &now}) r->bones[c.limb]->SetParent(r->bones[c.under], false);
        for (int frame = 0; frame < 20; ++frame) {
            float t = 0.02f * static_cast<float>(frame);
            for (Rider* r : {&owed, &now}) r->ride->SetPosition({t, 0.0f, -t});
            engine.RunFrames(1);
            EXPECT_FALSE(owed.animator->ikOwed()) << c.limb << " under " << c.under;
        }
        ExpectSamePoses(owed, now, "limb below another");
    }
}

// What the solve tells (stamps and move notices) is told when it runs, as the solve at once tells it.
TEST(AnimatorOwedIKTwinTest, ChangedFlagsReadAsTheSolveAtOnce) {
    Engine engine;
    Rider owed = MakeRider(engine, false);
    Rider now = MakeRider(engine, false);
    now.animator->SetOweIK(false);
    engine.RunFrames(3);
    for (Rider* r : {&owed, &now})
        for (Transform* t : r->bones) t->hasChanged = false;
    engine.RunFrames(1);
    for (size_t i = 0; i < owed.bones.size(); ++i)
        EXPECT_EQ(static_cast<bool>(owed.bones[i]->hasChanged), static_cast<bool>(now.bones[i]->hasChanged)) << i;
    for (Rider* r : {&owed, &now})
        for (Transform* t : r->bones) t->hasChanged = false;
    // Settled later, with nothing else moving: no change is told again.
    EXPECT_TRUE(SameBytes(owed.bones[2]->rotation(), now.bones[2]->rotation()));
    for (size_t i = 0; i < owed.bones.size(); ++i) EXPECT_FALSE(static_cast<bool>(owed.bones[i]->hasChanged)) << i;
}

}  // namespace
}  // namespace eng
