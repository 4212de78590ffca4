/*
 * Brings up the menu's rider over several frames while other code can wait on a static flag. Start
 * raises the flag and may register a wait with the scene initializer; Update then waits for the
 * data, ends the current try-out, starts the rider's assembly and polls it. Complete lowers the
 * flag and reports to the initializer, whether the rider is ready, has failed or has run out of
 * time.
 */
#include "race/rider/MenuCharacterRideInitialization.h"

#include "app/SceneInitializer.h"
#include "app/SplashScreenShower.h"
#include "data/DataSettingsModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/rider/Player.h"

namespace {
constexpr const char* kSrc = "MenuCharacterRideInitialization";

// With no sheet or no such setting the fallback is an empty string, which is returned like any
// other identifier.
std::string SelectedOr(const std::string& selected, const char* fallbackKey) {
    if (!selected.empty()) return selected;
    auto sheet = GameController::DataSheet();
    std::string fallback = sheet && sheet->Settings ? sheet->Settings->Get(fallbackKey).value_or("") : "";
    eng::Log::Warn(kSrc, std::string("The profile has no selection; showing the sheet's ") + fallbackKey + " '" +
                             fallback + "'");
    return fallback;
}
}  // namespace

std::string MenuCharacterRideInitialization::CharacterToShow() {
    ::PlayerData* p = GameController::PlayerData();
    return SelectedOr(p ? p->CharacterSkinSelections.GetSelectedIdentifier() : "", "fallback_character_identifier");
}

std::string MenuCharacterRideInitialization::RideToShow() {
    ::PlayerData* p = GameController::PlayerData();
    return SelectedOr(p ? p->RideSkinSelections.GetSelectedIdentifier() : "", "fallback_ride_identifier");
}

void MenuCharacterRideInitialization::Start() {
    if (!playerInstance) playerInstance = GetComponent<Player>();
    if (SplashScreenShower::IsDoneWithSplashScreens && sceneInitializer)
        sceneInitializer->WaitForCompletion(MenuCharacterRideInitializationIdentifier);
    IsWaitingForCompletion = true;
    completed = false;
}

void MenuCharacterRideInitialization::Update() {
    if (!IsWaitingForCompletion || completed) return;
    // One budget covers both waits: if the data takes 3 of the default 4 seconds, about 1 second
    // is left for the assembly.
    waitForPlayerInitTimeLeft -= eng::Time::unscaledDeltaTime();
    Player* rider = playerInstance.Get();
    if (!GameController::DataSheet() || !GameController::PlayerData()) {
        if (waitForPlayerInitTimeLeft <= 0.0f) {
            eng::Log::Warn(kSrc, "No data sheet or profile in time; releasing the menu without its rider");
            Complete();
        }
        return;
    }
    // The try-out is ended a frame before the selections are read for InitByIds below.
    if (!didFinishTryout) {
        GameController::PlayerData()->TryOuts.FinishCurrentTryOut();
        didFinishTryout = true;
        return;
    }
    if (!isWaitingForPlayerInit) {
        if (rider) rider->InitByIds(CharacterToShow(), RideToShow());
        isWaitingForPlayerInit = true;
        return;
    }
    // A failed assembly stops the wait at once instead of using up the time left; with no rider at
    // all the menu is released here too.
    if (rider && !rider->IsFullyInitialized() && !rider->AssemblyFailed() && waitForPlayerInitTimeLeft > 0.0f) return;
    if (rider && !rider->IsFullyInitialized())
        eng::Log::Warn(kSrc, "The menu rider is not ready; releasing the menu without waiting longer");
    Complete();
}

void MenuCharacterRideInitialization::Complete() {
    // OnDestroy calls this again after a normal finish; the guard keeps that second call from
    // reporting twice or lowering a flag that a newer instance has raised.
    if (completed) return;
    completed = true;
    IsWaitingForCompletion = false;
    if (SceneInitializer* s = sceneInitializer.Get()) s->Complete(MenuCharacterRideInitializationIdentifier);
}

ENG_REFLECT {
    eng::Reflect<MenuCharacterRideInitialization>("MenuCharacterRideInitialization")
        .Field("sceneInitializer", &MenuCharacterRideInitialization::sceneInitializer)
        .Field("playerInstance", &MenuCharacterRideInitialization::playerInstance)
        .Field("waitForPlayerInitTimeLeft", &MenuCharacterRideInitialization::waitForPlayerInitTimeLeft);
}
