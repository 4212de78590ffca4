// The flowing water of a shipped slide: the rider template on a straight of Level_1_1 reads the
// water's speed from the piece's surface marks and, with no input, the push holds it at twice that
// speed along the track.
#include <cmath>

#include "TrackContentFixture.h"
#include "engine/core/SceneFile.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "race/rider/Character.h"
#include "race/rider/PhysicalPlayer.h"
#include "race/rider/Ride.h"
#include "tracks/MatrixExtension.h"
#include "tracks/TrackPiece.h"

using namespace eng;
using ExtensionMethods::MatrixExtension;

namespace {

class RiderWaterPush : public TrackContentFixture {};

TEST_F(RiderWaterPush, OnAShippedStraightThePushBalancesAtTwiceTheWaterSpeed) {
    TrackLoadData load;
    ASSERT_NE(Build("Level_1_1", load), nullptr);
    TrackPiece* straight = nullptr;
    for (const auto& ref : load.buildingBlocks) {
        auto* piece = dynamic_cast<TrackPiece*>(ref.Get());
        if (piece && piece->Curve && piece->Data.Source == "Straight") {
            straight = piece;
            break;
        }
    }
    ASSERT_TRUE(straight) << "Level_1_1 has a straight";

    SceneObject* probe = Templates::Instantiate("Templates/Race/Player");
    ASSERT_TRUE(probe);
    auto* physical = probe->GetComponent<PhysicalPlayer>();
    ASSERT_TRUE(physical);
    // A bare seated character and ride: the step runs, with no input and no turbo.
    auto* character = engine->CreateObject("Character")->AddComponent<Character>();
    physical->Character = character;
    physical->SetRide(engine->CreateObject("Ride")->AddComponent<Ride>());
    Rigidbody* body = probe->GetComponent<Rigidbody>();
    body->SetIsKinematic(false);
    body->SetUseGravity(false);
    // Without contact friction only the rider's own forces act along the slide.
    for (Collider* c : probe->GetComponentsInChildren<Collider>()) c->SetEnabled(false);
    engine->RunFrames(1);
    character->IsAlive = true;

    Matrix4x4 f = straight->transform()->localToWorldMatrix() * straight->Curve->EvaluateUpFrameED(0.3);
    Vector3 p = MatrixExtension::Point(f), n = Vec::Normalize(MatrixExtension::Normal(f));
    Vector3 t = Vec::Normalize(MatrixExtension::Tangent(f));
    auto placeAt = [&](float speed) {
        body->SetPosition(p + n * 0.3f);
        body->SetRotation(Quat::LookRotation(Vec::Cross(t, n), n));
        body->SetVelocity(t * speed);
        body->SetAngularVelocity(Vector3(0.0f));
    };
    placeAt(0.0f);
    engine->RunSeconds(0.02);
    const float water = physical->waterSpeed;
    ASSERT_GT(water, 0.5f) << "the straight's water flows";
    EXPECT_TRUE(physical->IsOnWaterTrack);
    EXPECT_FALSE(physical->IsFlying());
    // The water flows along the frame the rider reads from the surface.
    t = Vec::Normalize(MatrixExtension::Tangent(physical->trackFrame));
    ASSERT_GT(std::abs(Vec::Dot(t, Vec::Normalize(MatrixExtension::Tangent(f)))), 0.99f);

    struct Case {
        float start, change;  // speed along the track, and its change over 0.1 s
    } cases[] = {{2.0f * water, 0.0f}, {0.0f, water * 0.1f}, {3.0f * water, -water * 0.5f * 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.start) + " with water at " + std::to_string(water));
        placeAt(c.start);
        engine->RunSeconds(0.1);
        EXPECT_NEAR(physical->waterSpeed, water, water * 0.02f) << "still on the same water";
        EXPECT_NEAR(Vec::Dot(body->velocity(), t), c.start + c.change, 0.02f * water + 0.01f);
    }
}

}  // namespace
