/*
 * Checks what UI graphics produce: generated meshes, the canvas's draw list, text layout, texture
 * sampling and which points count as hits. Most tests build a small tree on the fixture's canvas,
 * set an image or text up, then read its mesh directly or have the canvases updated and read the
 * draw list. Changes must come before that read, since the checks look at the result of the latest
 * build. Taps through the running engine cover the hit rules, and the last test loads its objects
 * from scene data instead.
 */
#include <cmath>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

struct Graphics : UiFixture {
    const UiDrawList& Build() {
        // Updates the canvases without running an engine frame, so call it after the setup is
        // complete.
        UiSystem::Ensure().UpdateCanvases(true);
        return canvas->drawList();
    }
    // Adds up the triangles of the flattened mesh, so parts that overlap count twice. A plain 100
    // by 100 quad gives two triangles of 5000 each, 10000 in all.
    static float MeshArea(const VertexHelper& vh) {
        std::vector<UIVertex> tris;
        vh.GetUIVertexStream(tris);
        float a = 0;
        // Writing the bound as i + 2 avoids the unsigned wrap that size() - 2 would have on an
        // empty mesh.
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            Vector3 p = tris[i].position, q = tris[i + 1].position, r = tris[i + 2].position;
            // Half the cross product of two edges; the absolute value keeps the winding direction
            // from mattering.
            a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
        }
        return a;
    }
    std::shared_ptr<Sprite> Checker(int w, int h, bool leftTransparent) {
        auto tex = std::make_shared<Texture2D>(w, h, "checker");
        // There is no chequered pattern: all texels are white, and leftTransparent gives the
        // columns below w / 2 zero alpha. At width 8 those are columns 0 to 3.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) tex->SetPixel(x, y, Color(1, 1, 1, leftTransparent && x < w / 2 ? 0 : 1));
        return Sprite::FromTexture(tex);
    }
};

TEST_F(Graphics, DrawListHasScreenPixelsAndAccumulatedAlpha) {
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    scaler->scaleFactor = 2.0f;
    SceneObject* panel = Box("Panel", nullptr, 0, 0, 400, 300);
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    SceneObject* img = ImageBox("Img", panel->transform(), 10, 20, 30, 40);
    img->GetComponent<Image>()->SetColor(Color(1, 0, 0, 0.8f));
    img->GetComponent<CanvasRenderer>()->SetAlpha(0.5f);
    const UiDrawList& dl = Build();
    // Panel holds a group but no graphic, so Img alone makes up the list.
    ASSERT_EQ(dl.commands.size(), 1u);
    // One quad: two triangles with six indices over four shared vertices.
    EXPECT_EQ(dl.commands[0].indexCount, 6u);
    // An image without a sprite is drawn with the shared white texture, so its colour comes from
    // the vertices.
    EXPECT_EQ(dl.commands[0].texture, Texture2D::White().get());
    ASSERT_EQ(dl.vertices.size(), 4u);
    // Starting from the opposite extremes lets the first vertex replace both values.
    Vector2 mn(1e9f), mx(-1e9f);
    for (auto& v : dl.vertices) {
        mn = glm::min(mn, Vector2(v.position));
        mx = glm::max(mx, Vector2(v.position));
        // Three alphas multiply: the image's colour 0.8, the renderer's 0.5 and the group's 0.5,
        // which makes 0.2.
        EXPECT_NEAR(v.color.a, 0.8f * 0.5f * 0.5f, 1e-3f);
        EXPECT_NEAR(v.color.r, 1.0f, 1e-3f);
    }
    // Img runs from (10, 20) to (40, 60) in canvas units; doubled, that is (20, 40) to (80, 120).
    EXPECT_EQ(mn, Vector2(20, 40)) << "canvas units times the scale factor";
    EXPECT_EQ(mx, Vector2(80, 120));
}

TEST_F(Graphics, InvisibleGraphicsAreNotDrawnButStillCatchPointers) {
    SceneObject* o = ImageBox("Catcher", nullptr, 0, 0, 100, 100);
    o->GetComponent<Image>()->SetColor(Color(1, 1, 1, 0));
    Record(o);
    // Zero alpha drops the graphic from drawing altogether, yet the tap below still finds it.
    EXPECT_TRUE(Build().commands.empty());
    Tap({50, 50});
    EXPECT_TRUE(Logged("Catcher:click"));
}

TEST_F(Graphics, RectMaskClipsChildrenAndTheirHits) {
    SceneObject* mask = Box("Mask", nullptr, 100, 100, 100, 100);
    mask->AddComponent<RectMask2D>();
    // Placed at -100 inside a mask at 100, Big covers 0 to 400 of the canvas. The first tap at 50
    // is therefore on the graphic but outside the mask, which spans 100 to 200.
    SceneObject* big = ImageBox("Big", mask->transform(), -100, -100, 400, 400);
    Record(big);
    const UiDrawList& dl = Build();
    ASSERT_EQ(dl.commands.size(), 1u);
    EXPECT_TRUE(dl.commands[0].clip.enabled);
    EXPECT_FLOAT_EQ(dl.commands[0].clip.xMin, 100);
    EXPECT_FLOAT_EQ(dl.commands[0].clip.yMax, 200);
    Tap({50, 50});
    EXPECT_FALSE(Logged("Big:click")) << "outside the mask";
    Tap({150, 150});
    EXPECT_TRUE(Logged("Big:click"));
}

TEST_F(Graphics, BatchesShareACommandUntilTheTextureChanges) {
    auto sprite = Checker(4, 4, false);
    ImageBox("A", nullptr, 0, 0, 10, 10);
    ImageBox("B", nullptr, 20, 0, 10, 10);
    ImageBox("C", nullptr, 40, 0, 10, 10)->GetComponent<Image>()->SetSprite(sprite);
    ImageBox("D", nullptr, 60, 0, 10, 10);
    const UiDrawList& dl = Build();
    // A and B share the white texture and merge. C brings its own texture, and D returns to white
    // but cannot join the first command without being drawn before C.
    ASSERT_EQ(dl.commands.size(), 3u);
    EXPECT_EQ(dl.commands[0].indexCount, 12u);
    EXPECT_EQ(dl.commands[1].texture, sprite->texture().get());
    // Twelve indices for A and B and six for C come before D.
    EXPECT_EQ(dl.commands[2].firstIndex, 18u);
}

TEST_F(Graphics, FilledImagesCoverTheFillFraction) {
    SceneObject* o = ImageBox("Fill", nullptr, 0, 0, 100, 100);
    auto* img = o->GetComponent<Image>();
    img->SetSprite(Checker(8, 8, false));
    img->type = Image::Type::Filled;
    // The rectangle measures 100 by 100, so the expected area is the amount times 10000 whatever
    // the method and origin. Empty and full fills are included as the two ends of the range.
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount, area;
    } cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.3f, 3000},  {Image::FillMethod::Vertical, 1, 0.7f, 7000},
        {Image::FillMethod::Radial360, 0, 0.25f, 2500},  {Image::FillMethod::Radial360, 2, 0.5f, 5000},
        {Image::FillMethod::Radial360, 1, 0.75f, 7500},  {Image::FillMethod::Radial180, 0, 0.5f, 5000},
        {Image::FillMethod::Radial90, 0, 0.5f, 5000},    {Image::FillMethod::Radial360, 0, 0.0f, 0},
        {Image::FillMethod::Radial360, 3, 1.0f, 10000},
    };
    for (const auto& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->SetFillAmount(c.amount);
        EXPECT_NEAR(MeshArea(img->mesh()), c.area, 1.0f) << int(c.method) << " origin " << c.origin << " at " << c.amount;
    }
    // Horizontal fill from the right keeps the right edge.
    img->fillMethod = Image::FillMethod::Horizontal;
    img->fillOrigin = 1;
    img->SetFillAmount(0.25f);
    float minX = 1e9f;
    for (auto& v : img->mesh().vertices()) minX = std::min(minX, v.position.x);
    // A quarter of 100 units filled from the right leaves the span from 75 to 100.
    EXPECT_NEAR(minX, 75.0f, 1e-3f);
}

TEST_F(Graphics, SlicedImageKeepsBordersAtTheirSize) {
    auto tex = std::make_shared<Texture2D>(30, 30);
    // The vector gives a border of 10 texels on all four sides of the 30 by 30 sprite.
    auto sprite = Sprite::Create(tex, Rect(0, 0, 30, 30), {0.5f, 0.5f}, 100, Vector4(10, 10, 10, 10));
    SceneObject* o = ImageBox("Panel", nullptr, 0, 0, 200, 100);
    auto* img = o->GetComponent<Image>();
    img->SetSprite(sprite);
    img->type = Image::Type::Sliced;
    // Nine patches with four vertices each and none shared: 36.
    EXPECT_EQ(img->mesh().currentVertCount(), 9 * 4);
    // The patches must tile the 200 by 100 rectangle exactly; an overlap or a gap would change the
    // sum.
    EXPECT_NEAR(MeshArea(img->mesh()), 200 * 100, 1e-2f);
    bool corner = false;
    // The inner corner of the border stays at (10, 10) although the sprite is stretched to 200 by
    // 100. Plain scaling would have moved it.
    for (auto& v : img->mesh().vertices())
        if (v.position.x == 10.0f && v.position.y == 10.0f) corner = true;
    EXPECT_TRUE(corner);
    img->fillCenter = false;
    // Dropping the middle patch leaves 32 vertices. The field is written directly, so the mesh has
    // to notice it on the next read.
    EXPECT_EQ(img->mesh().currentVertCount(), 8 * 4);
    img->SetNativeSize();
    // The native size replaces the 200 by 100 set at creation with the sprite's own 30 by 30.
    EXPECT_EQ(static_cast<RectTransform*>(o->transform())->sizeDelta(), Vector2(30, 30));
}

TEST_F(Graphics, AlphaHitTestLetsClicksThroughTransparentTexels) {
    Record(ImageBox("Below", nullptr, 0, 0, 200, 100));
    SceneObject* o = ImageBox("Shape", nullptr, 0, 0, 200, 100);
    Record(o);
    auto* img = o->GetComponent<Image>();
    img->SetSprite(Checker(8, 8, true));
    img->alphaHitTestMinimumThreshold = 0.5f;
    // The 8 columns stretch over 200 units, 25 each, so x = 20 falls in column 0, which is
    // transparent and below the threshold of 0.5. The second tap at 180 falls in column 7, which
    // is opaque.
    Tap({20, 50});
    EXPECT_TRUE(Logged("Below:click"));
    EXPECT_FALSE(Logged("Shape:click"));
    log.clear();
    Tap({180, 50});
    EXPECT_TRUE(Logged("Shape:click"));
}

// A round button: only points inside the circle hit.
class RoundArea : public Component, public ICanvasRaycastFilter {
public:
    bool IsRaycastLocationValid(Vector2 p) override {
        Rect r = static_cast<RectTransform*>(transform())->worldRect();
        Vector2 d = p - r.center();
        // Compares squared distances to avoid a root. The radius is half the width; the height
        // plays no part, so on a rectangle that isn't square the circle follows the width.
        return d.x * d.x + d.y * d.y <= r.width * r.width * 0.25f;
    }
};

TEST_F(Graphics, CustomHitTestComponentFiltersHits) {
    SceneObject* o = ImageBox("Round", nullptr, 0, 0, 100, 100);
    Record(o);
    o->AddComponent<RoundArea>();
    // The offset from the centre is (-45, -45), whose square sum 4050 exceeds 2500, the squared
    // radius. The later tap is 40 away, giving 1600, and hits.
    Tap({5, 5});
    EXPECT_FALSE(Logged("Round:click"));
    Tap({50, 90});
    EXPECT_TRUE(Logged("Round:click"));
}

// Doubles the mesh with an offset copy: the vertex-modifier hook.
class Shadow : public BaseMeshEffect {
public:
    void ModifyMesh(VertexHelper& vh) override {
        std::vector<UIVertex> s;
        vh.GetUIVertexStream(s);
        std::vector<UIVertex> out = s;
        for (auto& v : out) v.position += Vector3(2, -2, 0);
        // The shifted copy goes first and the original after it, so the original is drawn on top.
        out.insert(out.end(), s.begin(), s.end());
        // The flattened stream already contains the original triangles, so the old mesh must go or
        // they would appear twice.
        vh.Clear();
        vh.AddUIVertexTriangleStream(out);
    }
};

TEST_F(Graphics, MeshModifiersEditTheGeneratedMesh) {
    SceneObject* o = ImageBox("Img", nullptr, 0, 0, 10, 10);
    auto* fx = o->AddComponent<Shadow>();
    // The quad's six indices plus six for the copy.
    EXPECT_EQ(o->GetComponent<Image>()->mesh().currentIndexCount(), 12);
    fx->SetEnabled(false);
    // Switching the effect off must make the image generate its mesh anew, without the copy.
    EXPECT_EQ(o->GetComponent<Image>()->mesh().currentIndexCount(), 6);
}

TEST_F(Graphics, TextHasMetricsWrapsAndAligns) {
    SceneObject* o = Box("Label", nullptr, 0, 0, 120, 200);
    auto* t = o->AddComponent<Text>();
    t->fontSize = 20;
    t->SetText("Hello water park");
    const TextLayoutResult& r = t->cachedTextGenerator();
    EXPECT_GE(r.lines.size(), 2u) << "wraps within 120 units";
    // Spaces count too: 5 + 1 + 5 + 1 + 4 = 16.
    EXPECT_EQ(r.characters.size(), 16u);
    EXPECT_GT(r.lines[0].height, 15.0f);
    // Heights grow upwards here, so the second line has the smaller top.
    EXPECT_LT(r.lines[1].topY, r.lines[0].topY);
    EXPECT_GT(r.characters[1].cursorPos.x, r.characters[0].cursorPos.x);
    // The text has 14 visible letters, 56 vertices at four each, well above the bound of 40.
    EXPECT_GT(t->mesh().currentVertCount(), 4 * 10) << "one quad per visible glyph";
    // The preferred width is that of the unwrapped text, which is why it exceeds the box that
    // forced the wrap.
    EXPECT_GT(t->preferredWidth(), 120.0f);
    ASSERT_NE(t->mainTexture(), nullptr);
    EXPECT_NE(t->mainTexture().get(), Texture2D::White().get()) << "glyphs come from an atlas";

    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    t->alignment = TextAnchor::UpperRight;
    // Fetched again after the changes, because the layout has to be worked out for the new
    // overflow mode and alignment.
    const TextLayoutResult& r2 = t->cachedTextGenerator();
    EXPECT_EQ(r2.lines.size(), 1u);
    float lastEnd = r2.characters.back().cursorPos.x + r2.characters.back().charWidth;
    EXPECT_NEAR(lastEnd, 120.0f, 0.01f) << "right-aligned to the rectangle's right edge";

    t->horizontalOverflow = HorizontalWrapMode::Wrap;
    t->SetText("a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl");
    // The string has 23 characters, 12 letters and 11 line breaks, so a visible count below 12
    // means that roughly half or more was cut off.
    EXPECT_LT(t->cachedTextGenerator().characterCountVisible, 12) << "lines below the box are truncated";
}

TEST_F(Graphics, BestFitShrinksTextIntoItsBox) {
    SceneObject* o = Box("Label", nullptr, 0, 0, 100, 30);
    auto* t = o->AddComponent<Text>();
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 8;
    t->resizeTextMaxSize = 60;
    // With wrapping off the word stays on one line, so the width of 100 has to be met by shrinking
    // the font.
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    t->SetText("Splash!");
    int size = t->cachedTextGenerator().fontSizeUsedForBestFit;
    // Both bounds are strict: a size equal to the minimum or maximum would not show that a fitting
    // size was searched for.
    EXPECT_GT(size, 8);
    EXPECT_LT(size, 60);
    EXPECT_LE(t->cachedTextGenerator().size.x, 100.0f);
}

TEST_F(Graphics, BrokenUtf8AndMissingGlyphsDoNotCrash) {
    SceneObject* o = Box("Label", nullptr, 0, 0, 300, 50);
    auto* t = o->AddComponent<Text>();
    t->SetText(std::string("ok \xff\xfe \xe2\x82") + "\xF0\x9F\x8C\x8A");
    // o, k, space, two bad bytes, space, a cut sequence (two), the wave.
    EXPECT_EQ(t->cachedTextGenerator().characters.size(), 9u);
    // A well-formed two-byte sequence becomes a single code point.
    EXPECT_EQ(DecodeUtf8("\xC3\xA9"), std::u32string(U"\u00e9"));
}

TEST_F(Graphics, TextureBilinearSampleAndBadImageBytes) {
    Texture2D t(2, 1);
    t.SetPixel(0, 0, Color(0, 0, 0, 1));
    t.SetPixel(1, 0, Color(1, 1, 1, 1));
    // With two texels, 0.5 lies midway between their centres, so black and white mix evenly.
    EXPECT_NEAR(t.GetPixelBilinear(0.5f, 0.5f).r, 0.5f, 0.01f);
    EXPECT_NEAR(t.GetPixelBilinear(0.0f, 0.5f).r, 0.0f, 0.01f) << "clamped at the edge";
    t.wrapMode = TextureWrapMode::Repeat;
    // At 0 the sample lies half a texel before the first centre. Clamping repeats the black texel
    // there, while repeating brings in the white one from the far end, for a mix of 0.5.
    EXPECT_NEAR(t.GetPixelBilinear(0.0f, 0.5f).r, 0.5f, 0.01f) << "wraps to the other side";
    LogCapture cap;
    const char junk[] = "not an image";
    EXPECT_EQ(Texture2D::FromImageBytes(junk, sizeof(junk)), nullptr);
    EXPECT_EQ(Texture2D::FromImageBytes(nullptr, 0), nullptr);
    // Read before the failing load, so that an unchanged number afterwards proves the content was
    // not replaced.
    uint64_t v = t.version();
    EXPECT_FALSE(t.LoadImage(junk, sizeof(junk)));
    EXPECT_EQ(t.version(), v) << "a failed load keeps the content";
}

// A graphic needs a rectangle: added to a plain object it brings its RectTransform along, keeping
// the object's place in the tree and its position.
TEST_F(Graphics, AGraphicOnAPlainObjectGetsARectTransform) {
    SceneObject* o = engine.CreateObject("Plain", canvasObj->transform());
    o->transform()->SetLocalPosition({5.0f, 6.0f, 0.0f});
    // Added before the image, so that replacing the parent's transform has a child to carry over.
    SceneObject* child = engine.CreateObject("Child", o->transform());
    auto* img = o->AddComponent<Image>();
    ASSERT_NE(img->rectTransform(), nullptr);
    // The rectangle is the object's one transform, not a second one beside it. The checks below
    // ask for the transform again instead of using a pointer from before the image was added.
    EXPECT_EQ(img->rectTransform(), o->transform());
    EXPECT_EQ(o->transform()->parent(), canvasObj->transform());
    EXPECT_EQ(child->transform()->parent(), o->transform());
    EXPECT_EQ(Vector2(o->transform()->localPosition()), Vector2(5.0f, 6.0f));
    EXPECT_EQ(img->rectTransform()->rect().size(), Vector2(100.0f, 100.0f));
    EXPECT_EQ(Build().vertices.size(), 4u);
}

// A hand-written scene lists a RectTransform only where it lays the object out; a UI object
// without one still draws (at the default size), and one listed after the graphic still applies.
TEST_F(Graphics, SceneFileUiObjectsDrawWhetherOrNotTheyListARectTransform) {
    // Switches the fixture's canvas off so that it takes no part beside the one from the scene
    // data.
    canvasObj->SetActive(false);
    // Fill lists its RectTransform after the Image and Label lists none, which are the two cases
    // under test.
    auto json = JsonData::parse(R"({ "objects": [ { "name": "Screen", "layer": "UI",
        "components": [ { "type": "Canvas" }, { "type": "CanvasScaler" } ],
        "children": [
          { "name": "Fill", "components": [ { "type": "Image", "color": "#1E90FF" },
              { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } ] },
          { "name": "Label", "components": [ { "type": "Text", "text": "Hello", "fontSize": 30 } ] }
        ] } ] })");
    auto file = SceneFile::ParseScene(json, "Scenes/UiWithoutRects");
    SceneBuilder builder(engine);
    builder.BuildScene(*file, engine.activeScene());
    // Checked ahead of the lookups below, which would dereference null if an object or component
    // had not been built.
    EXPECT_TRUE(builder.errors().empty());
    engine.RunFrames(1);
    auto* fill = engine.Find("Screen/Fill")->GetComponent<Image>();
    auto* label = engine.Find("Screen/Label")->GetComponent<Text>();
    ASSERT_NE(fill->rectTransform(), nullptr);
    ASSERT_NE(label->rectTransform(), nullptr);
    // Anchors from 0 to 1 with a sizeDelta of zero stretch Fill over the whole canvas. The default
    // size of 100 by 100 here would mean that the late RectTransform was ignored.
    EXPECT_EQ(fill->rectTransform()->rect().size(), Vector2(800.0f, 600.0f));
    EXPECT_EQ(label->rectTransform()->rect().size(), Vector2(100.0f, 100.0f));
    EXPECT_GT(MeshArea(label->mesh()), 0.0f) << "the label's glyphs";
    UiSystem::Ensure().UpdateCanvases(true);
    const UiDrawList& dl = engine.Find("Screen")->GetComponent<Canvas>()->drawList();
    // Fill accounts for four vertices, so more than that means the label's glyphs reached the draw
    // list too.
    EXPECT_GT(dl.vertices.size(), 4u);
}

}  // namespace
}  // namespace uitest
