/*
 * Copies a lighting set into global shader values and the render settings. UpdateProbes does the
 * whole transfer and uses ApplySky for the sky part. The targets are global, so the set applied
 * last decides what they hold, and changed fields take effect only at the next UpdateProbes.
 */
#include "tracks/LightProbes.h"

#include "app/VeloraHash.h"
#include "engine/core/Reflection.h"
#include "engine/render/Shader.h"

void LightProbes::ApplySky(const std::shared_ptr<eng::Material>& sky) {
    eng::RenderSettings::hasSkybox = sky != nullptr;
    // Without a material only the flag changes; the previous gradient stays stored.
    if (!sky) return;
    // Starts from a fresh gradient, so a property the material lacks takes the default and not the
    // previous sky's colour.
    eng::SkyGradient g;
    if (sky->HasProperty("_SkyZenith")) g.zenith = sky->GetColor("_SkyZenith");
    if (sky->HasProperty("_SkyHorizon")) g.horizon = sky->GetColor("_SkyHorizon");
    if (sky->HasProperty("_SkyGround")) g.ground = sky->GetColor("_SkyGround");
    eng::RenderSettings::skybox = g;
}

void LightProbes::UpdateProbes() {
    // Without a texture, the one bound earlier stays in place.
    if (ProbeTexture) eng::Shader::SetGlobalTexture(VeloraHash::SHADER_PROBE_TEXTURE, ProbeTexture);
    eng::Shader::SetGlobalColor(VeloraHash::SHADER_GLOBAL_COLOR, GlobalColor);
    ApplySky(Skybox);
    eng::RenderSettings::fog = IsFogEnabled;
    eng::RenderSettings::fogColor = FogColor;
    eng::RenderSettings::fogMode = FogMode;
    eng::RenderSettings::fogStartDistance = FogStartDistance;
    eng::RenderSettings::fogEndDistance = FogEndDistance;
    eng::RenderSettings::fogDensity = FogDensity;
}

ENG_REFLECT {
    eng::Reflect<LightProbes>("LightProbes")
        .Field("ProbeTexture", &LightProbes::ProbeTexture)
        .Field("GlobalColor", &LightProbes::GlobalColor)
        .Field("Skybox", &LightProbes::Skybox)
        .Field("IsFogEnabled", &LightProbes::IsFogEnabled)
        .Field("FogColor", &LightProbes::FogColor)
        .Field("FogMode", &LightProbes::FogMode)
        .Field("FogStartDistance", &LightProbes::FogStartDistance)
        .Field("FogEndDistance", &LightProbes::FogEndDistance)
        .Field("FogDensity", &LightProbes::FogDensity)
        .Method("UpdateProbes", &LightProbes::UpdateProbes);
}
