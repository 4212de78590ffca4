/*
 * Turns a start name into a race or the level editor opened through the main menu. Arm checks the
 * name and leaves a persistent object behind; its Update then polls each frame until splash,
 * loading, controller, profile and data sheet are all ready, acts once and destroys the object.
 * The level lives in that object's fields, so it survives the scene changes in between.
 */
#include "race/CampaignStartOption.h"

#include <regex>

#include "app/Constants.h"
#include "app/LoadSceneLoader.h"
#include "app/MGSceneManager.h"
#include "app/SplashScreenShower.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"

std::optional<CampaignStartOption::Level> CampaignStartOption::Parse(const std::string& trackName) {
    // World runs from 1 to 99 and level from 1 to 999, without leading zeros: "Level_2_15" gives
    // world 2, level 15, while "Level_0_1" and "Level_01_1" are refused. The short digit groups
    // also keep std::stoi from overflowing.
    static const std::regex pattern("Level_([1-9][0-9]?)_([1-9][0-9]{0,2})");
    std::smatch m;
    if (!std::regex_match(trackName, m, pattern)) return std::nullopt;
    if (!eng::Resources::Exists("IPSpecific/Track Data/Tracks/" + trackName, {".json"})) return std::nullopt;
    return Level{std::stoi(m[1]), std::stoi(m[2])};
}

bool CampaignStartOption::StartsFromMenu(const std::string& name) {
    return name == Constants::C_SCENE_EDITOR || Parse(name).has_value();
}

bool CampaignStartOption::Arm(const std::string& trackName) {
    eng::Engine* engine = eng::Engine::Get();
    // The editor's name is tested first because it needs no track file behind it, which Parse
    // demands.
    if (engine && trackName == Constants::C_SCENE_EDITOR) {
        eng::SceneObject* o = engine->CreateObject("CampaignStartOption");
        engine->DontDestroyOnLoad(o);
        o->AddComponent<CampaignStartOption>()->levelEditor = true;
        eng::Log::Info("CampaignStartOption", "the level editor opens once the main menu is shown");
        return true;
    }
    auto parsed = Parse(trackName);
    if (!parsed || !engine) return false;
    eng::SceneObject* o = engine->CreateObject("CampaignStartOption");
    engine->DontDestroyOnLoad(o);
    o->AddComponent<CampaignStartOption>()->level = *parsed;
    eng::Log::Infof("CampaignStartOption", "Level_{}_{} starts once the main menu is shown", parsed->world,
                    parsed->level);
    return true;
}

void CampaignStartOption::Update() {
    if (started) return;
    // The splash has finished only once its own scene is gone.
    if (!SplashScreenShower::IsDoneWithSplashScreens || LoadSceneLoader::IsLoading ||
        MGSceneManager::HasSceneLoaded("LaunchScene") || !MGSceneManager::IsActiveScene("MainMenu") ||
        !GameController::Exists())
        return;
    ::PlayerData* p = GameController::PlayerData();
    if (!p || !GameController::DataSheet()) return;
    // Set before anything is started, so a further Update on this object cannot start a second
    // time.
    started = true;
    GameController* gc = GameController::Instance();
    if (levelEditor) {
        eng::Log::Info("CampaignStartOption", "Opening the level editor from the main menu");
        gc->InitializeUserCreatedGameMode();
        gc->LoadGameEditorScene(true, true);
        eng::Engine::Get()->Destroy(gameObject());
        return;
    }
    // Selection and mode are in place before the start call, which is given neither world nor
    // level.
    p->selectedWorldIndex = level.world;
    p->selectedLevelIndex = level.level;
    eng::Log::Infof("CampaignStartOption", "Starting Level_{}_{} from the main menu", level.world, level.level);
    gc->InitializeNormalGameMode();
    gc->StartCampaignGameFromMenu();
    eng::Engine::Get()->Destroy(gameObject());
}
