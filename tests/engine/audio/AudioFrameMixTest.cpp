// The mixer's kept gains and the headless backend's voice list, against the plain sums and a tree
// of voices kept the old way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"

namespace eng {
namespace {

// Tells 0.0 from -0.0 and lets a NaN match itself, which == would not; the cases below hold both.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The gain is compared with the level read back through GetFloat, not with the one passed in, so
// the test holds whatever SetFloat makes of values out of range.
TEST(AudioMixerGainTest, KeptGainIsTheConversionOfTheStoredLevel) {
    AudioMixer& m = AudioMixer::Default();
    const float inf = std::numeric_limits<float>::infinity();
    // -6.0206 dB is a gain of about one half. The values around -80 lie just below, on and just
    // above that level, where a kept gain could part from a fresh conversion.
    const float cases[] = {0.0f, -6.0206f, -80.0f, -80.5f, -79.999f, 3.5f, 12.0f, -0.0f, -inf, inf,
                           std::numeric_limits<float>::quiet_NaN()};
    for (const char* name : {AudioMixer::kMusicVolume, AudioMixer::kSfxVolume}) {
        for (float dB : cases) {
            ASSERT_TRUE(m.SetFloat(name, dB));
            float stored = 1.0f;
            ASSERT_TRUE(m.GetFloat(name, stored));
            EXPECT_TRUE(SameBits(m.Gain(name), AudioMixer::DbToLinear(stored))) << name << " " << dB;
            EXPECT_TRUE(SameBits(m.MusicGain(), m.Gain(AudioMixer::kMusicVolume)));
            EXPECT_TRUE(SameBits(m.SfxGain(), m.Gain(AudioMixer::kSfxVolume)));
        }
        // Clearing brings the gain back to 1 and also keeps the last case, a NaN, from staying in
        // the shared default mixer.
        ASSERT_TRUE(m.ClearFloat(name));
        EXPECT_EQ(m.Gain(name), 1.0f);
    }
    EXPECT_EQ(m.Gain("Master"), 1.0f);
    EXPECT_FALSE(m.SetFloat("Master", -20.0f));
    EXPECT_EQ(m.Gain("Master"), 1.0f);
}

// Voices played, stopped and timed out at random, restarted mid-play as a pitch change does,
// against the same rules kept in an ordered map.
TEST(NullAudioVoicesTest, FlatListAnswersAsATreeOfVoices) {
    auto backend = MakeNullAudioBackend();
    int clip = backend->LoadClip(std::string(SP_RESOURCES_DIR) + "/Sounds/sfx_gui_button.wav");
    int loopClip = backend->LoadClip(std::string(SP_RESOURCES_DIR) + "/Sounds/sfx_player_ridewakemovement.wav");
    ASSERT_TRUE(clip && loopClip);
    // Holds the seconds of playing time left, already divided by the pitch, so that Update can
    // take dt straight off it.
    struct Voice {
        bool loop;
        float left;
    };
    std::map<int, Voice> model;
    // Ids count up from 1 and are not used again, not even for a restarted voice, so this counter
    // foretells each one.
    int next = 0;
    // A fixed seed, so a failing step number comes up again on the next run.
    std::mt19937 rng(29);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<int> known;
    for (int step = 0; step < 6000; ++step) {
        float r = unit(rng);
        if (r < 0.25f) {
            bool loop = unit(rng) < 0.3f;
            int c = loop ? loopClip : clip;
            float pitch = 0.005f + unit(rng) * 3.0f;
            float offset = unit(rng) * 0.1f;
            int v = backend->PlayVoice(c, 1.0f, pitch, 0.0f, loop, offset);
            // The pitch drawn can be as low as 0.005 but counts as at least 0.01, so a second of
            // sound then lasts 100 s and not 200.
            float p = pitch > 0.01f ? pitch : 0.01f;
            model[++next] = Voice{loop, (backend->ClipLength(c) - offset) / p};
            ASSERT_EQ(v, next);
            known.push_back(v);
        } else if (r < 0.45f && !known.empty()) {
            // The remainder guards against the product rounding up to the size itself. The id may
            // belong to a voice long over; stopping it again must change nothing.
            int v = known[static_cast<size_t>(unit(rng) * static_cast<float>(known.size())) % known.size()];
            backend->StopVoice(v);
            model.erase(v);
        } else if (r < 0.55f && !model.empty()) {
            // A pitch change: a voice from the middle stops and plays again under a new id.
            auto it = model.begin();
            std::advance(it, static_cast<long>(model.size() / 2));
            // Id and loop flag are copied first because the erase below makes the iterator
            // invalid.
            int old = it->first;
            bool loop = it->second.loop;
            backend->StopVoice(old);
            model.erase(old);
            int v = backend->PlayVoice(loop ? loopClip : clip, 1.0f, 1.5f, 0.0f, loop, 0.01f);
            model[++next] = Voice{loop, (backend->ClipLength(loop ? loopClip : clip) - 0.01f) / 1.5f};
            ASSERT_EQ(v, next);
            known.push_back(v);
        } else {
            float dt = unit(rng) * 0.05f;
            backend->Update(dt);
            for (auto it = model.begin(); it != model.end();) {
                // Looping voices lose no time and end only by a stop. The others end once nothing
                // is left, exactly zero included.
                if (!it->second.loop) it->second.left -= dt;
                if (!it->second.loop && it->second.left <= 0.0f) it = model.erase(it);
                else ++it;
            }
        }
        // Holds each id given out so far, so voices that ended must also stay ended while newer
        // ones come and go.
        for (int v : known) ASSERT_EQ(backend->IsVoicePlaying(v), model.count(v) != 0) << "step " << step;
    }
    EXPECT_FALSE(backend->IsVoicePlaying(0));
    EXPECT_FALSE(backend->IsVoicePlaying(next + 1));
    backend->StopVoice(next + 5);  // unknown: nothing happens
    for (int v : known) EXPECT_EQ(backend->IsVoicePlaying(v), model.count(v) != 0);
}

}  // namespace
}  // namespace eng
