// Bent track pieces: segment counts, knots at the segment boundaries, the render mesh's colours and
// speeds, the collider's channels and tangents, mirroring, neighbours and fixtures.
#include <algorithm>

#include "TrackTestUtil.h"
#include "engine/core/SceneFile.h"
#include "tracks/Fixture.h"
#include "tracks/MatrixExtension.h"

using namespace eng;
using tracktest::Knot;

namespace {

// Pieces here lie along x on straight curves and use strips 2.5 long, so segment counts and mesh
// ends can be worked out by hand. XRange then reads from the vertices how far a built mesh really
// reaches.
class TrackPieceMeshTest : public tracktest::TrackTest {
protected:
    TrackPiece* Piece(float length, std::vector<TrackSegmentKnot> knots = {Knot(KnotType::Open, 5.0f)},
                      std::shared_ptr<TrackSegmentSet> set = tracktest::StripSet(), Vector3 at = Vector3(0.0f)) {
        return tracktest::MakePiece(*engine, tracktest::Straight({0, 0, 0}, {length, 0, 0}), set, std::move(knots), at);
    }
    static std::pair<float, float> XRange(const Mesh& m) {
        // A mesh without vertices would return these start values, which fail the range checks.
        float lo = 1e9f, hi = -1e9f;
        for (const auto& v : m.vertices()) {
            lo = std::min(lo, v.x);
            hi = std::max(hi, v.x);
        }
        return {lo, hi};
    }
};

// The length is divided by 2.5. 6.25 gives 2.5 and rounds to 2, 8.75 gives 3.5 and rounds to 4,
// and 11.25 gives 4.5 and rounds to 4. 0.5 gives 0.2, which would round to 0 but is raised to 1.
TEST_F(TrackPieceMeshTest, SegmentCountRoundsTheLengthInSegmentsHalvesToEven) {
    struct Case {
        float length;
        int count;
    } cases[] = {{6.2f, 2}, {6.25f, 2}, {8.75f, 4}, {0.5f, 1}, {11.25f, 4}, {2.5f, 1}};
    for (const auto& c : cases) {
        auto* p = Piece(c.length);
        EXPECT_EQ(p->SegmentCount, c.count) << c.length;
        // The mesh length is a whole number of segments, not the curve's length: a curve of 6.2
        // has a mesh of 5, which bending stretches to fit.
        EXPECT_FLOAT_EQ(p->MeshLength, 2.5f * static_cast<float>(c.count)) << c.length;
    }
}

TEST_F(TrackPieceMeshTest, ALonePieceHasCapsAtBothEnds) {
    auto* p = Piece(7.5f, {Knot(KnotType::Open, 1.0f), Knot(KnotType::Closed, 2.0f), Knot(KnotType::Open, 3.0f)});
    ASSERT_EQ(p->SegmentCount, 3);
    auto A = p->GetKnots();
    // Three segments give five entries: a None knot at either end and the boundaries 1 to 3
    // between them.
    ASSERT_EQ(A.size(), 5u);
    EXPECT_EQ(A[0].Type, KnotType::None);
    EXPECT_EQ(A[1].Type, KnotType::Closed);
    EXPECT_EQ(A[3].Type, KnotType::Open);  // knot 3 repeats the list: knot 0
    EXPECT_EQ(A[4].Type, KnotType::None);
    EXPECT_EQ(A[4].Speed, p->LastSegmentKnot().Speed);
    p->Rebuild();
    ASSERT_TRUE(p->filterMesh);
    auto [lo, hi] = XRange(*p->filterMesh);
    // Segments are centred on the boundaries, so the mesh overhangs the piece by half a segment at
    // both ends: from -1.25 to 7.5 + 1.25 = 8.75.
    EXPECT_NEAR(lo, -1.25f, 1e-3f);
    EXPECT_NEAR(hi, 8.75f, 1e-3f);
    EXPECT_EQ(p->filterMesh->name, "Track Mesh");
    EXPECT_EQ(p->colliderMesh->name, "Collider Mesh");
    EXPECT_EQ(p->meshFilter->sharedMesh(), p->filterMesh);
    EXPECT_EQ(p->meshCollider->sharedMesh(), p->colliderMesh);
}

TEST_F(TrackPieceMeshTest, ANextNeighbourBuildsTheJointSoThisPieceLeavesOutItsEndCap) {
    auto set = tracktest::StripSet();
    auto* a = Piece(7.5f, {Knot(KnotType::Open, 4.0f)}, set);
    auto* b = Piece(5.0f, {Knot(KnotType::Closed, 9.0f)}, set, {7.5f, 0, 0});
    // The links are set in both directions and before either rebuild, since they decide which ends
    // get a cap.
    a->Neighbors[1] = Ref<TrackPiece>(b);
    b->Neighbors[0] = Ref<TrackPiece>(a);
    a->Rebuild();
    b->Rebuild();
    auto [lo, hi] = XRange(*a->filterMesh);
    EXPECT_NEAR(lo, -1.25f, 1e-3f);
    // The mesh ends at 7.5 - 1.25 = 6.25. That is where b, placed at 7.5, begins with its -1.25,
    // so the joint is covered once.
    EXPECT_NEAR(hi, 6.25f, 1e-3f);
    auto B = b->GetKnots();
    // In place of a None cap, b's first entry takes over a's last knot, so speed and type carry on
    // across the joint.
    EXPECT_EQ(B[0].Speed, a->LastSegmentKnot().Speed);
    EXPECT_EQ(B[0].Type, KnotType::Open);
    // b's first segment reaches back over a's last half segment, in b's space.
    auto [blo, bhi] = XRange(*b->filterMesh);
    EXPECT_NEAR(blo, -1.25f, 1e-3f);
    EXPECT_NEAR(bhi, 6.25f, 1e-3f);
    // A distance before b's start is looked up on a, yet the result is in b's space: -1 here is
    // 6.5 along a.
    Matrix4x4 back = b->EvaluateUpFrame(-1.0);
    EXPECT_NEAR(ExtensionMethods::MatrixExtension::Point(back).x, -1.0f, 1e-3f);
}

TEST_F(TrackPieceMeshTest, ColoursAndSpeedsFollowTheKnotOfEachVertex) {
    Color red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    auto* p = Piece(10.0f, {Knot(KnotType::Open, 0.0f, red), Knot(KnotType::Open, 10.0f, green),
                            Knot(KnotType::Open, 20.0f, blue), Knot(KnotType::Open, 30.0f, red)});
    p->Rebuild();
    const Mesh& m = *p->filterMesh;
    bool checked = false;
    for (int i = 0; i < m.vertexCount(); ++i) {
        // The middle of segment 2 (x = 5, authored fraction 0.5): speed between knots 2 and 3, colour of 2.
        if (std::fabs(m.vertices()[static_cast<size_t>(i)].x - 5.0f) < 1e-3f) {
            // Segment 2 runs from 3.75 to 6.25. Halfway, the speed is the mean of 20 and 30, while
            // the colour is not blended and stays that of knot 2.
            EXPECT_NEAR(m.uv2()[static_cast<size_t>(i)].x, 25.0f, 1e-3f);
            EXPECT_EQ(m.colors()[static_cast<size_t>(i)], blue);
            checked = true;
        }
    }
    // Guards against a mesh without a vertex at x = 5, for which the loop would check nothing.
    EXPECT_TRUE(checked);
    ASSERT_EQ(p->meshRenderer->sharedMaterials().size(), 1u);
}

TEST_F(TrackPieceMeshTest, TheColliderCarriesSidewaysOffsetWaterSpeedMarksAndTangents) {
    auto* p = Piece(5.0f, {Knot(KnotType::Open, 3.0f, Color(1.0f)), Knot(KnotType::Open, 7.0f, Color(1.0f))});
    p->StickyOverride = true;
    p->Rebuild();
    const Mesh& c = *p->colliderMesh;
    ASSERT_GT(c.vertexCount(), 0);
    for (int i = 0; i < c.vertexCount(); ++i) {
        size_t k = static_cast<size_t>(i);
        // The sideways offset is the negated z, so a vertex at z = 1 has -1.
        EXPECT_NEAR(c.uv()[k].x, -c.vertices()[k].z, 1e-5f);
        // The second channel is the speed, blended between knots of 3 and 7, so it can't leave
        // that range.
        EXPECT_GE(c.uv()[k].y, 3.0f - 1e-4f);
        EXPECT_LE(c.uv()[k].y, 7.0f + 1e-4f);
        EXPECT_EQ(c.uv2()[k], Vector2(1.0f, 1.0f));
        EXPECT_NEAR(c.tangents()[k].x, 1.0f, 1e-4f);
        EXPECT_EQ(c.tangents()[k].w, 0.0f);
    }
}

TEST_F(TrackPieceMeshTest, AColliderRedOfHalfOrLessReversesTheTangent) {
    // The limit itself counts as reversed: 0.5 gives -1 and 0.51 gives 1. The red is that of the
    // collider strip, not of the render strip.
    for (auto [red, sign] : {std::pair{0.5f, -1.0f}, std::pair{0.51f, 1.0f}}) {
        auto* p = Piece(5.0f, {Knot(KnotType::Open, 1.0f)}, tracktest::StripSet(red));
        p->Rebuild();
        EXPECT_NEAR(p->colliderMesh->tangents()[0].x, sign, 1e-4f) << red;
    }
}

TEST_F(TrackPieceMeshTest, KnotListsByWorldAndTheMissingWorldFallback) {
    auto* p = Piece(5.0f);
    p->WorldSettings = {{"World 1", {Knot(KnotType::Open, 1.0f)}}, {"World 2", {Knot(KnotType::Closed, 2.0f)}}};
    p->WorldIndex = 2;  // beyond the list: its last entry
    EXPECT_EQ(p->Knots()[0].Type, KnotType::Closed);
    p->WorldIndex = 0;
    EXPECT_EQ(p->Knots()[0].Type, KnotType::Open);
    // With no entries the last valid index is 0 - 1, hence the -1 in the message.
    p->WorldSettings.clear();
    eng::LogCapture log;
    EXPECT_TRUE(p->Knots().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Please make sure the WorldSettings list is filled for trackpiece Piece , it tries to look for index -1"));
    // An empty list builds with the default knot rather than failing.
    p->Rebuild();
    EXPECT_GT(p->filterMesh->vertexCount(), 0);
}

TEST_F(TrackPieceMeshTest, AMirroredPieceSwapsItsEnds) {
    auto* p = Piece(5.0f);
    p->transform()->SetLocalScale({-1, 1, 1});
    // The piece was already set up with unit scale when it was made, so the ends have to be worked
    // out again after the scale has changed.
    p->Init();
    EXPECT_NEAR(p->Nodes[0].x, 5.0f, 1e-3f);
    EXPECT_NEAR(p->Nodes[1].x, 0.0f, 1e-3f);
}

TEST_F(TrackPieceMeshTest, BendingFollowsAnArc) {
    auto arc = std::make_shared<Topology::Arc3D>();
    arc->Radius = 10.0f;
    arc->Arc = 90.0f;
    // Radius and angle must be set before this call, which prepares the curve.
    arc->OnEnable();
    auto* p = tracktest::MakePiece(*engine, arc, tracktest::StripSet());
    // Both points lie at the end of the straight mesh. The arc is 15.7 long and the mesh 6
    // segments, or 15, yet its end lands on the arc's end at (10, 10).
    std::vector<Vector3> pos{{p->MeshLength, 0.0f, 0.0f}, {p->MeshLength, 1.0f, 0.0f}};
    std::vector<Vector3> nrm{{0, 1, 0}, {0, 1, 0}};
    p->BendVertices(pos, &nrm);
    EXPECT_NEAR(pos[0].x, 10.0f, 1e-2f);
    EXPECT_NEAR(pos[0].y, 10.0f, 1e-2f);
    EXPECT_NEAR(pos[1].x, 9.0f, 1e-2f);  // one unit up the frame's normal, towards the centre
    EXPECT_NEAR(nrm[0].x, -1.0f, 1e-3f);
}

TEST_F(TrackPieceMeshTest, FixturesAreMadeInARaceAndEditorOnesOnlyInTheEditor) {
    auto set = tracktest::StripSet();
    // Segments are indexed by start type times 4 plus end type, so this is the one from Open to
    // Open.
    auto* seg = set->Segments[static_cast<size_t>(1 * 4 + 1)].get();
    auto make = [](bool editorOnly) {
        nlohmann::json j = {{"name", "Flag"}, {"position", {1.25, 2.0, 0.5}},
                            {"components", {{{"type", "Fixture"}, {"Type", "Ornament"}, {"InEditorOnly", editorOnly}}}}};
        SegmentFixture f;
        f.asset = SceneFile::ParseTemplate(j, "test");
        f.InEditorOnly = editorOnly;
        return f;
    };
    seg->Fixtures = {make(false), make(true)};
    auto* p = Piece(10.0f, {Knot(KnotType::Open, 1.0f)}, set);
    p->Rebuild();
    EXPECT_TRUE(p->fixtures.empty());  // no race director in the scene
    bool editor = false;
    TrackHooks::Get().levelManagerExists = [] { return true; };
    // The hook reads the local variable by reference, so changing it below takes effect at the
    // next rebuild.
    TrackHooks::Get().isLevelEditor = [&] { return editor; };
    p->Rebuild();
    EXPECT_EQ(p->fixtures.size(), 3u);  // segments 1 to 3 are Open to Open
    Vector3 at = p->fixtures[0]->transform()->localPosition();
    // The first Open to Open segment starts half a segment in, at 1.25. The fixture's own 1.25 is
    // added to that, giving 2.5.
    EXPECT_NEAR(at.x, 1.25f + 0.5f * 2.5f, 1e-3f);
    EXPECT_NEAR(at.y, 2.0f, 1e-3f);
    EXPECT_NEAR(at.z, 0.5f, 1e-3f);
    editor = true;
    p->Rebuild();
    // Three segments with two fixtures each, now that the editor one is made as well.
    EXPECT_EQ(p->fixtures.size(), 6u);
    // The three old fixtures leave the hierarchy when a frame runs; before that they could still
    // count as children.
    engine->RunFrames(1);
    EXPECT_EQ(p->transform()->childCount(), 6);  // the previous rebuild's fixtures are gone
}

}  // namespace
