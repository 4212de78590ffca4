/*
 * Keeps a queue of sound handles: OnStart appends one and OnStop stops and removes the oldest,
 * doing nothing when the queue is empty.
 */
#include "race/props/TriggerableAudio.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Reflection.h"

void TriggerableAudio::OnStart() {
    if (Audio.empty()) return;
    playing.push_back(eng::AudioSystem::Ensure().PlaySfxAt(Audio, transform()->position()));
}

void TriggerableAudio::OnStop() {
    if (playing.empty()) return;
    if (const auto& sound = playing.front()) sound->Stop();
    playing.erase(playing.begin());
}

ENG_REFLECT {
    eng::Reflect<TriggerableAudio>("TriggerableAudio").Base<Triggerable>().Field("Audio", &TriggerableAudio::Audio);
}
