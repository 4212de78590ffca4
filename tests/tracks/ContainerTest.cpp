// Track containers: the level box from the colliders, progress along x, the half-way flag, and the
// per-template counts of a load record.
#include "TrackTestUtil.h"
#include "engine/physics/BoxCollider.h"
#include "tracks/Piece.h"
#include "tracks/TrackContainer.h"
#include "tracks/TrackLoadData.h"

using namespace eng;

namespace {

class ContainerTest : public tracktest::TrackTest {
protected:
    // Makes a container at the origin with one child box from `min` to `max`. For the first test
    // the box is centred on (40, 10, 0) with size (100, 60, 4).
    TrackContainer* WithBox(Vector3 min, Vector3 max) {
        auto* c = engine->CreateObject("Container")->AddComponent<TrackContainer>();
        SceneObject* o = engine->CreateObject("Box", c->transform());
        o->transform()->SetPosition((min + max) * 0.5f);
        o->AddComponent<BoxCollider>()->SetSize(max - min);
        return c;
    }
};

TEST_F(ContainerTest, TheLevelBoxReachesPastTheCollidersAndFollowsTheContainer) {
    TrackContainer* c = WithBox({-10, -20, -2}, {90, 40, 2});
    c->RecalculateBounds();
    Bounds b = c->Bounds();
    // The box grows by 25 at both ends in x, from -10 to -35 and from 90 to 115. It keeps its
    // bottom but gains 1000 on top, 40 to 1040, and its depth of 4 is raised to 25, or 12.5 to
    // each side.
    EXPECT_NEAR(b.min().x, -35.0f, 1e-3f);
    EXPECT_NEAR(b.max().x, 115.0f, 1e-3f);
    EXPECT_NEAR(b.min().y, -20.0f, 1e-3f);
    EXPECT_NEAR(b.max().y, 1040.0f, 1e-3f);
    EXPECT_NEAR(b.min().z, -12.5f, 1e-3f);
    EXPECT_NEAR(b.max().z, 12.5f, 1e-3f);
    // The bounds follow without a new calculation: -35 + 100 = 65 and -20 + 5 = -15.
    c->transform()->SetPosition({100, 5, 0});
    EXPECT_NEAR(c->Bounds().min().x, 65.0f, 1e-3f);
    EXPECT_NEAR(c->Bounds().min().y, -15.0f, 1e-3f);
    // Already deeper than 25, so the depth stays as it is.
    TrackContainer* deep = WithBox({0, 0, -15}, {10, 1, 15});
    deep->RecalculateBounds();
    EXPECT_NEAR(deep->Bounds().size().z, 30.0f, 1e-3f);
    // Without colliders there is nothing to pad, and the size stays zero.
    auto* empty = engine->CreateObject("Empty")->AddComponent<TrackContainer>();
    empty->RecalculateBounds();
    EXPECT_EQ(empty->Bounds().size(), Vector3(0.0f));
}

TEST_F(ContainerTest, ProgressAndTheHalfWayFlag) {
    auto* c = engine->CreateObject("Container")->AddComponent<TrackContainer>();
    c->Nodes = {Vector3(0, 10, 0), Vector3(200, -20, 0)};
    // Last node minus first: -20 - 10. Progress is the share of the way in x, 50 / 200, and is not
    // capped, so 250 gives 1.25.
    EXPECT_FLOAT_EQ(c->heightDelta(), -30.0f);
    EXPECT_FLOAT_EQ(c->CalculateProgress({50, 0, 0}), 0.25f);
    EXPECT_FLOAT_EQ(c->CalculateProgress({250, 0, 0}), 1.25f);
    float p = 0.0f;
    // The result says whether the flag changed, not which side the point is on. Passing the middle
    // at x = 100 gives true, moving on to 120 gives false, and going back to 90 gives true again
    // as the flag drops.
    EXPECT_TRUE(c->CheckHalfWay({101, 0, 0}, p));
    EXPECT_TRUE(c->IsHalfWay);
    EXPECT_FALSE(c->CheckHalfWay({120, 0, 0}, p));
    EXPECT_TRUE(c->CheckHalfWay({90, 0, 0}, p));
    EXPECT_FALSE(c->IsHalfWay);
    // Entry and exit at one x: no way to go, and no division by zero.
    c->Nodes = {Vector3(5, 0, 0), Vector3(5, -10, 0)};
    EXPECT_EQ(c->CalculateProgress({7, 0, 0}), 0.0f);
}

TEST_F(ContainerTest, CountsPerTemplate) {
    TrackLoadData load("Level", TrackFileLocation::InternalFolder);
    auto piece = [&](const char* source) {
        auto* p = engine->CreateObject(source)->AddComponent<Piece>();
        // The counts are kept under this name.
        p->Data.Source = source;
        return p;
    };
    Piece* a = piece("CheckPoint");
    load.AddPiece(a);
    load.AddPiece(piece("CheckPoint"));
    Piece* start = piece("Start");
    load.AddPiece(start);
    EXPECT_EQ(load.buildingBlockCounter["CheckPoint"], 2);
    EXPECT_EQ(load.buildingBlockCounter["Start"], 1);
    EXPECT_EQ(load.totalBlockCounter, 3);
    load.RemovePiece(start);
    // The last piece of a template takes its entry away instead of leaving a zero. count() is used
    // because operator[] would insert the key.
    EXPECT_EQ(load.buildingBlockCounter.count("Start"), 0u);
    load.RemovePiece(piece("Straight"));  // never added
    EXPECT_EQ(load.totalBlockCounter, 2);
    load.RemovePiece(a);
    EXPECT_EQ(load.buildingBlockCounter["CheckPoint"], 1);
}

}  // namespace
