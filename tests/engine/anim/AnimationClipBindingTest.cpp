// A clip sampled again over the transforms it found last time writes its pose from what it bound
// then: every sample must give, bit for bit, what a fresh copy of the clip gives by the full walk.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationPose.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace eng {
namespace {

AnimationCurve Wave(float phase, float amp) {
    std::vector<Keyframe> keys;
    for (int i = 0; i <= 4; ++i) {
        float t = 0.25f * static_cast<float>(i);
        keys.emplace_back(t, amp * std::sin(phase + 6.2831853f * t), 0.7f * amp, -0.3f * amp);
    }
    return AnimationCurve(keys);
}

// What a fresh copy of the clip (no binding yet, so the full walk) gives.
AnimationPose Walked(const AnimationClip& clip, SceneObject& root, float time) {
    AnimationClip fresh = clip;
    AnimationPose out;
    fresh.Sample(root, time, out, [](Transform* t) { return t->localRotation(); });
    return out;
}

AnimationPose Bound(const AnimationClip& clip, SceneObject& root, float time) {
    AnimationPose out;
    clip.Sample(root, time, out, [](Transform* t) { return t->localRotation(); });
    return out;
}

void ExpectSameBits(const AnimationPose& a, const AnimationPose& b, const std::string& what) {
    ASSERT_EQ(a.values.size(), b.values.size()) << what;
    for (size_t i = 0; i < a.values.size(); ++i) {
        EXPECT_TRUE(a.values[i].channel == b.values[i].channel) << what << " entry " << i;
        EXPECT_TRUE(SameBits(a.values[i].value, b.values[i].value)) << what << " entry " << i;
    }
}

struct Rig {
    Engine engine;
    SceneObject* root = nullptr;
    Transform* hips = nullptr;
    Transform* spine = nullptr;
    Transform* arm = nullptr;
    Transform* hand = nullptr;
    Transform* leg = nullptr;
    Rig() {
        root = engine.CreateObject("Rider");
        hips = engine.CreateObject("Hips", root->transform())->transform();
        spine = engine.CreateObject("Spine", hips)->transform();
        arm = engine.CreateObject("Arm", spine)->transform();
        hand = engine.CreateObject("Hand", arm)->transform();
        leg = engine.CreateObject("Leg", hips)->transform();
        hand->SetLocalRotation(Quat::Euler(Vector3(10.0f, 20.0f, 30.0f)));
        arm->SetLocalEulerAngles(Vector3(5.0f, -15.0f, 25.0f));
    }
};

// Every kind of write a transform curve makes: whole rotations, rotations missing axes (from the
// base), Euler axes, positions and scales; paths split apart, two paths naming one transform
// ("Hips/Leg" and "Hips//Leg"), one property given twice, a path that finds nothing.
AnimationClip RichClip() {
    AnimationClip clip;
    const char* axes = "xyzw";
    for (int a = 0; a < 4; ++a)
        clip.curves.push_back({"Hips", "Transform", std::string("localRotation.") + axes[a], Wave(0.3f * a, 0.5f)});
    clip.curves.push_back({"Hips/Spine", "Transform", "localPosition.y", Wave(1.0f, 0.2f)});
    clip.curves.push_back({"Hips/Spine/Arm", "Transform", "localEulerAngles.z", Wave(2.0f, 40.0f)});
    clip.curves.push_back({"Hips/Leg", "Transform", "localScale.x", Wave(0.5f, 0.1f)});
    clip.curves.push_back({"Hips/Spine/Arm/Hand", "Transform", "localRotation.y", Wave(0.1f, 0.3f)});
    clip.curves.push_back({"Hips/Spine/Arm/Hand", "Transform", "localRotation.w", Wave(0.9f, 0.4f)});
    clip.curves.push_back({"Hips/Spine", "Transform", "localPosition.x", Wave(1.7f, 0.2f)});
    clip.curves.push_back({"Hips//Leg", "Transform", "localScale.x", Wave(2.5f, 0.1f)});
    clip.curves.push_back({"Hips/Leg", "Transform", "localPosition.z", Wave(0.2f, 1.0f)});
    clip.curves.push_back({"Hips/Leg", "Transform", "localPosition.z", Wave(3.2f, 1.0f)});
    clip.curves.push_back({"Hips/Nobody", "Transform", "localPosition.x", Wave(0.0f, 1.0f)});
    clip.curves.push_back({"", "Transform", "localRotation.z", Wave(1.1f, 0.2f)});
    clip.wrapMode = WrapMode::Loop;
    return clip;
}

TEST(AnimationClipBindingTest, BoundSamplesMatchTheFullWalk) {
    Rig rig;
    AnimationClip clip = RichClip();
    for (int i = 0; i < 300; ++i) {
        float time = 0.0137f * static_cast<float>(i);
        AnimationPose bound = Bound(clip, *rig.root, time);
        AnimationPose walked = Walked(clip, *rig.root, time);
        ExpectSameBits(bound, walked, "time " + std::to_string(time));
        // Writing the pose moves the bases the next partial rotations start from.
        if (i % 7 == 0) bound.Apply();
    }
}

// The tree changing under the clip (a bone renamed, moved, removed or added ahead of the one found)
// gives other transforms: the next sample must follow the tree, not the binding.
TEST(AnimationClipBindingTest, ChangedTreesAreFollowed) {
    Rig rig;
    AnimationClip clip = RichClip();
    struct Change {
        const char* what;
        void (*apply)(Rig&);
    };
    const Change changes[] = {
        {"hand renamed", [](Rig& r) { r.hand->gameObject()->SetName("Palm"); }},
        {"hand named back", [](Rig& r) { r.hand->gameObject()->SetName("Hand"); }},
        {"leg moved under the spine", [](Rig& r) { r.leg->SetParent(r.spine, false); }},
        {"leg moved back", [](Rig& r) { r.leg->SetParent(r.hips, false); }},
        {"a second leg first among the hips' children",
         [](Rig& r) {
             Transform* leg2 = r.engine.CreateObject("Leg", r.hips)->transform();
             leg2->SetAsFirstSibling();
         }},
        {"the spine destroyed", [](Rig& r) { r.engine.DestroyImmediate(r.spine->gameObject()); }},
    };
    float time = 0.1f;
    for (const Change& c : changes) {
        ExpectSameBits(Bound(clip, *rig.root, time), Walked(clip, *rig.root, time), std::string("before: ") + c.what);
        c.apply(rig);
        time += 0.173f;
        ExpectSameBits(Bound(clip, *rig.root, time), Walked(clip, *rig.root, time), c.what);
        time += 0.173f;
        ExpectSameBits(Bound(clip, *rig.root, time), Walked(clip, *rig.root, time), std::string("again: ") + c.what);
    }
}

// Bones are found by name: a name one byte off at any place, of any length, is another bone, and
// of two children with one name the first is taken.
TEST(AnimationClipBindingTest, NamesDifferingInOneByteAreOtherBones) {
    Engine engine;
    SceneObject* root = engine.CreateObject("Rider");
    AnimationClip clip;
    clip.wrapMode = WrapMode::Loop;
    std::vector<Transform*> bones;
    for (size_t n = 1; n <= 20; ++n) {
        std::string name;
        for (size_t i = 0; i < n; ++i) name += static_cast<char>('a' + (i * 7 + n) % 26);
        bones.push_back(engine.CreateObject(name, root->transform())->transform());
        clip.curves.push_back({name, "Transform", "localPosition.x", Wave(0.1f * static_cast<float>(n), 1.0f)});
    }
    float time = 0.05f;
    auto check = [&](const std::string& what) {
        ExpectSameBits(Bound(clip, *root, time), Walked(clip, *root, time), what);
        time += 0.037f;
    };
    check("as made");
    for (size_t b = 0; b < bones.size(); ++b) {
        SceneObject* bone = bones[b]->gameObject();
        const std::string name = bone->name();
        for (size_t i = 0; i < name.size(); ++i) {
            std::string other = name;
            other[i] = static_cast<char>(other[i] ^ 0x20);
            bone->SetName(other);
            AnimationPose pose = Bound(clip, *root, time);
            EXPECT_EQ(pose.Find(PoseChannel::Of(bones[b], PoseChannel::PositionX)), nullptr)
                << name << " renamed " << other;
            check(name + " renamed " + other);
        }
        bone->SetName(name);
        check(name + " named back");
    }
    // A second child of one name, put first: it is the one animated now.
    Transform* twin = engine.CreateObject(bones[11]->gameObject()->name(), root->transform())->transform();
    twin->SetAsFirstSibling();
    AnimationPose pose = Bound(clip, *root, time);
    EXPECT_NE(pose.Find(PoseChannel::Of(twin, PoseChannel::PositionX)), nullptr);
    EXPECT_EQ(pose.Find(PoseChannel::Of(bones[11], PoseChannel::PositionX)), nullptr);
    check("a twin first");
}

// More riders than the clip keeps bindings for, sampled in turn, and curves added to the clip.
TEST(AnimationClipBindingTest, ManyTreesAndEditedClips) {
    std::vector<std::unique_ptr<Rig>> rigs;
    for (int i = 0; i < 6; ++i) rigs.push_back(std::make_unique<Rig>());
    AnimationClip clip = RichClip();
    for (int round = 0; round < 40; ++round) {
        float time = 0.031f * static_cast<float>(round);
        size_t count = round % 10 < 5 ? 3 : rigs.size();
        for (size_t r = 0; r < count; ++r)
            ExpectSameBits(Bound(clip, *rigs[r]->root, time), Walked(clip, *rigs[r]->root, time),
                           "round " + std::to_string(round) + " rig " + std::to_string(r));
        if (round == 20) clip.SetCurve("Hips/Spine/Arm", "Transform", "localRotation.x", Wave(0.4f, 0.2f));
        if (round == 30) clip.curves.pop_back();
    }
}

// A pose that already holds entries, or a clip that animates a property, takes the full walk.
TEST(AnimationClipBindingTest, PosesWithEntriesAndPropertyCurves) {
    Rig rig;
    AnimationClip clip = RichClip();
    for (int i = 0; i < 3; ++i) {
        AnimationPose pose, fresh;
        pose.Set(PoseChannel::Of(rig.leg, PoseChannel::PositionX), Vector4(9.0f, 0.0f, 0.0f, 0.0f));
        fresh = pose;
        clip.Sample(*rig.root, 0.4f, pose, [](Transform* t) { return t->localRotation(); });
        AnimationClip copy = clip;
        copy.Sample(*rig.root, 0.4f, fresh, [](Transform* t) { return t->localRotation(); });
        ExpectSameBits(pose, fresh, "pose with entries");
    }
    clip.curves.push_back({"Hips", "SceneObject", "m_IsActive", AnimationCurve::Constant(0.0f, 1.0f, 1.0f)});
    for (int i = 0; i < 3; ++i)
        ExpectSameBits(Bound(clip, *rig.root, 0.3f), Walked(clip, *rig.root, 0.3f), "property curve");
}

}  // namespace
}  // namespace eng
