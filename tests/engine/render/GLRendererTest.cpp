#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Log.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"
#include "GLWindowTest.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Texture2D.h"

namespace eng {
namespace {

class GLRendererTest : public testing::GLWindowTest {
protected:
    std::shared_ptr<Texture2D> Shoot(const std::string& png) { return ShootTo(png); }
    // A camera that draws only `layer`.
    Camera* AddCamera(const char* name, float depth, CameraClearFlags clear, int layer) {
        SceneObject* o = engine.CreateObject(name);
        auto* c = o->AddComponent<Camera>();
        c->SetDepth(depth);
        c->SetClearFlags(clear);
        c->SetCullingMask(1 << layer);
        return c;
    }
    // A flat fan of triangles over the corners v, on `layer`, in one colour.
    SceneObject* AddFan(const char* name, int layer, std::vector<Vector3> v, Color color, const char* shader) {
        auto m = std::make_shared<Mesh>(name);
        std::vector<int> tris;
        for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) tris.insert(tris.end(), {0, i, i + 1});
        m->SetVertices(std::move(v));
        m->SetTriangles(tris);
        m->RecalculateNormals();
        m->RecalculateBounds();
        SceneObject* o = engine.CreateObject(name);
        o->SetLayer(layer);
        o->AddComponent<MeshFilter>()->SetSharedMesh(m);
        auto mat = std::make_shared<Material>(name, shader);
        mat->color = color;
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
        return o;
    }
};

TEST_F(GLRendererTest, CameraDrawsIntoItsRenderTextureWithinItsRect) {
    SceneObject* o = engine.CreateObject("Probe Camera");
    auto* cam = o->AddComponent<Camera>();
    auto rt = std::make_shared<RenderTexture>(64, 32);
    cam->SetTargetTexture(rt);
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    int pre = 0, post = 0;
    cam->onPreRender.Subscribe([&](Camera*) { ++pre; });
    cam->onPostRender.Subscribe([&](Camera*) { ++post; });
    engine.RunFrames(1);
    EXPECT_EQ(pre, 1);
    EXPECT_EQ(post, 1);
    auto px = rt->ReadPixels();
    ASSERT_EQ(px.size(), 64u * 32u * 4u);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    // Only the right half is the camera's: the left half keeps the first clear.
    cam->SetRect({0.5f, 0.0f, 0.5f, 1.0f});
    cam->SetBackgroundColor(Color(0.0f, 0.0f, 1.0f, 1.0f));
    engine.RunFrames(1);
    px = rt->ReadPixels();
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * 64 + x) * 4]; };
    EXPECT_EQ(at(10, 16)[0], 255);
    EXPECT_EQ(at(50, 16)[2], 255);
    EXPECT_EQ(at(50, 16)[0], 0);
}

TEST_F(GLRendererTest, RenderTextureCopiedToTheScreenShowsInTheScreenshot) {
    SceneObject* o = engine.CreateObject("Probe Camera");
    auto* cam = o->AddComponent<Camera>();
    auto rt = std::make_shared<RenderTexture>(16, 16);
    cam->SetTargetTexture(rt);
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color(0.0f, 1.0f, 0.0f, 1.0f));
    engine.RunFrames(1);  // the screen itself is cleared to black: no camera draws to it
    std::string png = (std::filesystem::temp_directory_path() / ("sp-rt-" + std::to_string(getpid()) + ".png")).string();
    rs->DrawTexture(0.0f, 0.0f, 100.0f, 50.0f, rt);
    auto img = Shoot(png);
    ASSERT_NE(img, nullptr);
    Color in = img->GetPixel(50, 25), out = img->GetPixel(200, 25);  // rows from the bottom
    EXPECT_GT(in.g, 0.95f);
    EXPECT_LT(in.r, 0.05f);
    EXPECT_LT(out.g, 0.05f);
    std::filesystem::remove(png);
}

// A lit ground with a shadow under a flat caster, a red sprite and a blue world-space sign.
TEST_F(GLRendererTest, ShadowSpriteAndWorldCanvasShowInTheFrame) {
    RenderSettings::Reset();
    RenderSettings::hasSkybox = false;
    RenderSettings::ambientLight = Color(0.0f, 0.0f, 0.0f, 1.0f);
    SceneObject* co = engine.CreateObject("Main Camera");
    co->SetTag("MainCamera");
    auto* cam = co->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    SceneObject* sun = engine.CreateObject("Sun");
    sun->transform()->SetEulerAngles({90.0f, 0.0f, 0.0f});  // straight down
    auto* light = sun->AddComponent<Light>();
    light->color = Color(1.0f);
    light->shadows = LightShadows::Hard;
    auto plane = [&](const char* name, float y, float x0, float x1, float z0, float z1) {
        auto m = std::make_shared<Mesh>(name);
        m->SetVertices({{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}});
        m->SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
        m->SetTriangles({0, 1, 2, 0, 2, 3});  // clockwise from above: facing up
        m->RecalculateBounds();
        SceneObject* o = engine.CreateObject(name);
        o->AddComponent<MeshFilter>()->SetSharedMesh(m);
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::make_shared<Material>(name));
        return r;
    };
    plane("Ground", -2.0f, -10.0f, 10.0f, 1.0f, 30.0f)->castShadows = false;
    plane("Roof", 0.0f, -1.0f, 1.0f, 9.0f, 11.0f);  // edge-on to the camera: only its shadow shows

    auto white = std::make_shared<Texture2D>(4, 4, "White4");
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) white->SetPixel(x, y, Color(1.0f));
    white->Apply();
    SceneObject* so = engine.CreateObject("Sprite");
    so->transform()->SetPosition({-3.0f, 1.0f, 8.0f});
    auto* sr = so->AddComponent<SpriteRenderer>();
    sr->SetSprite(Sprite::Create(white, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 4.0f));
    sr->color = Color(1.0f, 0.0f, 0.0f, 1.0f);

    SceneObject* sign = engine.CreateObjectWithTransform<RectTransform>("Sign");
    sign->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    auto* srt = static_cast<RectTransform*>(sign->transform());
    srt->SetSizeDelta({1.0f, 1.0f});
    srt->SetPosition({3.0f, 1.0f, 8.0f});
    SceneObject* face = engine.CreateObjectWithTransform<RectTransform>("Face", sign->transform());
    auto* frt = static_cast<RectTransform*>(face->transform());
    frt->SetAnchors(Vector2(0.0f), Vector2(1.0f));
    frt->SetSizeDelta(Vector2(0.0f));
    face->AddComponent<Image>()->SetColor(Color(0.0f, 0.0f, 1.0f, 1.0f));

    engine.RunFrames(1);
    std::string png = (std::filesystem::temp_directory_path() / ("sp-shadow-" + std::to_string(getpid()) + ".png")).string();
    auto img = Shoot(png);
    ASSERT_NE(img, nullptr);
    auto at = [&](Vector3 world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        return img->GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    Color shadowed = at({0.0f, -2.0f, 10.0f}), lit = at({4.0f, -2.0f, 10.0f});
    EXPECT_GT(lit.r, 0.8f) << "ground in the light";
    EXPECT_LT(shadowed.r, 0.1f) << "ground under the roof";
    Color sprite = at({-3.0f, 1.0f, 8.0f});
    EXPECT_GT(sprite.r, 0.9f);
    EXPECT_LT(sprite.g + sprite.b, 0.1f);
    Color signPx = at({3.0f, 1.0f, 8.0f});
    EXPECT_GT(signPx.b, 0.9f);
    EXPECT_LT(signPx.r + signPx.g, 0.1f);
    // With the light's shadows off the same spot is lit.
    light->shadows = LightShadows::None;
    img = Shoot(png);
    ASSERT_NE(img, nullptr);
    EXPECT_GT(at({0.0f, -2.0f, 10.0f}).r, 0.8f);
    std::filesystem::remove(png);
    RenderSettings::Reset();
}

// One wall facing the camera 10 units away, drawn under each combination of lighting, fog and probe the
// mesh program has a variant for: the centre pixel shows what that combination makes of the colour.
TEST_F(GLRendererTest, EachLightingAndFogCombinationShadesTheWallAsItsFormulaSays) {
    struct Case {
        const char* name;
        bool lit;
        bool fog;
        FogMode mode;
        bool probe;
        Color expected;
        bool textured = false;  // the bark texture, its dark stripe (rows 16-19 from the bottom) at the centre
        bool colored = false;   // vertex colours of `vertexColor`
    };
    const Color c(0.8f, 0.4f, 0.6f, 1.0f), fogColor(0.0f, 1.0f, 0.0f, 1.0f);
    const Color vertexColor(1.0f, 0.5f, 0.25f, 1.0f);
    const Color bark = Color(120, 85, 60, 255) * (1.0f / 255.0f);
    // Lit facing the light: ambient 0.25 + light 0.5 (full diffuse); the probe scales the ambient by
    // twice its texel (0.25).
    const float lit = 0.75f, probeLit = 0.25f * (0.25f * 2.0f) + 0.5f;
    const float linear = 0.5f;                                   // start 0, end 20, at 10
    const float expo = std::exp(-0.05f * 10.0f);                 // density 0.05
    const float expo2 = std::exp(-(0.05f * 10.0f) * (0.05f * 10.0f));
    auto fogged = [&](Color x, float f) { return fogColor * (1.0f - f) + x * f; };
    const Case cases[] = {
        {"unlit", false, false, FogMode::Linear, false, c},
        {"unlit, linear fog", false, true, FogMode::Linear, false, fogged(c, linear)},
        {"unlit, probe ignored", false, false, FogMode::Linear, true, c},
        {"lit", true, false, FogMode::Linear, false, c * lit},
        {"lit, linear fog", true, true, FogMode::Linear, false, fogged(c * lit, linear)},
        {"lit, exponential fog", true, true, FogMode::Exponential, false, fogged(c * lit, expo)},
        {"lit, squared exponential fog", true, true, FogMode::ExponentialSquared, false, fogged(c * lit, expo2)},
        {"lit, probe", true, false, FogMode::Linear, true, c * probeLit},
        {"lit, probe, linear fog", true, true, FogMode::Linear, true, fogged(c * probeLit, linear)},
        // Without a texture or vertex colours neither is looked up: white is what they would give.
        {"unlit, textured", false, false, FogMode::Linear, false, c * bark, true},
        {"lit, vertex colours", true, false, FogMode::Linear, false, c * vertexColor * lit, false, true},
        {"lit, textured, vertex colours, probe, fog", true, true, FogMode::Linear, true,
         fogged(c * bark * vertexColor * probeLit, linear), true, true},
    };
    SceneObject* co = engine.CreateObject("Main Camera");
    auto* cam = co->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
    SceneObject* sun = engine.CreateObject("Sun");  // shining along +z, onto the wall's face
    auto* light = sun->AddComponent<Light>();
    light->color = Color(0.5f, 0.5f, 0.5f, 1.0f);
    light->shadows = LightShadows::None;
    auto wallMesh = [&](bool withColors) {
        auto w = std::make_shared<Mesh>("Wall");
        // Small, so the distance fog reads at its corners is about the distance at the centre.
        w->SetVertices({{-1, -1, 10}, {-1, 1, 10}, {1, 1, 10}, {1, -1, 10}});
        w->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
        w->SetUV({{0, 0.0625f}, {0, 1.0625f}, {1, 1.0625f}, {1, 0.0625f}});
        if (withColors) w->SetColors(std::vector<Color>(4, vertexColor));
        w->SetTriangles({0, 1, 2, 0, 2, 3});  // clockwise as the camera sees it: facing it
        w->RecalculateBounds();
        return w;
    };
    auto m = wallMesh(false), colored = wallMesh(true);
    SceneObject* wall = engine.CreateObject("Wall");
    wall->AddComponent<MeshFilter>()->SetSharedMesh(m);
    auto* r = wall->AddComponent<MeshRenderer>();
    auto grey = std::make_shared<Texture2D>(4, 4, "Probe");
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) grey->SetPixel(x, y, Color(0.25f, 0.25f, 0.25f, 1.0f));
    grey->Apply();
    std::string png = (std::filesystem::temp_directory_path() / ("sp-variants-" + std::to_string(getpid()) + ".png")).string();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RenderSettings::Reset();
        RenderSettings::hasSkybox = false;
        RenderSettings::ambientLight = Color(0.25f, 0.25f, 0.25f, 1.0f);
        RenderSettings::fog = k.fog;
        RenderSettings::fogMode = k.mode;
        RenderSettings::fogColor = fogColor;
        RenderSettings::fogStartDistance = 0.0f;
        RenderSettings::fogEndDistance = 20.0f;
        RenderSettings::fogDensity = 0.05f;
        Shader::ClearGlobals();
        if (k.probe) Shader::SetGlobalTexture("_PROBE_TEXTURE", grey);
        auto mat = std::make_shared<Material>("Wall", k.lit ? "Standard" : "Unlit/Color");
        mat->color = c;
        if (k.textured) mat->mainTexture = "Backgrounds/Textures/bark";
        r->SetSharedMaterial(mat);
        wall->GetComponent<MeshFilter>()->SetSharedMesh(k.colored ? colored : m);
        auto img = Shoot(png);
        ASSERT_NE(img, nullptr);
        Color got = img->GetPixel(img->width() / 2, img->height() / 2);
        EXPECT_NEAR(got.r, k.expected.r, 0.02f);
        EXPECT_NEAR(got.g, k.expected.g, 0.02f);
        EXPECT_NEAR(got.b, k.expected.b, 0.02f);
    }
    std::filesystem::remove(png);
    Shader::ClearGlobals();
    RenderSettings::Reset();
}

// A background camera under a front camera that clears depth only, as the race stacks them (the back one is
// handed to the rasterizer before the front one is drawn): the front's meshes over the back's, the back's
// through the front's transparent mesh, and what the front's own callback moves where it moved to.
TEST_F(GLRendererTest, StackedCamerasShowTheFrontOverTheBack) {
    RenderSettings::Reset();
    RenderSettings::hasSkybox = false;
    AddCamera("Back", 0.0f, CameraClearFlags::SolidColor, 8)->SetBackgroundColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    Camera* front = AddCamera("Front", 1.0f, CameraClearFlags::Depth, 9);
    // The back camera's wall leaves a red band of clear colour on the left.
    AddFan("Wall", 8, {{-3, -20, 10}, {-3, 20, 10}, {20, 20, 10}, {20, -20, 10}}, Color(0.0f, 1.0f, 0.0f, 1.0f), "Unlit/Color");
    // Slanted edges in front: a fan over wall and band alike, and a see-through pane.
    SceneObject* fan = AddFan("Fan", 9, {{-0.3f, -2.1f, 5}, {-4.7f, 1.3f, 5}, {-1.1f, 2.9f, 5}, {2.3f, 0.7f, 5}},
                             Color(0.0f, 0.0f, 1.0f, 1.0f), "Unlit/Color");
    AddFan("Pane", 9, {{2.5f, -2.5f, 5}, {2.5f, 1.5f, 5}, {4.5f, 1.5f, 5}, {4.5f, -2.5f, 5}}, Color(1.0f, 1.0f, 1.0f, 0.5f),
          "Unlit/Color");
    std::string dir = std::filesystem::temp_directory_path().string() + "/sp-stack-" + std::to_string(getpid());
    auto capture = [&](const std::string& name) {
        std::string png = dir + name;
        auto img = Shoot(png);
        if (!getenv("KEEP")) std::filesystem::remove(png);
        return img;
    };
    auto img = capture("-stacked.png");
    ASSERT_NE(img, nullptr);
    auto at = [&](const Texture2D& shot, Vector3 world) {
        Vector3 p = front->WorldToScreenPoint(world);
        return shot.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_GT(at(*img, {-0.8f, 0.6f, 5.0f}).b, 0.95f) << "the fan";
    EXPECT_GT(at(*img, {2.0f, -5.0f, 10.0f}).g, 0.95f) << "the wall beside it";
    EXPECT_GT(at(*img, {-4.0f, -5.0f, 10.0f}).r, 0.95f) << "the back camera's clear colour left of the wall";
    Color pane = at(*img, {3.5f, -0.5f, 5.0f});
    EXPECT_NEAR(pane.r, 0.5f, 0.02f) << "the wall through the pane";
    EXPECT_NEAR(pane.g, 1.0f, 0.02f);

    auto sub = front->onPreRender.Subscribe([&](Camera*) { fan->transform()->SetPosition({0.0f, 1.0f, 0.0f}); });
    auto moved = capture("-moved.png");
    front->onPreRender.Unsubscribe(sub);
    ASSERT_NE(moved, nullptr);
    EXPECT_GT(at(*moved, {-0.8f, 1.6f, 5.0f}).b, 0.95f) << "the fan where the callback put it";
    EXPECT_GT(at(*moved, {-0.6f, -3.2f, 10.0f}).g, 0.95f) << "the wall where the fan was";
    RenderSettings::Reset();
}

// A material's "_Cull" leaves out one side of its mesh (0 neither, 1 the front, 2 the back); a mirrored
// object keeps the side its mesh shows unmirrored; a see-through one keeps both; the sky drawn after a
// culled mesh is whole.
TEST_F(GLRendererTest, CulledSideOfAMaterialIsLeftOutAndMirroringKeepsTheSideShown) {
    struct Case {
        const char* name;
        float cull;     // < 0: no "_Cull" at all
        bool facing;    // wound clockwise as the camera sees it
        bool mirrored;  // scaled by -1 along x
        bool shown;
        float alpha = 1.0f;
    };
    const Case cases[] = {
        {"no setting, facing", -1.0f, true, false, true},
        {"no setting, turned away", -1.0f, false, false, true},
        {"none, turned away", 0.0f, false, false, true},
        {"back, facing", 2.0f, true, false, true},
        {"back, turned away", 2.0f, false, false, false},
        {"front, facing", 1.0f, true, false, false},
        {"front, turned away", 1.0f, false, false, true},
        {"back, facing, mirrored", 2.0f, true, true, true},
        {"back, turned away, mirrored", 2.0f, false, true, false},
        {"front, facing, mirrored", 1.0f, true, true, false},
        {"unknown value, turned away", 3.0f, false, false, true},
        {"back, turned away, see-through", 2.0f, false, false, true, 0.5f},
    };
    RenderSettings::Reset();
    RenderSettings::hasSkybox = true;
    RenderSettings::skybox.zenith = RenderSettings::skybox.horizon = RenderSettings::skybox.ground =
        Color(1.0f, 0.0f, 0.0f, 1.0f);
    SceneObject* co = engine.CreateObject("Main Camera");
    auto* cam = co->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::Skybox);
    auto facing = std::make_shared<Mesh>("Facing"), turned = std::make_shared<Mesh>("Turned");
    for (auto& m : {facing, turned}) {
        m->SetVertices({{-1, -1, 10}, {-1, 1, 10}, {1, 1, 10}, {1, -1, 10}});
        m->RecalculateBounds();
    }
    facing->SetTriangles({0, 1, 2, 0, 2, 3});
    turned->SetTriangles({0, 2, 1, 0, 3, 2});
    SceneObject* wall = engine.CreateObject("Wall");
    auto* filter = wall->AddComponent<MeshFilter>();
    auto* r = wall->AddComponent<MeshRenderer>();
    std::string png = (std::filesystem::temp_directory_path() / ("sp-cull-" + std::to_string(getpid()) + ".png")).string();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto mat = std::make_shared<Material>("Wall", "Unlit/Color");
        mat->color = Color(0.0f, 1.0f, 0.0f, k.alpha);
        if (k.cull >= 0.0f) mat->SetFloat("_Cull", k.cull);
        r->SetSharedMaterial(mat);
        filter->SetSharedMesh(k.facing ? facing : turned);
        wall->transform()->SetLocalScale(Vector3(k.mirrored ? -1.0f : 1.0f, 1.0f, 1.0f));
        auto img = Shoot(png);
        ASSERT_NE(img, nullptr);
        Color centre = img->GetPixel(img->width() / 2, img->height() / 2);
        Color corner = img->GetPixel(2, 2);
        EXPECT_EQ(centre.g > 0.4f, k.shown);
        EXPECT_EQ(centre.r > 0.9f, !k.shown) << "the sky behind the wall";
        EXPECT_GT(corner.r, 0.9f) << "the sky around the wall";
    }
    std::filesystem::remove(png);
    RenderSettings::Reset();
}

// The same material drawn from both sides, whatever its culling.
std::shared_ptr<Material> BothSides(const std::shared_ptr<Material>& m) {
    auto both = m->Clone();
    both->SetFloat("_Cull", 0.0f);
    return both;
}

// Pixels whose colour differs between two pictures of one size.
int DifferingPixels(const Texture2D& a, const Texture2D& b) {
    int differ = 0;
    for (size_t p = 0; p < a.pixels().size(); p += 4)
        if (a.pixels()[p] != b.pixels()[p] || a.pixels()[p + 1] != b.pixels()[p + 1] || a.pixels()[p + 2] != b.pixels()[p + 2])
            ++differ;
    return differ;
}

// The slide's surfaces as the content ships them: a straight run from a start cap through an open trough
// and a closed tube to an end cap, seen from inside, above, beside, below and beyond each cap, shows the
// same pixels with its materials' culling as with both sides drawn.
TEST_F(GLRendererTest, SlideSurfacesLookTheSameWithTheirSidesCulled) {
    RenderSettings::Reset();
    RenderSettings::hasSkybox = true;
    SceneObject* sun = engine.CreateObject("Sun");
    sun->AddComponent<Light>()->shadows = LightShadows::None;
    sun->transform()->SetRotation(Quat::Euler(50.0f, -30.0f, 0.0f));
    const char* pairs[] = {"None_Open", "Open_Open", "Open_Closed", "Closed_Closed", "Closed_Open", "Open_None"};
    const char* subs[] = {"ShellOuter", "ShellInner", "Water", "Rim"};
    std::vector<MeshRenderer*> renderers;
    std::vector<int> surfaceOf;
    std::vector<std::shared_ptr<Material>> culled, bothSides;
    for (const char* sub : subs) {
        auto m = Resources::Load<Material>(std::string("IPSpecific/Track Data/Materials/World1_") + sub);
        ASSERT_NE(m, nullptr) << sub;
        // The water's flow would move between the two pictures.
        m = m->Clone();
        m->SetTextureScroll("_MainTex", Vector2(0.0f));
        culled.push_back(m);
        bothSides.push_back(BothSides(m));
    }
    const float L = 2.5f;
    for (int i = 0; i < 6; ++i) {
        for (int k = 0; k < 4; ++k) {
            auto mesh = Resources::Load<Mesh>(std::string("IPSpecific/Track Data/Segments/") + pairs[i] + "_" + subs[k]);
            if (!mesh && k == 3) continue;  // a closed end has no rim
            ASSERT_NE(mesh, nullptr) << pairs[i] << " " << subs[k];
            SceneObject* o = engine.CreateObject(std::string(pairs[i]) + " " + subs[k]);
            o->transform()->SetPosition(Vector3(L * static_cast<float>(i), 0.0f, 0.0f));
            o->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
            renderers.push_back(o->AddComponent<MeshRenderer>());
            surfaceOf.push_back(k);
        }
    }
    struct View {
        const char* name;
        Vector3 eye, target;
    };
    const View views[] = {
        {"inside the tube, downhill", {8.0f, 0.5f, 0.0f}, {14.0f, 0.4f, 0.0f}},
        {"inside the tube, uphill", {9.0f, 0.6f, 0.3f}, {2.0f, 0.8f, -0.4f}},
        {"over the trough", {3.5f, 3.5f, 0.0f}, {3.5f, 0.0f, 0.0f}},
        {"beside", {6.0f, 1.5f, -9.0f}, {6.0f, 1.2f, 0.0f}},
        {"below", {6.0f, -6.0f, -1.0f}, {6.0f, 1.0f, 0.0f}},
        {"before the start cap", {-4.0f, 1.6f, -1.5f}, {2.0f, 0.8f, 0.0f}},
        {"beyond the end cap", {19.0f, 2.0f, 1.5f}, {13.0f, 0.8f, 0.0f}},
        {"from high up", {-3.0f, 7.0f, -6.0f}, {7.0f, 0.0f, 0.0f}},
    };
    SceneObject* co = engine.CreateObject("Main Camera");
    auto* cam = co->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::Skybox);
    cam->SetNearClipPlane(0.05f);
    std::string png = (std::filesystem::temp_directory_path() / ("sp-slide-cull-" + std::to_string(getpid()) + ".png")).string();
    auto shot = [&](const std::vector<std::shared_ptr<Material>>& mats) {
        for (size_t r = 0; r < renderers.size(); ++r) renderers[r]->SetSharedMaterial(mats[static_cast<size_t>(surfaceOf[r])]);
        return Shoot(png);
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        co->transform()->SetPosition(v.eye);
        co->transform()->SetRotation(Quat::LookRotation(v.target - v.eye));
        auto a = shot(culled), b = shot(bothSides);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // A lone pixel may differ on a seam between two meshes, where a back face filled the crack.
        EXPECT_LE(DifferingPixels(*a, *b), static_cast<int>(a->pixels().size() / 4 / 2000));
    }
    std::filesystem::remove(png);
    RenderSettings::Reset();
}

// The riders' bodies in their bind pose, seen all round and from above and below: their skin and swimwear
// show the same pixels with their back culled as with both sides drawn.
TEST_F(GLRendererTest, RiderBodiesLookTheSameWithTheirBackCulled) {
    RenderSettings::Reset();
    RenderSettings::hasSkybox = true;
    SceneObject* sun = engine.CreateObject("Sun");
    sun->AddComponent<Light>()->shadows = LightShadows::None;
    sun->transform()->SetRotation(Quat::Euler(50.0f, -30.0f, 0.0f));
    SceneObject* co = engine.CreateObject("Main Camera");
    auto* cam = co->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::Skybox);
    cam->SetNearClipPlane(0.05f);
    std::string png = (std::filesystem::temp_directory_path() / ("sp-body-cull-" + std::to_string(getpid()) + ".png")).string();
    const char* bodies[][2] = {{"Body_Female", "CH_Mia"}, {"Body_Male", "CH_Leo"}};
    for (auto [body, who] : bodies) {
        SCOPED_TRACE(body);
        auto mesh = Resources::Load<Mesh>(std::string("IPSpecific/Player/Meshes/") + body);
        ASSERT_NE(mesh, nullptr);
        std::vector<std::shared_ptr<Material>> culled, bothSides;
        for (const char* part : {"_Skin", "_Swim", "_Hair"}) {
            auto m = Resources::Load<Material>(std::string("IPSpecific/Player/Materials/") + who + part);
            ASSERT_NE(m, nullptr) << part;
            culled.push_back(m);
            bothSides.push_back(BothSides(m));
        }
        SceneObject* o = engine.CreateObject(body);
        o->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        auto* r = o->AddComponent<MeshRenderer>();
        Vector3 centre = mesh->bounds().center;
        float reach = glm::length(mesh->bounds().extents) * 2.2f;
        auto shot = [&](const std::vector<std::shared_ptr<Material>>& mats) {
            r->SetSharedMaterials(mats);
            return Shoot(png);
        };
        const Vector3 dirs[] = {{0, 0.2f, -1}, {1, 0.1f, 0}, {0, 0.3f, 1}, {-1, -0.2f, 0.3f}, {0.2f, 1, 0.1f}, {0.1f, -1, 0.2f}};
        for (const Vector3& d : dirs) {
            Vector3 eye = centre + Vec::Normalize(d) * reach;
            co->transform()->SetPosition(eye);
            co->transform()->SetRotation(Quat::LookRotation(centre - eye));
            auto a = shot(culled), b = shot(bothSides);
            ASSERT_NE(a, nullptr);
            ASSERT_NE(b, nullptr);
            EXPECT_LE(DifferingPixels(*a, *b), static_cast<int>(a->pixels().size() / 4 / 2000)) << d.x << " " << d.y << " " << d.z;
            Color sky = a->GetPixel(1, 1), middle = a->GetPixel(a->width() / 2, a->height() / 2);
            EXPECT_GT(std::abs(sky.r - middle.r) + std::abs(sky.g - middle.g) + std::abs(sky.b - middle.b), 0.05f)
                << "the body in the middle of the picture";
        }
        engine.Destroy(o);
        engine.RunFrames(1);
    }
    std::filesystem::remove(png);
    RenderSettings::Reset();
}

// Screen canvases draw their quads cut to where the texture shows: icons with clear borders, glyphs
// and a plain panel, at whole and fractional places and sizes, over a coloured backdrop, give the same
// picture cut or whole.
TEST_F(GLRendererTest, UiQuadsCutToTheirShownTexelsLeaveThePictureAsItWas) {
    RenderSettings::Reset();
    RenderSettings::hasSkybox = false;
    SceneObject* co = engine.CreateObject("Camera");
    auto* cam = co->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color(0.2f, 0.6f, 0.9f, 1.0f));

    // A ring with soft edges inside a clear border, and a corner mark in the border's last texel.
    auto icon = std::make_shared<Texture2D>(40, 40, "Ring");
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            float d = std::hypot(x - 19.5f, y - 19.5f);
            float a = Mathf::Clamp01(1.0f - std::abs(d - 10.0f) / 4.0f);
            icon->SetPixel(x, y, Color(1.0f, 0.9f * a, 0.2f, a));
        }
    icon->SetPixel(39, 39, Color(0.0f, 1.0f, 0.0f, 0.01f));
    icon->Apply();
    SceneObject* root = engine.CreateObjectWithTransform<RectTransform>("Canvas");
    root->AddComponent<Canvas>()->renderMode = RenderMode::ScreenSpaceOverlay;
    auto place = [&](const char* name, Vector2 at, Vector2 size) {
        SceneObject* o = engine.CreateObjectWithTransform<RectTransform>(name, root->transform());
        auto* rt = static_cast<RectTransform*>(o->transform());
        rt->SetAnchors(Vector2(0.0f), Vector2(0.0f));
        rt->SetPivot(Vector2(0.0f));
        rt->SetAnchoredPosition(at);
        rt->SetSizeDelta(size);
        return o;
    };
    auto* panel = place("Panel", {20.0f, 20.0f}, {280.0f, 60.0f})->AddComponent<Image>();
    panel->SetColor(Color(0.1f, 0.1f, 0.3f, 0.7f));
    for (auto [at, size] : {std::pair<Vector2, Vector2>{{10.0f, 120.0f}, {80.0f, 80.0f}},
                            {{101.3f, 97.7f}, {57.9f, 131.3f}},
                            {{180.5f, 150.25f}, {23.0f, 17.0f}}}) {
        auto* img = place("Icon", at, size)->AddComponent<Image>();
        img->SetSprite(Sprite::Create(icon, Rect(0, 0, 40, 40)));
        img->SetColor(Color(1.0f, 1.0f, 1.0f, 0.8f));
    }
    auto* text = place("Label", {24.0f, 30.0f}, {270.0f, 44.0f})->AddComponent<Text>();
    text->fontSize = 26;
    text->SetText("Water park 0:42.17");
    text->SetColor(Color(1.0f, 1.0f, 0.5f, 1.0f));

    auto* gl = static_cast<GLRenderer*>(rs->backend());
    std::string dir = std::filesystem::temp_directory_path().string() + "/sp-uicut-" + std::to_string(getpid());
    engine.RunFrames(1);
    auto cut = Shoot(dir + "-cut.png");
    gl->SetUiTrimming(false);
    auto whole = Shoot(dir + "-whole.png");
    gl->SetUiTrimming(true);
    ASSERT_NE(cut, nullptr);
    ASSERT_NE(whole, nullptr);
    if (!getenv("KEEP")) {
        std::filesystem::remove(dir + "-cut.png");
        std::filesystem::remove(dir + "-whole.png");
    }
    EXPECT_EQ(DifferingPixels(*cut, *whole), 0);
    // The picture holds what was placed: the ring's colour on the left icon.
    Color ring = cut->GetPixel(50, 120 + 40 + 10 * 2);
    EXPECT_GT(ring.r, 0.7f);
    RenderSettings::Reset();
}

// A screen camera under another that clears depth only is drawn behind the front camera's opaque meshes
// (each in its own half of the depth range): the picture is the one the two give drawn one after the
// other, the back camera's sky, walls and panes in their own settings (a global colour its pre-render
// callback sets and its post-render callback takes back, as the background's light probes do).
TEST_F(GLRendererTest, ACameraDrawnBehindTheFrontCamerasMeshesLooksAsDrawnFirst) {
    RenderSettings::Reset();
    RenderSettings::hasSkybox = true;
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 5.0f;
    RenderSettings::fogEndDistance = 80.0f;
    SceneObject* sun = engine.CreateObject("Sun");
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    sun->transform()->SetRotation(Quat::Euler(50.0f, 30.0f, 0.0f));
    Camera* back = AddCamera("Back", 0.0f, CameraClearFlags::Skybox, 8);
    back->transform()->SetPosition({0.0f, 0.5f, 0.0f});
    AddCamera("Front", 1.0f, CameraClearFlags::Depth, 9);
    // Behind: a far wall that leaves sky above it, a nearer slanted one, a pane over both.
    AddFan("Far", 8, {{-30, -20, 20}, {-30, 4, 20}, {30, 4, 20}, {30, -20, 20}}, Color(0.2f, 0.8f, 0.3f, 1.0f), "Standard");
    AddFan("Near", 8, {{-6, -3, 12}, {-5, 2, 14}, {1, 3, 15}, {0, -3, 11}}, Color(0.9f, 0.5f, 0.1f, 1.0f), "Standard");
    AddFan("BackPane", 8, {{-2, -1, 9}, {-2, 3, 9}, {3, 3, 9}, {3, -1, 9}}, Color(0.2f, 0.2f, 1.0f, 0.4f), "Standard");
    // In front, nearer than anything behind yet drawn by the later camera: a fan and a pane.
    AddFan("Fan", 9, {{-0.3f, -2.1f, 5}, {-4.7f, 1.3f, 5}, {-1.1f, 2.9f, 5}, {2.3f, 0.7f, 5}}, Color(0.9f, 0.9f, 0.2f, 1.0f),
          "Standard");
    AddFan("Pane", 9, {{4.0f, -14.0f, 40}, {4.0f, -6.0f, 40}, {14.0f, -6.0f, 40}, {14.0f, -14.0f, 40}}, Color(1.0f, 1.0f, 1.0f, 0.5f),
          "Unlit/Color");
    back->onPreRender.Subscribe([](Camera*) { Shader::SetGlobalColor("_GLOBAL_COLOR", Color(1.0f, 0.6f, 0.6f, 1.0f)); });
    back->onPostRender.Subscribe([](Camera*) { Shader::SetGlobalColor("_GLOBAL_COLOR", Color(1.0f)); });

    auto* gl = static_cast<GLRenderer*>(rs->backend());
    std::string dir = std::filesystem::temp_directory_path().string() + "/sp-under-" + std::to_string(getpid());
    auto stacked = Shoot(dir + "-stacked.png");
    gl->SetStacking(false);
    auto alone = Shoot(dir + "-alone.png");
    gl->SetStacking(true);
    ASSERT_NE(stacked, nullptr);
    ASSERT_NE(alone, nullptr);
    if (!getenv("KEEP")) {
        std::filesystem::remove(dir + "-stacked.png");
        std::filesystem::remove(dir + "-alone.png");
    }
    EXPECT_EQ(DifferingPixels(*stacked, *alone), 0);
    Shader::ClearGlobals();
    RenderSettings::Reset();
}

// With a presenter set, each drawn frame is shown once: before the next frame draws, or when asked; a
// capture still reads the frame just drawn; a frame drawn without one is never handed to it.
TEST_F(GLRendererTest, APresenterShowsEachFrameOnceBeforeTheNextOneDraws) {
    RenderSettings::Reset();
    RenderSettings::hasSkybox = false;
    SceneObject* o = engine.CreateObject("Camera");
    auto* cam = o->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color(0.0f, 1.0f, 0.0f, 1.0f));
    int shown = 0;
    long drawnWhenShown = -1;
    rs->SetPresenter([&] {
        ++shown;
        drawnWhenShown = rs->framesRendered();
    });
    engine.RunFrames(3);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(drawnWhenShown, rs->framesRendered() - 1) << "shown as the next frame began to draw";
    EXPECT_TRUE(rs->presentPending());
    rs->Present();
    rs->Present();
    EXPECT_EQ(shown, 3);
    EXPECT_FALSE(rs->presentPending());
    std::string png = std::filesystem::temp_directory_path().string() + "/sp-present-" + std::to_string(getpid()) + ".png";
    auto img = Shoot(png);
    std::filesystem::remove(png);
    ASSERT_NE(img, nullptr);
    EXPECT_GT(img->GetPixel(10, 10).g, 0.95f);
    EXPECT_EQ(shown, 3) << "the frame captured is not shown yet";
    rs->SetPresenter(nullptr);
    engine.RunFrames(1);
    EXPECT_EQ(shown, 3);
    RenderSettings::Reset();
}

}  // namespace
}  // namespace eng
