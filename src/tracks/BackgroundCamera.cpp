/*
 * Places a second camera from the main camera's movement and swaps light probe sets around that
 * camera's rendering. Awake checks the three probe sets and records the outcome in valid_, which
 * decides whether OnEnable attaches the render callbacks. LateUpdate then derives field of view,
 * position and rotation from the main camera, while the callbacks switch probes before the picture
 * and restore the foreground set after it.
 */
#include "tracks/BackgroundCamera.h"

#include <cmath>

#include "app/LoadSceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "tracks/TrackHooks.h"

// Weighs the main angle's share of 180 degrees against the rest. A modifier of 0.5 returns the
// main angle unchanged, less narrows it and more widens it. For 60 degrees and 0.25, f is 1/3, den
// is 1/12 + 1/2 = 7/12, and the result is 180 / 7, about 25.7.
float BackgroundCamera::BiasedFieldOfView(float mainFov, float modifier) {
    float f = mainFov / 180.0f, m = modifier;
    float den = f * m + (1.0f - f) * (1.0f - m);
    // A denominator of zero or less cannot be divided by meaningfully, so the main camera's angle
    // is used.
    return den > 0.0f ? 180.0f * f * m / den : mainFov;
}

// With falloff 2 and limit 0, a height of 3 gives log2(9), about 3.17, a height of 0 gives 1, and
// -3 gives log2(1.125), about 0.17. The result nears the limit but does not drop below it.
float BackgroundCamera::SoftFloor(float scaledHeight, float limit, float falloff) {
    // log_b(b^x + 1), with x the height above the limit; large x would overflow the power, where the
    // result is x itself to float precision.
    float x = scaledHeight - limit;
    // Base 1 would divide by log(1) = 0, and a base that is zero, negative or NaN has no usable
    // logarithm, so the height passes through without a floor.
    if (!(falloff > 0.0f) || falloff == 1.0f) return scaledHeight;
    if (x > 60.0f) return limit + x;
    return limit + std::log(std::pow(falloff, x) + 1.0f) / std::log(falloff);
}

void BackgroundCamera::Awake() {
    SetInstance(this);
    lowendBackground = TrackHooks::Get().isLowEndDevice();
    if (!cameraComponent) cameraComponent = GetComponent<eng::Camera>();
    valid_ = BackgroundProbes && ForegroundProbes && EditorBGProbes;
    if (!valid_) {
        eng::Log::Error("BackgroundCamera", "Need background, foreground and editor probes.");
        SetEnabled(false);
    }
}

void BackgroundCamera::OnEnable() {
    if (!valid_) return;
    cachedMainCamera = eng::Camera::main();
    if (eng::Camera* cam = cameraComponent.Get()) {
        preSub_ = static_cast<int>(cam->onPreRender.Subscribe([this](eng::Camera* c) { OnPreRender(c); }, this));
        postSub_ = static_cast<int>(cam->onPostRender.Subscribe([this](eng::Camera* c) { OnPostRender(c); }, this));
    }
}

void BackgroundCamera::OnDisable() {
    if (eng::Camera* cam = cameraComponent.Get()) {
        cam->onPreRender.UnsubscribeOwner(this);
        cam->onPostRender.UnsubscribeOwner(this);
    }
}

// The callbacks capture this, so they are removed before the object goes away.
void BackgroundCamera::OnDestroy() {
    OnDisable();
    SingleSceneSingleton<BackgroundCamera>::OnDestroy();
}

void BackgroundCamera::LateUpdate() {
    eng::Camera* cam = cameraComponent.Get();
    if (!cam) return;
    // The camera stays off during scene loading, and the test below then skips the placement too.
    cam->SetEnabled(!LoadSceneLoader::IsLoading);
    if (!cam->enabled() || lowendBackground) return;
    if (!cachedMainCamera) cachedMainCamera = eng::Camera::main();
    eng::Camera* main = cachedMainCamera.Get();
    if (!main || main == cam) return;
    eng::Vector3 mainPos = main->transform()->position();
    // Field of view, rotation and position are all redone only when the main camera's position has
    // changed.
    if (mainPos == lastCachedCameraPosition) return;
    cam->SetFieldOfView(BiasedFieldOfView(main->fieldOfView(), FOVModifier));
    // With a main x of 10, an Offset x of 4 and a ratio of 0.1, the background camera lands at x =
    // 0.6. Only the height goes through the soft floor.
    eng::Vector3 d = mainPos - Offset;
    float y = SoftFloor(d.y * MovementRatio.y, VerticalLimit, LimitFalloff);
    transform()->SetLocalPosition(eng::Vector3(d.x * MovementRatio.x, y, d.z * MovementRatio.z));
    transform()->SetLocalRotation(main->transform()->rotation());
    lastCachedCameraPosition = mainPos;
}

void BackgroundCamera::OnPreRender(eng::Camera*) {
    if (!enabled() || !eng::Camera::main()) return;
    if (ForegroundProbes) ForegroundProbes->SetEnabled(false);
    const TrackHooks& h = TrackHooks::Get();
    // The editor set serves while a level is being edited; a test run from the editor uses the
    // same set as normal play.
    LightProbes* set = h.isLevelEditor() && !h.isLevelEditorTesting() ? EditorBGProbes.Get() : BackgroundProbes.Get();
    if (set) {
        // Turning the set off first makes the next line a real change of state even when it was
        // already on.
        set->SetEnabled(false);
        set->SetEnabled(true);
    }
}

// Both background sets are switched off, whichever one was chosen before, so a change of editor
// mode in between leaves neither on.
void BackgroundCamera::OnPostRender(eng::Camera* cam) {
    if (EditorBGProbes) EditorBGProbes->SetEnabled(false);
    if (BackgroundProbes) BackgroundProbes->SetEnabled(false);
    if (ForegroundProbes) ForegroundProbes->SetEnabled(true);
    // A camera that renders into a texture leaves nothing on the screen by itself, so its picture
    // is stretched over the full screen here.
    if (cam && cam->targetTexture())
        eng::RenderSystem::Ensure().DrawTexture(0.0f, 0.0f, static_cast<float>(eng::Screen::width()),
                                                static_cast<float>(eng::Screen::height()), cam->targetTexture());
}

ENG_REFLECT {
    eng::Reflect<BackgroundCamera>("BackgroundCamera")
        .Field("FOVModifier", &BackgroundCamera::FOVModifier)
        .Field("MovementRatio", &BackgroundCamera::MovementRatio)
        .Field("Offset", &BackgroundCamera::Offset)
        .Field("VerticalLimit", &BackgroundCamera::VerticalLimit)
        .Field("LimitFalloff", &BackgroundCamera::LimitFalloff)
        .Field("BackgroundProbes", &BackgroundCamera::BackgroundProbes)
        .Field("ForegroundProbes", &BackgroundCamera::ForegroundProbes)
        .Field("EditorBGProbes", &BackgroundCamera::EditorBGProbes)
        .Field("cameraComponent", &BackgroundCamera::cameraComponent);
}
