#pragma once
// Legacy clip playback on an object: named clips, one playing at a time, with speed and wrap mode.

#include <map>
#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace eng {

// The play state of one clip.
struct AnimationState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float time = 0.0f;
    float speed = 1.0f;
    float weight = 1.0f;
    bool enabled = false;
    WrapMode wrapMode = WrapMode::Default;
    float length() const { return clip ? clip->length() : 0.0f; }
    float normalizedTime() const { return length() > 0.0f ? time / length() : 0.0f; }
    void SetNormalizedTime(float t) { time = t * length(); }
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

    // False when the clip is unknown. Restarts a clip that is already playing from its current time.
    bool Play();
    bool Play(const std::string& name);
    void Stop();
    void Stop(const std::string& name);
    // Writes the current pose of the playing state without advancing time.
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
    void FireEvents(const AnimationClip& c, float from, float to, float loopLength);
    std::map<std::string, AnimationState> states_;
};

}  // namespace eng
