// The rider's water effects per contact: the calls that get past the effects manager's time-outs,
// with their arguments and random draws, are those of making every call for every contact.

#include <cmath>

#include "race/CamFxFixture.h"
#include "app/VeloraHash.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/data/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "race/effects/RideEffectsManager.h"
#include "race/rider/Character.h"
#include "race/rider/PhysicalPlayer.h"
#include "race/rider/Ride.h"
#include "tracks/MatrixExtension.h"

namespace {

using ExtensionMethods::MatrixExtension;

// Every call for every contact, as the rule reads.
void EveryCall(RideEffectsManager& fx, const PhysicalPlayer& rider, const eng::Collision& collision) {
    // This function is the yardstick for the rider's own collision handling, so a change to the
    // rule there has to be made here too. Off the water nothing is called, and neither time-outs
    // nor random draws move.
    if (!rider.IsOnWaterTrack) return;
    float speed = eng::Vec::Magnitude(rider.Rigidbody->velocity());
    eng::Vector3 b = MatrixExtension::Binormal(rider.transform()->localToWorldMatrix()) * 0.5f;
    float m = eng::Vec::Magnitude(collision.impulse);
    for (const eng::ContactPoint& contact : collision.contacts) {
        // The contact's own collider decides; the collision's stands in only when the contact has
        // none. One collision can therefore mix contacts that count with contacts that do not.
        eng::Collider* other = contact.otherCollider ? contact.otherCollider : collision.collider;
        if (!other || other->gameObject()->layer() != VeloraHash::LAYER_TRACK) continue;
        const eng::Vector3& pt = contact.point;
        const eng::Vector3& n = contact.normal;
        // The order of the calls is part of the rule: emitting calls draw from one shared random
        // generator, so swapping two of them would hand each the other's numbers.
        fx.EmitRipple(pt + eng::Vec::Up() * 0.05f, eng::Quat::LookRotation(n), 0.1f);
        fx.EmitHover(pt, n, 0.1f);
        if (speed - 2.0f > 0.0f) {
            // The two wakes lie on either side of the contact. The time-out of 0 on the first lets
            // the second through in the same step; the 0.01 on the second then holds back those of
            // later contacts.
            fx.EmitWake(pt + b, n, speed - 2.0f, 0.0f);
            fx.EmitWake(pt - b, n, speed - 2.0f, 0.01f);
        }
        if (m > 1.0f)
            fx.EmitSplash(pt, eng::Quat::LookRotation(MatrixExtension::Normal(rider.trackFrame)), m, false);
    }
}

class WaterEffects : public CamFxFixture {
protected:
    void SetUp() override {
        CamFxFixture::SetUp();
        // Steps of the physics' own length, so the time-outs fall between frames as in a race.
        engine.reset();
        eng::EngineConfig config;
        config.virtualDelta = 0.01f;
        engine = std::make_unique<eng::Engine>(config);
    }

    eng::ParticleSystem* System(const char* name) {
        auto* ps = engine->CreateObject(name)->AddComponent<eng::ParticleSystem>();
        ps->emission.enabled = false;
        // Particles live 50 steps, so they also die during the run of 600 steps and the final
        // comparison covers what remains. The equal seed makes the paired systems of both managers
        // draw alike from their own generators.
        ps->main.startLifetime = 0.5f;
        ps->main.maxParticles = 10000;
        ps->randomSeed = 7;
        return ps;
    }
    RideEffectsManager* Effects(const char* name) {
        auto* fx = engine->CreateObject(name)->AddComponent<RideEffectsManager>();
        fx->RippleSystem = System("Ripple");
        fx->WakeSystem = System("Wake");
        fx->hoverSystems = {System("HoverA"), System("HoverB")};
        return fx;
    }

    static void ExpectSame(const eng::ParticleSystem* a, const eng::ParticleSystem* b, const char* what) {
        std::vector<eng::Particle> pa, pb;
        a->GetParticles(pa);
        b->GetParticles(pb);
        // A failed ASSERT leaves this helper, though not the calling test, so the loop never reads
        // past the end of the shorter list. The values are compared by their bits: even a rounding
        // difference counts as a different call.
        ASSERT_EQ(pa.size(), pb.size()) << what;
        for (size_t i = 0; i < pa.size(); ++i) {
            EXPECT_TRUE(eng::SameBits(pa[i].position, pb[i].position)) << what << " " << i;
            EXPECT_TRUE(eng::SameBits(pa[i].rotation3D, pb[i].rotation3D)) << what << " " << i;
            EXPECT_TRUE(eng::SameBits(pa[i].startSize, pb[i].startSize)) << what << " " << i;
            EXPECT_TRUE(eng::SameBits(pa[i].remainingLifetime, pb[i].remainingLifetime)) << what << " " << i;
        }
    }
};

TEST_F(WaterEffects, TheCallsThatEmitAreThoseOfEveryCallForEveryContact) {
    eng::SceneObject* rider = engine->CreateObject("Rider");
    auto* body = rider->AddComponent<eng::Rigidbody>();
    body->SetUseGravity(false);
    rider->AddComponent<eng::SphereCollider>();
    auto* physical = rider->AddComponent<PhysicalPlayer>();
    auto* ride = engine->CreateObject("RI_Tube")->AddComponent<Ride>();
    physical->SetRide(ride);
    RideEffectsManager* fast = Effects("Fast");
    RideEffectsManager* slow = Effects("EveryCall");
    // The rider reaches its manager through its ride, so OnCollisionStay feeds only this one. The
    // other manager hears only from EveryCall.
    ride->EffectsManager = fast;

    // Far from the rider: the only reports it hears are the test's own.
    eng::SceneObject* track = engine->CreateObject("Track");
    track->transform()->SetPosition({0, -1000, 0});
    track->SetLayer(VeloraHash::LAYER_TRACK);
    eng::Collider* trackCollider = track->AddComponent<eng::BoxCollider>();
    eng::SceneObject* wall = engine->CreateObject("Wall");
    wall->transform()->SetPosition({0, 1000, 0});
    eng::Collider* wallCollider = wall->AddComponent<eng::BoxCollider>();
    engine->RunFrames(1);

    eng::Random::InitState(3);
    // The cases are picked by a small generator of their own, because eng::Random is itself under
    // comparison. Its unsigned arithmetic wraps on purpose, and the shift drops the lowest bits,
    // which repeat after short periods.
    uint32_t pick = 12345;
    auto next = [&](uint32_t n) {
        pick = pick * 1664525u + 1013904223u;
        return (pick >> 8) % n;
    };
    const float speeds[] = {0.0f, 1.5f, 2.0f, 2.5f, 6.0f};
    const float impulses[] = {0.0f, 0.5f, 1.0f, 1.5f, 3.0f};
    const eng::Vector3 normals[] = {{0, 1, 0}, {0, 0, 1}, {0.6f, 0.8f, 0}, {0, 0, 0}, {0, -1, 0}};
    int emitted = 0;
    for (int step = 0; step < 600; ++step) {
        physical->IsOnWaterTrack = step % 97 != 50;
        // The sideways 0.3 lifts the speed a little above the listed value: 2.0 becomes 2.022 and
        // just passes the wake limit, while 1.5 becomes 1.53 and stays below it.
        body->SetVelocity(eng::Vector3(speeds[next(5)], 0.0f, 0.3f));
        rider->transform()->SetRotation(eng::Quat::Euler(0.0f, static_cast<float>(step), 10.0f));
        physical->trackFrame = eng::Mat::TRS(eng::Vector3(0.0f), eng::Quat::Euler(static_cast<float>(step % 40), 0.0f, 5.0f),
                                                eng::Vector3(1.0f));
        // Several collisions share one step and thus one time, so a time-out set by the first must
        // still hold back the second and third. A collision may also have no contacts at all.
        for (uint32_t k = 0, collisions = 1 + next(3); k < collisions; ++k) {
            eng::Collision c;
            c.collider = next(4) == 0 ? wallCollider : trackCollider;
            c.impulse = eng::Vector3(0.0f, impulses[next(5)], 0.0f);
            for (uint32_t i = 0, n = next(5); i < n; ++i) {
                eng::ContactPoint p;
                // Each contact gets a place of its own within the run, so an effect emitted from
                // the wrong contact shows up in the positions.
                p.point = eng::Vector3(static_cast<float>(step) * 0.1f, 0.01f * static_cast<float>(i), 0.2f * k);
                p.normal = normals[next(5)];
                uint32_t other = next(4);
                p.otherCollider = other == 0 ? nullptr : other == 1 ? wallCollider : trackCollider;
                c.contacts.push_back(p);
            }
            // Both sides start from the same random state. If they end in the same state they drew
            // equally often, and the next collision carries on from there.
            eng::Random::State before = eng::Random::GetState();
            physical->OnCollisionStay(c);
            eng::Random::State fastAfter = eng::Random::GetState();
            eng::Random::SetState(before);
            EveryCall(*slow, *physical, c);
            eng::Random::State slowAfter = eng::Random::GetState();
            ASSERT_EQ(fastAfter.s0, slowAfter.s0) << "the same draws, step " << step;
            ASSERT_EQ(fastAfter.s3, slowAfter.s3) << "the same draws, step " << step;
            ASSERT_TRUE(eng::SameBits(fast->rippleTimeOut, slow->rippleTimeOut)) << step;
            ASSERT_TRUE(eng::SameBits(fast->hoverTimeOut, slow->hoverTimeOut)) << step;
            ASSERT_TRUE(eng::SameBits(fast->wakeTimeOut, slow->wakeTimeOut)) << step;
            ASSERT_TRUE(eng::SameBits(fast->wakeVolume, slow->wakeVolume)) << step;
            // The parameters keep what the last emitting call put in them. Whether they are set is
            // compared first, so that reading the slow manager's value below is allowed.
            ASSERT_EQ(fast->rippleParams.rotation3D.has_value(), slow->rippleParams.rotation3D.has_value());
            if (fast->rippleParams.rotation3D) {
                ASSERT_TRUE(eng::SameBits(*fast->rippleParams.rotation3D, *slow->rippleParams.rotation3D)) << step;
            }
            ASSERT_EQ(fast->wakeParams.position.has_value(), slow->wakeParams.position.has_value());
            if (fast->wakeParams.position) {
                ASSERT_TRUE(eng::SameBits(*fast->wakeParams.position, *slow->wakeParams.position)) << step;
            }
        }
        ASSERT_EQ(fast->WakeSystem->particleCount(), slow->WakeSystem->particleCount()) << step;
        // This counts the steps with live wake particles, not the wakes. Without the check on it
        // after the loop, two managers that never emitted would pass as equal.
        emitted += fast->WakeSystem->particleCount() > 0;
        engine->RunFrames(1);
    }
    EXPECT_GT(emitted, 100) << "wakes were emitted along the way";
    EXPECT_GT(fast->RippleSystem->particleCount(), 0);
    ExpectSame(fast->RippleSystem.Get(), slow->RippleSystem.Get(), "ripple");
    ExpectSame(fast->WakeSystem.Get(), slow->WakeSystem.Get(), "wake");
    for (size_t i = 0; i < 2; ++i) ExpectSame(fast->hoverSystems[i].Get(), slow->hoverSystems[i].Get(), "hover");
}

}  // namespace
