/*
 * Checks the mesh that NicestOutline builds: tinted copies of a graphic, shifted around a circle,
 * with the untouched graphic last. The mesh tests prepare an outline component, pass a white
 * triangle through ModifyMesh and look at what comes back. In the vertex stream the copies lie in
 * drawing order with three vertices apiece, so an index divided by three tells which copy a vertex
 * belongs to. The final test fills the settings from JSON instead.
 */
#include <cmath>

#include "UIFrameworkFixture.h"
#include "engine/core/Reflection.h"
#include "engine/ui/VertexHelper.h"
#include "ui_framework/NicestOutline.h"

using namespace MGGUI;

namespace {

class NicestOutlineTest : public UIFrameworkTest {
protected:
    // An outline whose settings are in place before Awake, as a scene file leaves them.
    NicestOutline* MakeOutline(std::vector<Outline> outlines) {
        // Awake waits for EndConstruction, when Outlines is already filled. The scene file test at
        // the end keeps the same order by calling Awake by hand.
        engine.BeginConstruction();
        auto* o = Make("Label")->AddComponent<NicestOutline>();
        o->Outlines = std::move(outlines);
        engine.EndConstruction();
        return o;
    }
    // One triangle, white.
    static eng::VertexHelper Triangle() {
        eng::VertexHelper vh;
        vh.AddVert(eng::Vector3(0, 0, 0), eng::Color32{}, {0, 0});
        vh.AddVert(eng::Vector3(0, 10, 0), eng::Color32{}, {0, 1});
        vh.AddVert(eng::Vector3(10, 10, 0), eng::Color32{}, {1, 1});
        vh.AddTriangle(0, 1, 2);
        return vh;
    }
};

}  // namespace

TEST_F(NicestOutlineTest, EightCopiesAroundTheCircleWithTheGraphicOnTop) {
    Outline ring;
    ring.Color = eng::Color(1.0f, 0.5f, 0.0f, 1.0f);
    ring.Resolution = 8;
    ring.Thickness = 2.0f;
    auto* o = MakeOutline({ring});
    // Eight copies plus the graphic itself make 9, and 9 times 3 vertices gives the 27 expected
    // below.
    EXPECT_EQ(o->copyCount(), 9);
    eng::VertexHelper vh = Triangle();
    o->ModifyMesh(vh);
    std::vector<eng::UIVertex> out;
    vh.GetUIVertexStream(out);
    ASSERT_EQ(out.size(), 27u);
    const eng::Color32 outlineColor{255, 127, 0, 255};  // truncated, not rounded
    for (int i = 0; i < 8; ++i) {
        // The half step puts each copy in the middle of its slice of the circle: copy 0 at 22.5
        // degrees, copy 1 at 67.5, and so on in steps of 45.
        const float angle = (static_cast<float>(i) + 0.5f) / 8.0f * NicestOutline::PiMul2;
        const eng::Vector3 offset(-std::sin(angle) * 2.0f, -std::cos(angle) * 2.0f, 0.0f);
        // The triangle's first vertex is at the origin, so its position in a copy equals that
        // copy's shift.
        const eng::UIVertex& first = out[static_cast<size_t>(i) * 3];
        EXPECT_NEAR(first.position.x, offset.x, 1e-5f) << i;
        EXPECT_NEAR(first.position.y, offset.y, 1e-5f) << i;
        EXPECT_EQ(first.color, outlineColor) << i;
        EXPECT_NEAR(out[static_cast<size_t>(i) * 3 + 2].position.x, 10.0f + offset.x, 1e-5f) << i;
    }
    // First copy at 22.5 degrees.
    EXPECT_NEAR(out[0].position.x, -2.0f * std::sin(0.39269908f), 1e-5f);
    EXPECT_NEAR(out[0].position.y, -2.0f * std::cos(0.39269908f), 1e-5f);
    // Index 24 is 8 copies times 3, where the graphic's own vertices begin. Colour and position
    // must both match a fresh triangle.
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(out[24 + static_cast<size_t>(v)].color, eng::Color32{});
        EXPECT_EQ(out[24 + static_cast<size_t>(v)].position, Triangle().vertices()[static_cast<size_t>(v)].position);
    }
}

TEST_F(NicestOutlineTest, LaterOutlinesDrawFirstWithOffsetAndExplicitBytes) {
    Outline inner;
    inner.Resolution = 1;
    inner.Color = eng::Color(1.0f, 0.0f, 0.0f, 1.0f);
    Outline outer;
    outer.Resolution = 2;
    outer.Offset = eng::Vector3(5.0f, 0.0f, 0.0f);
    outer.ColorNew = eng::Color32{1, 2, 3, 4};  // set bytes are kept
    auto* o = MakeOutline({inner, outer});
    // Two outer copies, one inner and the graphic. In the stream, vertices 0 to 5 are outer, 6 to
    // 8 inner and 9 to 11 the graphic.
    EXPECT_EQ(o->copyCount(), 4);
    eng::VertexHelper vh = Triangle();
    o->ModifyMesh(vh);
    std::vector<eng::UIVertex> out;
    vh.GetUIVertexStream(out);
    ASSERT_EQ(out.size(), 12u);
    EXPECT_EQ(out[0].color, (eng::Color32{1, 2, 3, 4}));
    EXPECT_EQ(out[3].color, (eng::Color32{1, 2, 3, 4}));
    EXPECT_NEAR(out[0].position.x, 5.0f, 1e-5f);  // thickness 0: only the offset moves it
    EXPECT_EQ(out[6].color, (eng::Color32{255, 0, 0, 255}));
    EXPECT_EQ(out[9].color, eng::Color32{});
}

TEST_F(NicestOutlineTest, LeavesTheMeshAloneWhenDisabledOrInactive) {
    Outline ring;
    ring.Resolution = 4;
    for (bool disable : {true, false}) {
        auto* o = MakeOutline({ring});
        if (disable)
            o->SetEnabled(false);
        else
            o->gameObject()->SetActive(false);
        eng::VertexHelper vh = Triangle();
        o->ModifyMesh(vh);
        // With the outline applied there would be (4 + 1) * 3 = 15 vertices.
        EXPECT_EQ(vh.currentVertCount(), 3) << disable;
    }
}

TEST_F(NicestOutlineTest, OutlinesRemovedAfterCreationAreNotReadPastTheEnd) {
    Outline ring;
    ring.Resolution = 3;
    auto* o = MakeOutline({ring, ring});
    o->Outlines.pop_back();
    eng::VertexHelper vh = Triangle();
    o->ModifyMesh(vh);
    // The one outline left gives 3 copies, and with the graphic that is 4 * 3 = 12. Both outlines
    // would have given 7 * 3 = 21.
    EXPECT_EQ(vh.currentVertCount(), 12);
}

TEST_F(NicestOutlineTest, OutlinesReadFromSceneFileFields) {
    auto* o = Make("Label")->AddComponent<NicestOutline>();
    const eng::JsonData outlines = eng::JsonData::parse(
        R"([{"Color": [0, 0, 1, 1], "Resolution": 6, "Thickness": 1.5, "Offset": [0, -1, 0]}])");
    ASSERT_TRUE(eng::Reflection::SetFieldJson(*o, "Outlines", outlines));
    ASSERT_EQ(o->Outlines.size(), 1u);
    EXPECT_EQ(o->Outlines[0].Resolution, 6);
    EXPECT_FLOAT_EQ(o->Outlines[0].Thickness, 1.5f);
    EXPECT_FLOAT_EQ(o->Outlines[0].Offset.y, -1.0f);
    o->Awake();  // scene loading wakes it after its fields are set
    EXPECT_EQ(o->copyCount(), 7);
    EXPECT_EQ(o->Outlines[0].ColorNew, (eng::Color32{0, 0, 255, 255}));
}
