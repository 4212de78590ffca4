/*
 * Stores each exposed volume as dB together with its linear gain, so the power is computed when a
 * value is set and not when it is read.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>

namespace eng {

AudioMixer::AudioMixer() {
    params_[kMusicVolume] = Param{0.0f, DbToLinear(0.0f)};
    params_[kSfxVolume] = Param{0.0f, DbToLinear(0.0f)};
    music_ = &params_.find(kMusicVolume)->second;
    sfx_ = &params_.find(kSfxVolume)->second;
}

AudioMixer& AudioMixer::Default() {
    static AudioMixer mixer;
    return mixer;
}

bool AudioMixer::SetFloat(std::string_view name, float dB) {
    auto it = params_.find(name);
    if (it == params_.end()) return false;
    // LinearToDb of a negative number is NaN; it is stored as -80 dB, which DbToLinear turns into
    // silence.
    float value = std::isfinite(dB) ? dB : -80.0f;
    // Assigns into the existing node, so music_ and sfx_ see the new gain.
    it->second = Param{value, DbToLinear(value)};
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& dB) const {
    auto it = params_.find(name);
    if (it == params_.end()) return false;
    dB = it->second.dB;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) { return SetFloat(name, 0.0f); }

float AudioMixer::Gain(std::string_view name) const {
    auto it = params_.find(name);
    return it == params_.end() ? 1.0f : it->second.gain;
}

float AudioMixer::LinearToDb(float linear) { return linear == 0.0f ? -80.0f : 20.0f * std::log10(linear); }

// For example -20 dB gives 0.1, and -80 dB gives exactly 0 rather than 0.0001.
float AudioMixer::DbToLinear(float dB) { return dB <= -80.0f ? 0.0f : std::pow(10.0f, dB / 20.0f); }

}  // namespace eng
