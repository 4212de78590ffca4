/*
 * Cross-fades the menu's background pictures while blending the light probes' colour, and gives
 * the background camera a weakened copy of the main camera's parallax. The FadeTo methods pick a
 * target and go through StartFadeBackground, which keeps a single fade routine alive.
 * currentBackground_ is where the next fade starts from; it points into this component's own
 * members, so the backgrounds list must not be resized while it is in use.
 */
#include "menus/main/MainMenuBackgroundCamera.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "race/GameController.h"
#include "tracks/LightProbes.h"
#include "tracks/Parallax.h"

namespace {

void SetAlpha(const MainMenuBackgroundCamera::BackgroundCollection* c, float a) {
    if (!c) return;
    if (eng::CanvasGroup* g = c->canvasGroup.Get()) g->alpha = std::clamp(a, 0.0f, 1.0f);
}
// A missing collection or canvas group reads as invisible, matching SetAlpha, which ignores it.
float Alpha(const MainMenuBackgroundCamera::BackgroundCollection* c) {
    eng::CanvasGroup* g = c ? c->canvasGroup.Get() : nullptr;
    return g ? g->alpha : 0.0f;
}
bool WorldMapShowing() {
    GameController* gc = GameController::Exists() ? GameController::Instance() : nullptr;
    return gc && gc->IsShowingWorldMap;
}

}  // namespace

bool MainMenuBackgroundCamera::IsSet(const BackgroundCollection& c) { return c.background || c.canvasGroup; }

void MainMenuBackgroundCamera::Awake() {
    if (!cameraComponent) cameraComponent = GetComponent<eng::Camera>();
    if (backgroundIndex >= 0 && backgroundIndex < static_cast<int>(backgrounds.size()))
        currentBackground_ = &backgrounds[backgroundIndex];
    // The normal configuration, when set, wins over the list entry chosen by backgroundIndex; an
    // index outside the list chooses none.
    if (IsSet(normalBackgroundConfiguration)) currentBackground_ = &normalBackgroundConfiguration;
}

void MainMenuBackgroundCamera::FadeToNormalBackground() {
    // The routine moves currentBackground_ to its target as it begins, not when it ends, so asking
    // again during the fade does not restart it.
    if (IsSet(normalBackgroundConfiguration) && currentBackground_ != &normalBackgroundConfiguration)
        StartFadeBackground(&normalBackgroundConfiguration);
}

void MainMenuBackgroundCamera::FadeToWorld2Background() {
    if (IsSet(world2BackgroundConfiguration) && currentBackground_ != &world2BackgroundConfiguration)
        StartFadeBackground(&world2BackgroundConfiguration);
}

void MainMenuBackgroundCamera::FadeToNextBackground() {
    // The list does not advance while the world map shows, since LateUpdate keeps the background
    // camera off then.
    if (WorldMapShowing() || backgrounds.empty()) return;
    backgroundIndex += 1;
    // Wraps round: with three entries, index 2 becomes 3 and then 0.
    if (backgroundIndex >= static_cast<int>(backgrounds.size())) backgroundIndex = 0;
    StartFadeBackground(&backgrounds[backgroundIndex]);
}

void MainMenuBackgroundCamera::StartFadeBackground(const BackgroundCollection* target) {
    // Two routines at once would both write the alphas and the probe colour, so the running one is
    // stopped first.
    StopRoutine(fadeRoutine);
    fadeRoutine = StartRoutine(FadeBackgroundAndProbesRoutine(currentBackground_, target));
}

eng::Routine MainMenuBackgroundCamera::FadeBackgroundAndProbesRoutine(const BackgroundCollection* original,
                                                                     const BackgroundCollection* target) {
    currentBackground_ = target;
    eng::Color from = original ? original->GlobalColor : eng::Color(1.0f);
    eng::Color to = target ? target->GlobalColor : eng::Color(1.0f);
    // Target before original: if both share one canvas group it starts at 1, and each step below
    // takes away and adds the same amount, so it stays visible.
    SetAlpha(target, 0.0f);
    SetAlpha(original, 1.0f);
    float t = 0.0f;
    // The fade advances by a fixed step per frame, so its length depends on the frame rate; a step
    // of 0.25 would take four frames.
    while (t < 1.0f) {
        SetAlpha(original, Alpha(original) - kFadeStep);
        SetAlpha(target, Alpha(target) + kFadeStep);
        if (LightProbes* probes = lightProbes.Get()) {
            // Uses t before it is raised, so the last blend falls short of the target colour; the
            // exact colour is set after the loop.
            probes->GlobalColor = glm::mix(from, to, t);
            probes->UpdateProbes();
        }
        t += kFadeStep;
        co_await eng::NextFrame{};
    }
    // Outgoing first: a cycled list may hold a copy of the shown configuration, and a picture
    // faded to itself must end visible.
    SetAlpha(original, 0.0f);
    SetAlpha(target, 1.0f);
    if (LightProbes* probes = lightProbes.Get()) {
        probes->GlobalColor = to;
        // A target without a probe texture keeps the present one, and probes that have no skybox
        // are not given one.
        if (target && target->ProbeTexture) probes->ProbeTexture = target->ProbeTexture;
        if (probes->Skybox) probes->Skybox = target ? target->Skybox : nullptr;
        probes->UpdateProbes();
    }
}

// Runs late in the frame so that it copies the projection after ordinary updates have had their
// chance to change it.
void MainMenuBackgroundCamera::LateUpdate() {
    if (!Parallax::Active) return;
    eng::Camera* cam = cameraComponent.Get();
    if (!cam) return;
    bool map = WorldMapShowing();
    // The background camera is on exactly when the map is not; SetEnabled is called only when the
    // two states disagree.
    if (cam->isActiveAndEnabled() == map) cam->SetEnabled(!map);
    eng::Camera* main = eng::Camera::main();
    // If this camera were itself the main one, it would scale its own matrix again each frame and
    // the shift would shrink towards zero.
    if (!cam->isActiveAndEnabled() || !main || main == cam) return;
    eng::Matrix4x4 m = main->projectionMatrix();
    float k = std::clamp(parallaxStrength, 0.0f, 1.0f);
    // These two terms hold the sideways and vertical off-centre shift of a perspective projection.
    // A shift of 0.2 with strength 0.5 becomes 0.1; strength 0 keeps the background centred and 1
    // follows the main camera fully.
    m[2][0] *= k;
    m[2][1] *= k;
    cam->SetProjectionMatrix(m);
}

// The nested collection type is registered as well, because the fields of the component below are
// made of it. currentBackground_ is left out, as Awake works it out from the registered fields.
ENG_REFLECT {
    using B = MainMenuBackgroundCamera;
    eng::Reflect<B::BackgroundCollection>("MainMenuBackgroundCamera.BackgroundCollection")
        .Field("background", &B::BackgroundCollection::background)
        .Field("canvasGroup", &B::BackgroundCollection::canvasGroup)
        .Field("GlobalColor", &B::BackgroundCollection::GlobalColor)
        .Field("ProbeTexture", &B::BackgroundCollection::ProbeTexture)
        .Field("Skybox", &B::BackgroundCollection::Skybox);
    eng::Reflect<B>("MainMenuBackgroundCamera")
        .Field("parallaxStrength", &B::parallaxStrength)
        .Field("cameraComponent", &B::cameraComponent)
        .Field("lightProbes", &B::lightProbes)
        .Field("backgrounds", &B::backgrounds)
        .Field("normalBackgroundConfiguration", &B::normalBackgroundConfiguration)
        .Field("world2BackgroundConfiguration", &B::world2BackgroundConfiguration)
        .Field("backgroundIndex", &B::backgroundIndex)
        .Method("FadeToNormalBackground", &B::FadeToNormalBackground)
        .Method("FadeToWorld2Background", &B::FadeToWorld2Background)
        .Method("FadeToNextBackground", &B::FadeToNextBackground);
}
