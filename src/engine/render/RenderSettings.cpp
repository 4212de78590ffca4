/*
 * Computes how much surface colour survives the fog, from static settings shared by the whole
 * program, and restores those settings to their defaults.
 */
#include "engine/render/RenderSettings.h"

#include <cmath>

namespace eng {

float RenderSettings::FogFactor(float d) {
    if (!fog) return 1.0f;
    switch (fogMode) {
        case FogMode::Linear: {
            float span = fogEndDistance - fogStartDistance;
            // Avoids dividing by a zero or negative span: the fog becomes a hard step at the end
            // distance.
            if (span <= 0.0f) return d < fogEndDistance ? 1.0f : 0.0f;
            return Mathf::Clamp01((fogEndDistance - d) / span);
        }
        case FogMode::Exponential: return Mathf::Clamp01(std::exp(-fogDensity * d));
        case FogMode::ExponentialSquared: {
            float x = fogDensity * d;
            return Mathf::Clamp01(std::exp(-x * x));
        }
    }
    return 1.0f;
}

// These values repeat the initialisers in the header, so change both together.
void RenderSettings::Reset() {
    fog = false;
    fogMode = FogMode::ExponentialSquared;
    fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
    fogDensity = 0.01f;
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
    ambientLight = {0.21f, 0.23f, 0.26f, 1.0f};
    hasSkybox = true;
    skybox = SkyGradient{};
    shadowDistance = 60.0f;
}

}  // namespace eng
