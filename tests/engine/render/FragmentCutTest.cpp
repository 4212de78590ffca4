// Work taken off the rasterizer's pixels must leave the picture as it was: a flat mesh lit per vertex,
// the slide's water drawn before its shells, billboards cut to the part of their dot that shows and left
// out when out of view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/render/Billboards.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Window.h"
#include "GLWindowTest.h"
#include "engine/ui/Texture2D.h"
#include "engine/ui/UiDrawList.h"

// After the engine's maths, which sets how glm's types start.
#include <glm/gtc/matrix_transform.hpp>

namespace eng {
namespace {

class FragmentCutTest : public testing::GLWindowTest {
protected:
    void SetUp() override {
        png = (std::filesystem::temp_directory_path() / ("sp-fragcut-" + std::to_string(getpid()) + ".png")).string();
        GLWindowTest::SetUp();
    }
    void TearDown() override {
        GLWindowTest::TearDown();
        std::filesystem::remove(png);
        Shader::ClearGlobals();
        RenderSettings::Reset();
    }
    std::shared_ptr<Texture2D> Shoot() { return ShootTo(png); }
    Camera* LookFrom(Vector3 eye, Vector3 target) {
        if (!camera) {
            camera = engine.CreateObject("Main Camera")->AddComponent<Camera>();
            camera->SetClearFlags(CameraClearFlags::Skybox);
            camera->SetNearClipPlane(0.05f);
        }
        camera->transform()->SetPosition(eye);
        camera->transform()->SetRotation(Quat::LookRotation(target - eye));
        return camera;
    }
    Camera* camera = nullptr;
    std::string png;
};

struct Difference {
    int pixels = 0;  // any channel differs
    int most = 0;    // the largest difference of a channel, in 1/255
};

Difference Compare(const Texture2D& a, const Texture2D& b) {
    Difference d;
    for (size_t p = 0; p < a.pixels().size(); p += 4) {
        bool differs = false;
        for (size_t c = 0; c < 3; ++c) {
            int x = std::abs(static_cast<int>(a.pixels()[p + c]) - static_cast<int>(b.pixels()[p + c]));
            d.most = std::max(d.most, x);
            differs = differs || x != 0;
        }
        d.pixels += differs ? 1 : 0;
    }
    return d;
}

// A sea-like grid, every normal straight up; `nudge` tips one corner's normal by a float's last bit, so
// the renderer no longer sees it flat and lights it per pixel (the long way) with the same light.
std::shared_ptr<Mesh> Grid(bool nudge) {
    auto m = std::make_shared<Mesh>("Grid");
    const int n = 8;
    std::vector<Vector3> v, normals;
    std::vector<Vector2> uv;
    std::vector<int> tris;
    for (int i = 0; i <= n; ++i)
        for (int k = 0; k <= n; ++k) {
            v.emplace_back(-40.0f + 80.0f * k / n, 0.0f, -40.0f + 80.0f * i / n);
            normals.emplace_back(0.0f, 1.0f, 0.0f);
            uv.emplace_back(6.0f * k / n, 6.0f * i / n);
        }
    if (nudge) normals.back().x = std::nextafter(0.0f, 1.0f);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) {
            int a = i * (n + 1) + k;
            tris.insert(tris.end(), {a, a + n + 1, a + n + 2, a, a + n + 2, a + 1});
        }
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(normals));
    m->SetUV(std::move(uv));
    m->SetTriangles(tris);
    m->RecalculateBounds();
    return m;
}

TEST_F(FragmentCutTest, AFlatMeshLitPerVertexLooksAsLitPerPixel) {
    SceneObject* sun = engine.CreateObject("Sun");
    auto* light = sun->AddComponent<Light>();
    light->color = Color(1.0f, 0.95f, 0.85f, 1.0f);
    light->shadows = LightShadows::None;
    sun->transform()->SetRotation(Quat::Euler(38.0f, -30.0f, 0.0f));
    auto probe = std::make_shared<Texture2D>(4, 4, "Probe");
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) probe->SetPixel(x, y, Color(0.2f + 0.2f * x, 0.3f + 0.1f * y, 0.5f, 1.0f));
    probe->Apply();
    auto flat = Grid(false), nudged = Grid(true);
    SceneObject* sea = engine.CreateObject("Sea");
    auto* filter = sea->AddComponent<MeshFilter>();
    auto mat = std::make_shared<Material>("Sea", "Standard");
    mat->color = Color(0.2f, 0.72f, 1.0f, 1.0f);
    mat->mainTexture = "Backgrounds/Textures/sea";
    mat->SetColor("_EmissionColor", Color(0.05f, 0.02f, 0.0f, 1.0f));
    sea->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
    struct Case {
        const char* name;
        Vector3 eye;
        bool fog;
        FogMode mode;
        bool probe;
        Vector3 turn;  // the grid's rotation: its normal no longer up
    };
    const Case cases[] = {
        {"from above, linear fog across the picture", {0, 6, -38}, true, FogMode::Linear, false, {0, 0, 0}},
        {"from above, probe, squared exponential fog", {0, 6, -38}, true, FogMode::ExponentialSquared, true, {0, 0, 0}},
        {"from below: the back side's light", {0, -6, -38}, false, FogMode::Linear, true, {0, 0, 0}},
        {"turned and tilted, exponential fog", {0, 9, -42}, true, FogMode::Exponential, true, {20, 35, -10}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RenderSettings::Reset();
        RenderSettings::hasSkybox = true;
        RenderSettings::ambientLight = Color(0.52f, 0.56f, 0.62f, 1.0f);
        RenderSettings::fog = k.fog;
        RenderSettings::fogMode = k.mode;
        RenderSettings::fogColor = Color(0.74f, 0.9f, 1.0f, 1.0f);
        RenderSettings::fogStartDistance = 5.0f;
        RenderSettings::fogEndDistance = 60.0f;
        RenderSettings::fogDensity = 0.03f;
        Shader::ClearGlobals();
        if (k.probe) Shader::SetGlobalTexture("_PROBE_TEXTURE", probe);
        sea->transform()->SetRotation(Quat::Euler(k.turn.x, k.turn.y, k.turn.z));
        LookFrom(k.eye, Vector3(0.0f, 0.0f, 10.0f));
        filter->SetSharedMesh(flat);
        auto a = Shoot();
        filter->SetSharedMesh(nudged);
        auto b = Shoot();
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        Difference d = Compare(*a, *b);
        // The same sums in another order: at most a last-bit rounding of one channel here and there.
        EXPECT_LE(d.most, 1);
        EXPECT_LE(d.pixels, static_cast<int>(a->pixels().size() / 4 / 100));
    }
}

// The slide's surfaces as the content ships them (its water first) and with the water in the shells'
// queue, seen from inside, above, beside and below: the same pixels.
TEST_F(FragmentCutTest, TheSlideLooksTheSameWithItsWaterDrawnBeforeItsShells) {
    RenderSettings::Reset();
    RenderSettings::hasSkybox = true;
    SceneObject* sun = engine.CreateObject("Sun");
    sun->AddComponent<Light>()->shadows = LightShadows::None;
    sun->transform()->SetRotation(Quat::Euler(50.0f, -30.0f, 0.0f));
    const char* pairs[] = {"None_Open", "Open_Open", "Open_Closed", "Closed_Closed", "Closed_Open", "Open_None"};
    const char* subs[] = {"ShellOuter", "ShellInner", "Water", "Rim"};
    auto water = Resources::Load<Material>("IPSpecific/Track Data/Materials/World1_Water");
    ASSERT_NE(water, nullptr);
    ASSERT_LT(water->renderQueue, 2000);
    // The flow would move between the two pictures.
    water = water->Clone();
    water->SetTextureScroll("_MainTex", Vector2(0.0f));
    auto inQueue = water->Clone();
    inQueue->renderQueue = 2000;
    std::vector<MeshRenderer*> waters;
    const float L = 2.5f;
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 4; ++k) {
            auto mesh = Resources::Load<Mesh>(std::string("IPSpecific/Track Data/Segments/") + pairs[i] + "_" + subs[k]);
            if (!mesh && k == 3) continue;  // a closed end has no rim
            ASSERT_NE(mesh, nullptr) << pairs[i] << " " << subs[k];
            SceneObject* o = engine.CreateObject(std::string(pairs[i]) + " " + subs[k]);
            o->transform()->SetPosition(Vector3(L * static_cast<float>(i), 0.0f, 0.0f));
            o->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
            auto* r = o->AddComponent<MeshRenderer>();
            if (k == 2) {
                waters.push_back(r);
            } else {
                auto m = Resources::Load<Material>(std::string("IPSpecific/Track Data/Materials/World1_") + subs[k]);
                ASSERT_NE(m, nullptr) << subs[k];
                r->SetSharedMaterial(m);
            }
        }
    struct View {
        const char* name;
        Vector3 eye, target;
    };
    const View views[] = {
        {"inside the tube, downhill", {8.0f, 0.5f, 0.0f}, {14.0f, 0.4f, 0.0f}},
        {"over the trough", {3.5f, 3.5f, 0.0f}, {3.5f, 0.0f, 0.0f}},
        {"along the trough, low", {-3.0f, 0.9f, 0.2f}, {4.0f, 0.3f, 0.0f}},
        {"beside", {6.0f, 1.5f, -9.0f}, {6.0f, 1.2f, 0.0f}},
        {"below", {6.0f, -6.0f, -1.0f}, {6.0f, 1.0f, 0.0f}},
        {"from high up", {-3.0f, 7.0f, -6.0f}, {7.0f, 0.0f, 0.0f}},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        LookFrom(v.eye, v.target);
        for (MeshRenderer* r : waters) r->SetSharedMaterial(water);
        auto first = Shoot();
        for (MeshRenderer* r : waters) r->SetSharedMaterial(inQueue);
        auto after = Shoot();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(after, nullptr);
        // A lone pixel may differ where the water's edge meets the shell at the same depth.
        EXPECT_LE(Compare(*first, *after).pixels, static_cast<int>(first->pixels().size() / 4 / 2000));
    }
}

// The sky, its far-plane point interpolated and one power a pixel, gives each pixel the gradient's
// colour for the direction through it: the horizon's towards the zenith above, towards the ground below.
TEST_F(FragmentCutTest, TheSkyShadesEachPixelByItsViewDirection) {
    RenderSettings::Reset();
    RenderSettings::hasSkybox = true;
    RenderSettings::skybox.zenith = Color(0.1f, 0.3f, 0.9f, 1.0f);
    RenderSettings::skybox.horizon = Color(0.95f, 0.9f, 0.7f, 1.0f);
    RenderSettings::skybox.ground = Color(0.2f, 0.6f, 0.3f, 1.0f);
    struct View {
        const char* name;
        Vector3 eye, target;
    };
    const View views[] = {
        {"level, the horizon across the middle", {0, 1, 0}, {0, 1, 10}},
        {"looking up and aside", {3, 2, -1}, {-4, 9, 6}},
        {"looking down", {0, 50, 0}, {5, 0, 20}},
    };
    const SkyGradient& g = RenderSettings::skybox;
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        Camera* cam = LookFrom(v.eye, v.target);
        auto img = Shoot();
        ASSERT_NE(img, nullptr);
        int worst = 0;
        for (int y = 1; y < img->height(); y += 6)
            for (int x = 3; x < img->width(); x += 40) {
                float dy = cam->ScreenPointToRay(Vector3(x + 0.5f, y + 0.5f, 0.0f)).direction.y;
                Color want = dy >= 0.0f ? glm::mix(g.horizon, g.zenith, std::pow(dy, 0.6f))
                                        : glm::mix(g.horizon, g.ground, std::pow(-dy, 0.4f));
                Color got = img->GetPixel(x, y);
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, static_cast<int>(std::lround(std::abs(got[c] - want[c]) * 255.0f)));
            }
        EXPECT_LE(worst, 2);
    }
}

// The corners the octagon leaves out: every bilinear sample there is fully transparent (as the
// rasterizer reads the texture, wrapping or clamping as it is set), and the cut is tight: just inside
// the octagon the dot already shows.
TEST(BillboardDotTest, TheCutCornersOfTheDotAreClearAndTheCutIsTight) {
    auto dot = Billboards::MakeDotTexture();
    const float k = Billboards::DotCornerCut();
    ASSERT_GT(k, 0.0f);
    ASSERT_LT(k, 0.5f);
    const int steps = 400;
    for (int corner = 0; corner < 4; ++corner) {
        auto at = [&](float s, float t) {
            float u = corner & 1 ? 1.0f - s : s, v = corner & 2 ? 1.0f - t : t;
            return dot->GetPixelBilinear(u, v).a;
        };
        for (int i = 0; i <= steps; ++i)
            for (int j = 0; i + j <= steps; ++j) {
                float s = k * static_cast<float>(i) / steps, t = k * static_cast<float>(j) / steps;
                ASSERT_EQ(at(s, t), 0.0f) << "corner " << corner << " at " << s << ", " << t;
            }
        float shown = 0.0f;
        for (int i = 0; i <= steps; ++i) {
            float s = (k + 1.5f / 32.0f) * static_cast<float>(i) / steps;
            shown = std::max(shown, at(s, k + 1.5f / 32.0f - s));
        }
        EXPECT_GT(shown, 0.0f) << "corner " << corner;
    }
}

// The octagon lies in the quad's plane with the texture coordinates the quad has at each point, so the
// rasterizer reads the same texel wherever both cover a pixel.
TEST(BillboardDotTest, TheOctagonKeepsTheQuadsPlaneAndTextureCoordinates) {
    Billboard q;
    q.position = Vector3(1.0f, 2.0f, -3.0f);
    q.size = 2.5f;
    q.rotation = 30.0f;
    q.color = Color(1.0f, 0.5f, 0.25f, 0.75f);
    const Vector3 right(1.0f, 0.0f, 0.0f), up(0.0f, 0.8f, 0.6f);
    std::vector<UiDrawVertex> verts(3);  // appended after what is there
    std::vector<std::uint32_t> idx;
    Billboards::AppendQuad(q, right, up, verts, idx);
    ASSERT_EQ(verts.size(), 3u + 8u);
    ASSERT_EQ(idx.size(), 18u);
    for (std::uint32_t i : idx) {
        EXPECT_GE(i, 3u);
        EXPECT_LT(i, 11u);
    }
    float rad = q.rotation * Mathf::Deg2Rad;
    Vector3 r = (right * std::cos(rad) + up * std::sin(rad)) * (q.size * 0.5f);
    Vector3 u = (up * std::cos(rad) - right * std::sin(rad)) * (q.size * 0.5f);
    const float k = Billboards::DotCornerCut();
    for (size_t i = 3; i < verts.size(); ++i) {
        const UiDrawVertex& v = verts[i];
        Vector3 expected = q.position + r * (2.0f * v.uv.x - 1.0f) + u * (2.0f * v.uv.y - 1.0f);
        EXPECT_NEAR(glm::length(v.position - expected), 0.0f, 1e-5f) << i;
        EXPECT_EQ(v.color, q.color);
        // On the quad's edge, a cut's length from a corner.
        bool onEdge = v.uv.x == 0.0f || v.uv.x == 1.0f || v.uv.y == 0.0f || v.uv.y == 1.0f;
        EXPECT_TRUE(onEdge) << i;
        float fromCorner = std::min(v.uv.x, 1.0f - v.uv.x) + std::min(v.uv.y, 1.0f - v.uv.y);
        EXPECT_FLOAT_EQ(fromCorner, k) << i;
    }
}

// A particle is left out only where its octagon makes no pixel: wholly beyond one side of the view. One
// that pokes into the view by a corner stays, with the very vertices the plain append gives it.
TEST(BillboardDotTest, AQuadOutOfViewIsTakenBackAndOneInViewKeptAsAppended) {
    const Matrix4x4 vp = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 100.0f) *
                         glm::lookAt(Vector3(0.0f), Vector3(0.0f, 0.0f, -1.0f), Vector3(0.0f, 1.0f, 0.0f));
    const Vector3 right(1.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    const float edge = 10.0f * std::tan(glm::radians(30.0f)) * 16.0f / 9.0f;  // the left edge's x at 10 m
    struct Case {
        const char* what;
        Vector3 position;
        bool kept;
    } cases[] = {
        {"in the middle", {0.0f, 0.0f, -10.0f}, true},
        {"a corner in past the left edge", {-edge - 0.3f, 0.0f, -10.0f}, true},
        {"wholly past the left edge", {-edge - 0.7f, 0.0f, -10.0f}, false},
        {"over the top", {0.0f, 9.0f, -10.0f}, false},
        {"behind the camera", {0.0f, 0.0f, 5.0f}, false},
        {"well beyond the far plane", {0.0f, 0.0f, -150.0f}, false},
        {"just before the near plane", {0.0f, 0.0f, -0.31f}, true},
        {"just behind the near plane", {0.0f, 0.0f, -0.29f}, false},
    };
    for (const Case& c : cases) {
        Billboard q;
        q.position = c.position;
        q.size = 1.0f;
        q.rotation = 20.0f;
        std::vector<UiDrawVertex> verts(2), plain(2);  // appended after what is there
        std::vector<std::uint32_t> idx(3, 7u), plainIdx(3, 7u);
        Billboards::AppendQuad(q, right, up, plain, plainIdx);
        EXPECT_EQ(Billboards::AppendQuadInView(q, right, up, vp, verts, idx), c.kept) << c.what;
        if (c.kept) {
            ASSERT_EQ(verts.size(), plain.size()) << c.what;
            EXPECT_EQ(std::memcmp(verts.data(), plain.data(), verts.size() * sizeof(UiDrawVertex)), 0) << c.what;
            EXPECT_EQ(idx, plainIdx) << c.what;
        } else {
            EXPECT_EQ(verts.size(), 2u) << c.what;
            EXPECT_EQ(idx, std::vector<std::uint32_t>(3, 7u)) << c.what;
        }
    }
}

}  // namespace
}  // namespace eng
