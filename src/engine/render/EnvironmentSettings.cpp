/*
 * Copies one component's fields into the global RenderSettings and registers those fields by name
 * for reflection. The copy runs on enabling, so a field changed later takes effect only after
 * another call to Apply.
 */
#include "engine/render/EnvironmentSettings.h"

#include "engine/core/Reflection.h"

namespace eng {

// The settings are shared, so the component applied last wins as a whole. Disabling it doesn't
// restore the earlier values.
void EnvironmentSettings::Apply() const {
    RenderSettings::fog = fog;
    RenderSettings::fogMode = fogMode;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogDensity = fogDensity;
    RenderSettings::fogStartDistance = fogStartDistance;
    RenderSettings::fogEndDistance = fogEndDistance;
    RenderSettings::ambientLight = ambientLight;
    RenderSettings::hasSkybox = skybox;
    // The colours are copied even when `skybox` is off; only the flag above records that choice.
    RenderSettings::skybox = SkyGradient{skyZenith, skyHorizon, skyGround};
    RenderSettings::shadowDistance = shadowDistance;
}

// The strings are separate from the C++ names, so renaming a member doesn't rename its registered
// field.
ENG_REFLECT {
    Reflection::Enum<FogMode>("FogMode", rttr::value("Linear", FogMode::Linear),
                              rttr::value("Exponential", FogMode::Exponential),
                              rttr::value("ExponentialSquared", FogMode::ExponentialSquared));
    Reflect<EnvironmentSettings>("EnvironmentSettings")
        .Field("fog", &EnvironmentSettings::fog)
        .Field("fogMode", &EnvironmentSettings::fogMode)
        .Field("fogColor", &EnvironmentSettings::fogColor)
        .Field("fogDensity", &EnvironmentSettings::fogDensity)
        .Field("fogStartDistance", &EnvironmentSettings::fogStartDistance)
        .Field("fogEndDistance", &EnvironmentSettings::fogEndDistance)
        .Field("ambientLight", &EnvironmentSettings::ambientLight)
        .Field("skybox", &EnvironmentSettings::skybox)
        .Field("skyZenith", &EnvironmentSettings::skyZenith)
        .Field("skyHorizon", &EnvironmentSettings::skyHorizon)
        .Field("skyGround", &EnvironmentSettings::skyGround)
        .Field("shadowDistance", &EnvironmentSettings::shadowDistance);
}

}  // namespace eng
