#pragma once
// Mixer groups' exposed volume parameters in dB: "Music-Volume" and "SFX-Volume".

#include <map>
#include <string>
#include <string_view>

namespace eng {

class AudioMixer {
public:
    // The game's one mixer; its parameters scale music and sound effects.
    static AudioMixer& Default();
    // It points into its own parameters.
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    static constexpr const char* kMusicVolume = "Music-Volume";
    static constexpr const char* kSfxVolume = "SFX-Volume";

    // False for a parameter the mixer does not expose.
    bool SetFloat(std::string_view name, float dB);
    bool GetFloat(std::string_view name, float& dB) const;
    bool ClearFloat(std::string_view name);
    // The linear gain of a parameter (1 at 0 dB, 0 at -80 dB or below).
    float Gain(std::string_view name) const;
    // The same as Gain(kMusicVolume) and Gain(kSfxVolume), without the look-up by name.
    float MusicGain() const { return music_->gain; }
    float SfxGain() const { return sfx_->gain; }

    // 0 gives -80 dB, anything else 20 * log10.
    static float LinearToDb(float linear);
    static float DbToLinear(float dB);

private:
    AudioMixer();
    // The linear gain is kept with its dB: sounds ask for it every frame.
    struct Param {
        float dB = 0.0f;
        float gain = 1.0f;
    };
    std::map<std::string, Param, std::less<>> params_;
    // The map's nodes stay where they are: every frame reads these two.
    const Param* music_ = nullptr;
    const Param* sfx_ = nullptr;
};

}  // namespace eng
