// The rotate control on the shipped rider: held for a second in the air, the ride turns by what the
// rider's balance stat gives as angular acceleration, and the rider's drawn ride turns with it.

#include <cmath>

#include "race/RaceFixture.h"
#include "engine/physics/Rigidbody.h"
#include "race/rider/Character.h"
#include "race/rider/PhysicalPlayer.h"
#include "race/rider/Player.h"

namespace {

class RotateControl : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        eng::SceneObject* o = eng::Templates::Instantiate("Templates/Race/Player");
        ASSERT_TRUE(o);
        rider = o->GetComponent<Player>();
        ASSERT_TRUE(rider);
        engine->RunFrames(1);
        rider->InitByIds("CH_Mia", "RI_Tube");
        ASSERT_TRUE(RunRealUntil([&] { return rider->IsFullyInitialized(); }));
        physical = rider->PhysicalPlayer.Get();
        ASSERT_TRUE(physical);
        body = physical->Rigidbody.Get();
        ASSERT_TRUE(body);
        // High above an empty world: nothing under the rider, so it flies. Gravity off keeps it there.
        body->SetIsKinematic(false);
        body->SetUseGravity(false);
        body->SetPosition(eng::Vector3(0.0f, 200.0f, 0.0f));
        body->SetRotation(eng::Quat::Identity());
        body->SetVelocity(eng::Vector3(0.0f));
        body->SetAngularVelocity(eng::Vector3(0.0f));
        In().controlsEnabled = true;
    }

    // Degrees turned in the race's plane (about world Z; positive nose up) by the transform.
    static float Pitch(const eng::Transform* t) {
        eng::Vector3 f = t->right();
        return std::atan2(f.y, f.x) * eng::Mathf::Rad2Deg;
    }

    Player* rider = nullptr;
    PhysicalPlayer* physical = nullptr;
    eng::Rigidbody* body = nullptr;
};

TEST_F(RotateControl, HeldForASecondInTheAirTurnsTheRideByItsBalance) {
    struct Case { const char* name; bool left; float sign; };
    for (Case c : {Case{"rotate right: nose down", false, -1.0f}, Case{"rotate left: nose up", true, 1.0f}}) {
        SCOPED_TRACE(c.name);
        body->SetRotation(eng::Quat::Identity());
        body->SetAngularVelocity(eng::Vector3(0.0f));
        In().menuRotateLeft = c.left;
        In().menuRotateRight = !c.left;
        engine->RunSeconds(0.01);
        ASSERT_TRUE(physical->IsFlying()) << "the rider is not in the air";
        const float a = PhysicalPlayer::MapStat(physical->Character->Balance, physical->StatRangeBalance);
        const eng::Transform* drawn = rider->rideContainer ? rider->rideContainer.Get() : physical->transform();
        const float bodyStart = Pitch(physical->transform()), drawnStart = Pitch(drawn);
        engine->RunSeconds(1.0);
        In().menuRotateLeft = In().menuRotateRight = false;
        const float turned = Pitch(physical->transform()) - bodyStart;
        // From rest, a constant angular acceleration a turns a/2 degrees in one second; the body's
        // angular drag of 0.5 takes about a sixth of that.
        const float free = 0.5f * a;
        EXPECT_GT(turned * c.sign, 0.7f * free) << "turned " << turned << " of " << free << " degrees";
        EXPECT_LT(turned * c.sign, 1.01f * free) << "turned " << turned << " of " << free << " degrees";
        EXPECT_NEAR(Pitch(drawn) - drawnStart, turned, 5.0f) << "the drawn ride does not follow the body";
    }
}

}  // namespace
