/*
 * Plays a list of tweeners as one unit and keeps a playing and a finished flag for each entry.
 * PlayInternal hands one action to every entry that has a tweener; when it plays, it also
 * subscribes OnFinished, which flips that entry's flags and drops the subscription again. Init
 * supplies the direction and the owner, whose onActivation setting decides whether a play restarts
 * the tweeners, so it belongs before the first play. IsFinished reads the flags kept here, whereas
 * IsRunning asks the tweeners themselves.
 */
#include "ui_framework/MGTweenFab.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "ui_framework/MGEffectsGroup.h"
#include "ui_framework/UITweener.h"

namespace MGGUI {

MGTweenFab::TweenObject::TweenObject(UITweener* t) : tween(t) {
    // A null tweener is accepted; PlayInternal and ResetTween step over such an entry.
    if (!tween) return;
    // Records are copied into lists, so the handler cannot point back at this one; it only reports.
    tween->AddOnFinished(tween, "TweenObject.OnTweenFinished",
                         [](UITweener*) { eng::Log::Error("MGTweenFab", "OnTweenFinished"); });
}

void MGTweenFab::PlayInternal(TweenAction tweenAction, bool forward) {
    for (auto& entry : tweeners) {
        UITweener* tw = entry.tween;
        if (!tw) continue;
        switch (tweenAction) {
            case TweenAction::Stop:
                tw->SetEnabled(false);
                break;
            case TweenAction::ResetToBeginning:
                tw->ResetToBeginning();
                break;
            case TweenAction::SetStartToCurrentValue:
                tw->SetStartToCurrentValue();
                break;
            case TweenAction::SetEndToCurrentValue:
                tw->SetEndToCurrentValue();
                break;
            // Play and None both land here, so None starts the tweeners too.
            default: {
                // The flag guards the subscription: playing an entry that is still marked as
                // playing adds neither a second handler nor a second count.
                if (!entry.isPlaying) {
                    tw->AddOnFinished(this, kFinishKey, [this](UITweener* t) { OnFinished(t); });
                    entry.isPlaying = true;
                    ++playingTweensCounter;
                }
                entry.isFinished = false;
                // Wakes a target that is itself switched off. The owner's flag is set first, so
                // whatever runs when the target wakes already sees the owner as activated.
                if (owner && !owner->activated()) {
                    eng::SceneObject* target = owner->tweenTarget;
                    if (target && !target->activeSelf()) {
                        owner->SetActivated(true);
                        target->SetActive(true);
                    }
                }
                bool dir = forward;
                // Reverse inverts the caller's wish: forward = true gives dir = false, and the
                // other way round.
                if (playDirection == AnimationOrTween::Direction::Reverse) dir = !dir;
                if (playDirection != AnimationOrTween::Direction::Toggle) {
                    // Without an owner each play is a restart. Toggle takes the other branch and
                    // never consults this setting.
                    const auto reset = owner ? owner->onActivation : MGEffectsGroup::ResetOnPlay::RestartTween;
                    if (reset == MGEffectsGroup::ResetOnPlay::RestartTween ||
                        (reset == MGEffectsGroup::ResetOnPlay::RestartIfNotPlaying && !enabled())) {
                        tw->Play(dir);
                        tw->ResetToBeginning();
                    }
                    tw->Play(dir);
                } else {
                    tw->Toggle();
                }
                break;
            }
        }
    }
}

bool MGTweenFab::IsFinished() const {
    // An empty list counts as finished, because no entry says otherwise.
    for (const auto& e : tweeners)
        if (!e.isFinished) return false;
    return true;
}

bool MGTweenFab::IsRunning() const {
    for (const auto& e : tweeners)
        if (e.tween && e.tween->enabled()) return true;
    return false;
}

void MGTweenFab::ResetTween() {
    for (auto& e : tweeners) {
        if (!e.tween) continue;
        e.tween->ResetToBeginningManual(sampleOnReset);
        e.isPlaying = false;
        e.isFinished = false;
    }
}

void MGTweenFab::Init(MGEffectsGroup* newOwner, AnimationOrTween::Direction direction) {
    if (resetOnInit) ResetTween();
    owner = newOwner;
    playDirection = direction;
}

void MGTweenFab::OnFinished(UITweener* tweener) {
    --playingTweensCounter;
    for (auto& e : tweeners) {
        if (e.tween == tweener) {
            e.isPlaying = false;
            e.isFinished = true;
            break;
        }
    }
    // Uses the same owner and key as the subscription in PlayInternal. With isPlaying now false,
    // the next play subscribes afresh.
    if (tweener) tweener->RemoveOnFinished(this, kFinishKey);
}

void MGTweenFab::OnDisable() {
    if (resetOnDisable) ResetTween();
}

ENG_REFLECT {
    eng::Reflection::Enum<TweenAction>(
        "TweenAction", rttr::value("None", TweenAction::None), rttr::value("Play", TweenAction::Play),
        rttr::value("Stop", TweenAction::Stop), rttr::value("ResetToBeginning", TweenAction::ResetToBeginning),
        rttr::value("SetStartToCurrentValue", TweenAction::SetStartToCurrentValue),
        rttr::value("SetEndToCurrentValue", TweenAction::SetEndToCurrentValue));
    eng::Reflect<MGTweenFab::TweenObject>("MGTweenFab.TweenObject").Field("tween", &MGTweenFab::TweenObject::tween);
    eng::Reflect<MGTweenFab>("MGTweenFab")
        .Field("tweeners", &MGTweenFab::tweeners)
        .Field("resetOnDisable", &MGTweenFab::resetOnDisable)
        .Field("resetOnInit", &MGTweenFab::resetOnInit)
        .Field("sampleOnReset", &MGTweenFab::sampleOnReset)
        .Field("playDirection", &MGTweenFab::playDirection)
        .Method("ResetTween", &MGTweenFab::ResetTween);
}

}  // namespace MGGUI
