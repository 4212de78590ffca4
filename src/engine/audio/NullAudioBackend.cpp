// Audio without a device: clips have their real lengths and voices end on time, so game logic
// that waits for a sound behaves as it would with speakers.
#include <map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/WavInfo.h"

namespace eng {

namespace {
class NullAudioBackend : public AudioBackend {
public:
    bool isNull() const override { return true; }
    int LoadClip(const std::string& path) override {
        auto info = ReadWavInfo(path);
        if (!info) return 0;
        lengths_.push_back(static_cast<float>(info->seconds));
        return static_cast<int>(lengths_.size());
    }
    float ClipLength(int clip) const override {
        return clip > 0 && clip <= static_cast<int>(lengths_.size()) ? lengths_[static_cast<size_t>(clip - 1)] : 0.0f;
    }
    int PlayVoice(int clip, float, float pitch, float, bool loop, float offset) override {
        float len = ClipLength(clip);
        float p = pitch > 0.01f ? pitch : 0.01f;
        voices_[++next_] = Voice{loop, (len - offset) / p};
        return next_;
    }
    void SetVoice(int, float, float) override {}
    void StopVoice(int voice) override { voices_.erase(voice); }
    bool IsVoicePlaying(int voice) const override { return voices_.count(voice) != 0; }
    void PlayMusic(int clip, float, bool loop) override {
        musicPlaying_ = clip > 0;
        musicLeft_ = loop ? -1.0f : ClipLength(clip);
        fadeLeft_ = -1.0f;
    }
    void SetMusicVolume(float) override {}
    void StopMusic(float fadeSeconds) override {
        if (fadeSeconds <= 0.0f) musicPlaying_ = false;
        else if (musicPlaying_) fadeLeft_ = fadeSeconds;
    }
    bool IsMusicPlaying() const override { return musicPlaying_; }
    void Update(float dt) override {
        for (auto it = voices_.begin(); it != voices_.end();) {
            if (!it->second.loop) it->second.left -= dt;
            if (!it->second.loop && it->second.left <= 0.0f) it = voices_.erase(it);
            else ++it;
        }
        if (musicPlaying_ && musicLeft_ >= 0.0f && (musicLeft_ -= dt) <= 0.0f) musicPlaying_ = false;
        if (musicPlaying_ && fadeLeft_ >= 0.0f && (fadeLeft_ -= dt) <= 0.0f) musicPlaying_ = false;
    }

private:
    struct Voice {
        bool loop;
        float left;
    };
    std::vector<float> lengths_;
    std::map<int, Voice> voices_;
    int next_ = 0;
    bool musicPlaying_ = false;
    float musicLeft_ = -1.0f;
    float fadeLeft_ = -1.0f;
};
}  // namespace

std::unique_ptr<AudioBackend> MakeNullAudioBackend() { return std::make_unique<NullAudioBackend>(); }

}  // namespace eng
