#pragma once
// A sound on an object: its clip by name, volume, pitch, looping, 2D or at the object.

#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace eng {

class PlayingSound;

class AudioSource : public Component {
public:
    std::string clip;  // sound name, e.g. "sfx_splash"
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    // 0 plays at the listener, 1 at this object.
    float spatialBlend = 0.0f;

    void Play();
    void PlayDelayed(float seconds);
    void Stop();
    void Pause() { Stop(); }
    bool isPlaying() const;
    // Plays a sound once over whatever this source plays.
    void PlayOneShot(const std::string& name, float volumeScale = 1.0f);

    void Start() override;
    void OnDisable() override;
    void LateUpdate() override;
    AudioSource();

private:
    std::shared_ptr<PlayingSound> playing_;
};

}  // namespace eng
