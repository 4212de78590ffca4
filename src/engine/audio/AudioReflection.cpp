// Scene-file registration of the audio components.
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"

namespace eng {

// Binds the names used in scene data to the audio components' members: AudioListener has no fields
// here, while AudioSource exposes its settings plus Play and Stop. Renaming a string breaks scenes
// that use it.
ENG_REFLECT {
    Reflect<AudioListener>("AudioListener");
    Reflect<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop);
}

}  // namespace eng
