/*
 * Declares a component that holds the menu's background configurations and fades between two of
 * them in a coroutine, while its per-frame work is done in the late-update pass.
 */
#pragma once
// The menu's background camera: follows the main camera's parallax at a reduced strength and
// cross-fades between background configurations (a picture with the lighting that belongs to it).

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace eng {
class Camera;
class CanvasGroup;
class RawImage;
class Texture2D;
class Material;
}  // namespace eng
class LightProbes;

class MainMenuBackgroundCamera : public eng::Component {
public:
    static constexpr float kFadeStep = 0.05f;

    struct BackgroundCollection {
        eng::Ref<eng::RawImage> background;
        eng::Ref<eng::CanvasGroup> canvasGroup;
        eng::Color GlobalColor{1.0f};
        std::shared_ptr<eng::Texture2D> ProbeTexture;
        std::shared_ptr<eng::Material> Skybox;
    };

    float parallaxStrength = 0.0f;
    eng::Ref<eng::Camera> cameraComponent;
    eng::Ref<LightProbes> lightProbes;
    std::vector<BackgroundCollection> backgrounds;
    BackgroundCollection normalBackgroundConfiguration, world2BackgroundConfiguration;
    int backgroundIndex = 0;

    MainMenuBackgroundCamera() { SetFrameCallbacks(eng::kLateUpdate); }

    void FadeToNormalBackground();
    void FadeToWorld2Background();
    void FadeToNextBackground();
    void StartFadeBackground(const BackgroundCollection* backgroundTarget);
    const BackgroundCollection* currentBackground() const { return currentBackground_; }
    // Read from the routine handle itself, so there is no separate flag to keep in step with the
    // fade.
    bool isFading() const { return fadeRoutine.IsRunning(); }

    void Awake() override;
    void LateUpdate() override;

private:
    static bool IsSet(const BackgroundCollection& c);
    // A coroutine that takes pointers, not copies: both configurations must stay at the same
    // address until it has finished.
    eng::Routine FadeBackgroundAndProbesRoutine(const BackgroundCollection* original, const BackgroundCollection* target);

    // Not owned, and null until a configuration is chosen. If it points into backgrounds, growing
    // that vector can move the elements and leave it dangling.
    const BackgroundCollection* currentBackground_ = nullptr;
    eng::RoutineHandle fadeRoutine;
};
