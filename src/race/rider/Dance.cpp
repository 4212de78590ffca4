/*
 * Animates blend shapes from the clock. Awake finds the renderer, draws a random time offset and
 * sizes the weight list from the mesh; Update fills that list and writes it to the renderer, and
 * does nothing while the list is empty.
 */
#include "race/rider/Dance.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/data/Random.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/SkinnedMeshRenderer.h"

void Dance::Awake() {
    if (!skinnedMeshRenderer) skinnedMeshRenderer = GetComponent<eng::SkinnedMeshRenderer>();
    offset = eng::Random::value();
    eng::SkinnedMeshRenderer* r = skinnedMeshRenderer.Get();
    int shapes = r && r->sharedMesh() ? r->sharedMesh()->blendShapeCount() : 0;
    weights.assign(static_cast<size_t>(shapes) + 1, 0.0f);
}

void Dance::Update() {
    eng::SkinnedMeshRenderer* r = skinnedMeshRenderer.Get();
    if (!r || weights.empty()) return;
    const float t = (eng::Time::time() + offset) * Speed;
    const size_t n = weights.size();
    float sum = 0.0f;
    for (size_t j = 0; j < n; ++j) {
        // The slot's index shifts the phase, so the n slots spread over one full sine cycle mapped
        // to 0..1; with n = 4 they sit a quarter cycle apart.
        float w = Random ? eng::Mathf::Clamp01(eng::PerlinNoise(t, static_cast<float>(j) + 0.5f))
                         : (std::sin((t + 2.0f * static_cast<float>(j) / static_cast<float>(n)) * eng::Mathf::PI) + 1.0f) * 0.5f;
        weights[j] = std::pow(w, Power);
        sum += weights[j];
    }
    for (size_t l = 1; l < n; ++l) {
        // The sum can be 0 when noise gives 0 in each slot, hence the guard on the division.
        float w = Normalized ? (sum > 0.0f ? weights[l] / sum * 100.0f : 0.0f) : weights[l] * 100.0f;
        r->SetBlendShapeWeight(static_cast<int>(l) - 1, w);
    }
}

ENG_REFLECT {
    eng::Reflect<Dance>("Dance")
        .Field("skinnedMeshRenderer", &Dance::skinnedMeshRenderer)
        .Field("Speed", &Dance::Speed)
        .Field("Power", &Dance::Power)
        .Field("Random", &Dance::Random)
        .Field("Normalized", &Dance::Normalized);
}
