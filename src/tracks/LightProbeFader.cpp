/*
 * Blends lighting and fog bands by the camera's x position and writes the result into one
 * LightProbes set. Update calls Fade, which takes the main camera's x, sums the weighted bands,
 * divides by the total weight and has the set apply itself. Without a main camera, a set or bands,
 * nothing changes.
 */
#include "tracks/LightProbeFader.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"

float LightProbeFader::WeightFunction(float value) { return 1.0f / (value * value * value * value); }

void LightProbeFader::Awake() {
    if (!lightProbe) lightProbe = GetComponent<LightProbes>();
}

void LightProbeFader::Fade() {
    if (eng::Camera* main = eng::Camera::main()) Fade(main->transform()->position().x);
}

void LightProbeFader::Fade(float cameraX) {
    LightProbes* set = lightProbe.Get();
    if (!set || Bands.empty()) return;
    eng::Color global(0.0f, 0.0f, 0.0f, 1.0f), fog(0.0f, 0.0f, 0.0f, 1.0f);
    float start = 0.0f, end = 0.0f, density = 0.0f, sum = 0.0f;
    const LightProbeBand* exact = nullptr;
    for (const LightProbeBand& b : Bands) {
        // A band without a Weight object counts as standing at x = 0.
        float bx = b.Weight ? b.Weight->transform()->position().x : 0.0f;
        // The 0.001 scale cancels in the division by sum; only ratios matter. Bands 10 and 20
        // units away weigh 1e8 and 6.25e6, a 16 to 1 split, so the nearer one supplies about 94%.
        float w = WeightFunction((cameraX - bx) * 0.001f);
        // A band right at the camera has no finite weight: the blend's limit there is the band itself.
        if (!std::isfinite(w)) {
            exact = &b;
            // The sums gathered so far are ignored, and the first such band in the list wins.
            break;
        }
        global += b.GlobalColor * w;
        fog += b.FogColor * w;
        start += b.FogStartDistance * w;
        end += b.FogEndDistance * w;
        density += b.FogDensity * w;
        sum += w;
    }
    if (exact) {
        set->GlobalColor = exact->GlobalColor;
        set->FogColor = exact->FogColor;
        set->FogStartDistance = exact->FogStartDistance;
        set->FogEndDistance = exact->FogEndDistance;
        set->FogDensity = exact->FogDensity;
    } else {
        // Without a usable total the set keeps its previous values and is not applied again.
        if (!(sum > 0.0f) || !std::isfinite(sum)) return;
        set->GlobalColor = global / sum;
        set->FogColor = fog / sum;
        set->FogStartDistance = start / sum;
        set->FogEndDistance = end / sum;
        set->FogDensity = density / sum;
    }
    // The fields alone do not reach the renderer; this call pushes them.
    set->UpdateProbes();
}

ENG_REFLECT {
    eng::Reflect<LightProbeBand>("LightProbeBand")
        .Field("GlobalColor", &LightProbeBand::GlobalColor)
        .Field("FogColor", &LightProbeBand::FogColor)
        .Field("FogStartDistance", &LightProbeBand::FogStartDistance)
        .Field("FogEndDistance", &LightProbeBand::FogEndDistance)
        .Field("FogDensity", &LightProbeBand::FogDensity)
        .Field("Weight", &LightProbeBand::Weight);
    eng::Reflect<LightProbeFader>("LightProbeFader")
        .Field("lightProbe", &LightProbeFader::lightProbe)
        .Field("Bands", &LightProbeFader::Bands)
        .Method("Fade", static_cast<void (LightProbeFader::*)()>(&LightProbeFader::Fade));
}
