/*
 * Lets an animator advance only during a run by switching its speed between the remembered value
 * and zero.
 */
#include "race/props/TriggerableAnimator.h"

#include "engine/anim/Animator.h"
#include "engine/core/Reflection.h"

void TriggerableAnimator::Start() {
    if (eng::Animator* a = animator.Get()) {
        // A speed of zero or less would keep every run frozen, so 1 stands in for it.
        originalSpeed = a->speed > 0.0f ? a->speed : 1.0f;
        eng::AnimatorStateInfo state = a->GetCurrentAnimatorStateInfo(0);
        // Filled in before the base Start, so the run lasts one pass of the state when no Duration
        // was given.
        if (Duration == 0.0f) Duration = state.length;
        if (animatorStateNameHash == 0) animatorStateNameHash = state.fullPathHash;
    }
    Triggerable::Start();
    // Freezes the animator until the first trigger; an always-on action has already been started
    // by the base and must keep moving.
    if (!AlwaysOn) OnStop();
}

void TriggerableAnimator::OnStart() {
    eng::Animator* a = animator.Get();
    if (!a) return;
    a->speed = originalSpeed;
    if (shouldRestartOnTrigger) a->Play(animatorStateNameHash, 0, 0.0f);
}

void TriggerableAnimator::OnStop() {
    if (eng::Animator* a = animator.Get()) a->speed = 0.0f;
}

void TriggerableAnimator::OnReset() {
    eng::Animator* a = animator.Get();
    if (!a || animatorStateNameHash == 0) return;
    a->speed = originalSpeed;
    a->Play(animatorStateNameHash, 0, 0.0f);
    a->speed = 0.0f;
}

ENG_REFLECT {
    eng::Reflect<TriggerableAnimator>("TriggerableAnimator")
        .Base<Triggerable>()
        .Field("animator", &TriggerableAnimator::animator)
        .Field("shouldRestartOnTrigger", &TriggerableAnimator::shouldRestartOnTrigger)
        .Field("animatorStateNameHash", &TriggerableAnimator::animatorStateNameHash)
        .Field("originalSpeed", &TriggerableAnimator::originalSpeed);
}
