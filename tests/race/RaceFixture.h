#pragma once
// The race's test bench: a private data folder, a headless engine, the game flow controller with the
// shipped data sheet and a profile that has played the tutorial (the load chain runs as at start-up),
// and every static hook and flag of the game back at its start after each test. A test changes the
// sheet's settings and rewards with SetSetting / SetReward, which swap in a copy of the sheet.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/AppServices.h"
#include "app/LoadSceneLoader.h"
#include "app/Singleton.h"
#include "app/SplashScreenShower.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "data/DataReward.h"
#include "data/DataSettingsModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/data/Application.h"
#include "engine/data/PreferenceStore.h"
#include "engine/input/Input.h"
#include "platform/DeviceFolders.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"
#include "profile/ProfileServices.h"
#include "race/GameController.h"
#include "race/InputController.h"
#include "race/rider/Player.h"
#include "race/RaceLinks.h"
#include "race/tutorial/Tutorial.h"
#include "race/tutorial/TutorialStep.h"
#include "services/ServicesHooks.h"
#include "tracks/TrackHooks.h"

class RaceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStatics();
        dataDir = std::filesystem::temp_directory_path() /
                  ("slidepark-race-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir / "Player");
        // A profile that has played the tutorial, racing Mia on the tube.
        WriteFile(dataDir / "Player" / "PlayerData.txt",
                  R"({"didPlayTutorial": true,
                      "CharacterSkinSelections": {"mainSelectedSkin": {"identifier": "CH_Mia"}},
                      "RideSkinSelections": {"mainSelectedSkin": {"identifier": "RI_Tube"}},
                      "CharacterUnlocks": {"playerCharacterUnlocks": [{"identifier": "CH_Mia"}]},
                      "RideUnlocks": {"playerRideUnlocks": [{"identifier": "RI_Tube"}]},
                      "selectedWorldIndex": 1, "selectedLevelIndex": 1})");
        platform::SetDataFolder(dataDir.string());
        eng::PreferenceStore::ResetShared();
        engine = std::make_unique<eng::Engine>(Config());
        ProfileServices::Install();
        GameController::Install();
        GameController::Init();
        ASSERT_TRUE(RunRealUntil([] { return DataManager::PlayerData() && DataManager::DataSheet(); }));
        // The steps after a loaded profile (new-version check, quests, free turbo) have run.
        ASSERT_TRUE(RunRealUntil([] { return DataManager::PlayerData()->starterPackGameVersion == eng::Application::version(); }));
        InputController::Init();
    }

    void TearDown() override {
        engine.reset();
        ResetStatics();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // Window tests run on real time.
    virtual eng::EngineConfig Config() const { return {}; }

    static void ResetStatics() {
        SingletonRegistry::ResetAll();
        LoadSceneLoader::ResetStatics();
        SplashScreenShower::ResetStatics();
        AppServices::Reset();
        ProfileLinks::Reset();
        DataLinks::Reset();
        RaceLinks::Reset();
        ServicesHooks::Reset();
        TrackHooks::Reset();
        DataManager::SetPlayerData(nullptr);
        DataManager::SetDataSheet(nullptr);
        Tutorial::ResetStatics();
        GameController::SetIsPaused(false);
        GameController::debugMessagesActive = false;
        Player::PlayerReference.Reset();
        eng::Time::Reset();
        eng::Resources::UnloadUnusedAssets();
        eng::PreferenceStore::ResetShared();
    }

    static void WriteFile(const std::filesystem::path& p, const std::string& text) {
        FILE* f = std::fopen(p.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }

    // Frames with a little real time between them, so work hopped to a worker can finish.
    bool RunRealUntil(const std::function<bool()>& done, double seconds = 20.0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine->RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // A step overlay registered with the tutorial (made when missing), as the "Tutorial" scene's are.
    TutorialStep* AddTutorialStep(const std::string& key) {
        Tutorial::Init();
        eng::SceneObject* o = engine->CreateObject(key);
        o->SetActive(false);
        auto* step = o->AddComponent<TutorialStep>();
        step->identifier = key;
        o->SetActive(true);
        return step;
    }
    Tutorial& Guide() { return *Tutorial::Instance(); }

    PlayerData& Profile() { return *DataManager::PlayerData(); }
    GameController& Flow() { return *GameController::Instance(); }
    InputController& In() { return *InputController::Instance(); }

    // A copy of the sheet in force, so a test can change its tables without touching the cache.
    std::shared_ptr<ParsedDataSheet> OwnSheet() {
        auto copy = std::make_shared<ParsedDataSheet>(*DataManager::DataSheet());
        DataManager::SetDataSheet(copy);
        return copy;
    }
    // A setting changed, added, or (nullopt) removed.
    void SetSetting(const std::string& key, std::optional<std::string> value) {
        auto sheet = OwnSheet();
        std::vector<DataSetting> rows;
        for (const auto& r : sheet->Settings->data)
            if (r.key != key) rows.push_back(r);
        if (value) rows.push_back({key, *value});
        sheet->Settings = std::make_shared<DataSettingsModel>(rows);
    }
    // A reward row changed, added, or (nullopt) removed.
    void SetReward(const std::string& identifier, std::optional<DataReward> reward) {
        auto sheet = OwnSheet();
        std::vector<DataRewards> rows;
        for (const auto& r : sheet->Rewards->collection)
            if (r.identifier != identifier) rows.push_back(r);
        if (reward) rows.push_back({identifier, *reward});
        sheet->Rewards = std::make_shared<DataRewardsModel>(rows);
    }
    static DataReward Gold(int gold, int xp = 0) {
        DataReward r;
        r.goldAmount = gold;
        r.xpAmount = xp;
        return r;
    }

    std::filesystem::path dataDir;
    std::unique_ptr<eng::Engine> engine;
};
