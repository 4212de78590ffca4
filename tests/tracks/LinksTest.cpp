// Linking track pieces: snapping a dragged piece onto the nearest free end within 2.5 units, both
// sides of a gap at once, unlinking, and the registry order the snap leaves.
#include "TrackTestUtil.h"

using namespace eng;

namespace {

class LinksTest : public tracktest::TrackTest {
protected:
    void SetUp() override {
        TrackTest::SetUp();
        set = tracktest::StripSet();
    }
    // A straight piece of the given length whose start is at `start`.
    TrackPiece* At(Vector3 start, float length = 5.0f) {
        return tracktest::MakePiece(*engine, tracktest::Straight({0, 0, 0}, {length, 0, 0}), set,
                                    {tracktest::Knot(KnotType::Open, 1.0f)}, start);
    }
    static void ExpectLinked(TrackPiece* a, TrackPiece* b) {
        EXPECT_EQ(a->Neighbors[1].Get(), b);
        EXPECT_EQ(b->Neighbors[0].Get(), a);
        EXPECT_EQ(a->Data.Neighbor(1), b->Data.ID);
        EXPECT_EQ(b->Data.Neighbor(0), a->Data.ID);
    }
    std::shared_ptr<TrackSegmentSet> set;
};

TEST_F(LinksTest, ADraggedPieceWithinReachSnapsOntoTheFreeEnd) {
    TrackPiece* a = At({5, 0, 0});  // its end at (10, 0, 0)
    TrackPiece* b = At({11.5f, 0.5f, 3}, 20.0f);
    EXPECT_NEAR(Vec::SqrMagnitude(b->GetSnapVector(a, true)), 2.5f, 1e-4f);
    b->Snap();
    Vector3 s = b->GetWorldNode(0);
    EXPECT_NEAR(s.x, 10.0f, 1e-4f);
    EXPECT_NEAR(s.y, 0.0f, 1e-4f);
    EXPECT_NEAR(s.z, 0.0f, 1e-4f);
    ExpectLinked(a, b);
    EXPECT_GT(a->filterMesh->vertexCount(), 0);
    EXPECT_GT(b->filterMesh->vertexCount(), 0);
}

TEST_F(LinksTest, AGapOfExactlyTheSnapDistanceDoesNotLink) {
    TrackPiece* a = At({5, 0, 0});
    TrackPiece* b = At({12.5f, 0, 0}, 20.0f);
    b->SetNeighbor(a, true);
    b->transform()->SetPosition({12.5f, 0, 0});
    EXPECT_NEAR(Vec::SqrMagnitude(b->GetSnapVector(a, true)), 6.25f, 1e-4f);
    b->Snap();
    EXPECT_FALSE(b->Neighbors[0]);
    EXPECT_FALSE(a->Neighbors[1]);
    EXPECT_EQ(b->transform()->position(), Vector3(12.5f, 0, 0));
}

TEST_F(LinksTest, APieceInAMatchingGapLinksBothEnds) {
    TrackPiece* a = At({0, 0, 0});   // end at 5
    TrackPiece* c = At({11, 0, 0});  // start at 11
    TrackPiece* b = At({5.8f, 0.4f, 0}, 6.0f);  // 6 long: both gaps are (-0.8, -0.4)
    b->Snap();
    ExpectLinked(a, b);
    ExpectLinked(b, c);
    EXPECT_NEAR(b->GetWorldNode(0).x, 5.0f, 1e-4f);
}

TEST_F(LinksTest, ADraggedPieceNeverLinksToItself) {
    TrackPiece* b = At({0, 0, 0}, 1.0f);  // its own ends are 1 apart
    b->Snap();
    EXPECT_FALSE(b->Neighbors[0]);
    EXPECT_FALSE(b->Neighbors[1]);
}

TEST_F(LinksTest, SnappingAgainToTheSameNeighbourRebuildsNothing) {
    TrackPiece* a = At({5, 0, 0});
    TrackPiece* b = At({10.5f, 0, 0}, 20.0f);
    b->Snap();
    ExpectLinked(a, b);
    uint64_t va = a->filterMesh->version(), vb = b->filterMesh->version();
    b->Snap();
    EXPECT_EQ(a->filterMesh->version(), va);
    EXPECT_EQ(b->filterMesh->version(), vb);
}

TEST_F(LinksTest, TheSortIsByGapWhateverTheTies) {
    // Many pieces at distances that differ by less than a unit squared: the sort must stay well defined.
    for (int i = 0; i < 40; ++i) At({20.0f + 0.01f * static_cast<float>(i % 7), 0.001f * static_cast<float>(i), 0}, 5.0f);
    TrackPiece* near = At({-5.5f, 0, 0});  // end at -0.5
    TrackPiece* b = At({0, 0, 0}, 10.0f);
    b->Snap();
    EXPECT_EQ(b->Neighbors[0].Get(), near);
    auto& reg = TrackPiece::Pieces();
    for (size_t i = 1; i < reg.size(); ++i)
        EXPECT_LE(Vec::SqrMagnitude(b->GetSnapVector(reg[i - 1], false)), Vec::SqrMagnitude(b->GetSnapVector(reg[i], false)));
}

TEST_F(LinksTest, DisconnectEmptiesAllFourEntriesOfBothLinks) {
    TrackPiece* a = At({0, 0, 0});
    TrackPiece* b = At({5, 0, 0});
    TrackPiece* c = At({10, 0, 0});
    b->SetNeighbor(a, true);
    b->SetNeighbor(c, false);
    ExpectLinked(a, b);
    ExpectLinked(b, c);
    b->Disconnect();
    for (TrackPiece* p : {a, b, c}) {
        EXPECT_FALSE(p->Neighbors[0]);
        EXPECT_FALSE(p->Neighbors[1]);
        EXPECT_EQ(p->Data.Neighbor(0), "");
        EXPECT_EQ(p->Data.Neighbor(1), "");
    }
    // Freed ends get caps again: a's mesh reaches past its end.
    float hi = -1e9f;
    for (const auto& v : a->filterMesh->vertices()) hi = std::max(hi, v.x);
    EXPECT_NEAR(hi, 6.25f, 1e-3f);
}

}  // namespace
