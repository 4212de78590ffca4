#pragma once
// One per scene that plays audio: turns the profile's linear music and sound volumes into decibels on
// the mixer's two exposed parameters, and plays the interface sounds the UI library asks for, except
// the button hover sound.

#include <string>

#include "app/SingleSceneSingleton.h"
#include "engine/core/Routine.h"
#include "ui_framework/MGControls.h"

namespace eng {
class AudioMixer;
}

class PlayerAudioSettingApplier : public SingleSceneSingleton<PlayerAudioSettingApplier> {
public:
    static constexpr const char* audio_exposed_music = "Music-Volume";
    static constexpr const char* audio_exposed_sfx = "SFX-Volume";
    static constexpr const char* kHoverSound = "sfx_gui_buttonover";

    // The game's one mixer serves both groups unless a scene or test gives others.
    eng::AudioMixer* musicAudioMixer = nullptr;
    eng::AudioMixer* sfxAudioMixer = nullptr;

    PlayerAudioSettingApplier();

    static void UpdateAudioVolume();
    static float LinearToDb(float linearVal);
    void OnMGGUIPlayAudio(const std::string& audioClipName);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ApplyVolumes();
    eng::Routine WaitForProfileRoutine();
    // Whose callback the UI library holds: a scene loaded beside this one may have put in its own.
    static inline PlayerAudioSettingApplier* callbackOwner_ = nullptr;
    // The callback the game installed before any applier, back in place for scenes without one.
    static inline MGGUI::MGButtonAudio::OnPlayAudio fallback_;
};
