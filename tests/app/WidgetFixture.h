#pragma once
// The app fixture with one screen-space canvas (scale 1, so canvas units are screen pixels), an
// event system, and helpers to place rectangles and make small textures.

#include <memory>
#include <string>

#include "AppFixture.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Texture2D.h"

class WidgetFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        eng::Screen::SetSize(800, 600);
        canvasObj = engine->CreateObjectWithTransform<eng::RectTransform>("Canvas");
        canvas = canvasObj->AddComponent<eng::Canvas>();
        canvasObj->AddComponent<eng::GraphicRaycaster>();
        engine->CreateObject("EventSystem")->AddComponent<eng::EventSystem>();
    }
    void TearDown() override {
        AppFixture::TearDown();
        eng::Screen::SetSize(1280, 720);
    }
    // A rectangle with its bottom-left corner at (x, y) in canvas units, size (w, h).
    eng::SceneObject* Box(const std::string& name, float x, float y, float w, float h,
                          eng::Transform* parent = nullptr) {
        eng::SceneObject* o =
            engine->CreateObjectWithTransform<eng::RectTransform>(name, parent ? parent : canvasObj->transform());
        auto* rt = Rect(o);
        rt->SetAnchors(eng::Vector2(0), eng::Vector2(0));
        rt->SetPivot(eng::Vector2(0));
        rt->SetAnchoredPosition({x, y});
        rt->SetSizeDelta({w, h});
        return o;
    }
    static eng::RectTransform* Rect(eng::SceneObject* o) { return static_cast<eng::RectTransform*>(o->transform()); }
    // A w x h texture whose texels are opaque where opaque(x, y) says so, transparent elsewhere.
    template <typename F>
    static std::shared_ptr<eng::Sprite> SpriteOf(int w, int h, F opaque) {
        auto tex = std::make_shared<eng::Texture2D>(w, h, "fixture");
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) tex->SetPixel(x, y, eng::Color(1, 1, 1, opaque(x, y) ? 1.0f : 0.0f));
        tex->Apply();
        return eng::Sprite::Create(tex, eng::Rect(0, 0, float(w), float(h)));
    }
    // A finger down and up on a screen point, a frame each.
    void Tap(eng::Vector2 p) {
        auto& input = eng::InputSystem::Ensure();
        input.TouchDown(0, p);
        engine->RunFrames(1);
        input.TouchUp(0, p);
        engine->RunFrames(1);
    }

    eng::SceneObject* canvasObj = nullptr;
    eng::Canvas* canvas = nullptr;
};
