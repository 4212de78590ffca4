#pragma once
// Scene-wide look: fog, ambient light and the sky drawn behind cameras that clear to the skybox.

#include "engine/core/Math.h"

namespace eng {

// Numbers as the platform gives them.
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

// A vertical gradient: zenith above, horizon at eye level, ground below.
struct SkyGradient {
    Color zenith{0.22f, 0.48f, 0.86f, 1.0f};
    Color horizon{0.72f, 0.86f, 0.97f, 1.0f};
    Color ground{0.42f, 0.50f, 0.55f, 1.0f};
    bool operator==(const SkyGradient&) const = default;
};

struct RenderSettings {
    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 0.0f;
    static inline float fogEndDistance = 300.0f;
    static inline Color ambientLight{0.21f, 0.23f, 0.26f, 1.0f};
    // With no sky, cameras that clear to the skybox clear to their background colour.
    static inline bool hasSkybox = true;
    static inline SkyGradient skybox;
    // Shadows fall on surfaces up to this far from the camera (world units).
    static inline float shadowDistance = 60.0f;

    // The fraction of the surface colour left at `distance` (1 = no fog).
    static float FogFactor(float distance);
    static void Reset();
};

}  // namespace eng
