// A sound's first play reads its file. The race reads its sounds before it starts: once it plays,
// the pickups', the obstacles' and the race's own sounds are known without the disk.

#include <filesystem>

#include "RaceFixture.h"
#include "app/MGSceneManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneManager.h"
#include "race/LevelManager.h"
#include "race/props/Destructible.h"
#include "race/props/Pickup.h"

namespace fs = std::filesystem;

TEST_F(RaceFixture, TheRaceSoundsAreReadBeforeTheRacePlays) {
    // The sounds from a folder of our own, emptied once the race plays.
    fs::path sounds = dataDir / "Sounds";
    fs::create_directories(sounds);
    for (const auto& e : fs::directory_iterator(fs::path(eng::Resources::Root()) / "Sounds"))
        fs::copy_file(e.path(), sounds / e.path().filename());
    eng::AudioSystem& audio = eng::AudioSystem::Ensure();
    audio.SetSoundFolder(sounds.string());
    MGSceneManager::Init();
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/GameEndless", eng::LoadSceneMode::Single));
    ASSERT_TRUE(LevelManager::Exists());
    LevelManager* level = LevelManager::Instance();
    ASSERT_TRUE(RunRealUntil([&] { return level->GameState == GameState::Playing; }, 60.0));
    std::vector<std::string> names = {"sfx_game_checkpoint", "sfx_player_ridesplashimpact", "sfx_game_levelcompleted"};
    int pickups = 0, obstacles = 0;
    engine->ForEachEnabled<Pickup>([&](Pickup* p) {
        if (!p->pickupAudioIdentifier.empty()) names.push_back(p->pickupAudioIdentifier), ++pickups;
    });
    engine->ForEachEnabled<Destructible>([&](Destructible* d) {
        if (!d->destructibleAudioIdentifier.empty()) names.push_back(d->destructibleAudioIdentifier), ++obstacles;
    });
    ASSERT_GT(pickups, 0);
    ASSERT_GT(obstacles, 0);
    fs::remove_all(sounds);
    for (const std::string& n : names) EXPECT_TRUE(audio.HasSound(n)) << n;
    // What no race names is still looked for on the disk, and is missing now.
    EXPECT_FALSE(audio.HasSound("sfx_pickup_gem_never_named"));
}
