/*
 * Drives one sound through AudioSystem and holds its handle, which later edits, Stop and isPlaying
 * go through. One-shots keep no handle, so they outlast Stop and ignore later volume changes.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"

namespace eng {

AudioSource::AudioSource() { SetFrameCallbacks(kLateUpdate); }

void AudioSource::PlayDelayed(float seconds) {
    Stop();
    AudioSystem& a = AudioSystem::Ensure();
    float v = mute ? 0.0f : volume;
    // The handle is null when the clip cannot be found, which is why its users test it first. A
    // blend of exactly 0.5 still plays as 2D.
    playing_ = spatialBlend > 0.5f ? a.PlaySfxOn(clip, transform(), v, pitch, seconds, loop)
                                   : a.PlaySfx(clip, v, pitch, seconds, loop);
}

void AudioSource::Play() { PlayDelayed(0.0f); }

void AudioSource::Stop() {
    if (playing_) playing_->Stop();
    playing_.reset();
}

bool AudioSource::isPlaying() const { return playing_ && playing_->isPlaying(); }

void AudioSource::PlayOneShot(const std::string& name, float volumeScale) {
    AudioSystem& a = AudioSystem::Ensure();
    float v = mute ? 0.0f : volume * volumeScale;
    if (spatialBlend > 0.5f) a.PlaySfxOn(name, transform(), v, pitch);
    else a.PlaySfx(name, v, pitch);
}

void AudioSource::Start() {
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::LateUpdate() {
    // Volume and pitch edits (tweens) reach the playing sound.
    if (!playing_) return;
    // Muting only silences the sound; it keeps running and is heard again from where it has got
    // to.
    playing_->SetVolume(mute ? 0.0f : volume);
    playing_->SetPitch(pitch);
}

}  // namespace eng
