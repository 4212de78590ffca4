#pragma once
// The device side of audio: the null backend (headless, tests) keeps time only; SDL2_mixer plays.

#include <memory>
#include <string>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool isNull() const = 0;
    // Loads a sound file; 0 (logged by the caller) when it cannot be read.
    virtual int LoadClip(const std::string& path) = 0;
    // Length in seconds at pitch 1.
    virtual float ClipLength(int clip) const = 0;
    // Starts a voice from `offset` seconds into the clip; 0 when no voice is free.
    // Pan -1 (left) .. 1 (right); pitch scales speed and tone.
    virtual int PlayVoice(int clip, float volume, float pitch, float pan, bool loop, float offset) = 0;
    virtual void SetVoice(int voice, float volume, float pan) = 0;
    virtual void StopVoice(int voice) = 0;
    virtual bool IsVoicePlaying(int voice) const = 0;
    virtual void PlayMusic(int clip, float volume, bool loop) = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual void StopMusic(float fadeSeconds) = 0;
    virtual bool IsMusicPlaying() const = 0;
    // Real seconds since the last call: the null backend ends voices whose time ran out.
    virtual void Update(float realDelta) = 0;
};

std::unique_ptr<AudioBackend> MakeNullAudioBackend();
// Null (logged) when no audio device opens.
std::unique_ptr<AudioBackend> MakeMixerAudioBackend();

}  // namespace eng
