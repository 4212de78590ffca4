#pragma once
// Tweens the colour of whatever the object shows: a canvas renderer, a sprite, a renderer's material
// or a light.

#include <memory>

#include "engine/core/Math.h"
#include "ui_framework/UITweener.h"

namespace eng {
class CanvasRenderer;
class Material;
class Light;
class SpriteRenderer;
}  // namespace eng

namespace MGGUI {

class TweenColor : public UITweener {
public:
    eng::Color from{1.0f}, to{1.0f};
    eng::Color color();
    // A light is switched on exactly while the colour is brighter than black (r + g + b > 0.01).
    void SetColor(const eng::Color& c);
    eng::Color value() { return color(); }
    static TweenColor* Begin(eng::SceneObject* go, float duration, const eng::Color& c);
    void SetStartToCurrentValue() override { from = color(); }
    void SetEndToCurrentValue() override { to = color(); }
    void SetCurrentValueToStart() { SetColor(from); }
    void SetCurrentValueToEnd() { SetColor(to); }
    void Cache() override;

protected:
    void OnUpdate(float factor, bool isFinished) override;
    bool mCached = false;
    eng::CanvasRenderer* canvasRenderer = nullptr;
    std::shared_ptr<eng::Material> mMat;
    eng::Light* mLight = nullptr;
    eng::Ref<eng::SpriteRenderer> mSr;
};

}  // namespace MGGUI
