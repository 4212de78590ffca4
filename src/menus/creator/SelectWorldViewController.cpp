/*
 * Stores the chosen world in the profile and then acts on it according to selectWorldType: from
 * the menus it loads the editor scene, inside the editor it exchanges the background scene. The
 * exchange is a routine that covers the view with a panel, unloads the old scene, loads the new
 * one and uncovers the view again. The flag swapping_ spans that time; clicks are refused while it
 * is set, and OnDisable resets it if the screen goes away midway.
 */
#include "menus/creator/SelectWorldViewController.h"

#include <memory>

#include "app/MGSceneManager.h"
#include "data/DataLevelModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "menus/main/PlayerStatsViewController.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "services/VLEvents.h"
#include "services/VLScreenNames.h"
#include "ui_framework/MGEffectsGroup.h"
#include "ui_framework/MGNavigationController.h"

namespace {
constexpr const char* kSrc = "SelectWorldViewController";

// The worlds the data sheet has levels in; without a sheet, the campaign's three.
bool SheetHasWorld(int world) {
    // Worlds count from 1, so zero and negative numbers are refused before the sheet is asked.
    // World 4, for example, is refused without a sheet but accepted with one that has at least one
    // level for it.
    if (world < 1) return false;
    auto sheet = GameController::DataSheet();
    if (!sheet || !sheet->Levels) return world <= 3;
    return sheet->Levels->GetLevelCountForWorld(world) > 0;
}

void PlayAll(const std::vector<eng::Ref<MGGUI::MGEffectsGroup>>& groups) {
    for (const auto& g : groups)
        if (MGGUI::MGEffectsGroup* e = g.Get()) e->PlayForward();
}
}  // namespace

// World 2 gives "GameBackground_World_2", or "GameBackground_World_2_lowend" on a low-end device.
// The swap uses this for both the scene it unloads and the one it loads, so the result must equal
// the real scene names.
std::string SelectWorldViewController::BackgroundSceneName(int world) {
    std::string name = "GameBackground_World_" + std::to_string(world == 0 ? 1 : world);
    if (GameController::IsLowEndDevice()) name += "_lowend";
    return name;
}

void SelectWorldViewController::SetValues(SelectWorldType type) {
    selectWorldType = type;
    if (eng::SceneObject* b = backButton.Get()) b->SetActive(type == SelectWorldType::Level_Editor);
}

void SelectWorldViewController::OnWorldClicked(int worldIndex) {
    // A click during a swap would move the profile to a world other than the one being loaded, and
    // start a second swap against a scene that may not be there yet.
    if (swapping_) return;
    if (!SheetHasWorld(worldIndex)) {
        eng::Log::Warnf(kSrc, "world {} is none of the data sheet's worlds and is refused", worldIndex);
        return;
    }
    ::PlayerData* p = GameController::PlayerData();
    if (!p) return;
    // Kept because the swap needs the old world to name the scene it unloads, and the next line
    // overwrites it.
    int old = p->selectedWorldIndex;
    p->selectedWorldIndex = worldIndex;
    if (selectWorldType == SelectWorldType::Level_Editor) {
        // Picking the current world again starts no swap, as its background is already the stored
        // choice.
        if (worldIndex != old) StartRoutine(SwapBackgroundRoutine(old, worldIndex));
        return;
    }
    if (GameController* gc = GameController::Exists() ? GameController::Instance() : nullptr) {
        // The game mode is set up before the editor scene is loaded.
        gc->InitializeUserCreatedGameMode();
        gc->LoadGameEditorScene(true, true);
    }
}

eng::Routine SelectWorldViewController::SwapBackgroundRoutine(int oldWorld, int newWorld) {
    swapping_ = true;
    if (eng::SceneObject* panel = switchPanel.Get()) panel->SetActive(true);
    // Gives the newly activated panel a frame before its effects start.
    co_await eng::NextFrame{};
    PlayAll(backgroundInEffects);
    // Leaves the covering effects half a second, so the old background goes away behind the panel.
    co_await eng::WaitSeconds{0.5f};
    const std::string oldName = BackgroundSceneName(oldWorld);
    const std::string newName = BackgroundSceneName(newWorld);
    // The flags outlive this routine when a callback comes late.
    auto unloaded = std::make_shared<bool>(false);
    // The old scene goes first, so that normally the two backgrounds are not held in memory
    // together.
    MGSceneManager::UnloadScene(oldName, true, [unloaded] { *unloaded = true; });
    // The deadline is in real time: a wait begun at 42 s gives up at 52 s.
    float giveUp = eng::Time::realtimeSinceStartup() + kSceneCallbackTimeoutSeconds;
    while (!*unloaded && eng::Time::realtimeSinceStartup() < giveUp) co_await eng::NextFrame{};
    // Running out of time is logged but does not end the routine, because the steps at its end
    // take the panel down and accept clicks again.
    if (!*unloaded) eng::Log::Errorf(kSrc, "unloading \"{}\" never finished; the swap goes on", oldName);
    auto loaded = std::make_shared<bool>(false);
    MGSceneManager::LoadScene(newName, true, LoadSceneMode::Additive, [loaded] { *loaded = true; });
    // Loading gets its own full 10 s. With both timeouts and the fixed waits of 0.5 s and three
    // times 0.3 s, a swap lasts about 21.4 s at worst.
    giveUp = eng::Time::realtimeSinceStartup() + kSceneCallbackTimeoutSeconds;
    while (!*loaded && eng::Time::realtimeSinceStartup() < giveUp) co_await eng::NextFrame{};
    if (!*loaded) eng::Log::Errorf(kSrc, "loading \"{}\" never finished; the swap ends without it", newName);
    co_await eng::WaitSeconds{0.3f};
    // Done after the new scene is in, so assets it shares with the old one are in use and kept,
    // and before the panel lifts, so a hitch stays covered.
    eng::Resources::UnloadUnusedAssets();
    co_await eng::WaitSeconds{0.3f};
    PlayAll(backgroundOutEffects);
    co_await eng::WaitSeconds{0.3f};
    if (eng::SceneObject* panel = switchPanel.Get()) panel->SetActive(false);
    // Cleared last, so no new swap can begin until the panel is down.
    swapping_ = false;
}

void SelectWorldViewController::OnExternalBackButtonClick() {
    if (MGGUI::MGNavigationController* nav = NavigationController()) nav->PopViewController(true);
}

void SelectWorldViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    if (!externalBackButtonAction) externalBackButtonAction = [this] { OnExternalBackButtonClick(); };
    // The top bar holds a pointer to this member; ViewWillDisappear and OnDestroy take it back.
    PlayerStatsViewController::CurrentBackAction = &externalBackButtonAction;
}

void SelectWorldViewController::ViewWillDisappear(bool animated) {
    MGViewController::ViewWillDisappear(animated);
    // Compared first, so that an action another screen has set meanwhile is left in place.
    if (PlayerStatsViewController::CurrentBackAction == &externalBackButtonAction)
        PlayerStatsViewController::CurrentBackAction = nullptr;
}

void SelectWorldViewController::OnDisable() {
    // The routine ends with the screen; a swap it leaves behind must not keep refusing clicks or
    // keep the panel up when the screen comes back.
    if (!swapping_) return;
    swapping_ = false;
    if (eng::SceneObject* panel = switchPanel.Get()) panel->SetActive(false);
    eng::Log::Warn(kSrc, "the background swap ended with the screen");
}

void SelectWorldViewController::OnDestroy() {
    // The top bar must not keep the back action of a destroyed screen (the editor's scene unloads).
    if (PlayerStatsViewController::CurrentBackAction == &externalBackButtonAction)
        PlayerStatsViewController::CurrentBackAction = nullptr;
    MGViewController::OnDestroy();
}

void SelectWorldViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    VLEvents::SetCurrentScreen(VLScreenNames::SelectWorld);
}

// selectWorldType is registered, so scene data can choose the mode without a call to SetValues,
// though the back button is switched only by that call.
ENG_REFLECT {
    using S = SelectWorldViewController;
    eng::Reflection::Enum<S::SelectWorldType>("SelectWorldType", rttr::value("Menu_Create", S::SelectWorldType::Menu_Create),
                                              rttr::value("Level_Editor", S::SelectWorldType::Level_Editor));
    eng::Reflect<S>("SelectWorldViewController")
        .Base<MGGUI::MGViewController>()
        .Field("selectWorldType", &S::selectWorldType)
        .Field("backButton", &S::backButton)
        .Field("switchPanel", &S::switchPanel)
        .Field("backgroundInEffects", &S::backgroundInEffects)
        .Field("backgroundOutEffects", &S::backgroundOutEffects)
        .Method("OnWorldClicked", &S::OnWorldClicked)
        .Method("OnExternalBackButtonClick", &S::OnExternalBackButtonClick);
}

ENG_REFLECT {
    eng::Reflect<SelectWorldButton>("SelectWorldButton")
        .Field("worldIndex", &SelectWorldButton::worldIndex)
        .Field("selectWorldViewController", &SelectWorldButton::selectWorldViewController)
        .Method("OnWorldButtonClicked", &SelectWorldButton::OnWorldButtonClicked);
}
