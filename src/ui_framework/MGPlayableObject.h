#pragma once
// Elements of an effects group: each starts one thing (a tween fab, a sound, an animation, particles).

#include <functional>
#include <string>

#include "ui_framework/AnimationOrTween.h"
#include "ui_framework/MGTweenFab.h"

namespace eng {
class AudioSource;
class Animation;
class ParticleSystem;
}  // namespace eng

namespace MGGUI {

class MGEffectsGroup;

class MGPlayableObject {
public:
    virtual ~MGPlayableObject() = default;

    std::string dynamicName;
    float startDelay = 0.0f;
    bool unscaledTime = false;
    float timeToPlay = 0.0f;
    bool playAfterTime = false;
    bool cachedPlayDirection = true;

    // Starts now, or arms the deferred start when there is a delay.
    void Play(bool forward);
    // Counts the armed delay down; starts the element when it has run out.
    void Tick();

    virtual void PlayInternal(bool forward) { (void)forward; }
    virtual bool IsFinished() { return true; }
    virtual void UpdateName(int index);
};

class MGPlayableTweenObject : public MGPlayableObject {
public:
    // The template: an object carrying an MGTweenFab and its tweeners, copied under the group's target.
    MGTweenFab* tweenFab = nullptr;
    TweenAction tweenAction = TweenAction::Play;
    AnimationOrTween::Direction playDirection = AnimationOrTween::Direction::Forward;
    std::function<void()> onTweenFinished;
    MGEffectsGroup* owner = nullptr;

    MGTweenFab* tweenFabInstance() const { return tweenFabInstance_.Get(); }
    void SetTweenFabInstance(MGTweenFab* f) { tweenFabInstance_ = f; }

    MGTweenFab* InitTweenFab(MGEffectsGroup* newOwner, MGTweenFab* instance);
    std::string TweenFabName() const;
    bool enabled() const;
    void ResetTweensManual();

    void PlayInternal(bool forward) override;
    bool IsFinished() override;
    void UpdateName(int index) override;

private:
    eng::Ref<MGTweenFab> tweenFabInstance_;
};

class MGPlayableAudioObject : public MGPlayableObject {
public:
    using OnPlayAudio = std::function<void(const std::string& audioClipName)>;
    // Installed by the game's audio settings; without it, sound elements are silent.
    static OnPlayAudio onPlayAudio;

    std::string audioName;
    eng::Ref<eng::AudioSource> audioSource;

    void PlayInternal(bool forward) override;
    bool IsFinished() override;
    void UpdateName(int index) override;
};

class MGPlayableAnimationObject : public MGPlayableObject {
public:
    eng::Ref<eng::Animation> animation;

    void PlayInternal(bool forward) override;
    bool IsFinished() override;
    void UpdateName(int index) override;
};

class MGPlayableParticleSystemObject : public MGPlayableObject {
public:
    eng::Ref<eng::ParticleSystem> particleSystem;
    bool playWithChildrenParticles = false;

    void PlayInternal(bool forward) override;
    bool IsFinished() override;
    void UpdateName(int index) override;
};

}  // namespace MGGUI
