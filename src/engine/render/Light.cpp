/*
 * Keeps one program-wide list of lights, filled by OnEnable and emptied by OnDisable and the
 * destructor, and picks the main directional light from it.
 */
#include "engine/render/Light.h"

#include <algorithm>

namespace eng {

namespace {
std::vector<Light*>& Registry() {
    static std::vector<Light*> lights;
    return lights;
}
}  // namespace

Light::Light() = default;

Light::~Light() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<Light*>& Light::allLights() { return Registry(); }

Light* Light::MainDirectional() {
    Light* best = nullptr;
    for (Light* l : Registry()) {
        if (l->type != LightType::Directional) continue;
        // The comparison is strict, so among equal intensities the light enabled first stays
        // chosen.
        if (!best || l->intensity > best->intensity) best = l;
    }
    return best;
}

void Light::OnEnable() {
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Light::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

}  // namespace eng
