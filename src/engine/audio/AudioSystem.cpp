/*
 * Plays named sounds and one music track through an AudioBackend. A play call resolves the name to
 * a clip, creates a shared PlayingSound and either starts its voice at once or leaves it waiting
 * on a delay. OnLateUpdate then runs the delays, tracks how far each voice has got, refreshes gain
 * and pan, and drops finished sounds. Callers may keep their handle longer than the system keeps
 * its own.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <filesystem>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace eng {

void PlayingSound::SetVolume(float v) { volume_ = std::max(0.0f, v); }

void PlayingSound::SetPitch(float p) {
    p = std::clamp(p, 0.05f, 8.0f);
    // AudioSource sets the pitch on each LateUpdate; without this return the voice would restart
    // every frame.
    if (p == pitch_) return;
    pitch_ = p;
    // The mixer cannot re-pitch a running voice: restart it from where it got to.
    if (system_ && voice_ && !stopped_) {
        system_->backend_->StopVoice(voice_);
        system_->StartVoice(*this, played_);
    }
}

bool PlayingSound::isPlaying() const {
    if (stopped_ || !system_) return false;
    // A sound still waiting on its delay counts as playing, which keeps OnLateUpdate from erasing
    // it before it starts.
    return delayLeft_ > 0.0f || (voice_ && system_->backend_->IsVoicePlaying(voice_));
}

void PlayingSound::Stop() {
    if (system_ && voice_) system_->backend_->StopVoice(voice_);
    // Only marks the sound; the entry stays in sounds_ until OnLateUpdate erases it, so StopSfx
    // and StopAllSfx can call this while walking the list.
    stopped_ = true;
}

AudioSystem::AudioSystem(bool forceNull) : folder_(std::string(SP_RESOURCES_DIR) + "/Sounds") {
    if (!forceNull) backend_ = MakeMixerAudioBackend();
    // Covers both a forced null backend and a device that did not open, so backend_ is set from
    // here on.
    if (!backend_) backend_ = MakeNullAudioBackend();
    if (!current_) current_ = this;
}

AudioSystem::~AudioSystem() {
    // Handles can outlive the system; with a null system_ they report not playing and no longer
    // touch the backend.
    for (auto& s : sounds_) s->system_ = nullptr;
    if (current_ == this) current_ = nullptr;
}

AudioSystem& AudioSystem::Ensure() {
    if (current_) return *current_;
    Engine* e = Engine::Get();
    if (!e) {
        // With no engine to own a system, a static one on the null backend serves the callers.
        static AudioSystem fallback(true);
        return fallback;
    }
    return *e->AddOwnedSystem<AudioSystem>(e->headless());
}

bool AudioSystem::usesDevice() const { return !backend_->isNull(); }

void AudioSystem::SetSoundFolder(std::string folder) {
    folder_ = std::move(folder);
    // Clip ids belong to files of the old folder, so names must be looked up again.
    clips_.clear();
}

int AudioSystem::Clip(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    int clip = 0;
    // Names are identifiers, never paths: nothing outside the sounds folder is read.
    bool safe = !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
                name.find("..") == std::string::npos;
    if (safe) {
        for (const char* ext : {".wav", ".ogg"}) {
            std::string path = folder_ + "/" + name + ext;
            // The .wav is tried first; if it is absent or fails to load, the loop goes on to .ogg.
            std::error_code ec;
            if (std::filesystem::is_regular_file(path, ec) && (clip = backend_->LoadClip(path))) break;
        }
    }
    if (!clip) Log::Warnf("Audio", "no sound \"{}\"; it stays silent", name);
    // Failures are stored as 0 too, so a missing sound is searched for and logged once, not on
    // each play.
    clips_[name] = clip;
    return clip;
}

bool AudioSystem::HasSound(const std::string& name) { return Clip(name) != 0; }

float AudioSystem::SoundLength(const std::string& name) {
    int c = Clip(name);
    return c ? backend_->ClipLength(c) : 0.0f;
}

// Gathers what the sounds of one pass share. The listener's pose is left for Mix to fill in, so a
// pass without positional sounds never reads it.
AudioSystem::MixFrame AudioSystem::FrameMix() {
    MixFrame f;
    f.sfx = AudioMixer::Default().SfxGain();
    f.listenerVolume = AudioListener::pause ? 0.0f : AudioListener::volume;
    return f;
}

void AudioSystem::Mix(PlayingSound& s, MixFrame& frame, float& gain, float& pan) const {
    gain = s.volume_ * frame.sfx * frame.listenerVolume;
    pan = 0.0f;
    if (!s.positional_) return;
    Vector3 at = s.follow_ ? s.follow_->position() : s.position_;
    if (!frame.listenerRead) {
        frame.listenerRead = true;
        if (AudioListener* l = AudioListener::main()) {
            frame.hasListener = true;
            frame.listenerAt = l->transform()->position();
            frame.listenerRight = l->transform()->right();
        }
    }
    // With no enabled listener a positional sound plays centred, without distance falloff.
    if (!frame.hasListener) return;
    Vector3 d = at - frame.listenerAt;
    float dist = Vec::Magnitude(d);
    // Gain is full up to minDistance and falls linearly to 0 at maxDistance. With 1 and 11, a
    // sound at distance 6 keeps half. The small floor under the divisor avoids dividing by zero
    // when the two distances are equal.
    if (dist > minDistance)
        gain *= Mathf::Clamp01(1.0f - (dist - minDistance) / std::max(1e-3f, maxDistance - minDistance));
    // Uses direction only: a sound directly to the right gives 1, to the left -1, straight ahead
    // 0. Almost on top of the listener there is no usable direction, so pan stays 0.
    if (dist > 1e-4f) pan = Vec::Dot(d / dist, frame.listenerRight);
}

void AudioSystem::StartVoice(PlayingSound& s, float offset) {
    // Without a device a voice only keeps time: its gain and pan would go nowhere.
    float gain = 0.0f, pan = 0.0f;
    if (!backend_->isNull()) {
        MixFrame frame = FrameMix();
        Mix(s, frame, gain, pan);
    }
    // The voice is 0 when none is free; isPlaying is then false and the next OnLateUpdate drops
    // the sound.
    s.voice_ = backend_->PlayVoice(s.clip_, gain, s.pitch_, pan, s.loop_, offset);
}

// Builds and lists the sound without starting a voice, so that callers can place it first. Returns
// null for an unknown name, and counts the start even if no voice is found later.
std::shared_ptr<PlayingSound> AudioSystem::Start(const std::string& name, float volume, float pitch, float delay,
                                                 bool loop) {
    int clip = Clip(name);
    if (!clip) return nullptr;
    auto s = std::make_shared<PlayingSound>();
    s->system_ = this;
    s->name_ = name;
    s->clip_ = clip;
    s->volume_ = std::max(0.0f, volume);
    s->pitch_ = std::clamp(pitch, 0.05f, 8.0f);
    s->loop_ = loop;
    s->delayLeft_ = std::max(0.0f, delay);
    ++started_[name];
    sounds_.push_back(s);
    return s;
}

std::shared_ptr<PlayingSound> AudioSystem::PlaySfx(const std::string& name, float volume, float pitch, float delay,
                                                   bool loop) {
    auto s = Start(name, volume, pitch, delay, loop);
    if (s && s->delayLeft_ <= 0.0f) StartVoice(*s, 0.0f);
    return s;
}

std::shared_ptr<PlayingSound> AudioSystem::PlaySfxAt(const std::string& name, const Vector3& position, float volume,
                                                     float pitch, float delay, bool loop) {
    auto s = Start(name, volume, pitch, delay, loop);
    if (!s) return s;
    // Must come before StartVoice, whose first mix reads the position.
    s->SetPosition(position);
    if (s->delayLeft_ <= 0.0f) StartVoice(*s, 0.0f);
    return s;
}

std::shared_ptr<PlayingSound> AudioSystem::PlaySfxOn(const std::string& name, Transform* follow, float volume,
                                                     float pitch, float delay, bool loop) {
    auto s = Start(name, volume, pitch, delay, loop);
    if (!s) return s;
    s->Follow(follow);
    if (s->delayLeft_ <= 0.0f) StartVoice(*s, 0.0f);
    return s;
}

void AudioSystem::StopSfx(const std::string& name) {
    for (auto& s : sounds_)
        if (s->name_ == name) s->Stop();
}

void AudioSystem::StopAllSfx() {
    for (auto& s : sounds_) s->Stop();
}

int AudioSystem::playingCount() const {
    return static_cast<int>(std::count_if(sounds_.begin(), sounds_.end(), [](auto& s) { return s->isPlaying(); }));
}

int AudioSystem::startedCount(const std::string& name) const {
    auto it = started_.find(name);
    return it == started_.end() ? 0 : it->second;
}

std::vector<std::shared_ptr<PlayingSound>> AudioSystem::Playing(const std::string& name) const {
    std::vector<std::shared_ptr<PlayingSound>> found;
    for (const auto& s : sounds_)
        if (s->name() == name && s->isPlaying()) found.push_back(s);
    return found;
}

bool AudioSystem::PlayMusic(const std::string& name, float volume, float delay, bool fromStart, bool loop) {
    // The same track, playing or still waiting on its delay, is left alone; the new volume, delay
    // and loop are then ignored.
    if (!fromStart && name == musicName_ && isMusicPlaying()) return true;
    int clip = Clip(name);
    // An unknown name returns before anything changes, so the current music plays on.
    if (!clip) return false;
    musicName_ = name;
    musicClip_ = clip;
    musicVolume_ = std::max(0.0f, volume);
    musicLoop_ = loop;
    // The old track ends now even when the new one is delayed, leaving silence in between.
    backend_->StopMusic(0.0f);
    if (delay > 0.0f) {
        musicPending_ = true;
        musicDelay_ = delay;
    } else {
        musicPending_ = false;
        backend_->PlayMusic(clip, musicVolume_ * AudioMixer::Default().MusicGain() * AudioListener::volume,
                            loop);
    }
    return true;
}

void AudioSystem::StopMusic(float fadeSeconds) {
    // Cancels a delayed start as well, which would otherwise begin after the stop.
    musicPending_ = false;
    backend_->StopMusic(std::max(0.0f, fadeSeconds));
}

bool AudioSystem::isMusicPlaying() const { return musicPending_ || backend_->IsMusicPlaying(); }

void AudioSystem::OnLateUpdate() {
    // Sound runs on real time: a paused game (time scale 0) still plays its menus' sounds.
    float dt = Time::unscaledDeltaTime();
    backend_->Update(dt);
    if (musicPending_ && (musicDelay_ -= dt) <= 0.0f) {
        musicPending_ = false;
        // Full volume here is replaced by the real one just below, in the same call.
        backend_->PlayMusic(musicClip_, 1.0f, musicLoop_);
    }
    float listener = AudioListener::pause ? 0.0f : AudioListener::volume;
    backend_->SetMusicVolume(musicVolume_ * AudioMixer::Default().MusicGain() * listener);
    MixFrame frame = FrameMix();
    const bool mixes = !backend_->isNull();
    for (auto& s : sounds_) {
        if (s->stopped_) continue;
        if (s->delayLeft_ > 0.0f) {
            s->delayLeft_ -= dt;
            if (s->delayLeft_ <= 0.0f) {
                s->delayLeft_ = 0.0f;
                StartVoice(*s, 0.0f);
            }
            // A voice started in this pass begins to count its played time on the next one.
            continue;
        }
        if (!s->voice_) continue;
        // Position in the clip, not elapsed time: at pitch 2, 0.1 seconds moves it by 0.2.
        // SetPitch restarts from here, so it is kept up without a device too.
        s->played_ += dt * s->pitch_;
        float len = backend_->ClipLength(s->clip_);
        // A loop wraps to a valid offset: 3.5 seconds into a 3 second clip becomes 0.5.
        if (s->loop_ && len > 0.0f) s->played_ = std::fmod(s->played_, len);
        if (!mixes) continue;
        float gain, pan;
        Mix(*s, frame, gain, pan);
        backend_->SetVoice(s->voice_, gain, pan);
    }
    // Runs after the loop, so delays that ended in this pass already have their voice and are not
    // mistaken for finished sounds.
    std::erase_if(sounds_, [](const std::shared_ptr<PlayingSound>& s) { return !s->isPlaying(); });
}

void AudioSystem::OnShutdown() {
    StopAllSfx();
    StopMusic(0.0f);
}

}  // namespace eng
