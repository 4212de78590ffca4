#pragma once
// A lighting set: probe texture, global colour, sky and fog, applied to the renderer when enabled.

#include <memory>

#include "engine/core/Component.h"
#include "engine/mesh/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Texture2D.h"

class LightProbes : public eng::Component {
public:
    std::shared_ptr<eng::Texture2D> ProbeTexture;
    eng::Color GlobalColor{1.0f};
    // The sky's colours are the material's "_SkyZenith", "_SkyHorizon" and "_SkyGround"; none: no sky.
    std::shared_ptr<eng::Material> Skybox;
    bool IsFogEnabled = false;
    eng::Color FogColor{0.0f};
    eng::FogMode FogMode = eng::FogMode::Linear;
    float FogStartDistance = 0.0f;
    float FogEndDistance = 0.0f;
    float FogDensity = 0.0f;

    void UpdateProbes();
    void OnEnable() override { UpdateProbes(); }

    // Puts a sky material into the render settings (none: no sky).
    static void ApplySky(const std::shared_ptr<eng::Material>& sky);
};
