#pragma once
// Legacy clip playback on an object: named clips with speed, wrap mode, layers and weights, cross-fades.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationPose.h"
#include "engine/core/Component.h"

namespace eng {

// Numbers as the platform gives them.
enum class PlayMode { StopSameLayer = 0, StopAll = 4 };

// The play state of one clip.
struct AnimationState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float time = 0.0f;
    float speed = 1.0f;
    // Share of the pose; higher layers take theirs first, and what the playing states of a property
    // add up to below 1 is scaled up to the whole.
    float weight = 1.0f;
    int layer = 0;
    bool enabled = false;
    WrapMode wrapMode = WrapMode::Default;
    float length() const { return clip ? clip->length() : 0.0f; }
    float normalizedTime() const { return length() > 0.0f ? time / length() : 0.0f; }
    void SetNormalizedTime(float t) { time = t * length(); }
    float normalizedSpeed() const { return length() > 0.0f ? speed / length() : 0.0f; }
    void SetNormalizedSpeed(float s) { speed = s * length(); }

    // A running weight fade (CrossFade, Blend).
    bool fading = false;
    float fadeTarget = 1.0f;
    float fadeRate = 0.0f;  // weight per second
    bool stopWhenFaded = false;
};

class Animation : public Component {
public:
    Animation();
    ~Animation() override;

    // The default clip, played by Play() and on start when playAutomatically.
    std::shared_ptr<AnimationClip> clip;
    // Resource path of the default clip file, loaded on wake when `clip` is not set.
    std::string clipPath;
    bool playAutomatically = true;
    // Used by clips whose own wrap mode is Default.
    WrapMode wrapMode = WrapMode::Default;
    // Advance with unscaled time (UI animations).
    bool useUnscaledTime = false;

    void AddClip(std::shared_ptr<AnimationClip> clip, std::string name);
    void RemoveClip(const std::string& name);
    int GetClipCount() const { return static_cast<int>(states_.size()); }
    // Null when there is no such clip.
    AnimationState* operator[](const std::string& name);
    AnimationState* GetState(const std::string& name) { return (*this)[name]; }

    // False when the clip is unknown. Stops the other clips of its layer (or all), gives it full weight
    // and keeps the time of a clip that is already playing; one that ran to its end starts over.
    bool Play(PlayMode mode = PlayMode::StopSameLayer);
    bool Play(const std::string& name, PlayMode mode = PlayMode::StopSameLayer);
    // Fades the clip in to full weight over fadeLength seconds while the others of its layer (or all)
    // fade out and stop.
    bool CrossFade(const std::string& name, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
    // Fades the clip's weight towards targetWeight, playing it if needed; the others are left alone.
    bool Blend(const std::string& name, float targetWeight = 1.0f, float fadeLength = 0.3f);
    void Stop();
    void Stop(const std::string& name);
    void Rewind();
    void Rewind(const std::string& name);
    // Writes the current pose of the playing states without advancing time.
    void Sample();
    bool isPlaying() const;
    bool IsPlaying(const std::string& name) const;
    // Moves the playing states by `dt` seconds (the anim system calls it after Update).
    void Advance(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    AnimationState* EnsureDefault();
    WrapMode EffectiveWrap(const AnimationState& s) const;
    float SampleTime(const AnimationState& s, bool& finished) const;
    void StopOthers(const AnimationState& keep, PlayMode mode, bool fadeOut, float fadeLength);
    static void StartFade(AnimationState& s, float target, float fadeLength, bool stopWhenFaded);
    // Blends the enabled states at the given times (in name order) and writes the result.
    void WritePose(const std::vector<std::pair<const AnimationState*, float>>& sampleTimes);
    std::map<std::string, AnimationState> states_;
    // Kept from frame to frame so that a steady frame allocates nothing.
    struct Source {
        AnimationPose pose;
        float weight = 0.0f;
        int layer = 0;
    };
    std::vector<Source> sources_;
    std::vector<PoseChannel> channels_;
    AnimationPose out_;
    std::vector<std::pair<const AnimationState*, float>> times_;
};

}  // namespace eng
