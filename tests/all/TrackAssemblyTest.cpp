// Every shipped campaign level, the editor's template and every endless track assembles from its
// file with known pieces only, and its slide is continuous: a ray cast onto each piece's curve along
// the curve's normal every half unit lands on the track's collider, on ground or water, with the
// collider's tangent pointing along the curve.
#include <cmath>

#include "TrackContentFixture.h"
#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "tracks/MatrixExtension.h"
#include "tracks/SOEndlessLevelTracks.h"

using namespace eng;
using ExtensionMethods::MatrixExtension;

namespace {

// Level ids run on across the worlds while the name carries both numbers, so a name cannot be
// built from the id alone. With 60 levels, the template and 12 endless tracks the list holds 73
// names.
std::vector<std::string> ShippedTrackNames() {
    std::vector<std::string> names;
    // Integer division puts 20 levels in each world: id 20 gives 19 / 20 + 1 = 1 and "Level_1_20",
    // id 21 gives 20 / 20 + 1 = 2 and "Level_2_21".
    for (int id = 1; id <= 60; ++id) names.push_back("Level_" + std::to_string((id - 1) / 20 + 1) + "_" + std::to_string(id));
    names.push_back("TEMPLATE");
    for (int k = 1; k <= 12; ++k) names.push_back("Endless_" + std::to_string(k));
    return names;
}

// The sample count goes out with the faults because an empty fault list alone proves nothing: a
// track whose pieces had no curves would also report no faults.
struct Continuity {
    int samples = 0;
    std::vector<std::string> faults;
};

// Walks each curved piece by distance, turns the curve's frame into world space and casts a ray
// back onto the surface from above it. Faults are collected as text instead of asserted here, so
// one call reports every bad spot of a track.
Continuity CheckContinuity(const TrackLoadData& load) {
    Continuity out;
    const int trackMask = LayerMask::GetMask({"Track"});
    for (const auto& ref : load.buildingBlocks) {
        auto* piece = dynamic_cast<TrackPiece*>(ref.Get());
        // Blocks that are not track pieces, and track pieces without a curve, have no slide to
        // follow and add no samples.
        if (!piece || !piece->Curve) continue;
        const double length = piece->Curve->Length;
        Matrix4x4 toWorld = piece->transform()->localToWorldMatrix();
        // Both ends of the range are included, so a curve of length 10 gives 21 samples, from 0 to
        // 10. A length of 10.3 gives 21 too, the last one 0.3 short of the end. Steps of 0.5 add
        // up exactly in binary, so the end of a whole-length curve is not lost to rounding.
        for (double d = 0.0; d <= length; d += 0.5) {
            // The curve is asked by fraction of its length, not by distance: 2.5 along a curve of
            // length 10 is 0.25. The frame comes back in the piece's own space, hence the
            // multiplication by its matrix.
            Matrix4x4 f = toWorld * piece->Curve->EvaluateUpFrameED(d / length);
            // The normal is brought to unit length because it also sets how far from the curve the
            // ray starts; scale in the piece's matrix would otherwise move that start.
            Vector3 p = MatrixExtension::Point(f), n = Vec::Normalize(MatrixExtension::Normal(f));
            Vector3 t = Vec::Normalize(MatrixExtension::Tangent(f));
            ++out.samples;
            RaycastHit hit;
            std::string where = piece->gameObject()->name() + " (" + piece->Data.ID + ") at " + std::to_string(d);
            // The ray starts one unit above the curve and is 3 long, so it accepts a surface from
            // 1 above to 2 below the curve. Triggers are ignored, or a volume standing on the
            // slide could be taken for its surface.
            if (!Physics::Raycast(p + n, -n, hit, 3.0f, trackMask, QueryTriggerInteraction::Ignore)) {
                out.faults.push_back(where + ": no track under the curve");
                // Without a hit there is no collider, texture coordinate or frame to look at, so
                // the remaining checks are skipped for this sample.
                continue;
            }
            if (hit.collider->gameObject()->layer() != LayerMask::NameToLayer("Track"))
                out.faults.push_back(where + ": hit a collider off the track layer");
            // One of the two channels above one half is enough. Written as a negated "greater
            // than", the test also reports coordinates that are not numbers.
            if (!(hit.textureCoord2.x > 0.5f || hit.textureCoord2.y > 0.5f))
                out.faults.push_back(where + ": the surface is neither ground nor water");
            Vector3 frameTangent = MatrixExtension::Tangent(ExtensionMethods::RaycastHitExtension::Frame(hit));
            // For unit tangents 0.5 is the cosine of 60 degrees, so a surface tangent that runs
            // sideways fails here as well as one that runs backwards.
            if (Vec::Dot(frameTangent, t) < 0.5f) out.faults.push_back(where + ": the surface tangent points backwards");
        }
    }
    return out;
}

TEST_F(TrackContentFixture, EveryShippedTrackAssemblesAndItsSlideIsContinuous) {
    for (const std::string& name : ShippedTrackNames()) {
        SCOPED_TRACE(name);
        TrackLoadData load;
        TrackContainer* c = Build(name, load);
        // Fatal, because the container is used below; the first unreadable track therefore ends
        // the whole loop.
        ASSERT_NE(c, nullptr) << name << " is missing or unreadable";
        int trackPieces = 0;
        for (const auto& ref : load.buildingBlocks) {
            ASSERT_TRUE(ref) << "a piece vanished";
            EXPECT_NE(ref->gameObject()->name(), "UnknownPiece") << "a block names no template";
            if (dynamic_cast<TrackPiece*>(ref.Get())) ++trackPieces;
        }
        EXPECT_EQ(load.totalBlockCounter, static_cast<int>(load.trackData->Blocks.size()));
        EXPECT_GE(trackPieces, 2);
        EXPECT_EQ(load.buildingBlockCounter["Start"], 1);
        EXPECT_EQ(load.buildingBlockCounter["Finish"], 1);
        // A search for the last match that may begin no later than position 0 is a prefix test, so
        // only campaign levels must have checkpoints and a diamond.
        if (name.rfind("Level_", 0) == 0) {
            // The two kinds of checkpoint piece count together: one of each is enough.
            EXPECT_GE(load.buildingBlockCounter["CheckPoint"] + load.buildingBlockCounter["CheckPoint_10m"], 2);
            EXPECT_EQ(load.buildingBlockCounter["Diamond"], 1);
        }
        // Lowest collider point at height 0.
        EXPECT_NEAR(c->Bounds().min().y, 0.0f, 1e-3f);
        if (name != "TEMPLATE") {
            Continuity k = CheckContinuity(load);
            // At two samples per unit this asks for roughly 50 units of curve, which keeps the
            // fault check below from passing on a nearly empty track.
            EXPECT_GT(k.samples, 100);
            // The message is evaluated only when the expectation fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(k.faults.empty()) << k.faults.size() << " faults, first: " << k.faults.front();
        }
        // The old track has to go before the next one is built, or its colliders could answer the
        // next track's rays.
        engine->Destroy(c->gameObject());
        engine->RunFrames(1);
    }
}

TEST_F(TrackContentFixture, CampaignLevelsGrowLongerAndUseMorePiecesWorldByWorld) {
    auto blocks = [](const std::string& name) {
        // The blocks are copied out, since the loaded track ends with this lambda. A track that
        // does not parse gives an empty list.
        auto t = Track::InternalLoadTrack(*Track::LoadJson(name, TrackFileLocation::InternalFolder));
        return t ? t->Blocks : std::vector<PieceData>{};
    };
    auto first = blocks("Level_1_1"), last = blocks("Level_3_60");
    EXPECT_GT(last.size(), first.size());
    auto uses = [](const std::vector<PieceData>& b, const std::string& s) {
        for (const auto& d : b)
            if (d.Source == s) return true;
        return false;
    };
    EXPECT_FALSE(uses(blocks("Level_1_1"), "Tunnel"));
    // Either of the two pieces will do for the middle world.
    EXPECT_TRUE(uses(blocks("Level_2_30"), "Tunnel") || uses(blocks("Level_2_30"), "SplashPool"));
    EXPECT_TRUE(uses(blocks("Level_3_60"), "RampJump"));
    for (int id = 1; id <= 60; ++id) {
        int world = (id - 1) / 20 + 1;
        auto t = Track::InternalLoadTrack(*Track::LoadJson("Level_" + std::to_string(world) + "_" + std::to_string(id),
                                                           TrackFileLocation::InternalFolder));
        ASSERT_TRUE(t) << id;
        // The world is stored in the file as well as in its name, and the two must agree: id 41 is
        // in world 3.
        EXPECT_EQ(t->WorldIndex, world) << id;
    }
}

TEST(EndlessPools, LevelZeroHasThreePoolsOfFourShippedTracks) {
    auto pools = Resources::Load<SOEndlessLevelTracks>("IPSpecific/Track Data/Endless/Endless_Level_0");
    ASSERT_NE(pools, nullptr);
    ASSERT_EQ(pools->pools.size(), 3u);
    for (const auto& p : pools->pools) {
        EXPECT_EQ(p.tracks.size(), 4u);
        // This checks only that each named file can be loaded; assembling the endless tracks is
        // left to the fixture test above.
        for (const auto& t : p.tracks) EXPECT_TRUE(Track::LoadJson(t, TrackFileLocation::InternalFolder)) << t;
    }
    // Ten is fewer than the 12 entries in the pools. The order is random, so only the number of
    // tracks is checked.
    auto ten = pools->GetPoolsTracksInRandomOrder(10);
    EXPECT_EQ(ten.size(), 10u);
}

}  // namespace
