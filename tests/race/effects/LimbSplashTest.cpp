// The limb splash on the riders' bodies: where the templates put it, and the spray it throws while a
// limb drags over the track, likelier the faster the hips go.

#include "race/CamFxFixture.h"
#include "app/VeloraHash.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "race/effects/LimbSplash.h"
#include "race/rider/Character.h"

#include <algorithm>

namespace {

// Tests the splash at three depths: the wiring inside the body templates, the odds of one limb
// throwing spray for a made-up contact, and a whole body falling onto a track under physics. Each
// LimbSplash refers to the body's one ParticleSystem and to the hips' rigidbody, so a particle
// count covers all limbs of that body together. OnCollisionStay decides from the layer of the
// touched object and the speed of the hips, which lets the second test call it directly without a
// physics step.
class LimbSplashTest : public CamFxFixture {
protected:
    eng::SceneObject* Body(const char* kind) {
        return eng::Templates::Instantiate(std::string("IPSpecific/Player/CharacterTemplates/Body_") + kind);
    }
};

TEST_F(LimbSplashTest, EachBodyTrailsItsLowerArmsAndLegsThroughTheWater) {
    for (const char* kind : {"Male", "Female"}) {
        SCOPED_TRACE(kind);
        eng::SceneObject* body = Body(kind);
        ASSERT_NE(body, nullptr);
        eng::Transform* system = body->transform()->Find("LimbSplash");
        ASSERT_NE(system, nullptr);
        auto* spray = system->gameObject()->GetComponent<eng::ParticleSystem>();
        ASSERT_NE(spray, nullptr);
        auto* hips = body->transform()->Find("Hips")->gameObject()->GetComponent<eng::Rigidbody>();
        ASSERT_NE(hips, nullptr);
        std::vector<std::string> limbs;
        for (LimbSplash* s : body->GetComponentsInChildren<LimbSplash>(true)) {
            limbs.push_back(s->gameObject()->name());
            EXPECT_EQ(s->limbSplashEffect.Get(), spray);
            EXPECT_EQ(s->hips.Get(), hips);
            EXPECT_NE(s->GetComponent<eng::Rigidbody>(), nullptr) << "a limb with a body of its own";
        }
        // Sorted so the order of the children does not matter; comparing the full list still
        // catches a missing, extra or doubled limb.
        std::sort(limbs.begin(), limbs.end());
        EXPECT_EQ(limbs, (std::vector<std::string>{"LeftLowerArm", "LeftLowerLeg", "RightLowerArm", "RightLowerLeg"}));
        engine->Destroy(body);
        // Lets the destruction finish before the next kind of body is made.
        engine->RunFrames(1);
    }
}

TEST_F(LimbSplashTest, SprayOnlyOverTheTrackAndMoreAtSpeed) {
    eng::SceneObject* body = Body("Male");
    ASSERT_NE(body, nullptr);
    engine->RunFrames(1);
    auto* hips = body->transform()->Find("Hips")->gameObject()->GetComponent<eng::Rigidbody>();
    // One limb is enough, since they all share the same spray and hips.
    auto* arm = body->GetComponentsInChildren<LimbSplash>(true).at(0);
    auto* spray = arm->limbSplashEffect.Get();
    ASSERT_NE(spray, nullptr);
    eng::SceneObject* ground = engine->CreateObject("Ground");
    auto* groundCollider = ground->AddComponent<eng::BoxCollider>();
    eng::Collision touch;
    touch.collider = groundCollider;
    touch.gameObject = ground;
    touch.contacts.push_back({eng::Vector3(1, 0, 0), eng::Vector3(0, 1, 0), nullptr, groundCollider, 0.0f});
    // Particles emitted over 400 steps of contact: none off the track, about a fifth at top speed.
    auto emitted = [&](int layer, eng::Vector3 hipsVelocity) {
        ground->SetLayer(layer);
        // Done before the velocity is set, so that the velocity goes to a dynamic body.
        hips->SetIsKinematic(false);
        hips->SetVelocity(hipsVelocity);
        // The spray is reused by all four runs, so each has to start counting from zero.
        spray->Clear();
        // No frame passes between the calls, so no particle ages or expires and the count reflects
        // the whole run.
        for (int i = 0; i < 400; ++i) arm->OnCollisionStay(touch);
        return spray->particleCount();
    };
    EXPECT_EQ(emitted(0, eng::Vector3(30, 0, 0)), 0);
    int fast = emitted(VeloraHash::LAYER_TRACK, eng::Vector3(30, 0, 0));
    int slow = emitted(VeloraHash::LAYER_TRACK, eng::Vector3(0.05f, 0, 0));
    // A fifth of 400 contacts is 80. With one particle per hit the standard deviation is about 8,
    // so 40 and 130 lie five or more deviations away and chance alone should not fail the test.
    EXPECT_GT(fast, 40);
    EXPECT_LT(fast, 130);
    // Compared with the measured fast count rather than a fixed number: if fast is 80, slow has to
    // stay below 20.
    EXPECT_LT(slow, fast / 4);
    EXPECT_EQ(emitted(VeloraHash::LAYER_TRACK, eng::Vector3(0.0f)), 0) << "hips at rest throw nothing";
}

// A rider fallen off onto the track: its limbs come loose, hit the water and throw spray.
TEST_F(LimbSplashTest, AFallenRidersLimbsSprayWhereTheyHitTheTrack) {
    eng::SceneObject* floor = engine->CreateObject("Track");
    floor->SetLayer(VeloraHash::LAYER_TRACK);
    floor->AddComponent<eng::BoxCollider>()->SetSize(eng::Vector3(40, 1, 40));
    // The box is 1 thick, so centring it at -0.5 puts its top at height 0, below the body placed
    // at 1.5.
    floor->transform()->SetPosition(eng::Vector3(0, -0.5f, 0));
    eng::SceneObject* body = Body("Female");
    ASSERT_NE(body, nullptr);
    body->transform()->SetPosition(eng::Vector3(0, 1.5f, 0));
    engine->RunFrames(1);
    auto* character = body->GetComponent<Character>();
    ASSERT_NE(character, nullptr);
    auto* spray = body->transform()->Find("LimbSplash")->gameObject()->GetComponent<eng::ParticleSystem>();
    character->SetAlive(false);
    int most = 0;
    for (int frame = 0; frame < 30; ++frame) {
        engine->RunFrames(1);
        // Keeps the peak, because spray thrown early may already have died by the last frame.
        most = std::max(most, spray->particleCount());
    }
    EXPECT_GT(most, 0) << "no limb threw spray as it hit the track";
}

}  // namespace
