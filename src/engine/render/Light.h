#pragma once
// A light in the scene; the renderer lights meshes with the brightest enabled directional one.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// Numbers as the platform gives them.
enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Component {
public:
    Light();
    ~Light() override;

    LightType type = LightType::Directional;
    Color color{1.0f, 0.96f, 0.84f, 1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
    int cullingMask = -1;
    // Only the main directional light casts shadows; strength 0 leaves shadowed surfaces fully lit.
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;
    // Depth offset in world units against surfaces shadowing themselves.
    float shadowBias = 0.05f;

    // Enabled lights on active objects.
    static const std::vector<Light*>& allLights();
    // The directional light the renderer uses: brightest enabled one, or null.
    static Light* MainDirectional();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
