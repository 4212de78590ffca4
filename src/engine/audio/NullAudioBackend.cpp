// Audio without a device: clips have their real lengths and voices end on time, so game logic
// that waits for a sound behaves as it would with speakers.
#include <algorithm>
#include <utility>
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
        // Ids only grow, so the list stays in id order.
        voices_.emplace_back(++next_, Voice{loop, (len - offset) / p});
        return next_;
    }
    void SetVoice(int, float, float) override {}
    void StopVoice(int voice) override {
        auto it = Find(voice);
        if (it != voices_.end() && it->first == voice) voices_.erase(it);
    }
    bool IsVoicePlaying(int voice) const override {
        auto it = Find(voice);
        return it != voices_.end() && it->first == voice;
    }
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
        std::erase_if(voices_, [dt](std::pair<int, Voice>& v) {
            if (v.second.loop) return false;
            v.second.left -= dt;
            return v.second.left <= 0.0f;
        });
        if (musicPlaying_ && musicLeft_ >= 0.0f && (musicLeft_ -= dt) <= 0.0f) musicPlaying_ = false;
        if (musicPlaying_ && fadeLeft_ >= 0.0f && (fadeLeft_ -= dt) <= 0.0f) musicPlaying_ = false;
    }

private:
    struct Voice {
        bool loop;
        float left;
    };
    std::vector<float> lengths_;
    // A voice is restarted each time its pitch changes (the wake's every frame): a flat list
    // in id order, not a tree of nodes.
    std::vector<std::pair<int, Voice>> voices_;
    std::vector<std::pair<int, Voice>>::const_iterator Find(int voice) const {
        return std::lower_bound(voices_.begin(), voices_.end(), voice,
                                [](const std::pair<int, Voice>& v, int id) { return v.first < id; });
    }
    int next_ = 0;
    bool musicPlaying_ = false;
    float musicLeft_ = -1.0f;
    float fadeLeft_ = -1.0f;
};
}  // namespace

std::unique_ptr<AudioBackend> MakeNullAudioBackend() { return std::make_unique<NullAudioBackend>(); }

}  // namespace eng
