#pragma once
// Puts a scene's fog, ambient light, sky and shadow range into RenderSettings when it becomes active.

#include "engine/core/Component.h"
#include "engine/render/RenderSettings.h"

namespace eng {

class EnvironmentSettings : public Component {
public:
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.72f, 0.86f, 0.97f, 1.0f};
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    Color ambientLight{0.21f, 0.23f, 0.26f, 1.0f};
    bool skybox = true;
    Color skyZenith = SkyGradient{}.zenith;
    Color skyHorizon = SkyGradient{}.horizon;
    Color skyGround = SkyGradient{}.ground;
    float shadowDistance = 60.0f;

    void Apply() const;
    void OnEnable() override { Apply(); }
};

}  // namespace eng
