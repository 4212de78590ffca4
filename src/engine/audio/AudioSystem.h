#pragma once
// Named sound effects ("sfx_...") and music ("music_...") from the sounds folder: play at the
// listener or a position, with volume, pitch, delay and looping; stop by name; music fades.
// Headless engines get the null backend; missing sounds are logged once and stay silent.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace eng {

class AudioBackend;
class AudioSystem;

// A sound started by the audio system; volume and pitch can change while it plays.
class PlayingSound {
public:
    const std::string& name() const { return name_; }
    float volume() const { return volume_; }
    void SetVolume(float v);
    float pitch() const { return pitch_; }
    void SetPitch(float p);
    bool loop() const { return loop_; }
    // True while waiting for its delay or playing.
    bool isPlaying() const;
    void Stop();
    // Where it plays from; null follows nothing (at the listener or a fixed point).
    void SetPosition(const Vector3& p) { position_ = p, positional_ = true; }
    void Follow(Transform* t) { follow_ = t, positional_ = t != nullptr; }

private:
    friend class AudioSystem;
    AudioSystem* system_ = nullptr;
    std::string name_;
    int clip_ = 0;
    int voice_ = 0;
    float volume_ = 1.0f, pitch_ = 1.0f;
    bool loop_ = false;
    float delayLeft_ = 0.0f;
    float played_ = 0.0f;  // seconds of the clip played (for pitch changes mid-way)
    bool stopped_ = false;
    bool positional_ = false;
    Vector3 position_{0.0f};
    Ref<Transform> follow_;
};

class AudioSystem : public EngineSystem {
public:
    // `forceNull`: no device even in a window (tests, --headless).
    explicit AudioSystem(bool forceNull);
    ~AudioSystem() override;
    static AudioSystem* Get() { return current_; }
    // The running engine's audio system, made on first call (null backend when headless).
    static AudioSystem& Ensure();

    bool usesDevice() const;
    // Folder of "<name>.wav" / "<name>.ogg" files; defaults to the resources' "Sounds".
    void SetSoundFolder(std::string folder);
    bool HasSound(const std::string& name);
    float SoundLength(const std::string& name);

    // Null when the sound does not exist. Positional sounds fade with distance from the listener.
    std::shared_ptr<PlayingSound> PlaySfx(const std::string& name, float volume = 1.0f, float pitch = 1.0f,
                                          float delay = 0.0f, bool loop = false);
    std::shared_ptr<PlayingSound> PlaySfxAt(const std::string& name, const Vector3& position, float volume = 1.0f,
                                            float pitch = 1.0f, float delay = 0.0f, bool loop = false);
    std::shared_ptr<PlayingSound> PlaySfxOn(const std::string& name, Transform* follow, float volume = 1.0f,
                                            float pitch = 1.0f, float delay = 0.0f, bool loop = false);
    // Stops every playing or pending sound of that name.
    void StopSfx(const std::string& name);
    void StopAllSfx();
    int playingCount() const;
    // The sounds of that name now playing or waiting for their delay, oldest first.
    std::vector<std::shared_ptr<PlayingSound>> Playing(const std::string& name) const;
    // How many sounds of that name were started so far: a short one may be over before anyone looks.
    int startedCount(const std::string& name) const;

    // Music: one track at a time. `fromStart` false keeps a track that is already playing.
    bool PlayMusic(const std::string& name, float volume = 1.0f, float delay = 0.0f, bool fromStart = true,
                   bool loop = true);
    void StopMusic(float fadeSeconds = 0.0f);
    bool isMusicPlaying() const;
    const std::string& currentMusic() const { return musicName_; }

    // Distance at which positional sounds are at full volume, and where they fall silent.
    float minDistance = 2.0f;
    float maxDistance = 60.0f;

    void OnLateUpdate() override;
    void OnShutdown() override;

private:
    friend class PlayingSound;
    int Clip(const std::string& name);
    std::shared_ptr<PlayingSound> Start(const std::string& name, float volume, float pitch, float delay, bool loop);
    void StartVoice(PlayingSound& s, float offset);
    // What every sound of a frame mixes against, read once: the mixer's effects gain, the listener's
    // volume, and the listener's pose once a positional sound asks for it.
    struct MixFrame {
        float sfx = 1.0f;
        float listenerVolume = 1.0f;
        bool listenerRead = false;
        bool hasListener = false;
        Vector3 listenerAt{0.0f};
        Vector3 listenerRight{0.0f};
    };
    static MixFrame FrameMix();
    void Mix(PlayingSound& s, MixFrame& frame, float& gain, float& pan) const;

    static inline AudioSystem* current_ = nullptr;
    std::unique_ptr<AudioBackend> backend_;
    std::string folder_;
    std::map<std::string, int> clips_;  // 0: missing (already logged)
    std::vector<std::shared_ptr<PlayingSound>> sounds_;
    std::map<std::string, int, std::less<>> started_;
    std::string musicName_;
    float musicVolume_ = 1.0f;
    float musicDelay_ = -1.0f;
    int musicClip_ = 0;
    bool musicLoop_ = true;
    bool musicPending_ = false;
};

}  // namespace eng
