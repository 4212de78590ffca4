/*
 * Runs the audio system in a test engine without a sound device and checks what callers can
 * observe: which sounds are playing, how many, how often a name was started and what was logged.
 * Playback moves on with engine frames, so a test starts a sound, runs some frames and then asks
 * for its state. The frame counts assume 1/60 s a frame and are picked to fall on either side of a
 * clip's or fade's end. The mixer's volume conversions and the reading of WAV properties are
 * tested directly, with no engine.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

class AudioSystemTest : public ::testing::Test {
protected:
    void SetUp() override { audio = engine.AddOwnedSystem<AudioSystem>(true); }
    Engine engine;
    AudioSystem* audio = nullptr;
};

TEST_F(AudioSystemTest, HeadlessUsesTheNullBackendWithRealLengths) {
    EXPECT_FALSE(audio->usesDevice());
    EXPECT_EQ(&AudioSystem::Ensure(), audio);
    float len = audio->SoundLength("sfx_gui_levelstart");
    EXPECT_NEAR(len, 0.6f, 0.01f);
    auto s = audio->PlaySfx("sfx_gui_levelstart");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaying());
    // The clip lasts about 0.6 s, or 36 frames: after 30 frames (0.5 s) it still sounds, and after
    // 40 (0.67 s) it has ended.
    engine.RunFrames(30);
    EXPECT_TRUE(s->isPlaying());
    engine.RunFrames(10);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio->playingCount(), 0);
    EXPECT_EQ(audio->startedCount("sfx_gui_levelstart"), 1);  // counted once it is over too
}

TEST_F(AudioSystemTest, PitchShortensAndDelayWaits) {
    auto fast = audio->PlaySfx("sfx_gui_levelstart", 1.0f, 2.0f);
    auto late = audio->PlaySfx("sfx_gui_button", 1.0f, 1.0f, 0.5f);
    ASSERT_TRUE(fast && late);
    EXPECT_FLOAT_EQ(fast->pitch(), 2.0f);
    engine.RunFrames(20);  // 0.33 s: half-length at double pitch is 0.3 s
    EXPECT_FALSE(fast->isPlaying());
    EXPECT_TRUE(late->isPlaying());  // still waiting for its delay
    // Brings the total to 60 frames, 1 s: the 0.5 s delay is over and the button sound has had
    // another 0.5 s to finish.
    engine.RunFrames(40);
    EXPECT_FALSE(late->isPlaying());
}

TEST_F(AudioSystemTest, LoopsUntilStoppedByName) {
    auto wake = audio->PlaySfxAt("sfx_player_ridewakemovement", {3.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 0.0f, true);
    ASSERT_NE(wake, nullptr);
    engine.RunFrames(200);
    EXPECT_TRUE(wake->isPlaying());
    audio->StopSfx("sfx_player_ridewakemovement");
    EXPECT_FALSE(wake->isPlaying());
}

TEST_F(AudioSystemTest, MissingSoundsLogOnceAndStaySilent) {
    LogCapture log;
    EXPECT_EQ(audio->PlaySfx("sfx_nothing_here"), nullptr);
    EXPECT_EQ(audio->PlaySfx("sfx_nothing_here"), nullptr);
    EXPECT_FALSE(audio->PlayMusic("music_nothing"));
    EXPECT_EQ(audio->PlaySfx("../Sounds/sfx_gui_button"), nullptr);  // names, never paths
    EXPECT_EQ(audio->startedCount("sfx_nothing_here"), 0);
    int lines = 0;
    for (auto& l : log.Lines()) lines += l.message.find("sfx_nothing_here") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(AudioSystemTest, MusicFadesOutAndKeepsPlayingWhenAskedNotToRestart) {
    ASSERT_TRUE(audio->PlayMusic("music_MainTheme"));
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_EQ(audio->currentMusic(), "music_MainTheme");
    EXPECT_TRUE(audio->PlayMusic("music_MainTheme", 1.0f, 0.0f, false));
    engine.RunFrames(600);  // loops
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->StopMusic(0.5f);
    // 20 frames are 0.33 s, inside the 0.5 s fade, and a fading track still counts as playing; 15
    // more make 0.58 s, past its end.
    engine.RunFrames(20);
    EXPECT_TRUE(audio->isMusicPlaying());
    engine.RunFrames(15);
    EXPECT_FALSE(audio->isMusicPlaying());
    ASSERT_TRUE(audio->PlayMusic("music_LevelComplete", 1.0f, 0.0f, true, false));
    engine.RunFrames(60 * 2);
    EXPECT_FALSE(audio->isMusicPlaying());  // played once
}

TEST_F(AudioSystemTest, AudioSourcePlaysItsClipAndStopsWhenDisabled) {
    SceneObject* o = engine.CreateObject("Speaker");
    auto* src = o->AddComponent<AudioSource>();
    src->clip = "sfx_player_ridewakemovement";
    src->loop = true;
    src->Play();
    engine.RunFrames(5);
    EXPECT_TRUE(src->isPlaying());
    o->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(audio->playingCount(), 0);
}

TEST(AudioMixerTest, DecibelConversionsAndParameters) {
    // -80 dB is the floor that stands for silence: zero has no finite logarithm, and the floor
    // converts back to exactly 0. Half gain is 20 * log10(0.5) = -6.0206 dB.
    EXPECT_EQ(AudioMixer::LinearToDb(0.0f), -80.0f);
    EXPECT_NEAR(AudioMixer::LinearToDb(0.5f), -6.0206f, 1e-3f);
    EXPECT_EQ(AudioMixer::LinearToDb(1.0f), 0.0f);
    EXPECT_EQ(AudioMixer::DbToLinear(-80.0f), 0.0f);
    AudioMixer& m = AudioMixer::Default();
    EXPECT_TRUE(m.SetFloat("Music-Volume", -6.0206f));
    EXPECT_NEAR(m.Gain("Music-Volume"), 0.5f, 1e-4f);
    // Starts at a value other than the expected 0 dB, so the check below proves that GetFloat
    // wrote to it.
    float v = 1.0f;
    EXPECT_TRUE(m.GetFloat("SFX-Volume", v));
    EXPECT_EQ(v, 0.0f);
    EXPECT_FALSE(m.SetFloat("Master", 0.0f));
    // Default() hands out a shared mixer, so the level set here is removed again for later users.
    m.ClearFloat("Music-Volume");
}

TEST(WavInfoTest, ReadsGeneratedFilesAndRefusesOthers) {
    auto info = ReadWavInfo(std::string(SP_RESOURCES_DIR) + "/Sounds/sfx_gui_button.wav");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->channels, 1);
    EXPECT_EQ(info->sampleRate, 22050);
    EXPECT_FALSE(ReadWavInfo(std::string(SP_SOURCE_DIR) + "/CMakeLists.txt"));
    EXPECT_FALSE(ReadWavInfo("/nonexistent.wav"));
}

}  // namespace
}  // namespace eng
