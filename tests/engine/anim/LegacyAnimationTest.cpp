// Legacy clips: cross-fades, weights and layers, wrap modes and events.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace eng {
namespace {

// Drives the legacy Animation component through whole engine frames and reads the result back from
// Transforms, state weights and received events. The blend tests hold constant poses, so the
// resulting x reveals each clip's share; the wrap and event tests rely on 60 frames covering one
// second, the length of their clips. The last test runs two matching objects side by side in one
// engine and compares their transforms after each frame. Clips are built in code, and HoldX
// supplies those that keep x at one value.
std::shared_ptr<AnimationClip> HoldX(const char* name, float x, WrapMode wrap = WrapMode::Loop) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->wrapMode = wrap;
    clip->SetCurve("", "Transform", "localPosition.x", AnimationCurve::Constant(0.0f, 1.0f, x));
    return clip;
}

// Clip a holds x at 0 and clip b at 10, so X() is ten times b's share of the blend. Automatic play
// is off, so a test decides what plays. The engine creates the object and the component; the raw
// pointers are only good while it lives.
class LegacyBlendTest : public ::testing::Test {
protected:
    void SetUp() override {
        obj = engine.CreateObject("Door");
        anim = obj->AddComponent<Animation>();
        anim->playAutomatically = false;
        anim->AddClip(HoldX("a", 0.0f), "a");
        anim->AddClip(HoldX("b", 10.0f), "b");
    }
    float X() const { return obj->transform()->localPosition().x; }
    Engine engine;
    SceneObject* obj = nullptr;
    Animation* anim = nullptr;
};

TEST_F(LegacyBlendTest, CrossFadeMovesWeightFromTheOldClipToTheNew) {
    ASSERT_TRUE(anim->Play("a"));
    ASSERT_TRUE(anim->CrossFade("b", 1.0f));
    EXPECT_NEAR(X(), 0.0f, 1e-4f);
    // Half of the one-second fade: both weights stand at 0.5, so x is 0 * 0.5 + 10 * 0.5 = 5.
    engine.RunFrames(30);
    EXPECT_NEAR(anim->GetState("a")->weight, 0.5f, 1e-3f);
    EXPECT_NEAR(anim->GetState("b")->weight, 0.5f, 1e-3f);
    EXPECT_NEAR(X(), 5.0f, 1e-2f);
    EXPECT_TRUE(anim->IsPlaying("a"));
    // 61 frames in total, one past the end of the fade, so rounding in the summed frame times
    // cannot leave it just short.
    engine.RunFrames(31);
    EXPECT_NEAR(X(), 10.0f, 1e-4f);
    EXPECT_FALSE(anim->IsPlaying("a"));  // faded out and stopped
    EXPECT_FLOAT_EQ(anim->GetState("b")->weight, 1.0f);
    EXPECT_FALSE(anim->CrossFade("missing"));
    // No fade time is Play.
    ASSERT_TRUE(anim->CrossFade("a", 0.0f));
    // No frame has run since x was 10, so the call itself must have applied the new pose.
    EXPECT_NEAR(X(), 0.0f, 1e-4f);
    EXPECT_FALSE(anim->IsPlaying("b"));
}

TEST_F(LegacyBlendTest, WeightsShareWithinALayerAndHigherLayersTakeFirst) {
    struct Case {
        const char* what;
        float weightA, weightB;
        int layerB;
        float x;
    };
    // Within a layer x is the weighted mean: weights 1 and 0.5 give 10 * 0.5 / 1.5 = 3.33, and 0.2
    // with 0.2 gives 5, with nothing mixed in for the missing 0.6. With b in layer 1 at 0.5, a
    // gets only the half that is left, again 5.
    const Case cases[] = {
        {"alone at a low weight still shows fully", 0.0f, 0.3f, 0, 10.0f},
        {"one layer asking for more than all is scaled", 1.0f, 0.5f, 0, 10.0f / 3.0f},
        {"one layer below all keeps its proportions", 0.2f, 0.2f, 0, 5.0f},
        {"a higher layer takes its share first", 1.0f, 0.5f, 1, 5.0f},
        {"a full higher layer hides the lower", 1.0f, 1.0f, 1, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one component, so states left playing by the previous case have to go
        // first.
        anim->Stop();
        anim->GetState("b")->layer = c.layerB;
        ASSERT_TRUE(anim->Blend("a", c.weightA, 0.0f));
        ASSERT_TRUE(anim->Blend("b", c.weightB, 0.0f));
        // Leaves b as the only playing state, which is what the first case is about.
        if (c.weightA == 0.0f) anim->Stop("a");
        engine.RunFrames(1);
        EXPECT_NEAR(X(), c.x, 1e-4f);
    }
    // Play in one layer leaves the other layers playing.
    anim->GetState("b")->layer = 1;
    anim->Play("a");
    EXPECT_TRUE(anim->IsPlaying("b"));
    anim->Play("a", PlayMode::StopAll);
    EXPECT_FALSE(anim->IsPlaying("b"));
}

TEST_F(LegacyBlendTest, BlendFadesWithoutTouchingOthers) {
    anim->Play("a");
    anim->Blend("b", 0.5f, 1.0f);
    engine.RunFrames(30);
    EXPECT_NEAR(anim->GetState("b")->weight, 0.25f, 1e-3f);
    EXPECT_FLOAT_EQ(anim->GetState("a")->weight, 1.0f);
    // 70 frames in all, past the one-second fade, so b rests at its target of 0.5 while a keeps 1;
    // x is then 10 * 0.5 / 1.5.
    engine.RunFrames(40);
    EXPECT_FLOAT_EQ(anim->GetState("b")->weight, 0.5f);
    EXPECT_NEAR(X(), 10.0f / 3.0f, 1e-3f);
}

TEST(LegacyWrapTest, WrapModesAfterOneAndAQuarterLengths) {
    struct Case {
        WrapMode wrap;
        float x;
        bool playing;
    };
    // 75 frames are 1.25 lengths: Loop wraps to 0.25, PingPong is on its way back at 1 - 0.25 =
    // 0.75, and the other two stay at the end value 1. Only Once also stops playing.
    for (const Case& c : {Case{WrapMode::Loop, 0.25f, true}, Case{WrapMode::PingPong, 0.75f, true},
                          Case{WrapMode::ClampForever, 1.0f, true}, Case{WrapMode::Once, 1.0f, false}}) {
        SCOPED_TRACE(static_cast<int>(c.wrap));
        Engine engine;
        SceneObject* o = engine.CreateObject("Door");
        auto* anim = o->AddComponent<Animation>();
        anim->playAutomatically = false;
        auto clip = std::make_shared<AnimationClip>();
        clip->name = "slide";
        clip->SetCurve("", "Transform", "localPosition.x", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
        anim->clip = clip;
        anim->wrapMode = c.wrap;  // the clip's own is Default
        ASSERT_TRUE(anim->Play());
        engine.RunFrames(75);
        EXPECT_NEAR(o->transform()->localPosition().x, c.x, 1e-3f);
        EXPECT_EQ(anim->isPlaying(), c.playing);
    }
}

struct DoorEvents : Component {
    std::vector<std::string> got;
    void Knock(std::string who) { got.push_back(who); }
};

// Clip events name their target as text, so Knock has to be registered under that name to be
// found.
ENG_REFLECT { Reflect<DoorEvents>("LegacyAnimationTest.DoorEvents").Method("Knock", &DoorEvents::Knock); }

TEST(LegacyEventTest, EventsFireAsTheClipPassesThemInEitherDirection) {
    Engine engine;
    SceneObject* o = engine.CreateObject("Door");
    auto* events = o->AddComponent<DoorEvents>();
    auto* anim = o->AddComponent<Animation>();
    anim->playAutomatically = false;
    // ClampForever keeps the state playing at its end, so a later change of speed can still run it
    // backwards.
    auto clip = HoldX("knock", 0.0f, WrapMode::ClampForever);
    clip->events.push_back({0.25f, "Knock", "first"});
    clip->events.push_back({0.75f, "Knock", "second"});
    anim->clip = clip;
    anim->Play();
    engine.RunFrames(30);
    EXPECT_EQ(events->got, std::vector<std::string>({"first"}));
    engine.RunFrames(30);
    EXPECT_EQ(events->got, std::vector<std::string>({"first", "second"}));
    // Played backwards, the clip passes the first event again.
    anim->GetState("knock")->speed = -1.0f;
    // 48 frames back from 1.0 reach 0.2, just below the event at 0.25, so second fires before
    // first.
    engine.RunFrames(48);
    EXPECT_EQ(events->got, std::vector<std::string>({"first", "second", "second", "first"}));
}

// One playing state writes what the full blend of its layer writes, bit for bit: a twin that also
// plays a state at weight 0 beside it takes the full blend. Weights above 1 and of no share, -0
// values, whole rotations, Euler axes and scales, frame after frame.
TEST(LegacySingleStateTest, OneStateWritesWhatTheFullBlendWrites) {
    auto clip = std::make_shared<AnimationClip>();
    clip->wrapMode = WrapMode::Loop;
    const char* axes = "xyzw";
    // The keys do not form unit quaternions (at time 0 they are 0, 0.1, 0.2, 0.3), so normalising
    // in one path but not the other could show up in the bits.
    for (int a = 0; a < 4; ++a)
        clip->SetCurve("Lid", "Transform", std::string("localRotation.") + axes[a],
                       AnimationCurve({{0.0f, 0.1f * a, 0.3f, 0.3f}, {0.5f, 0.9f - 0.2f * a, -0.7f, 0.2f}, {1.0f, 0.1f * a}}));
    clip->SetCurve("Lid", "Transform", "localPosition.y", AnimationCurve({{0.0f, -0.0f}, {0.5f, 0.37f}, {1.0f, -0.0f}}));
    // One key: the curve gives -0 itself.
    clip->SetCurve("Lid", "Transform", "localPosition.z", AnimationCurve({{0.0f, -0.0f}}));
    clip->SetCurve("Wheel", "Transform", "localEulerAngles.z", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 359.0f));
    clip->SetCurve("Wheel", "Transform", "localScale.x", AnimationCurve::Linear(0.0f, 0.7f, 1.0f, 1.3f));
    // NaN makes every ordered comparison false, so a test for "above 0" and one for "not below or
    // equal to 0" disagree on it; both paths must treat it alike.
    const float weights[] = {1.0f, 0.5f, 0.3f, 1.7f, 0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()};
    for (float weight : weights) {
        Engine engine;
        Transform* parts[2][2];
        Animation* anims[2];
        for (int k = 0; k < 2; ++k) {
            SceneObject* prop = engine.CreateObject("Chest");
            parts[k][0] = engine.CreateObject("Lid", prop->transform())->transform();
            parts[k][1] = engine.CreateObject("Wheel", prop->transform())->transform();
            // No curve drives x, so its non-zero start shows whether a path leaves it alone.
            parts[k][0]->SetLocalPosition(Vector3(0.25f, 0.5f, 0.75f));
            anims[k] = prop->AddComponent<Animation>();
            anims[k]->playAutomatically = false;
            anims[k]->AddClip(clip, "open");
            anims[k]->AddClip(clip, "idle");
            ASSERT_TRUE(anims[k]->Play("open"));
            anims[k]->GetState("open")->weight = weight;
        }
        // Enabled by hand because Play would stop "open", which is in the same layer.
        AnimationState* idle = anims[1]->GetState("idle");
        idle->enabled = true;
        idle->weight = 0.0f;
        // One and a half lengths, so the loop's wrap is compared too.
        for (int f = 0; f < 90; ++f) {
            engine.RunFrames(1);
            // If idle had stopped, the twin would have a single state as well and the comparison
            // would prove nothing.
            ASSERT_TRUE(anims[1]->IsPlaying("idle"));
            for (int p = 0; p < 2; ++p) {
                const Transform* a = parts[0][p];
                const Transform* b = parts[1][p];
                // Comparing bits tells -0 from +0, which == takes as equal.
                ASSERT_TRUE(SameBits(a->localPosition(), b->localPosition())) << "weight " << weight << " frame " << f;
                ASSERT_TRUE(SameBits(a->localRotation(), b->localRotation())) << "weight " << weight << " frame " << f;
                ASSERT_TRUE(SameBits(a->localScale(), b->localScale())) << "weight " << weight << " frame " << f;
            }
        }
    }
}

}  // namespace
}  // namespace eng
