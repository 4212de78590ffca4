/*
 * Picks which start face is visible and carries a press through to the game flow. UpdateDisplay
 * stores the context and recomputes the face from the saved selections; a press on the gold face
 * settles the ante first and then joins the common start path. That path may stop at a try-out
 * offer, and otherwise takes the start by setting ignoreButtons before it hands over to
 * GameController. antePaid_ links the two halves: it prevents a second charge and tells the daily
 * challenge whether the stake was settled.
 */
#include "menus/selection/SelectionStartController.h"

#include "data/DataCharacterModel.h"
#include "data/DataDailyChallengeModels.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "economy/offers/IAPInstantBuyCurrencyPopupView.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "menus/selection/SelectionViewController.h"
#include "online/DailyChallengeController.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/tutorial/Tutorial.h"
#include "services/NubraWalletUtil.h"
#include "ui_framework/MGNavigationController.h"

namespace {

constexpr const char* kSrc = "SelectionStartController";

void Show(const eng::Ref<eng::SceneObject>& o, bool on) {
    if (eng::SceneObject* p = o.Get()) p->SetActive(on);
}

}  // namespace

void SelectionStartController::Init(SelectionViewController* screen) { selectionViewController = screen; }

// The context is stored even before Init has supplied the screen, but the faces are refreshed only
// once there is one.
void SelectionStartController::UpdateDisplay(LevelSelectionType levelSelectedType, bool) {
    currentType = levelSelectedType;
    if (selectionViewController) UpdateStartButton();
}

bool SelectionStartController::LeagueHasAnte() const {
    auto sheet = GameController::DataSheet();
    return sheet && sheet->DailyChallengeLeagues &&
           sheet->DailyChallengeLeagues->IsAnteFeatureEnabledForLeague(DailyChallengeController::League);
}

void SelectionStartController::UpdateStartButton() {
    if (!selectionViewController) return;
    auto sheet = GameController::DataSheet();
    ::PlayerData* p = GameController::PlayerData();
    if (!sheet || !p) return;
    int level = p->selectedLevelIndex;
    charRecommended = sheet->Characters && sheet->Characters->CheckRecommendedStats(
                                               p->CharacterSkinSelections.GetSelectedIdentifier(), level, true);
    rideRecommended =
        sheet->Rides && sheet->Rides->CheckRecommendedStats(p->RideSkinSelections.GetSelectedIdentifier(), level, true);
    // Both items have to pass: in a Normal race, a character that reaches the level's stats with a
    // ride that does not gives the red face.
    hasRecommendedStats = charRecommended && rideRecommended;
    bool gold = false;
    switch (currentType) {
        case LevelSelectionType::Normal:
        case LevelSelectionType::Endless:
            break;
        case LevelSelectionType::DailyChallenge:
            gold = LeagueHasAnte();
            break;
        // The remaining contexts, None and the user-level and editor ones, have no recommendation
        // to miss, so they get the green face.
        default:
            hasRecommendedStats = true;
    }
    // Placed after the switch so that it overrides the computed verdict: during the tutorial the
    // start is not shown in red.
    if (Tutorial::IsActive()) hasRecommendedStats = true;
    Show(greenStartButton, false);
    Show(redStartButton, false);
    Show(goldStartButton, false);
    if (gold) {
        // The league table needs no null check here, because gold is true only after LeagueHasAnte
        // found that table.
        dailyChallengeAnteAmount = sheet->DailyChallengeLeagues->GetAnteAmountForLeague(DailyChallengeController::League);
        Show(goldStartButton, true);
        if (eng::Text* t = anteAmountLabel.Get()) t->SetText(std::to_string(dailyChallengeAnteAmount));
    } else {
        Show(hasRecommendedStats ? greenStartButton : redStartButton, true);
    }
}

void SelectionStartController::OnStartDailyChallengeWithGoldButtonClicked() {
    // One ante per start: a start already taken, or an ante already paid for the start that a
    // try-out offer holds up, is not charged again.
    if (ignoreButtons) return;
    // The charge is skipped when the ante is already paid or the league asks none. LeagueHasAnte
    // also proves that the sheet and its league table exist, which the lines below rely on.
    if (!antePaid_ && LeagueHasAnte()) {
        ::PlayerData* p = GameController::PlayerData();
        if (!p) return;
        auto sheet = GameController::DataSheet();
        dailyChallengeAnteAmount = sheet->DailyChallengeLeagues->GetAnteAmountForLeague(DailyChallengeController::League);
        // The ante is booked as a negative gold amount. A false return is treated as too little
        // gold: the press ends here without setting antePaid_, so a later press tries the charge
        // again.
        if (!p->Currencies.AddGold(-dailyChallengeAnteAmount, kAnteReason, kAnteLocation, "", true, true, true)) {
            if (IAPInstantBuyCurrencyPopupView* popup = instantBuyCurrencyPopup.Get()) {
                // The first callback leads on to the diamond popup when diamonds are needed too.
                // The second re-enters this handler, so the start resumes through the same ante
                // check instead of skipping the charge.
                popup->ShowBuyGoldPopup(
                    dailyChallengeAnteAmount, true, [this](int diamonds) { ShowInstantBuyDiamondsPopup(diamonds); },
                    [this] { OnStartDailyChallengeWithGoldButtonClicked(); }, nullptr);
            } else {
                eng::Log::Warn(kSrc, "Not enough gold for the ante and no popup to sell it");
            }
            return;
        }
        // Set before the common start path runs, because that path may return early to show an
        // offer. The next press then finds the ante paid and goes straight on.
        antePaid_ = true;
        NubraWalletUtil::SendWalletEvent(kAnteReason);
    }
    OnStartLevelButtonClicked(false);
}

void SelectionStartController::OnStartLevelButtonClicked(bool skipRecommendedStatsCheck) {
    SelectionViewController* screen = selectionViewController.Get();
    if (!screen) return;
    ::PlayerData* p = GameController::PlayerData();
    auto sheet = GameController::DataSheet();
    if (!p || !sheet) return;
    // Offers are considered only while no start has been taken. A caller passing true skips them,
    // which lets a start continue without raising the same offer again.
    if (!skipRecommendedStatsCheck && !ignoreButtons && sheet->Rides && sheet->Characters) {
        std::string ride = p->RideSkinSelections.GetSelectedIdentifier();
        std::string character = p->CharacterSkinSelections.GetSelectedIdentifier();
        // An item is offered when it is not unlocked, differs from the selected one and exists in
        // the sheet. The ride has priority: the character is looked at only if no ride qualifies,
        // and a qualifying ride whose offer cannot show leads on to the start.
        const DataRide* recRide = sheet->Rides->GetRecommendedRideForDailyChallenge(ride);
        const DataCharacter* recCharacter = sheet->Characters->GetRecommendedCharacterForDailyChallenge(character);
        // When the offer cannot show (tutorial, no popup) the start goes on without it, so a press
        // is never swallowed.
        if (recRide && !p->RideUnlocks.GetRideById(recRide->identifier) && recRide->identifier != ride &&
            sheet->Rides->HasRide(recRide->identifier)) {
            if (screen->ShowTryOutRecommendedRide(*recRide, false)) return;
        } else if (recCharacter && !p->CharacterUnlocks.GetCharacterById(recCharacter->identifier) &&
                   recCharacter->identifier != character && sheet->Characters->HasCharacter(recCharacter->identifier)) {
            if (screen->ShowTryOutRecommendedCharacter(*recCharacter, character, false)) return;
        }
    }
    // From here on the press counts as the start. The flag is set before any game-flow call, so a
    // second press during loading neither counts nor launches again.
    if (ignoreButtons) return;
    ignoreButtons = true;
    // Counted before the context is filtered, so None and Endless add to the counter as well;
    // opening the world chooser for a new level does not.
    if (currentType != LevelSelectionType::LevelEditorCreate) p->normalFreeStartCounter += 1;
    // Only a context that starts something needs the game flow.
    if (currentType == LevelSelectionType::None || currentType == LevelSelectionType::Endless ||
        static_cast<int>(currentType) < 0 || static_cast<int>(currentType) > 7)
        return;
    GameController* gc = GameController::Instance();
    if (!gc) return;
    switch (currentType) {
        case LevelSelectionType::Normal:
            gc->InitializeNormalGameMode();
            gc->StartCampaignGameFromMenu();
            break;
        case LevelSelectionType::DailyChallenge:
            // The race's jackpot is owed only when this start settled its stake: the ante paid, or
            // a league that asks none.
            if (DailyChallengeController::Exists())
                DailyChallengeController::Instance()->SetAnteTakenForRace(antePaid_ || !LeagueHasAnte());
            // The mode is initialised after the ante state has been handed over and before the
            // race is started.
            gc->InitializeDailyChallengeGameMode();
            gc->StartCampaignGameFromMenu();
            break;
        case LevelSelectionType::UserCreated:
        case LevelSelectionType::UserCreatedNoAd:
            gc->InitializeUserCreatedGameMode();
            gc->LoadUserCreatedScene(true, true);
            break;
        case LevelSelectionType::LevelEditorCreate:
            gc->InitializeUserCreatedGameMode();
            ShowWorldViewController();
            break;
        case LevelSelectionType::LevelEditorEdit:
            gc->InitializeUserCreatedGameMode();
            gc->LoadGameEditorScene(true, true);
            break;
        default:
            break;
    }
}

void SelectionStartController::ShowInstantBuyDiamondsPopup(int nrOfDiamonds) {
    if (IAPInstantBuyCurrencyPopupView* popup = instantBuyCurrencyPopup.Get()) popup->ShowBuyDiamondsPopup(nrOfDiamonds, nullptr);
}

void SelectionStartController::ShowWorldViewController() {
    // Opening the chooser does not start a race, so the press taken by OnStartLevelButtonClicked
    // is released; otherwise the start button would stay dead after coming back.
    ignoreButtons = false;
    SelectionViewController* screen = selectionViewController.Get();
    MGGUI::MGNavigationController* nav = screen ? screen->NavigationController() : nullptr;
    if (!selectWorldViewController) {
        eng::Log::Warn(kSrc, "No world chooser is set; a new level cannot be started");
        return;
    }
    // A push during a running transition is skipped; since the flag above is already released, the
    // player can press again.
    if (nav && !nav->IsInTransition()) nav->PushViewController(selectWorldViewController.Get(), true);
}

// The normal and the video button are registered under separate names although both handlers run
// the same start path with the offer check on.
ENG_REFLECT {
    using S = SelectionStartController;
    eng::Reflect<S>("SelectionStartController")
        .Field("greenStartButton", &S::greenStartButton)
        .Field("redStartButton", &S::redStartButton)
        .Field("goldStartButton", &S::goldStartButton)
        .Field("anteAmountLabel", &S::anteAmountLabel)
        .Field("selectWorldViewController", &S::selectWorldViewController)
        .Field("instantBuyCurrencyPopup", &S::instantBuyCurrencyPopup)
        .Method("OnStartLevelButtonNormalClicked", &S::OnStartLevelButtonNormalClicked)
        .Method("OnStartLevelButtonVideoClicked", &S::OnStartLevelButtonVideoClicked)
        .Method("OnStartDailyChallengeWithGoldButtonClicked", &S::OnStartDailyChallengeWithGoldButtonClicked);
}
