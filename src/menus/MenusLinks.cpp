#include "menus/MenusLinks.h"

#include "app/AppServices.h"
#include "engine/audio/AudioSystem.h"
#include "menus/creator/SelectWorldViewController.h"
#include "menus/main/MainMenuViewController.h"
#include "menus/main/PlayerStatsViewController.h"
#include "menus/settings/SettingsViewController.h"
#include "menus/selection/SelectionViewController.h"
#include "online/DailyChallengeController.h"
#include "online/dailychallenge/DailyChallengeLinks.h"
#include "race/rider/MenuCharacterRideInitialization.h"
#include "race/RaceLinks.h"
#include "tracks/TrackHooks.h"
#include "ui_framework/MGControls.h"

void MenusLinks::Install() {
    // The level editor's world button opens the level creator's world chooser in its editor form.
    TrackHooks::Get().prepareEditorWorldChooser = [](MGGUI::MGViewController* chooser) {
        auto* select = dynamic_cast<SelectWorldViewController*>(chooser);
        if (!select) return false;
        select->SetValues(SelectWorldViewController::SelectWorldType::Level_Editor);
        return true;
    };
    RaceLinks& race = RaceLinks::Get();
    race.enableSettingsBackButton = [](MGGUI::MGViewController* screen, bool enable) {
        if (auto* settings = dynamic_cast<SettingsViewController*>(screen)) settings->EnableBackButton(enable);
    };
    // The game flow's load of the menu scene releases the top bar and the main menu's post-start work.
    race.setMenuFlags = [](bool canPlayTransition, bool canShowDailyLogin, bool comingFromGame) {
        RaceLinks::Get().menuFlags = RaceLinks::MenuFlags{canPlayTransition, canShowDailyLogin, comingFromGame};
        PlayerStatsViewController::CanPlayTransition = canPlayTransition;
        MainMenuViewController::CanShowDailyLogin = canShowDailyLogin;
        MainMenuViewController::ComingFromGame = comingFromGame;
    };
    // The main menu routes the player only once the menu stage's rider is assembled on its ride.
    MainMenuViewController::menuRiderIsWaiting = [] { return MenuCharacterRideInitialization::IsWaitingForCompletion; };
    AppServices& app = AppServices::Get();
    // The splash screen is done or skipped.
    app.releaseMenuFlags = [] {
        PlayerStatsViewController::CanPlayTransition = true;
        MainMenuViewController::CanShowDailyLogin = true;
    };
    // The daily challenge's screens open the selection screen and lend the top bar's back button.
    DailyChallengeLinks& dc = DailyChallengeLinks::Get();
    dc.SetDailyChallengeRideSelection = [](eng::Component* screen) {
        auto* selection = dynamic_cast<SelectionViewController*>(screen);
        if (!selection) return false;
        selection->SetSelection(LevelSelectionType::DailyChallenge, SelectionType::Ride);
        return true;
    };
    dc.GetCurrentBackAction = [] { return PlayerStatsViewController::CurrentBackAction; };
    dc.SetCurrentBackAction = [](std::function<void()>* action) { PlayerStatsViewController::CurrentBackAction = action; };
    // The game's buttons name their sounds; the game's sound effects play them. An empty name is no sound.
    MGGUI::MGButtonAudio::onPlayAudio = [](const std::string& audioClipName) {
        if (!audioClipName.empty()) eng::AudioSystem::Ensure().PlaySfx(audioClipName);
    };
}

void MenusLinks::ResetStatics() {
    MGGUI::MGButtonAudio::onPlayAudio = nullptr;
    PlayerStatsViewController::CurrentBackAction = nullptr;
    PlayerStatsViewController::CanPlayTransition = false;
    MainMenuViewController::CanShowDailyLogin = false;
    MainMenuViewController::ComingFromGame = false;
    MainMenuViewController::menuRiderIsWaiting = nullptr;
    MenuCharacterRideInitialization::IsWaitingForCompletion = false;
    DailyChallengeController::ResetStatics();
    DailyChallengeLinks::Reset();
}
