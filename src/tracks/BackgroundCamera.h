#pragma once
// The camera that draws a world's background: it follows the main camera at a scale of its own,
// with a soft floor, and switches the lighting sets around its own picture.

#include "app/SingleSceneSingleton.h"
#include "engine/render/Camera.h"
#include "tracks/LightProbes.h"

class BackgroundCamera : public SingleSceneSingleton<BackgroundCamera> {
public:
    BackgroundCamera() { SetFrameCallbacks(eng::kLateUpdate); }

    float FOVModifier = 0.5f;
    eng::Vector3 MovementRatio{1.0f};
    // Subtracted from the main camera's position before scaling; the endless chain writes it.
    eng::Vector3 Offset{0.0f};
    float VerticalLimit = 0.0f;
    float LimitFalloff = 2.0f;
    eng::Ref<LightProbes> BackgroundProbes;
    eng::Ref<LightProbes> ForegroundProbes;
    eng::Ref<LightProbes> EditorBGProbes;
    eng::Ref<eng::Camera> cameraComponent;
    eng::Ref<eng::Camera> cachedMainCamera;
    bool lowendBackground = false;
    eng::Vector3 lastCachedCameraPosition{0.0f};

    // The field of view biased against the main camera's.
    static float BiasedFieldOfView(float mainFov, float modifier);
    // The height approached softly from above at the limit.
    static float SoftFloor(float scaledHeight, float limit, float falloff);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void OnPreRender(eng::Camera* cam);
    void OnPostRender(eng::Camera* cam);
    int preSub_ = -1, postSub_ = -1;
    bool valid_ = false;
};
