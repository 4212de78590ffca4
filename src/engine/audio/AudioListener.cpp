/*
 * Keeps enabled listeners in a static list in the order they were enabled, so when the front one
 * is disabled the next takes over as main.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <vector>

namespace eng {

namespace {
std::vector<AudioListener*>& Registry() {
    static std::vector<AudioListener*> list;
    return list;
}
}  // namespace

AudioListener::AudioListener() = default;

AudioListener::~AudioListener() { OnDisable(); }

AudioListener* AudioListener::main() { return Registry().empty() ? nullptr : Registry().front(); }

void AudioListener::OnEnable() {
    auto& r = Registry();
    // Enabling twice must not add a second entry or change the listener's place.
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void AudioListener::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

}  // namespace eng
