// Canvases placed in the 3D world: hit through the camera's ray, drawn by the cameras.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace eng {
namespace {

class ClickCounter : public Component, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData&) override { ++clicks; }
    int clicks = 0;
};

// A 4 x 2 unit sign 10 units in front of a camera at the origin that looks down +z.
class WorldCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        rs = engine.AddOwnedSystem<RenderSystem>();
        rs->SetScreenSize(800, 600);
        SceneObject* c = engine.CreateObject("Main Camera");
        c->SetTag("MainCamera");
        cam = c->AddComponent<Camera>();
        sign = engine.CreateObjectWithTransform<RectTransform>("Sign");
        canvas = sign->AddComponent<Canvas>();
        canvas->renderMode = RenderMode::WorldSpace;
        raycaster = sign->AddComponent<GraphicRaycaster>();
        rect = static_cast<RectTransform*>(sign->transform());
        rect->SetSizeDelta({4.0f, 2.0f});
        rect->SetPosition({0.0f, 0.0f, 10.0f});
        SceneObject* face = engine.CreateObjectWithTransform<RectTransform>("Face", sign->transform());
        auto* frt = static_cast<RectTransform*>(face->transform());
        frt->SetAnchors(Vector2(0.0f), Vector2(1.0f));
        frt->SetSizeDelta(Vector2(0.0f));
        face->AddComponent<Image>();
        counter = face->AddComponent<ClickCounter>();
        engine.CreateObject("EventSystem")->AddComponent<EventSystem>();
        engine.RunFrames(1);
    }
    ~WorldCanvasTest() override { Screen::SetSize(1280, 720); }
    bool Hits(Vector2 p) {
        RaycastResult r = EventSystem::current()->RaycastAt(p);
        return r.gameObject && r.gameObject->name() == "Face";
    }
    // The sign's corner as the camera sees it, nudged inwards or outwards by `by` pixels.
    Vector2 Corner(float by) {
        Vector3 s = cam->WorldToScreenPoint({2.0f, 1.0f, 10.0f});
        return Vector2(s.x - by, s.y - by);
    }

    Engine engine;
    RenderSystem* rs = nullptr;
    Camera* cam = nullptr;
    SceneObject* sign = nullptr;
    Canvas* canvas = nullptr;
    GraphicRaycaster* raycaster = nullptr;
    RectTransform* rect = nullptr;
    ClickCounter* counter = nullptr;
};

TEST_F(WorldCanvasTest, RaycastHitsInsideTheSignAndMissesOutside) {
    struct Case {
        const char* what;
        Vector2 point;
        bool hit;
    };
    for (const Case& c : {Case{"centre", {400, 300}, true}, Case{"just inside the corner", Corner(2.0f), true},
                          Case{"just outside the corner", Corner(-2.0f), false},
                          Case{"far right", {790, 300}, false}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Hits(c.point), c.hit);
    }
    RaycastResult r = EventSystem::current()->RaycastAt({400, 300});
    // Along the camera ray, which starts on the near plane.
    EXPECT_NEAR(r.distance, 10.0f - cam->nearClipPlane(), 1e-3f);
}

TEST_F(WorldCanvasTest, TheNearerOfTwoSignsTakesTheHitWhicheverCameFirst) {
    // A second sign made later, in front of the first or behind it.
    for (float z : {6.0f, 14.0f}) {
        SCOPED_TRACE(z);
        SceneObject* other = engine.CreateObjectWithTransform<RectTransform>("Other");
        other->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
        other->AddComponent<GraphicRaycaster>();
        auto* ort = static_cast<RectTransform*>(other->transform());
        ort->SetSizeDelta({4.0f, 2.0f});
        ort->SetPosition({0.0f, 0.0f, z});
        other->AddComponent<Image>();
        engine.RunFrames(1);
        RaycastResult r = EventSystem::current()->RaycastAt({400, 300});
        ASSERT_TRUE(r.gameObject);
        EXPECT_EQ(r.gameObject->name(), z < 10.0f ? "Other" : "Face");
        engine.DestroyImmediate(other);
    }
}

TEST_F(WorldCanvasTest, TapClicksThroughTheCamera) {
    InputSystem& input = InputSystem::Ensure();
    input.TouchDown(0, {400, 300});
    engine.RunFrames(1);
    input.TouchUp(0, {400, 300});
    engine.RunFrames(1);
    EXPECT_EQ(counter->clicks, 1);
}

TEST_F(WorldCanvasTest, FollowsTheCameraAndTheSignsPose) {
    // The camera turns away: the sign is behind it.
    cam->transform()->SetEulerAngles({0.0f, 180.0f, 0.0f});
    EXPECT_FALSE(Hits({400, 300}));
    cam->transform()->SetEulerAngles({0.0f, 0.0f, 0.0f});
    // The sign moves right by three units: the centre of the screen now hits its left part only.
    rect->SetPosition({3.0f, 0.0f, 10.0f});
    EXPECT_FALSE(Hits({400, 300}));
    Vector3 s = cam->WorldToScreenPoint({2.0f, 0.0f, 10.0f});
    EXPECT_TRUE(Hits({s.x, s.y}));
    // Turned half round, the sign shows its back: reversed graphics are ignored unless allowed.
    rect->SetPosition({0.0f, 0.0f, 10.0f});
    rect->SetEulerAngles({0.0f, 180.0f, 0.0f});
    EXPECT_FALSE(Hits({400, 300}));
    raycaster->ignoreReversedGraphics = false;
    EXPECT_TRUE(Hits({400, 300}));
}

TEST_F(WorldCanvasTest, NamedEventCameraIsUsedAndNoCameraMeansNoHits) {
    SceneObject* o = engine.CreateObject("Side Camera");
    auto* side = o->AddComponent<Camera>();
    o->transform()->SetPosition({20.0f, 0.0f, 0.0f});
    canvas->worldCamera = Ref<Component>(side);
    EXPECT_FALSE(Hits({400, 300})) << "the side camera looks past the sign";
    Vector3 s = side->WorldToScreenPoint({20.0f, 0.0f, 10.0f});
    EXPECT_FALSE(Hits({s.x, s.y}));
    canvas->worldCamera = Ref<Component>();
    EXPECT_TRUE(Hits({400, 300}));
    engine.DestroyImmediate(o);
    cam->gameObject()->SetActive(false);
    EXPECT_FALSE(Hits({400, 300}));
}

TEST_F(WorldCanvasTest, CamerasDrawItAndTheOverlayDoesNot) {
    engine.RunFrames(1);
    // A headless frame builds no draw lists; a frame with a renderer builds them so.
    EXPECT_TRUE(canvas->drawList().vertices.empty());
    UiSystem::Ensure().UpdateCanvases(true);
    CameraDrawList list = RenderSystem::Collect(engine, *cam);
    ASSERT_EQ(list.worldCanvases.size(), 1u);
    const UiDrawList* dl = list.worldCanvases[0];
    EXPECT_EQ(dl, &canvas->drawList());
    ASSERT_EQ(dl->vertices.size(), 4u);
    // World units, not pixels.
    Vector3 mn(1e9f), mx(-1e9f);
    for (const UiDrawVertex& v : dl->vertices) {
        mn = glm::min(mn, v.position);
        mx = glm::max(mx, v.position);
    }
    EXPECT_TRUE(Vec::Equal(mn, {-2, -1, 10}));
    EXPECT_TRUE(Vec::Equal(mx, {2, 1, 10}));
    // A camera that does not draw the sign's layer leaves it out.
    sign->SetLayer(5);
    cam->SetCullingMask(~(1 << 5));
    EXPECT_TRUE(RenderSystem::Collect(engine, *cam).worldCanvases.empty());
}

}  // namespace
}  // namespace eng
