/*
 * Moves an object about and checks which points its trail keeps and what it draws from them.
 * Frames last 1/60 s, so the trail time of 0.5 s spans 30 of them. Move sets the position before
 * it runs the frame, so the point recorded is the place just reached.
 */
#include <gtest/gtest.h>

#include "engine/anim/TrailRenderer.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/mesh/Material.h"

namespace eng {
namespace {

class TrailRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        obj = engine.CreateObject("Ride");
        trail = obj->AddComponent<TrailRenderer>();
        trail->time = 0.5f;
        // Half of what Move covers in a frame, so each moved frame adds a point and standing still
        // adds none after the first.
        trail->minVertexDistance = 0.5f;
    }
    // One unit per frame along x.
    void Move(int frames) {
        for (int i = 0; i < frames; ++i) {
            obj->transform()->SetPosition(obj->transform()->position() + Vector3(1.0f, 0.0f, 0.0f));
            engine.RunFrames(1);
        }
    }
    Engine engine;
    SceneObject* obj = nullptr;
    TrailRenderer* trail = nullptr;
};

TEST_F(TrailRendererTest, KeepsRecentPositionsAndAgesThemOut) {
    engine.RunFrames(3);  // standing still adds one point
    EXPECT_EQ(trail->positionCount(), 1);
    Move(10);
    ASSERT_EQ(trail->positionCount(), 11);
    EXPECT_EQ(trail->GetPosition(10), Vector3(10.0f, 0.0f, 0.0f));
    Move(40);  // 0.5 s of points remain: 30 frames and this one
    EXPECT_EQ(trail->positionCount(), 31);
    // The object stands at 10 + 40 = 50, and the oldest point left is 30 frames behind, at 20.
    EXPECT_EQ(trail->GetPositions().front(), Vector3(20.0f, 0.0f, 0.0f));
    EXPECT_TRUE(trail->bounds().Contains(Vector3(35.0f, 0.0f, 0.0f)));
}

TEST_F(TrailRendererTest, ClearEmittingAndEnabled) {
    Move(5);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = false;
    Move(5);
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = true;
    // Emitting is on again here, so only the disabled component can keep points from being added.
    trail->SetEnabled(false);
    Move(5);
    EXPECT_EQ(trail->positionCount(), 0);
    std::vector<Billboard> quads;
    trail->CollectBillboards(quads);
    EXPECT_TRUE(quads.empty());
    trail->SetEnabled(true);
    Move(2);
    // Only the points at 16 and 17: the way covered while disabled is not filled in.
    EXPECT_EQ(trail->positionCount(), 2);
}

TEST_F(TrailRendererTest, SharedMaterialTintFadesTheQuads) {
    auto m = std::make_shared<Material>("Turbo");
    m->SetColor("_TintColor", Color(1.0f, 1.0f, 1.0f, 0.25f));
    trail->SetSharedMaterial(m);
    // With both end colours at full alpha, the 0.25 expected below can come only from the tint.
    trail->startColor = Color(1.0f);
    trail->endColor = Color(1.0f);
    trail->startWidth = trail->endWidth = 2.0f;
    Move(3);
    std::vector<Billboard> quads;
    trail->CollectBillboards(quads);
    ASSERT_EQ(quads.size(), 3u);
    for (const Billboard& q : quads) {
        EXPECT_FLOAT_EQ(q.color.a, 0.25f);
        EXPECT_FLOAT_EQ(q.size, 2.0f);
    }
}

}  // namespace
}  // namespace eng
