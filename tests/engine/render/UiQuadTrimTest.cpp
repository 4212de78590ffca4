#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/render/UiQuadTrim.h"

namespace eng {
namespace {

// A 16x16 texture, clear but for the texels in columns x0..x1 and rows y0..y1.
std::shared_ptr<Texture2D> Spot(int x0, int y0, int x1, int y1) {
    auto t = std::make_shared<Texture2D>(16, 16, "spot");
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            t->SetPixel(x, y, x >= x0 && x <= x1 && y >= y0 && y <= y1 ? Color(1.0f) : Color(1.0f, 1.0f, 1.0f, 0.0f));
    t->Apply();
    return t;
}

// One quad as the canvas writes it: corners bottom-left, top-left, top-right, bottom-right, triangles
// (0 1 2) (2 3 0), over 160x160 units, texture coordinates u0..u1, v0..v1.
UiDrawList Quad(const Texture2D* tex, float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f) {
    UiDrawList l;
    const Color c(1.0f, 0.5f, 0.25f, 0.75f);
    l.vertices = {{{10.0f, 20.0f, 0.0f}, {u0, v0}, c},
                  {{10.0f, 180.0f, 0.0f}, {u0, v1}, c},
                  {{170.0f, 180.0f, 0.0f}, {u1, v1}, c},
                  {{170.0f, 20.0f, 0.0f}, {u1, v0}, c}};
    l.indices = {0, 1, 2, 2, 3, 0};
    UiDrawCommand cmd;
    cmd.texture = tex;
    cmd.indexCount = 6;
    l.commands.push_back(cmd);
    return l;
}

struct Box {
    float x0, y0, x1, y1;
};
Box BoxOf(const std::vector<UiDrawVertex>& v) {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const UiDrawVertex& p : v) {
        b.x0 = std::min(b.x0, p.position.x), b.x1 = std::max(b.x1, p.position.x);
        b.y0 = std::min(b.y0, p.position.y), b.y1 = std::max(b.y1, p.position.y);
    }
    return b;
}

// Every corner keeps the texture coordinate the original quad has at its place.
void ExpectSameMapping(const UiDrawList& before, const std::vector<UiDrawVertex>& after) {
    const UiDrawVertex &bl = before.vertices[0], &tr = before.vertices[2];
    for (const UiDrawVertex& p : after) {
        float sx = (p.position.x - bl.position.x) / (tr.position.x - bl.position.x);
        float sy = (p.position.y - bl.position.y) / (tr.position.y - bl.position.y);
        EXPECT_NEAR(p.uv.x, bl.uv.x + sx * (tr.uv.x - bl.uv.x), 1e-5f);
        EXPECT_NEAR(p.uv.y, bl.uv.y + sy * (tr.uv.y - bl.uv.y), 1e-5f);
        EXPECT_EQ(std::memcmp(&p.color, &bl.color, sizeof(Color)), 0);
    }
}

TEST(UiQuadTrim, AQuadShrinksToItsVisibleTexelsAndAHalfTexelOfSlackBeyondTheirReach) {
    // Texels 4..9 x 6..11 show; a texel reaches half a texel past its cell through filtering, and half
    // a texel more is kept: 10 units a texel, so 10 units beyond each shown texel's edge.
    auto tex = Spot(4, 6, 9, 11);
    UiDrawList l = Quad(tex.get());
    UiQuadTrimmer trim;
    UiTrimStats st;
    const auto& out = trim.Trim(l, &st);
    Box b = BoxOf(out);
    EXPECT_FLOAT_EQ(b.x0, 10.0f + 40.0f - 10.0f);
    EXPECT_FLOAT_EQ(b.x1, 10.0f + 100.0f + 10.0f);
    EXPECT_FLOAT_EQ(b.y0, 20.0f + 60.0f - 10.0f);
    EXPECT_FLOAT_EQ(b.y1, 20.0f + 120.0f + 10.0f);
    ExpectSameMapping(l, out);
    EXPECT_EQ(st.quads, 1);
    EXPECT_EQ(st.trimmed, 1);
    EXPECT_NEAR(st.areaAfter, 80.0 * 80.0, 1.0);
}

TEST(UiQuadTrim, QuadsLeftAsTheyAre) {
    auto spot = Spot(4, 4, 11, 11);
    auto full = Spot(0, 0, 15, 15);
    auto mipmapped = Spot(4, 4, 11, 11);
    mipmapped->filterMode = FilterMode::Trilinear;
    auto tiled = Spot(0, 4, 15, 11);
    tiled->wrapMode = TextureWrapMode::Repeat;
    struct Case {
        std::string name;
        const Texture2D* tex;
        void (*change)(UiDrawList&);
    };
    const Case cases[] = {
        {"every texel shows", full.get(), [](UiDrawList&) {}},
        {"mipmaps blend far texels", mipmapped.get(), [](UiDrawList&) {}},
        {"corners of two colours", spot.get(), [](UiDrawList& l) { l.vertices[1].color = Color(0.0f, 1.0f, 0.0f, 1.0f); }},
        {"a turned quad", spot.get(), [](UiDrawList& l) { l.vertices[1].position.x += 5.0f; }},
        {"texture coordinates across", spot.get(), [](UiDrawList& l) { std::swap(l.vertices[1].uv, l.vertices[3].uv); }},
        {"a tiled image past its texture", spot.get(), [](UiDrawList& l) { l.vertices[2].uv.x = l.vertices[3].uv.x = 2.0f; }},
        {"a corner another triangle shares", spot.get(), [](UiDrawList& l) {
             l.indices.insert(l.indices.end(), {1, 2, 3});
             l.commands[0].indexCount = 9;
         }},
        {"triangles in another order", spot.get(), [](UiDrawList& l) { l.indices = {0, 1, 2, 0, 2, 3}; }},
        // A repeating texture's lookups at its edge read its far side, which shows.
        {"a repeating texture read at its edge", tiled.get(), [](UiDrawList&) {}},
    };
    UiQuadTrimmer trim;
    for (const Case& c : cases) {
        UiDrawList l = Quad(c.tex);
        c.change(l);
        const auto& out = trim.Trim(l);
        ASSERT_EQ(out.size(), l.vertices.size()) << c.name;
        EXPECT_EQ(std::memcmp(out.data(), l.vertices.data(), out.size() * sizeof(UiDrawVertex)), 0) << c.name;
    }
}

TEST(UiQuadTrim, FlippedAtlasAndRepeatedCornersTrimToTheSampledTexels) {
    UiQuadTrimmer trim;
    // Mirrored in x: u falls from left to right.
    auto tex = Spot(4, 6, 9, 11);
    UiDrawList flipped = Quad(tex.get(), 1.0f, 0.0f, 0.0f, 1.0f);
    ExpectSameMapping(flipped, trim.Trim(flipped));
    Box b = BoxOf(trim.Trim(flipped));
    // The mirror image of 40..120 within 10..170.
    EXPECT_FLOAT_EQ(b.x0, 60.0f);
    EXPECT_FLOAT_EQ(b.x1, 140.0f);

    // An atlas cell (texels 0..7 of each axis) beside a shown neighbour (texels 9..15): only the
    // texels the cell's lookups read count, so the clear cell vanishes.
    auto atlas = Spot(9, 0, 15, 15);
    UiDrawList cell = Quad(atlas.get(), 0.0f, 0.0f, 0.5f, 0.5f);
    Box gone = BoxOf(trim.Trim(cell));
    EXPECT_EQ(gone.x0, gone.x1);
    EXPECT_EQ(gone.y0, gone.y1);
    // The cell's last column (7) is read together with the neighbour's clear texel 8, not 9.
    UiDrawList edge = Quad(atlas.get(), 0.0f, 0.0f, 9.0f / 16.0f, 0.5f);
    EXPECT_GT(BoxOf(trim.Trim(edge)).x1, BoxOf(trim.Trim(edge)).x0);

    // The stream form: six vertices, the shared corners written twice (as mesh effects leave them).
    UiDrawList stream = Quad(tex.get());
    stream.vertices = {stream.vertices[0], stream.vertices[1], stream.vertices[2],
                       stream.vertices[2], stream.vertices[3], stream.vertices[0]};
    stream.indices = {0, 1, 2, 3, 4, 5};
    const auto& out = trim.Trim(stream);
    Box s = BoxOf(out);
    EXPECT_FLOAT_EQ(s.x0, 40.0f);
    EXPECT_FLOAT_EQ(s.x1, 120.0f);
    EXPECT_EQ(std::memcmp(&out[3], &out[2], sizeof(UiDrawVertex)), 0);
    EXPECT_EQ(std::memcmp(&out[5], &out[0], sizeof(UiDrawVertex)), 0);
}

TEST(UiQuadTrim, ATextureChangedByApplyIsLookedAtAgain) {
    auto tex = Spot(4, 6, 9, 11);
    UiQuadTrimmer trim;
    UiDrawList l = Quad(tex.get());
    EXPECT_FLOAT_EQ(BoxOf(trim.Trim(l)).x0, 40.0f);
    tex->SetPixel(0, 8, Color(1.0f));
    tex->Apply();
    EXPECT_FLOAT_EQ(BoxOf(trim.Trim(l)).x0, 10.0f);
}

}  // namespace
}  // namespace eng
