// What cameras hand the renderer: sprites, shadow casters and receivers, blended meshes.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/mesh/SkinnedMeshRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace eng {
namespace {

// A 2 by 2 square in the xy plane whose normals point to -z, towards a camera at the origin.
// Corners run bottom-left, top-left, top-right, bottom-right; the blend shape and skinning tests
// below pick vertices by these indices.
std::shared_ptr<Mesh> Quad(const std::string& name) {
    auto m = std::make_shared<Mesh>(name);
    m->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
    m->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    m->SetTriangles({0, 1, 2, 0, 2, 3});
    return m;
}

// A camera at the origin looking down +z, and helpers to place things in front of it.
class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings are static, so they outlive a test: reset here against what ran before, and
        // again in TearDown for what runs after.
        RenderSettings::Reset();
        rs = engine.AddOwnedSystem<RenderSystem>();
        rs->SetScreenSize(800, 600);
        SceneObject* o = engine.CreateObject("Main Camera");
        o->SetTag("MainCamera");
        cam = o->AddComponent<Camera>();
        texture = std::make_shared<Texture2D>(200, 100, "Sheet");
        // The right half of a 200 by 100 sheet, so u runs from 0.5 to 1. At 100 pixels per unit it
        // is one unit square, centred on its object by the middle pivot.
        sprite = Sprite::Create(texture, Rect(100, 0, 100, 100), {0.5f, 0.5f}, 100.0f);
    }
    void TearDown() override { RenderSettings::Reset(); }

    SpriteRenderer* AddSprite(const std::string& name, Vector3 pos, int order = 0) {
        SceneObject* o = engine.CreateObject(name);
        o->transform()->SetPosition(pos);
        auto* r = o->AddComponent<SpriteRenderer>();
        r->SetSprite(sprite);
        r->sortingOrder = order;
        return r;
    }
    // Without a mesh it gets a quad of its own, named after the object. Pass one to share it
    // between renderers or to use another shape.
    MeshRenderer* AddMesh(const std::string& name, Vector3 pos, std::shared_ptr<Mesh> mesh = nullptr) {
        SceneObject* o = engine.CreateObject(name);
        o->transform()->SetPosition(pos);
        o->AddComponent<MeshFilter>()->SetSharedMesh(mesh ? mesh : Quad(name));
        return o->AddComponent<MeshRenderer>();
    }
    // The tilt gives the light a forward direction that lies along no axis, so the direction check
    // in the shadow test can't pass by chance.
    Light* AddSun(LightShadows shadows) {
        SceneObject* o = engine.CreateObject("Sun");
        o->transform()->SetEulerAngles({50.0f, 30.0f, 0.0f});
        auto* l = o->AddComponent<Light>();
        l->shadows = shadows;
        return l;
    }
    // Gathers straight from the scene without running a frame, so a test sees the effect of a
    // change at once. No per-frame skinning record is passed, so separate calls share none.
    CameraDrawList Collect() { return RenderSystem::Collect(engine, *cam); }

    Engine engine;
    // The engine owns the system and the camera; these are plain pointers into it and must not be
    // deleted here.
    RenderSystem* rs = nullptr;
    Camera* cam = nullptr;
    std::shared_ptr<Texture2D> texture;
    std::shared_ptr<Sprite> sprite;
};

TEST_F(DrawListTest, SpritesSortBySortingOrderThenFarToNear) {
    AddSprite("near", {0, 0, 5});
    AddSprite("far", {0, 0, 20});
    // Order beats distance: at 30 this is the farthest sprite, yet its order of 2 puts it last,
    // over the others. Only the two sprites of order 0 are sorted by depth, 20 before 5.
    AddSprite("top", {0, 0, 30}, 2);
    AddSprite("under", {0, 0, 2}, -1);
    AddSprite("behind the camera", {0, 0, -5});
    AddSprite("hidden", {0, 0, 8})->SetEnabled(false);
    AddSprite("empty", {0, 0, 8})->SetSprite(nullptr);
    CameraDrawList list = Collect();
    std::vector<std::string> order;
    for (const SpriteDrawItem& s : list.sprites) order.push_back(s.renderer->gameObject()->name());
    EXPECT_EQ(order, (std::vector<std::string>{"under", "far", "near", "top"}));
    // Just the sprite behind the camera counts as culled. The disabled one and the one with no
    // sprite are passed over without being counted.
    EXPECT_EQ(list.culled, 1);
    EXPECT_TRUE(list.items.empty());
}

TEST_F(DrawListTest, SpriteQuadCarriesTintUvsFlipsAndMaterial) {
    SpriteRenderer* r = AddSprite("pickup", {1, 2, 10});
    r->transform()->SetLocalScale({2, 2, 2});
    r->color = Color(1.0f, 0.5f, 0.25f, 0.5f);
    // The sprite's 100 texels at 100 per unit: one unit, two after the object's scale.
    Bounds b = r->bounds();
    // Two units wide and high around (1, 2): x from 0 to 2, y from 1 to 3. A sprite is flat, so z
    // stays 10.
    EXPECT_TRUE(Vec::Equal(b.min(), {0, 1, 10}));
    EXPECT_TRUE(Vec::Equal(b.max(), {2, 3, 10}));
    EXPECT_EQ(r->sharedMaterial(), SpriteRenderer::DefaultMaterial());

    struct Case {
        bool flipX, flipY;
        Vector3 bottomLeft;  // where the corner with the sprite's bottom-left texel lands
    };
    // A flip moves the corners and leaves their texture coordinates alone: with flipX, corner 0
    // keeps uv (0.5, 0) but lands at x = 2 instead of 0. The pivot is central, so the sprite still
    // covers the same area.
    for (const Case& c : {Case{false, false, {0, 1, 10}}, Case{true, false, {2, 1, 10}}, Case{false, true, {0, 3, 10}},
                          Case{true, true, {2, 3, 10}}}) {
        SCOPED_TRACE(std::to_string(c.flipX) + std::to_string(c.flipY));
        r->flipX = c.flipX;
        r->flipY = c.flipY;
        CameraDrawList list = Collect();
        ASSERT_EQ(list.sprites.size(), 1u);
        const SpriteDrawItem& s = list.sprites[0];
        EXPECT_EQ(s.texture, texture);
        EXPECT_TRUE(Vec::Equal(s.corners[0].position, c.bottomLeft));
        EXPECT_EQ(s.corners[0].uv, Vector2(0.5f, 0.0f));  // the right half of the sheet
        EXPECT_EQ(s.corners[2].uv, Vector2(1.0f, 1.0f));
        for (const UiDrawVertex& v : s.corners) EXPECT_EQ(v.color, r->color);
    }
    // Writing the renderer's material gives it its own copy, drawn instead of the shared default.
    r->material()->color = Color(0.0f, 1.0f, 0.0f, 1.0f);
    CameraDrawList list = Collect();
    ASSERT_EQ(list.sprites.size(), 1u);
    EXPECT_EQ(list.sprites[0].material->color, Color(0.0f, 1.0f, 0.0f, 1.0f));
    // Still white: the write above went to the renderer's own copy and did not leak into the
    // default that other sprites share.
    EXPECT_EQ(SpriteRenderer::DefaultMaterial()->color, Color(1.0f));
}

TEST_F(DrawListTest, SpriteRendererIsMadeByNameWithItsFields) {
    SceneObject* o = engine.CreateObject("Sign");
    Component* c = Reflection::AddComponent(*o, "SpriteRenderer");
    auto* r = dynamic_cast<SpriteRenderer*>(c);
    ASSERT_NE(r, nullptr);
    std::vector<std::string> errors;
    FieldContext ctx;
    ctx.errors = &errors;
    EXPECT_TRUE(Reflection::SetFieldJson(*c, "flipX", JsonData(true), ctx));
    // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 = 0.502, hence the tolerance
    // in the check below.
    EXPECT_TRUE(Reflection::SetFieldJson(*c, "color", JsonData("#FF000080"), ctx));
    EXPECT_TRUE(Reflection::SetFieldJson(*c, "sortingOrder", JsonData(3), ctx));
    EXPECT_TRUE(Reflection::SetFieldJson(*c, "castShadows", JsonData(false), ctx));
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    EXPECT_TRUE(r->flipX);
    EXPECT_NEAR(r->color.a, 0.5f, 0.01f);
    EXPECT_EQ(r->sortingOrder, 3);
    EXPECT_FALSE(r->castShadows);
    for (const char* name : {"SkinnedMeshRenderer", "MeshRenderer"})
        EXPECT_NE(Reflection::AddComponent(*engine.CreateObject(name), name), nullptr) << name;
}

TEST_F(DrawListTest, ShadowFlagsAndCastersReachTheList) {
    // Splits the scene by distance: the tower at 200 is drawn but takes no part in shadows, while
    // the others are well inside 50.
    RenderSettings::shadowDistance = 50.0f;
    MeshRenderer* ground = AddMesh("ground", {0, 0, 10});
    ground->castShadows = false;
    MeshRenderer* crate = AddMesh("crate", {0, 1, 9});
    crate->receiveShadows = false;
    // Out of view but within range: it still throws its shadow into view.
    AddMesh("pole behind", {0, 0, -3});
    MeshRenderer* far = AddMesh("far tower", {0, 0, 200});

    struct Case {
        LightShadows shadows;
        float strength;
        bool enabled;
    };
    // Two ways to have no shadow: a light that asks for none, and one that asks for hard shadows
    // at strength 0. Both must leave the caster list empty.
    for (const Case& c : {Case{LightShadows::None, 1.0f, false}, Case{LightShadows::Hard, 1.0f, true},
                          Case{LightShadows::Soft, 0.5f, true}, Case{LightShadows::Hard, 0.0f, false}}) {
        // One number names the case: tens for the kind, units for twice the strength. That tells
        // the two hard cases apart, ending in 2 and in 0.
        SCOPED_TRACE(static_cast<int>(c.shadows) * 10 + static_cast<int>(c.strength * 2));
        Light* sun = AddSun(c.shadows);
        sun->shadowStrength = c.strength;
        CameraDrawList list = Collect();
        ASSERT_EQ(list.items.size(), 3u);  // ground, crate, far tower
        for (const MeshDrawItem& i : list.items) {
            EXPECT_EQ(i.castShadows, i.renderer != ground);
            EXPECT_EQ(i.receiveShadows, i.renderer != crate);
        }
        EXPECT_EQ(list.shadow.enabled, c.enabled);
        if (c.enabled) {
            EXPECT_EQ(list.shadow.soft, c.shadows == LightShadows::Soft);
            EXPECT_FLOAT_EQ(list.shadow.strength, c.strength);
            EXPECT_TRUE(Vec::Equal(list.shadow.direction, sun->transform()->forward()));
            std::vector<std::string> casters;
            for (const MeshDrawItem& i : list.shadow.casters) casters.push_back(i.renderer->gameObject()->name());
            // The ground is missing because its flag is off and the tower because it is too far.
            // The pole is here although it is not among the drawn items, so casters can't be taken
            // from those alone.
            EXPECT_EQ(casters, (std::vector<std::string>{"crate", "pole behind"}));
            // Only the ground receives within range; the far tower is beyond the shadow distance.
            EXPECT_TRUE(Vec::Equal(list.shadow.receivers.center, ground->bounds().center));
            // The pole receives by default and is in range, but it is out of view, so it must not
            // widen this box.
            EXPECT_TRUE(Vec::Equal(list.shadow.receivers.extents, ground->bounds().extents));
        } else {
            EXPECT_TRUE(list.shadow.casters.empty());
        }
        // Removed at once, not at the frame's end, so the next case starts with no light and its
        // own sun is the one the list describes.
        engine.DestroyImmediate(sun->gameObject());
    }
    (void)far;
}

TEST_F(DrawListTest, ShadowNeedsAReceiverAndStaysWithinTheShadowDistance) {
    RenderSettings::shadowDistance = 20.0f;
    AddSun(LightShadows::Hard);
    // The one mesh in view refuses shadows, so there is nothing for a shadow to fall on and the
    // pass is off, casters included.
    AddMesh("crate", {0, 0, 10})->receiveShadows = false;
    CameraDrawList list = Collect();
    EXPECT_FALSE(list.shadow.enabled);
    EXPECT_TRUE(list.shadow.casters.empty());
    // A ground far larger than the range is cut to it, so the shadow map is not spread thin.
    auto flat = std::make_shared<Mesh>("flat");
    flat->SetVertices({{-500, 0, -500}, {-500, 0, 500}, {500, 0, 500}, {500, 0, -500}});
    flat->SetTriangles({0, 1, 2, 0, 2, 3});
    AddMesh("ground", {0, -1, 0}, flat);
    list = Collect();
    ASSERT_TRUE(list.shadow.enabled);
    // The camera is at the origin, so the 1000 unit ground is cut to 20 each way in x and z. It is
    // flat at y = -1, so its height does not change.
    EXPECT_TRUE(Vec::Equal(list.shadow.receivers.min(), {-20, -1, -20}));
    EXPECT_TRUE(Vec::Equal(list.shadow.receivers.max(), {20, -1, 20}));
}

// A skinned renderer without bones, 10 units ahead, whose quad has two blend shapes. What is drawn
// can then differ from the asset through the weights alone.
class BlendShapeTest : public DrawListTest {
protected:
    void SetUp() override {
        DrawListTest::SetUp();
        face = Quad("face");
        // One offset per vertex at full weight: Squash lowers vertex 0 by 2 and moves vertex 3
        // right by 4, and Puff pulls vertex 1 towards the camera by 1.
        ASSERT_TRUE(face->AddBlendShapeFrame("Squash", {{0, -2, 0}, {0, 0, 0}, {0, 0, 0}, {4, 0, 0}}));
        ASSERT_TRUE(face->AddBlendShapeFrame("Puff", {{0, 0, 0}, {0, 0, -1}, {0, 0, 0}, {0, 0, 0}}));
        SceneObject* o = engine.CreateObject("Rider");
        o->transform()->SetPosition({0, 0, 10});
        skin = o->AddComponent<SkinnedMeshRenderer>();
        skin->SetSharedMesh(face);
    }
    // Collects anew on each call, so it reflects the weights set just before. It returns a value,
    // where a fatal assertion can't be used, so a wrong count fails softly and an empty list gives
    // null.
    std::shared_ptr<Mesh> Drawn() {
        CameraDrawList list = Collect();
        EXPECT_EQ(list.items.size(), 1u);
        return list.items.empty() ? nullptr : list.items[0].mesh;
    }
    std::shared_ptr<Mesh> face;
    SkinnedMeshRenderer* skin = nullptr;
};

TEST_F(BlendShapeTest, DrawnVerticesFollowTheWeightInPercent) {
    EXPECT_EQ(skin->GetBlendShapeIndex("Squash"), 0);
    EXPECT_EQ(skin->GetBlendShapeIndex("Puff"), 1);
    EXPECT_EQ(skin->GetBlendShapeIndex("Grin"), -1);
    struct Case {
        float weight;
        Vector3 v0, v3;
    };
    // At 50 the offsets are halved: vertex 0 goes to y = -1 - 1 = -2 and vertex 3 to x = 1 + 2 =
    // 3. The second row with 0 checks that the shared mesh comes back after blending.
    for (const Case& c : {Case{0.0f, {-1, -1, 0}, {1, -1, 0}}, Case{50.0f, {-1, -2, 0}, {3, -1, 0}},
                          Case{100.0f, {-1, -3, 0}, {5, -1, 0}}, Case{0.0f, {-1, -1, 0}, {1, -1, 0}}}) {
        SCOPED_TRACE(c.weight);
        skin->SetBlendShapeWeight(0, c.weight);
        EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(0), c.weight);
        std::shared_ptr<Mesh> m = Drawn();
        ASSERT_NE(m, nullptr);
        // At rest the shared asset itself is drawn; never edited by blending.
        EXPECT_EQ(m == face, c.weight == 0.0f);
        EXPECT_TRUE(Vec::Equal(m->vertices()[0], c.v0));
        EXPECT_TRUE(Vec::Equal(m->vertices()[3], c.v3));
        EXPECT_EQ(m->GetTriangles(0), face->GetTriangles(0));
        EXPECT_TRUE(Vec::Equal(face->vertices()[0], {-1, -1, 0}));
    }
    // Two shapes add up.
    skin->SetBlendShapeWeight(0, 100.0f);
    skin->SetBlendShapeWeight(1, 50.0f);
    std::shared_ptr<Mesh> m = Drawn();
    // Puff at 50 gives z = 0.5 * -1 = -0.5; Squash has no offset for this vertex.
    EXPECT_TRUE(Vec::Equal(m->vertices()[1], {-1, 1, -0.5f}));
    Mesh baked;
    skin->BakeMesh(baked);
    EXPECT_EQ(baked.vertices(), m->vertices());
}

TEST_F(BlendShapeTest, BlendedCopyIsReusedUntilAWeightOrTheMeshChanges) {
    skin->SetBlendShapeWeight(0, 50.0f);
    std::shared_ptr<Mesh> a = Drawn();
    // Kept as a number, because the same mesh object may be refilled later and would then report
    // its new version.
    uint64_t version = a->version();
    EXPECT_EQ(Drawn()->version(), version) << "nothing changed: no re-upload";
    skin->SetBlendShapeWeight(0, 60.0f);
    EXPECT_NE(Drawn()->version(), version);
    face->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    // The weight is still 60 and the offsets survive new vertices: 0 + 0.6 * -2 = -1.2.
    EXPECT_TRUE(Vec::Equal(Drawn()->vertices()[0], {0, -1.2f, 0}));
}

TEST_F(BlendShapeTest, BadIndexOrWeightIsRefusedAndLogged) {
    LogCapture log;
    // With two shapes the valid indices are 0 and 1, so this is one past the end. Each refused
    // call logs one error and leaves the weights at 0, so the shared mesh is still what is drawn.
    skin->SetBlendShapeWeight(2, 10.0f);
    skin->SetBlendShapeWeight(-1, 10.0f);
    skin->SetBlendShapeWeight(0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    EXPECT_EQ(skin->GetBlendShapeWeight(2), 0.0f);
    EXPECT_EQ(skin->GetBlendShapeWeight(0), 0.0f);
    EXPECT_EQ(Drawn(), face);
}

TEST_F(BlendShapeTest, MeshRendererWeightsBlendItsFiltersMesh) {
    // Takes the fixture's own renderer out of the list, since Drawn expects exactly one item.
    skin->SetEnabled(false);
    MeshRenderer* r = AddMesh("prop", {0, 0, 12}, face);
    r->SetBlendShapeWeight(0, 100.0f);
    std::shared_ptr<Mesh> m = Drawn();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(Vec::Equal(m->vertices()[0], {-1, -3, 0}));
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Meshes come first and sprites after them, whatever their depth: "s" is nearest in the test below
// and still ends the list.
std::vector<std::string> DrawnNames(const CameraDrawList& list) {
    std::vector<std::string> out;
    for (const MeshDrawItem& i : list.items) out.push_back(i.renderer->gameObject()->name());
    for (const SpriteDrawItem& s : list.sprites) out.push_back(s.renderer->gameObject()->name());
    return out;
}

TEST_F(DrawListTest, RenderersLeaveAndRejoinTheListAsTheyAreDisabledDeactivatedAndDestroyed) {
    MeshRenderer* a = AddMesh("a", {0, 0, 10});
    MeshRenderer* b = AddMesh("b", {0, 0, 12});
    SpriteRenderer* s = AddSprite("s", {0, 0, 8});
    SceneObject* holder = engine.CreateObject("holder");
    b->transform()->SetParent(holder->transform(), true);
    EXPECT_EQ(DrawnNames(Collect()), (std::vector<std::string>{"a", "b", "s"}));
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> drawn;
    };
    // The steps build on each other: each starts from the scene the one before left. That is why
    // "a" is still missing in the second, and why later steps must not touch "s" or "b" once they
    // are destroyed.
    const std::vector<Step> steps = {
        {"renderer disabled", [&] { a->SetEnabled(false); }, {"b", "s"}},
        {"its parent deactivated", [&] { holder->SetActive(false); }, {"s"}},
        {"both back", [&] { a->SetEnabled(true), holder->SetActive(true); }, {"a", "b", "s"}},
        {"a sprite renderer destroyed", [&] { engine.DestroyImmediate(s); }, {"a", "b"}},
        {"the parent destroyed at the frame's end", [&] {
             // Destroy waits for the end of a frame, so one frame must run before the list is
             // read. The child "b" goes with its parent.
             engine.Destroy(holder);
             engine.RunFrames(1);
         }, {"a"}},
        {"a new renderer", [&] { AddMesh("c", {0, 0, 11}); }, {"a", "c"}},
    };
    for (const Step& st : steps) {
        st.act();
        EXPECT_EQ(DrawnNames(Collect()), st.drawn) << st.what;
    }
}

// A skinned quad whose two upper corners follow a bone.
class SkinnedDrawTest : public DrawListTest {
protected:
    void SetUp() override {
        DrawListTest::SetUp();
        auto mesh = Quad("Skin");
        std::vector<BoneWeight> w(4);
        for (int i = 0; i < 4; ++i) {
            // Vertices 1 and 2 are the quad's upper corners; each corner follows a single bone at
            // full weight.
            w[i].boneIndex0 = (i == 1 || i == 2) ? 1 : 0;
            w[i].weight0 = 1.0f;
        }
        // Identity bind poses put both bones at the mesh's origin at rest, so moving the tip by
        // some amount moves the upper corners by just that amount.
        mesh->SetBindposes({Matrix4x4(1.0f), Matrix4x4(1.0f)});
        mesh->SetBoneWeights(w);
        SceneObject* body = engine.CreateObject("Body");
        body->transform()->SetPosition({0, 0, 10});
        SceneObject* b0 = engine.CreateObject("Root", body->transform());
        SceneObject* b1 = engine.CreateObject("Tip", body->transform());
        tip = b1->transform();
        skin = body->AddComponent<SkinnedMeshRenderer>();
        skin->SetSharedMesh(mesh);
        skin->bones = {Ref<Transform>(b0->transform()), Ref<Transform>(tip)};
        // A caster can be gathered while out of view, as the pole in the shadow test is. With this
        // off, being seen by the camera is what calls for skinning.
        skin->castShadows = false;
        drawn = skin->drawnMesh();
        // Read last, so that work done during setup does not count as a reskin.
        version = drawn->version();
    }
    // Whether the skinned copy was remade since last asked.
    bool Reskinned() {
        bool changed = drawn->version() != version;
        version = drawn->version();
        return changed;
    }
    SkinnedMeshRenderer* skin = nullptr;
    Transform* tip = nullptr;
    std::shared_ptr<Mesh> drawn;
    uint64_t version = 0;
};

TEST_F(SkinnedDrawTest, SkinnedOnlyWhenACameraDrawsIt) {
    // Gives the skin a new pose to take on. It stays pending through the two collects that must
    // not skin, and shows up in the third.
    tip->SetLocalPosition({0, 0.5f, 0});
    cam->transform()->SetEulerAngles({0, 180, 0});
    CameraDrawList list = Collect();
    EXPECT_TRUE(list.items.empty());
    EXPECT_FALSE(Reskinned()) << "behind the camera: not skinned";
    cam->SetCullingMask(0);
    // Faces the body again, so the empty culling mask alone keeps it from being drawn.
    cam->transform()->SetEulerAngles({0, 0, 0});
    Collect();
    EXPECT_FALSE(Reskinned()) << "on a layer the camera does not draw: not skinned";
    cam->SetCullingMask(-1);
    list = Collect();
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].mesh, drawn);
    EXPECT_TRUE(Reskinned()) << "in view: skinned";
    // The corner rests at y = 1 and the tip has moved up by 0.5.
    EXPECT_FLOAT_EQ(drawn->vertices()[1].y, 1.5f);
    // Two cameras in one frame share one skinning.
    RenderSystem::SkinnedThisFrame frame;
    tip->SetLocalPosition({0, 1.0f, 0});
    RenderSystem::Collect(engine, *cam, &frame);
    EXPECT_TRUE(Reskinned());
    // Moved again on purpose: a second skinning would have a new pose to apply, so an unchanged
    // version shows that the record in frame prevented it.
    tip->SetLocalPosition({0, 2.0f, 0});
    RenderSystem::Collect(engine, *cam, &frame);
    EXPECT_FALSE(Reskinned()) << "the frame's skinned mesh is reused";
}

TEST_F(SkinnedDrawTest, AFrameWithoutAGraphicsBackendGathersAndSkinsNothing) {
    tip->SetLocalPosition({0, 0.5f, 0});
    int preRenders = 0;
    // Subscribed with the fixture as owner so it can be removed by owner at the end. The callback
    // refers to a local counter and must not outlive this test body, while the camera does.
    cam->onPreRender.Subscribe([&](Camera*) { ++preRenders; }, this);
    engine.RunFrames(3);
    EXPECT_FALSE(Reskinned());
    EXPECT_EQ(rs->lastDrawnItems(), 0);
    EXPECT_EQ(rs->lastCameraCount(), 1) << "the camera that would draw is counted";
    EXPECT_EQ(preRenders, 0) << "no draw, so nothing to call back before it";
    // What game code asks of the camera is answered all the same.
    Vector3 p = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_FLOAT_EQ(p.x, 400.0f);
    EXPECT_FLOAT_EQ(p.y, 300.0f);
    cam->onPreRender.UnsubscribeOwner(this);
}

}  // namespace
}  // namespace eng
