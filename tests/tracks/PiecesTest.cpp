// Placed pieces: placement records, the fixture registry and snapping, pivots, clamping into the
// editor's build area and deleting the selection.
#include <set>

#include "TrackTestUtil.h"
#include "tracks/Fixture.h"
#include "tracks/Piece.h"

using namespace eng;

namespace {

// Covers placed pieces from their saved records to their removal: record defaults, fixture lookup
// and snapping, pivots, clamping, selection and deletion. AddFixture and AddPiece create live
// components, and the static lookups on Fixture and Piece then find them without being handed a
// list. Snap and PostTransform change a piece's transform, so the tests place a piece, call one of
// them and read the transform back. Editor behaviour enters through the callbacks in TrackHooks,
// which a test sets before the call that uses them.
class PiecesTest : public tracktest::TrackTest {
protected:
    Fixture* AddFixture(FixtureType type, Vector3 at, Vector3 euler = Vector3(0.0f)) {
        SceneObject* o = engine->CreateObject("Fixture");
        o->transform()->SetPositionAndRotation(at, Quat::Euler(euler));
        auto* f = o->AddComponent<Fixture>();
        f->Type = type;
        return f;
    }
    Piece* AddPiece(FixtureType snapsTo, Vector3 at) {
        auto* p = engine->CreateObject("Piece")->AddComponent<Piece>();
        p->transform()->SetPosition(at);
        p->fixtureType = snapsTo;
        return p;
    }
};

TEST_F(PiecesTest, NewRecordsHaveTheirOwnGuidAndNoNeighbours) {
    std::set<std::string> ids;
    for (int i = 0; i < 50; ++i) {
        PieceData d("Straight", Vector3(0.0f), Quat::Identity(), Vector3(1.0f));
        // A GUID in its usual text form: 32 hex digits and 4 hyphens.
        EXPECT_EQ(d.ID.size(), 36u);
        EXPECT_EQ(d.Neighbors.size(), 2u);
        EXPECT_TRUE(d.Neighbor(0).empty() && d.Neighbor(1).empty());
        ids.insert(d.ID);
    }
    // The set drops duplicates, so 50 entries mean that no two records share an ID.
    EXPECT_EQ(ids.size(), 50u);
    PieceData d;
    d.Neighbors = {"3"};
    // A record may hold fewer than two neighbours. An index past the list, or a negative one,
    // reads as no neighbour instead of reaching outside the vector.
    EXPECT_EQ(d.Neighbor(1), "");
    EXPECT_EQ(d.Neighbor(-4), "");
}

TEST_F(PiecesTest, StartAndCheckpointSourcesAreExact) {
    // The match is case-sensitive, so "start" and "Checkpoint" fail. "Circle" also counts as a
    // start, and "CheckPoint_10m" as a checkpoint.
    struct Case {
        const char* source;
        bool start, checkpoint;
    } cases[] = {{"Start", true, false},      {"Circle", true, false},      {"start", false, false},
                 {"CheckPoint", false, true}, {"CheckPoint_10m", false, true}, {"Checkpoint", false, false},
                 {"Finish", false, false}};
    for (const auto& c : cases) {
        PieceData d;
        d.Source = c.source;
        EXPECT_EQ(d.IsStart(), c.start) << c.source;
        EXPECT_EQ(d.IsCheckpoint(), c.checkpoint) << c.source;
    }
}

TEST_F(PiecesTest, TheNearestFixtureOfTheKindStrictlyWithinOneUnit) {
    Fixture* first = AddFixture(FixtureType::Support, {0.5f, 0, 0});
    AddFixture(FixtureType::Support, {-0.5f, 0, 0});
    AddFixture(FixtureType::Ornament, {0.1f, 0, 0});
    // Both supports are 0.5 away and the one added first wins the tie. The ornament at 0.1 is
    // nearer but of another kind, so it is passed over.
    EXPECT_EQ(Fixture::GetNearestFixture({0, 0, 0}, FixtureType::Support), first);
    EXPECT_EQ(Fixture::GetNearestFixture({0, 0, 0}, FixtureType::Ornament)->transform()->position().x, 0.1f);
    EXPECT_EQ(Fixture::GetNearestFixture({0, 0, 0}, FixtureType::Pickup), nullptr);
    EXPECT_EQ(Fixture::GetNearestFixture({1.5f, 0, 0}, FixtureType::Support), nullptr);  // exactly 1.0 away
    first->gameObject()->SetActive(false);
    // An inactive fixture drops out of the search, which leaves the support on the other side.
    EXPECT_EQ(Fixture::GetNearestFixture({0, 0, 0}, FixtureType::Support)->transform()->position().x, -0.5f);
}

TEST_F(PiecesTest, SnappingToFixturesTakesPositionAndWhenAskedRotation) {
    AddFixture(FixtureType::Support, {10, 2, 0}, {0, 0, 30});
    Piece* still = AddPiece(FixtureType::None, {10.2f, 2, 0});
    still->Snap();
    // A piece of kind None does not snap, even with a fixture only 0.2 away.
    EXPECT_EQ(still->transform()->position(), Vector3(10.2f, 2, 0));
    Piece* turns = AddPiece(FixtureType::Support, {10.3f, 2, 0});
    turns->Snap();
    EXPECT_EQ(turns->transform()->position(), Vector3(10, 2, 0));
    EXPECT_NEAR(turns->transform()->eulerAngles().z, 30.0f, 1e-3f);
    Piece* keeps = AddPiece(FixtureType::Support, {9.8f, 2, 0});
    // With this off, the piece takes the fixture's position and keeps its own unrotated pose.
    keeps->fixtureRotation = false;
    keeps->Snap();
    EXPECT_EQ(keeps->transform()->position(), Vector3(10, 2, 0));
    EXPECT_NEAR(keeps->transform()->eulerAngles().z, 0.0f, 1e-3f);
}

TEST_F(PiecesTest, ATrackPiecesPivotIsTheMiddleOfItsEnds) {
    auto* p = tracktest::MakePiece(*engine, tracktest::Straight({-5, 0, 0}, {5, 0, 0}), tracktest::StripSet(), {},
                                   {10, 3, 0});
    Vector3 pivot = p->PivotPosition();
    // The ends lie at x = 5 and x = 15 in the world, so their middle is 10, which here is also the
    // piece's own position. A plain piece has no ends and uses its position directly.
    EXPECT_NEAR(pivot.x, 10.0f, 1e-4f);
    EXPECT_NEAR(pivot.y, 3.0f, 1e-4f);
    EXPECT_NEAR(p->LocalPivotPosition().x, 0.0f, 1e-4f);
    Piece* plain = AddPiece(FixtureType::None, {1, 2, 3});
    EXPECT_EQ(plain->PivotPosition(), Vector3(1, 2, 3));
}

TEST_F(PiecesTest, AMoveKeepsThePivotInsideTheBuildArea) {
    // The arguments are x, y, width and height, so the area runs from -100 to 900 in x and from 0
    // to 300 in y. Depth has no limit, so z passes through unchanged.
    TrackHooks::Get().levelEditorBounds = [] { return Rect(-100, 0, 1000, 300); };
    Piece* p = AddPiece(FixtureType::None, {-104, 50, 7});
    p->PostTransform();
    EXPECT_EQ(p->transform()->position(), Vector3(-100, 50, 7));
    p->transform()->SetPosition({950, 320, -2});
    p->PostTransform();
    EXPECT_EQ(p->transform()->position(), Vector3(900, 300, -2));
}

TEST_F(PiecesTest, TheRegistryFollowsEnabledPiecesAndSelectionShowsTheHandles) {
    int shows = 0, hides = 0;
    // Counts the calls by direction, so a repeated show or hide would be noticed as well as a
    // missing one.
    TrackHooks::Get().showManipulator = [&](bool show) { ++(show ? shows : hides); };
    Piece* a = AddPiece(FixtureType::None, {});
    Piece* b = AddPiece(FixtureType::None, {});
    EXPECT_EQ(Piece::Blocks(), (std::vector<Piece*>{a, b}));
    a->gameObject()->SetActive(false);
    EXPECT_EQ(Piece::Blocks(), (std::vector<Piece*>{b}));
    Piece::SetSelected(b);
    EXPECT_EQ(Piece::Selected(), b);
    Piece::DeleteSelected();
    EXPECT_EQ(Piece::Selected(), nullptr);
    // The selection is already empty at this point, but the registry is only checked after a
    // frame, which gives the deletion time to take effect. Piece a is still inactive, so nothing
    // remains listed.
    engine->RunFrames(1);
    EXPECT_TRUE(Piece::Blocks().empty());
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(hides, 1);
    Piece::DeleteSelected();  // nothing selected: nothing happens
    EXPECT_EQ(hides, 1);
}

TEST_F(PiecesTest, DeletingALinkedTrackPieceFreesBothNeighbours) {
    auto set = tracktest::StripSet();
    auto* a = tracktest::MakePiece(*engine, tracktest::Straight({0, 0, 0}, {5, 0, 0}), set);
    auto* b = tracktest::MakePiece(*engine, tracktest::Straight({0, 0, 0}, {5, 0, 0}), set, {}, {5, 0, 0});
    auto* c = tracktest::MakePiece(*engine, tracktest::Straight({0, 0, 0}, {5, 0, 0}), set, {}, {10, 0, 0});
    // The flag names the end of b that is linked: true is its start, false its end. Each call also
    // fills the matching entry on the other piece.
    b->SetNeighbor(a, true);
    b->SetNeighbor(c, false);
    ASSERT_EQ(a->Neighbors[1].Get(), b);
    Piece::SetSelected(b);
    Piece::DeleteSelected();
    // No frame runs after the deletion, so the neighbours must be released within DeleteSelected
    // itself, both in the live links and in the saved records.
    EXPECT_FALSE(a->Neighbors[1]);
    EXPECT_FALSE(c->Neighbors[0]);
    EXPECT_EQ(a->Data.Neighbor(1), "");
    EXPECT_EQ(c->Data.Neighbor(0), "");
}

}  // namespace
