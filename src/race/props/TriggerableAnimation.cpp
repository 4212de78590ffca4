/*
 * Plays the referenced animation when the base cycle calls OnStart and stops it on OnStop; without
 * a live reference only the log line remains.
 */
#include "race/props/TriggerableAnimation.h"

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

void TriggerableAnimation::OnStart() {
    if (eng::Animation* a = Animation.Get()) a->Play();
    eng::Log::Info("TriggerableAnimation", "ANIMATE!");
}

void TriggerableAnimation::OnStop() {
    if (eng::Animation* a = Animation.Get()) a->Stop();
}

ENG_REFLECT {
    eng::Reflect<TriggerableAnimation>("TriggerableAnimation")
        .Base<Triggerable>()
        .Field("Animation", &TriggerableAnimation::Animation);
}
