#pragma once
// Blends a lighting set from bands placed along x, by the inverse fourth power of their distance to
// the main camera.

#include <vector>

#include "engine/core/Component.h"
#include "tracks/LightProbes.h"

struct LightProbeBand {
    eng::Color GlobalColor{1.0f};
    eng::Color FogColor{0.0f};
    float FogStartDistance = 0.0f;
    float FogEndDistance = 0.0f;
    float FogDensity = 0.0f;
    eng::Ref<eng::SceneObject> Weight;
};

class LightProbeFader : public eng::Component {
public:
    LightProbeFader() { SetFrameCallbacks(eng::kUpdate); }

    eng::Ref<LightProbes> lightProbe;
    std::vector<LightProbeBand> Bands;

    static float WeightFunction(float value);
    // Blends the bands for a camera at x into the set (nothing without bands).
    void Fade(float cameraX);
    void Fade();

    void Awake() override;
    void Update() override { Fade(); }
};
