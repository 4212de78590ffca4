/*
 * Gives the elements of an effects group a common life: Play starts an element at once or arms a
 * countdown, Tick runs that countdown, and both end in the PlayInternal of the concrete kind.
 * IsFinished lets a caller poll for the end, and an element with nothing assigned to play counts
 * as finished. The tween kind differs in that it plays a copy of its template, which InitTweenFab
 * has to create or be given beforehand.
 */
#include "ui_framework/MGPlayableObject.h"

#include <fmt/format.h>

#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "ui_framework/MGEffectsGroup.h"
#include "ui_framework/MGTweenFabFactory.h"

namespace MGGUI {

MGPlayableAudioObject::OnPlayAudio MGPlayableAudioObject::onPlayAudio;

void MGPlayableObject::Play(bool forward) {
    // Calling Play again while a delay is armed restarts the countdown and replaces the stored
    // direction.
    if (startDelay != 0.0f) {
        timeToPlay = startDelay;
        cachedPlayDirection = forward;
        playAfterTime = true;
    } else {
        PlayInternal(forward);
    }
}

void MGPlayableObject::Tick() {
    if (!playAfterTime) return;
    // Has to be called once per frame, because it subtracts the time of a single frame.
    timeToPlay -= unscaledTime ? eng::Time::unscaledDeltaTime() : eng::Time::deltaTime();
    // The test is strict: a delay of 0.5 with frames of 0.25 reaches exactly 0 on the second Tick
    // and starts on the third.
    if (timeToPlay < 0.0f) {
        // Cleared before the start, so that a Play made from within PlayInternal can arm a new
        // delay without it being wiped here.
        playAfterTime = false;
        PlayInternal(cachedPlayDirection);
    }
}

void MGPlayableObject::UpdateName(int index) { dynamicName = fmt::format("Element ({0})", index); }

// Tween ------------------------------------------------------------------------------------------

MGTweenFab* MGPlayableTweenObject::InitTweenFab(MGEffectsGroup* newOwner, MGTweenFab* instance) {
    owner = newOwner;
    // An instance passed in replaces the one held. Otherwise a copy is made just once, and only
    // when there is a template, an owner and an owner's target to put it under; later calls return
    // the same copy while it exists.
    if (instance) {
        tweenFabInstance_ = instance;
    } else if (!tweenFabInstance_ && tweenFab && newOwner && newOwner->tweenTarget) {
        MGTweenFab* made = MGTweenFabFactory::Instantiate(*tweenFab, newOwner->tweenTarget->transform());
        if (made) {
            // The template decides through resetOnInit whether its copy is rewound before first
            // use.
            if (made->resetOnInit) made->ResetTween();
            made->owner = newOwner;
            made->playDirection = playDirection;
            tweenFabInstance_ = made;
        }
    }
    // Null when no instance was given or could be made; the other methods accept that.
    return tweenFabInstance_.Get();
}

std::string MGPlayableTweenObject::TweenFabName() const {
    // Uses the template's name rather than the copy's, and is empty when there is no template.
    return tweenFab && tweenFab->gameObject() ? tweenFab->gameObject()->name() : std::string();
}

bool MGPlayableTweenObject::enabled() const {
    MGTweenFab* f = tweenFabInstance_.Get();
    return f && f->enabled();
}

void MGPlayableTweenObject::ResetTweensManual() {
    if (MGTweenFab* f = tweenFabInstance_.Get()) f->ResetTween();
}

void MGPlayableTweenObject::PlayInternal(bool forward) {
    // Does nothing until InitTweenFab or SetTweenFabInstance has supplied an instance.
    if (MGTweenFab* f = tweenFabInstance_.Get()) f->PlayInternal(tweenAction, forward);
}

bool MGPlayableTweenObject::IsFinished() {
    MGTweenFab* f = tweenFabInstance_.Get();
    // A missing instance counts as finished, so it cannot hold up whoever is waiting.
    return !f || f->IsFinished();
}

void MGPlayableTweenObject::UpdateName(int index) {
    if (tweenFab)
        dynamicName = fmt::format("{0} ({1})", TweenFabName(), index);
    else
        MGPlayableObject::UpdateName(index);
}

// Audio ------------------------------------------------------------------------------------------

void MGPlayableAudioObject::PlayInternal(bool forward) {
    // Sounds belong to the forward direction; playing an element backward is silent.
    if (!forward) return;
    // An assigned source takes precedence, and audioName goes to the installed callback only
    // without one.
    if (eng::AudioSource* s = audioSource.Get())
        s->Play();
    else if (onPlayAudio)
        onPlayAudio(audioName);
}

// Same rule as the other media: finished once the source has stopped and no start is pending.
bool MGPlayableAudioObject::IsFinished() {
    eng::AudioSource* s = audioSource.Get();
    // A sound started through the callback cannot be followed from here, so it counts as finished
    // at once.
    if (!s) return true;
    return !playAfterTime && !s->isPlaying();
}

void MGPlayableAudioObject::UpdateName(int index) {
    if (eng::AudioSource* s = audioSource.Get(); s && s->gameObject())
        dynamicName = fmt::format("{0} ({1})", s->gameObject()->name(), index);
    else if (!audioName.empty())
        dynamicName = fmt::format("{0} ({1})", audioName, index);
    else
        MGPlayableObject::UpdateName(index);
}

// Animation --------------------------------------------------------------------------------------

void MGPlayableAnimationObject::PlayInternal(bool) {
    // The direction is ignored: a backward request also plays the clip from Play().
    if (eng::Animation* a = animation.Get()) a->Play();
}

// Finished once the clip is no longer playing and no delayed start is pending, so a stopped
// clip never holds a transition; a looping clip holds the group while it loops.
bool MGPlayableAnimationObject::IsFinished() {
    eng::Animation* a = animation.Get();
    if (!a) return true;
    // During a start delay the clip is not playing yet, so without the playAfterTime test a
    // waiting element would look finished.
    return !playAfterTime && !a->isPlaying();
}

void MGPlayableAnimationObject::UpdateName(int index) {
    eng::Animation* a = animation.Get();
    if (!a) {
        MGPlayableObject::UpdateName(index);
        return;
    }
    const std::string objName = a->gameObject() ? a->gameObject()->name() : std::string();
    // An object "Door" with clip "Open" at index 1 becomes "Door - Open (1)", or "Door (1)"
    // without a clip.
    if (a->clip)
        dynamicName = fmt::format("{0} - {1} ({2})", objName, a->clip->name, index);
    else
        dynamicName = fmt::format("{0} ({1})", objName, index);
}

// Particles --------------------------------------------------------------------------------------

void MGPlayableParticleSystemObject::PlayInternal(bool) {
    if (eng::ParticleSystem* p = particleSystem.Get()) p->Play(playWithChildrenParticles);
}

bool MGPlayableParticleSystemObject::IsFinished() {
    eng::ParticleSystem* p = particleSystem.Get();
    if (!p) return true;
    return !playAfterTime && !p->isPlaying();
}

void MGPlayableParticleSystemObject::UpdateName(int index) {
    eng::ParticleSystem* p = particleSystem.Get();
    if (p && p->gameObject())
        dynamicName = fmt::format("{0} ({1})", p->gameObject()->name(), index);
    else
        MGPlayableObject::UpdateName(index);
}

// Countdown state, dynamicName and the tween copy are left out, as they are produced at run time.
ENG_REFLECT {
    eng::Reflect<MGPlayableObject>("MGPlayableObject")
        .Field("startDelay", &MGPlayableObject::startDelay)
        .Field("unscaledTime", &MGPlayableObject::unscaledTime);
    eng::Reflect<MGPlayableTweenObject>("MGPlayableTweenObject")
        .Base<MGPlayableObject>()
        .Field("tweenFab", &MGPlayableTweenObject::tweenFab)
        .Field("tweenAction", &MGPlayableTweenObject::tweenAction)
        .Field("playDirection", &MGPlayableTweenObject::playDirection);
    eng::Reflect<MGPlayableAudioObject>("MGPlayableAudioObject")
        .Base<MGPlayableObject>()
        .Field("audioName", &MGPlayableAudioObject::audioName)
        .Field("audioSource", &MGPlayableAudioObject::audioSource);
    eng::Reflect<MGPlayableAnimationObject>("MGPlayableAnimationObject")
        .Base<MGPlayableObject>()
        .Field("animation", &MGPlayableAnimationObject::animation);
    eng::Reflect<MGPlayableParticleSystemObject>("MGPlayableParticleSystemObject")
        .Base<MGPlayableObject>()
        .Field("particleSystem", &MGPlayableParticleSystemObject::particleSystem)
        .Field("playWithChildrenParticles", &MGPlayableParticleSystemObject::playWithChildrenParticles);
}

}  // namespace MGGUI
