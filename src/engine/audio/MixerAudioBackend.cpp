// SDL2_mixer playback. Pitch has no mixer support, so a pitched voice plays a resampled copy of
// its clip; music plays as a chunk on a reserved channel so that one loader serves both.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"

namespace eng {

namespace {
constexpr int kRate = 44100;
constexpr int kChannels = 32;
// Has to be 0, because Mix_ReserveChannels(1) sets aside the first channel; asking for a free
// channel with -1 then cannot land on the music.
constexpr int kMusicChannel = 0;

// Clamps before scaling, so 0.5 gives 64 of 128. A negative number would make Mix_Volume report
// the volume instead of setting it.
int ToMixVolume(float v) { return static_cast<int>(std::lround(std::fmax(0.0f, std::fmin(1.0f, v)) * MIX_MAX_VOLUME)); }

// Callers hold voice ids rather than channels, since a channel is reused once its sound ends. An
// id is live while channelOf_ and voiceOf_ agree on it and its channel still plays; temp_ keeps a
// channel's resampled copy until that channel is idle or reused.
class MixerAudioBackend : public AudioBackend {
public:
    bool Open() {
        if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warnf("Audio", "no audio device ({}); sound is off", SDL_GetError());
            return false;
        }
        ownsAudio_ = true;
        if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) {
            Log::Warnf("Audio", "cannot open audio: {}; sound is off", Mix_GetError());
            return false;
        }
        // Set before the remaining checks, so a failure below still has the destructor close the
        // device.
        opened_ = true;
        Uint16 format = 0;
        // The device may settle on another rate or channel count, and clip lengths and resampling
        // use these real values. The format must be 16-bit because Resample reads the samples as
        // int16.
        if (Mix_QuerySpec(&rate_, &format, &channels_) == 0 || format != AUDIO_S16SYS || channels_ < 1) {
            Log::Warn("Audio", "the audio device wants a sample format we do not mix; sound is off");
            return false;
        }
        Mix_AllocateChannels(kChannels);
        Mix_ReserveChannels(1);
        voiceOf_.assign(kChannels, 0);
        temp_.assign(kChannels, nullptr);
        return true;
    }
    ~MixerAudioBackend() override {
        if (opened_) {
            // Playback has to end before the buffers go, as the mixer reads them from its own
            // thread; chunks are freed while the mixer is still open.
            Mix_HaltChannel(-1);
            for (auto& t : temp_) FreeTemp(t);
            for (Mix_Chunk* c : clips_) Mix_FreeChunk(c);
            Mix_CloseAudio();
        }
        if (ownsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool isNull() const override { return false; }
    int LoadClip(const std::string& path) override {
        Mix_Chunk* c = Mix_LoadWAV(path.c_str());
        if (!c) return 0;
        clips_.push_back(c);
        // The handle is the index plus one, which leaves 0 to mean that loading failed.
        return static_cast<int>(clips_.size());
    }
    float ClipLength(int clip) const override {
        const Mix_Chunk* c = Clip(clip);
        // Loaded chunks are already in the device format: 176400 bytes in stereo are 44100 frames
        // of 4 bytes, one second at 44100 Hz.
        return c ? static_cast<float>(c->alen / FrameBytes()) / static_cast<float>(rate_) : 0.0f;
    }
    int PlayVoice(int clip, float volume, float pitch, float pan, bool loop, float offset) override {
        Mix_Chunk* src = Clip(clip);
        if (!src) return 0;
        Mix_Chunk* chunk = src;
        Mix_Chunk* temp = nullptr;
        // At normal pitch and from the start, the shared clip plays as it is. Otherwise the voice
        // gets its own copy, which is null when the offset reaches the end of the clip; the result
        // is then 0, no voice.
        if (std::fabs(pitch - 1.0f) > 1e-3f || offset > 0.0f) chunk = temp = Resample(src, pitch, offset, rate_, channels_);
        if (!chunk) return 0;
        int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (ch < 0) {
            FreeTemp(temp);
            return 0;
        }
        // The channel's last sound may have ended since the latest Update, leaving its copy here.
        // It can go now that the channel plays the new chunk.
        FreeTemp(temp_[static_cast<size_t>(ch)]);
        temp_[static_cast<size_t>(ch)] = temp;
        int id = ++next_;
        voiceOf_[static_cast<size_t>(ch)] = id;
        channelOf_[id] = ch;
        SetVoice(id, volume, pan);
        return id;
    }
    void SetVoice(int voice, float volume, float pan) override {
        int ch = Channel(voice);
        if (ch < 0) return;
        Mix_Volume(ch, ToMixVolume(volume));
        float p = std::fmax(-1.0f, std::fmin(1.0f, pan));
        // Pan 0 gives 127 on both sides, -1 gives 254 left and 0 right, and 1 the reverse.
        Mix_SetPanning(ch, static_cast<Uint8>(std::lround(127.0f * (1.0f - p))), static_cast<Uint8>(std::lround(127.0f * (1.0f + p))));
    }
    void StopVoice(int voice) override {
        int ch = Channel(voice);
        // Only halts: the copy and the id entries stay until Update finds the channel idle.
        if (ch >= 0) Mix_HaltChannel(ch);
    }
    bool IsVoicePlaying(int voice) const override { return Channel(voice) >= 0; }
    void PlayMusic(int clip, float volume, bool loop) override {
        Mix_Chunk* c = Clip(clip);
        if (!c) return;
        // An unknown clip has returned above, leaving the current track running. The volume is set
        // before playback so that the first samples already have it.
        Mix_HaltChannel(kMusicChannel);
        Mix_Volume(kMusicChannel, ToMixVolume(volume));
        Mix_PlayChannel(kMusicChannel, c, loop ? -1 : 0);
    }
    void SetMusicVolume(float volume) override { Mix_Volume(kMusicChannel, ToMixVolume(volume)); }
    void StopMusic(float fadeSeconds) override {
        // The mixer counts in milliseconds, so 1.5 becomes 1500. The channel still counts as
        // playing during the fade.
        if (fadeSeconds > 0.0f) Mix_FadeOutChannel(kMusicChannel, static_cast<int>(fadeSeconds * 1000.0f));
        else Mix_HaltChannel(kMusicChannel);
    }
    bool IsMusicPlaying() const override { return Mix_Playing(kMusicChannel) != 0; }
    void Update(float) override {
        // Starts at 1 because the music channel has no voice id and no copy. The elapsed time is
        // ignored: the device itself decides when a sound is over.
        for (int ch = 1; ch < kChannels; ++ch) {
            auto i = static_cast<size_t>(ch);
            if (voiceOf_[i] && !Mix_Playing(ch)) {
                channelOf_.erase(voiceOf_[i]);
                voiceOf_[i] = 0;
                FreeTemp(temp_[i]);
            }
        }
    }

private:
    Mix_Chunk* Clip(int clip) const {
        return clip > 0 && clip <= static_cast<int>(clips_.size()) ? clips_[static_cast<size_t>(clip - 1)] : nullptr;
    }
    int Channel(int voice) const {
        auto it = channelOf_.find(voice);
        if (it == channelOf_.end() || !Mix_Playing(it->second)) return -1;
        // If the channel was reused before Update ran, the old id still maps to it; comparing with
        // voiceOf_ keeps that id from steering the newer sound.
        return voiceOf_[static_cast<size_t>(it->second)] == voice ? it->second : -1;
    }
    // Only for chunks built by Resample, whose two blocks both come from SDL_malloc. Clears the
    // caller's pointer, so a second call does nothing.
    static void FreeTemp(Mix_Chunk*& c) {
        if (!c) return;
        SDL_free(c->abuf);
        SDL_free(c);
        c = nullptr;
    }
    Uint32 FrameBytes() const { return static_cast<Uint32>(2 * channels_); }
    // Linear resampling of 16-bit frames, starting `offset` seconds in.
    static Mix_Chunk* Resample(const Mix_Chunk* src, float pitch, float offset, int rate, int channels) {
        pitch = std::fmax(0.05f, std::fmin(8.0f, pitch));
        const auto* in = reinterpret_cast<const std::int16_t*>(src->abuf);
        const size_t ch = static_cast<size_t>(channels);
        size_t frames = src->alen / (2 * ch);
        double start = std::fmax(0.0, offset * static_cast<double>(rate));
        if (start >= static_cast<double>(frames)) return nullptr;
        // With 44100 frames, an offset of half a second at 44100 Hz and pitch 2, this is 22050 / 2
        // = 11025 frames. Rounding down keeps the read position inside the clip.
        size_t outFrames = static_cast<size_t>((static_cast<double>(frames) - start) / pitch);
        if (outFrames == 0) return nullptr;
        auto* out = static_cast<std::int16_t*>(SDL_malloc(outFrames * 2 * ch));
        auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
        if (!out || !chunk) {
            SDL_free(out);
            SDL_free(chunk);
            return nullptr;
        }
        for (size_t f = 0; f < outFrames; ++f) {
            double pos = start + f * static_cast<double>(pitch);
            size_t i0 = static_cast<size_t>(pos);
            // The last frame has no successor, so it is blended with itself.
            size_t i1 = i0 + 1 < frames ? i0 + 1 : i0;
            double t = pos - i0;
            for (size_t c = 0; c < ch; ++c)
                out[f * ch + c] = static_cast<std::int16_t>(in[i0 * ch + c] * (1.0 - t) + in[i1 * ch + c] * t);
        }
        // Tells SDL_mixer that the sample buffer is not its own to free; FreeTemp releases it.
        chunk->allocated = 0;
        chunk->abuf = reinterpret_cast<Uint8*>(out);
        chunk->alen = static_cast<Uint32>(outFrames * 2 * ch);
        chunk->volume = MIX_MAX_VOLUME;
        return chunk;
    }

    int rate_ = kRate;
    int channels_ = 2;
    bool ownsAudio_ = false;
    bool opened_ = false;
    std::vector<Mix_Chunk*> clips_;
    std::vector<int> voiceOf_;
    std::vector<Mix_Chunk*> temp_;
    std::map<int, int> channelOf_;
    int next_ = 0;
};
}  // namespace

std::unique_ptr<AudioBackend> MakeMixerAudioBackend() {
    auto b = std::make_unique<MixerAudioBackend>();
    if (!b->Open()) return nullptr;
    return b;
}

}  // namespace eng
