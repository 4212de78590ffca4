// The rider never tunnels through the track: the rider template's body, thrown into the thinnest
// pieces (a straight, a curve and the straight a jump lands on) at the fastest ride's top speed
// under super turbo, stays on the slide's side of the surface at the normal step and at the short
// steps of a slow-motion warp.
#include <cmath>

#include "TrackContentFixture.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "race/rider/PhysicalPlayer.h"
#include "tracks/MatrixExtension.h"
#include "tracks/TrackPiece.h"

using namespace eng;
using ExtensionMethods::MatrixExtension;

namespace {

class RiderTunnelling : public TrackContentFixture {
protected:
    void TearDown() override {
        Time::SetFixedDeltaTime(0.01f);
        TrackContentFixture::TearDown();
    }
};

TEST_F(RiderTunnelling, TheFastestRiderStaysAboveStraightCurveAndLandingAtEveryStep) {
    TrackLoadData load;
    TrackContainer* c = Build("Level_1_11", load);
    ASSERT_NE(c, nullptr);
    // The pieces to hit: the first straight, the first upward curve and the first unlinked long straight (a landing).
    // A downward curve falls away under a sliding rider, so its tangent plane would not measure a pass-through.
    std::vector<TrackPiece*> targets;
    bool straight = false, curve = false, landing = false;
    for (const auto& ref : load.buildingBlocks) {
        auto* piece = dynamic_cast<TrackPiece*>(ref.Get());
        if (!piece || !piece->Curve) continue;
        const std::string& src = piece->Data.Source;
        const std::string& before = piece->Data.Neighbor(0);
        bool unlinked = before.empty() || before == "-1";
        if (src == "StraightLong" && unlinked && !landing) {
            targets.push_back(piece);
            landing = true;
        } else if (src == "Straight" && !straight) {
            targets.push_back(piece);
            straight = true;
        } else if (src == "CurveLeft" && !curve) {
            targets.push_back(piece);
            curve = true;
        }
    }
    ASSERT_TRUE(straight && curve && landing) << "Level_1_11 holds the three kinds of piece";

    auto templ = Templates::Load("Templates/Race/Player");
    ASSERT_TRUE(templ);
    SceneObject* probe = Templates::Instantiate(*templ);
    auto* physical = probe->GetComponent<PhysicalPlayer>();
    ASSERT_TRUE(physical);
    // The fastest ride at its top level, times the super turbo.
    const float speed = PhysicalPlayer::MapStat(20, physical->StatRangeSpeed) * physical->SuperTurbo;
    ASSERT_GT(speed, 20.0f);
    Rigidbody* body = probe->GetComponent<Rigidbody>();
    body->SetIsKinematic(false);
    engine->RunFrames(1);

    for (float step : {0.01f, 0.002f, 0.001f}) {
        Time::SetFixedDeltaTime(step);
        for (TrackPiece* piece : targets) {
            SCOPED_TRACE(piece->Data.Source + " at a step of " + std::to_string(step));
            Matrix4x4 f = piece->transform()->localToWorldMatrix() * piece->Curve->EvaluateUpFrameED(0.5);
            Vector3 p = MatrixExtension::Point(f), n = Vec::Normalize(MatrixExtension::Normal(f));
            Vector3 t = Vec::Normalize(MatrixExtension::Tangent(f));
            for (Vector3 dir : {-n, Vec::Normalize(t - n)}) {
                body->SetPosition(p + n * 0.6f);
                body->SetRotation(Quat::LookRotation(Vec::Cross(t, n), n));
                body->SetVelocity(dir * speed);
                body->SetAngularVelocity(Vector3(0.0f));
                engine->RunSeconds(0.08);
                float side = Vec::Dot(body->position() - p, n);
                EXPECT_GT(side, -0.05f) << "the rider went through the surface";
                EXPECT_LT(Vec::Dot(body->velocity(), -n), speed * 0.5f) << "the surface stopped the fall into it";
            }
        }
    }
}

}  // namespace
