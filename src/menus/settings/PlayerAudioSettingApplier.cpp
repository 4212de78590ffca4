/*
 * Carries the profile's volumes to the audio mixer and interface sound requests to the audio
 * system. Awake hooks the UI library's static callback and registers the instance, Start waits
 * frame by frame until a profile exists and then applies the volumes, and later changes come in
 * through the static UpdateAudioVolume. The callback's owner and the saved earlier callback are
 * shared by all appliers, so one gives back only what it still holds.
 */
#include "menus/settings/PlayerAudioSettingApplier.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Reflection.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"

PlayerAudioSettingApplier::PlayerAudioSettingApplier()
    : musicAudioMixer(&eng::AudioMixer::Default()), sfxAudioMixer(&eng::AudioMixer::Default()) {}

void PlayerAudioSettingApplier::Awake() {
    // Saved only while no applier owns the callback; otherwise fallback_ would take another
    // applier's callback in place of the game's own.
    if (!callbackOwner_) fallback_ = MGGUI::MGButtonAudio::onPlayAudio;
    eng::Ref<PlayerAudioSettingApplier> self(this);
    MGGUI::MGButtonAudio::onPlayAudio = [self](const std::string& name) {
        if (PlayerAudioSettingApplier* a = self.Get()) a->OnMGGUIPlayAudio(name);
    };
    callbackOwner_ = this;
    SetInstance(this);
}

void PlayerAudioSettingApplier::Start() { StartRoutine(WaitForProfileRoutine()); }

void PlayerAudioSettingApplier::OnDestroy() {
    // When a later applier has taken the callback over, this one leaves it alone.
    if (callbackOwner_ == this) {
        MGGUI::MGButtonAudio::onPlayAudio = std::move(fallback_);
        fallback_ = nullptr;
        callbackOwner_ = nullptr;
    }
    SingleSceneSingleton<PlayerAudioSettingApplier>::OnDestroy();
}

eng::Routine PlayerAudioSettingApplier::WaitForProfileRoutine() {
    while (!GameController::PlayerData()) co_await eng::NextFrame{};
    UpdateAudioVolume();
}

float PlayerAudioSettingApplier::LinearToDb(float linearVal) {
    // Zero has no finite logarithm, so it maps to -80 dB; 1 gives 0 dB and 0.5 about -6 dB.
    return linearVal == 0.0f ? -80.0f : 20.0f * std::log10(linearVal);
}

void PlayerAudioSettingApplier::UpdateAudioVolume() {
    if (PlayerAudioSettingApplier* a = Instance()) a->ApplyVolumes();
}

void PlayerAudioSettingApplier::ApplyVolumes() {
    ::PlayerData* p = GameController::PlayerData();
    if (!p) return;
    // An edited profile may hold any number; the sliders only give 0..1.
    auto linear = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; };
    if (musicAudioMixer) musicAudioMixer->SetFloat(audio_exposed_music, LinearToDb(linear(p->musicVolume)));
    if (sfxAudioMixer) sfxAudioMixer->SetFloat(audio_exposed_sfx, LinearToDb(linear(p->sfxVolume)));
}

void PlayerAudioSettingApplier::OnMGGUIPlayAudio(const std::string& audioClipName) {
    // Hovering is no event on a touch screen; its sound would only chatter.
    if (audioClipName == kHoverSound || audioClipName.empty()) return;
    eng::AudioSystem::Ensure().PlaySfx(audioClipName);
}

ENG_REFLECT { eng::Reflect<PlayerAudioSettingApplier>("PlayerAudioSettingApplier"); }
