/*
 * Runs the daily-challenge screen shown before a race and, with isResultsScreen set, after it.
 * ViewWillAppear reads the league's features, refreshes the own player and fills the texts and
 * images; Activated then starts the matching gold routine. On the results screen the rounded
 * distances decide winState, which together with jackpotOwed fixes the gold to be granted. paidOut
 * is shared with the payout routine: the start screen clears it, the payout sets it, and while it
 * is set the results pay nothing more. The buttons lead on to the race, a retry or the next menu.
 */
#include "online/ingame/IngameDailyChallengeViewController.h"

#include <cmath>

#include "app/ResourceLoader.h"
#include "app/UIExtensions.h"
#include "data/DataCharacterModel.h"
#include "data/DataDailyChallengeModels.h"
#include "data/DataRideModel.h"
#include "data/DataSettingsModel.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "engine/anim/AnimationCurveJson.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Texture2D.h"
#include "profile/PlayerData.h"
#include "profile/VLQuestManager.h"
#include "race/GameController.h"
#include "race/LevelManager.h"
#include "race/tutorial/Tutorial.h"
#include "services/CrashReporterEvents.h"
#include "services/NubraAds.h"
#include "services/VLEvents.h"
#include "ui_framework/MGEffectsGroup.h"
#include "ui_framework/MGNavigationController.h"

namespace {
constexpr const char* kSrc = "IngameDailyChallengeViewController";

// Skips an unset reference, so a layout may leave such objects out; Write does the same for texts.
void Show(const eng::Ref<eng::SceneObject>& o, bool active) {
    if (eng::SceneObject* s = o.Get()) s->SetActive(active);
}
void Write(const eng::Ref<eng::Text>& t, const std::string& value) {
    if (eng::Text* text = t.Get()) text->SetText(value);
}
// The pointer is borrowed from the data sheet and null when there is none. Callers use it within a
// single call and do not store it.
const DataDailyChallengeLeaguesModel* Leagues() {
    auto sheet = GameController::DataSheet();
    return sheet ? sheet->DailyChallengeLeagues.get() : nullptr;
}
// Under the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes
// 4.
int RoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

// Compares whole metres, so the outcome agrees with the distances on screen: 100.4 against 99.6 is
// 100 against 100, a draw, while 100.6 against 99.6 is 101 against 100, a win.
IngameDailyChallengeViewController::WinState IngameDailyChallengeViewController::GetWinstateFromDistances(
    float ownDistance, float otherDistance) {
    int o = RoundHalfEven(ownDistance), t = RoundHalfEven(otherDistance);
    return o > t ? WinState::Win : o < t ? WinState::Lose : WinState::Draw;
}

std::string IngameDailyChallengeViewController::ValueToIntString(float val) { return std::to_string(RoundHalfEven(val)); }

// Accepts a press only while this screen is on top and no transition runs, so a second tap during
// the pop does not act again.
bool IngameDailyChallengeViewController::CanPress() const {
    MGGUI::MGNavigationController* nav = NavigationController();
    return nav && !nav->IsInTransition() && nav->TopViewController() == this;
}

// ------------------------------------------------------------------------------------ appearance

void IngameDailyChallengeViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    LevelManager* level = LevelManager::Exists() ? LevelManager::Instance() : nullptr;
    // Kept for OnNextButtonClick, which submits this value as the leaderboard score.
    distanceScore = level ? level->FurthestDistance() : 0.0f;
    DailyChallengeLeague league = IngameDailyChallengeData::League();
    const DataDailyChallengeLeaguesModel* leagues = Leagues();
    // Both flags must be set before the values are shown and before Activated runs, as each of
    // those branches on them.
    shouldShowAnteElements = leagues && leagues->IsAnteFeatureEnabledForLeague(league);
    shouldShowJackpotElements = leagues && leagues->IsJackpotFeatureEnabledForLeague(league);
    // Refreshes the own player before UpdatePlayerInfoBoxes takes its copy further down.
    IngameDailyChallengeData::UpdateOwnPlayer();
    Show(startButton, !isResultsScreen);
    Show(drawLabel, false);
    Show(jackpotBanner, shouldShowJackpotElements);
    Show(ownGoldContainer, shouldShowAnteElements);
    Show(otherGoldContainer, shouldShowAnteElements);
    if (isResultsScreen) {
        ShowResultsValues();
    } else {
        // A new race starts here: its results pay out once.
        paidOut = false;
        ShowStartValues();
    }
    // Pushed again before its last pop hid it, the object never becomes active anew.
    if (gameObject()->activeInHierarchy()) Activated();
}

// Takes fresh copies of both racers and derives the distances and amounts that the outcome, the
// payout and the counters use. If the own player is missing it returns early, leaving the earlier
// amounts and texts in place.
void IngameDailyChallengeViewController::UpdatePlayerInfoBoxes() {
    own = IngameDailyChallengeData::CurrentOwnPlayer();
    other = IngameDailyChallengeData::CurrentOtherPlayer();
    if (!own) {
        eng::Log::Error(kSrc, "No 'own player' object has been assigned in the Daily challenge!");
        return;
    }
    DailyChallengeLeague league = IngameDailyChallengeData::League();
    const DataDailyChallengeLeaguesModel* leagues = Leagues();
    LevelManager* level = LevelManager::Exists() ? LevelManager::Instance() : nullptr;
    // The own distance comes from the running level, not from the racer's stored Distance.
    ownDistance = level ? level->FurthestDistance() : 0.0f;
    // The league's target and ante are the defaults for the opposing side; a real opponent
    // replaces both below.
    otherDistance = leagues ? static_cast<float>(leagues->GetTargetDistanceForLeague(league)) : 0.0f;
    // -1 means no stake and counts as 0, since this number is shown and, in a draw, paid back.
    ownAnteAmount = own->AnteAmount == -1 ? 0 : own->AnteAmount;
    otherAnteAmount = leagues ? leagues->GetAnteAmountForLeague(league) : 0;
    if (other) {
        otherDistance = other->Distance;
        otherAnteAmount = other->AnteAmount;
        Write(otherNameText, other->PlayerName);
        Show(otherTargetDistanceObject, false);
    } else {
        Write(otherTargetDistance, std::to_string(static_cast<int>(otherDistance)) + " m");
        Write(otherNameText, MGLocalization::GetTranslation("daily_opponent_target_txt"));
        Show(otherTargetDistanceObject, true);
        // Against a league target there is no opponent distance to show; the target object takes
        // its place.
        Show(otherDistanceContainer, false);
    }
    // An opponent's ante of -1 is no stake either.
    if (otherAnteAmount < 0) otherAnteAmount = 0;
    // Clamped so that a negative table value can neither be shown nor granted.
    jackpotAnteAmount = leagues ? std::max(0, leagues->GetJackpotAmountForLeague(league)) : 0;
    Write(nameText, own->PlayerName);
    ::PlayerData* p = GameController::PlayerData();
    Write(playerGoldAmountText, std::to_string(p ? p->Currencies.currencyData.goldAmount : 0));
}

// A missing opponent and an opponent without a picture look different: the first gets the target
// sprite, the second the same placeholder as an own player without a picture.
void IngameDailyChallengeViewController::UpdateAvatarImages() {
    auto picture = [](eng::Image* image, const std::shared_ptr<eng::Texture2D>& tex, const std::shared_ptr<eng::Sprite>& none) {
        if (!image) return;
        if (tex) {
            image->SetSprite(eng::Sprite::Create(tex, eng::Rect(0.0f, 0.0f, static_cast<float>(tex->width()),
                                                                static_cast<float>(tex->height())),
                                                 eng::Vector2(0.0f, 0.0f)));
        } else {
            image->SetSprite(none);
        }
    };
    if (own) picture(avatarImage.Get(), own->ProfilePicture, noFbAvatarSprite);
    if (other) picture(otherAvatarImage.Get(), other->ProfilePicture, noFbAvatarSprite);
    else if (eng::Image* i = otherAvatarImage.Get()) i->SetSprite(targetAvatarSprite);
}

// Loads small images for both riders through the ResourceLoader. The own player is required;
// without it the opponent's images are not loaded either.
void IngameDailyChallengeViewController::UpdateCharacterAndRideImages() {
    if (!own) {
        eng::Log::Error(kSrc, "No 'other player' or 'own player' object has been assigned in the Daily challenge!");
        return;
    }
    auto sheet = GameController::DataSheet();
    ResourceLoader* loader = ResourceLoader::Instance();
    if (!sheet || !loader) return;
    bool loadingOpponent = false;
    auto load = [loader](eng::Ref<eng::Image> image, const std::string& path, bool neon) {
        // The callback keeps a Ref to the image and checks it on delivery, because the image may
        // be gone by then. The material is chosen and the object activated here, so an image
        // hidden earlier comes back with its sprite.
        loader->LoadSprite(path, [image, neon](const std::shared_ptr<eng::Sprite>& sprite) {
            eng::Image* i = image.Get();
            if (!i) return;
            UIExtensions::UpdateMaterialOnImage(i, neon);
            i->gameObject()->SetActive(true);
            i->SetSprite(sprite);
        });
    };
    // Returns whether a load was started, not whether it finished. An unknown id or an unset image
    // returns false and leaves the image as it is.
    auto character = [&](const eng::Ref<eng::Image>& image, const std::string& id) {
        const DataCharacter* row = sheet->Characters ? sheet->Characters->GetCharacterByIdentifier(id) : nullptr;
        if (!row || !image) return false;
        load(image, row->GetSmallImagePath().value_or(""), row->materialOverride == MaterialOverrideType::NEON);
        return true;
    };
    auto ride = [&](const eng::Ref<eng::Image>& image, const std::string& id) {
        const DataRide* row = sheet->Rides ? sheet->Rides->GetRideByIdentifier(id) : nullptr;
        if (!row || !image) return false;
        // A ride with this override has no picture of its own here: its image is hidden and it
        // does not count as loading.
        if (!row->characterIconOverride.empty()) {
            image->gameObject()->SetActive(false);
            return false;
        }
        load(image, row->GetSmallImagePath().value_or(""), row->materialOverride == MaterialOverrideType::NEON);
        return true;
    };
    character(characterImage, own->CharId);
    ride(rideImage, own->RideId);
    if (other) {
        // The |= evaluates both calls, so both images load; a short-circuiting || would skip the
        // ride once the character had started.
        loadingOpponent |= character(otherCharacterImage, other->CharId);
        loadingOpponent |= ride(otherRideImage, other->RideId);
    }
    // Only the opponent's loads count, so the holder stays hidden when racing a league target.
    Show(pictureHolder, loadingOpponent);
}

// Sets the screen up for a race about to start: no winner, result or distance is visible, and the
// antes appear only if the league uses them.
void IngameDailyChallengeViewController::ShowStartValues() {
    Show(ownWinnerObject, false);
    Show(otherWinnerObject, false);
    Show(resultObject, false);
    Show(ownGoldContainer, shouldShowAnteElements);
    Show(otherGoldContainer, shouldShowAnteElements);
    Show(ownDistanceContainer, false);
    Show(otherDistanceContainer, false);
    UpdatePlayerInfoBoxes();
    UpdateAvatarImages();
    UpdateCharacterAndRideImages();
    if (shouldShowAnteElements) {
        Write(anteAmountText, std::to_string(ownAnteAmount));
        Write(otherAnteAmountText, std::to_string(otherAnteAmount));
    }
    // Starts at 0 because StartScreenGoldEffects counts it up to the jackpot.
    Write(totalAnteText, "0");
}

// Fills in the finished race. The order matters: distances first, then winState, then jackpotOwed,
// and only then GoldGranted, which depends on the last two.
void IngameDailyChallengeViewController::ShowResultsValues() {
    Show(resultObject, true);
    Show(otherTargetDistanceObject, false);
    Show(ownWinnerObject, false);
    Show(otherWinnerObject, false);
    Show(ownGoldContainer, false);
    Show(otherGoldContainer, false);
    Show(ownDistanceContainer, true);
    Show(otherDistanceContainer, true);
    // Runs after the containers were switched on, because against a league target it hides the
    // opponent's distance again and shows the target object instead.
    UpdatePlayerInfoBoxes();
    UpdateAvatarImages();
    UpdateCharacterAndRideImages();
    int o = RoundHalfEven(ownDistance), t = RoundHalfEven(otherDistance);
    if (retryForFreeButton) {
        auto sheet = GameController::DataSheet();
        // Read only when the button exists. Update also uses the flag, to keep the ad retry hidden
        // while retrying is free.
        retryForFree = sheet && sheet->Settings && sheet->Settings->GetBool("dailychallenge_retry_for_free");
        Show(retryForFreeButton, retryForFree);
    }
    winState = GetWinstateFromDistances(ownDistance, otherDistance);
    // Until the payout claims it, the shown jackpot is what the race would be owed.
    if (!paidOut) jackpotOwed = IngameDailyChallengeData::JackpotOwed();
    int32_t granted = GoldGranted();
    switch (winState) {
        case WinState::Win:
            Show(ownWinnerObject, true);
            Write(goldFlyText, std::to_string(granted));
            break;
        case WinState::Lose:
            Show(otherWinnerObject, true);
            Write(otherGoldFlyText, std::to_string(jackpotOwed ? jackpotAnteAmount : 0));
            break;
        default:
            // A draw gives each his own ante back: the counters show just that.
            Write(goldFlyText, std::to_string(granted));
            Write(otherGoldFlyText, std::to_string(jackpotOwed ? otherAnteAmount : 0));
            Show(drawLabel, true);
            break;
    }
    // Reset to 0 since a draw's payout counts the own ante text up from there.
    Write(anteAmountText, "0");
    Write(otherAnteAmountText, "0");
    Write(distanceText, std::to_string(o) + " m");
    Write(otherDistanceText, std::to_string(t) + " m");
}

// Gold due to the own player, from winState and jackpotOwed. With a jackpot of 200 and an own ante
// of 100, a win gives 200, a draw 100 and a loss 0; if nothing is owed, each outcome gives 0.
int32_t IngameDailyChallengeViewController::GoldGranted() const {
    if (!jackpotOwed) return 0;
    switch (winState) {
        case WinState::Win: return jackpotAnteAmount;
        case WinState::Draw: return ownAnteAmount;
        default: return 0;
    }
}

// Covers the object becoming active; ViewWillAppear calls Activated itself when the object already
// was.
void IngameDailyChallengeViewController::OnEnable() {
    MGViewController::OnEnable();
    Activated();
}

// Starts the gold effects that fit the screen. A league with neither antes nor a jackpot has none,
// so it returns before the ad request too.
void IngameDailyChallengeViewController::Activated() {
    if (!shouldShowAnteElements && !shouldShowJackpotElements) return;
    if (!isResultsScreen) {
        StartRoutine(StartScreenGoldEffects());
        return;
    }
    // Asked on each activation of the results, even after the payout, so it stands before the
    // paidOut test.
    if (GameController::ShouldShowRewardAds()) {
        eng::Ref<IngameDailyChallengeViewController> self(this);
        NubraAds::RequestAvailable(enumAdType::RewardVideo, [self](bool available) {
            if (auto* s = self.Get()) s->OnAdAvailableCallback(available);
        });
    }
    // Once per finished race, however often the screen comes back.
    if (paidOut) return;
    StartRoutine(StartResultScreenGoldEffects());
}

void IngameDailyChallengeViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    if (!isResultsScreen) {
        VLEvents::SetCurrentScreen("Daily Challenge Start");
        return;
    }
    // With ante elements shown, the buttons instead come in at the end of EndResultsFlowRoutine.
    if (!shouldShowAnteElements && resultButtonsInEffect) StartRoutine(PlayButtonsThenPause());
    VLEvents::SetCurrentScreen("Daily Challenge Results");
}

// The game is paused one real second after the button effect starts, not together with it.
eng::Routine IngameDailyChallengeViewController::PlayButtonsThenPause() {
    if (MGGUI::MGEffectsGroup* e = resultButtonsInEffect.Get()) e->PlayForward();
    co_await eng::WaitRealSeconds{1.0f};
    GameController::PauseGame();
}

void IngameDailyChallengeViewController::Update() {
    // Evaluated each frame, so a later change of isAdAvailable reaches the button without a
    // further call.
    if (isResultsScreen) Show(retryWithAdButton, isAdAvailable && !retryForFree);
}

// ------------------------------------------------------------------------------------ buttons

void IngameDailyChallengeViewController::OnStartButtonClick() {
    if (!CanPress()) return;
    // The callback runs before the pop, while this screen is still on the navigation stack.
    if (OnClickedStartButtonCallback) OnClickedStartButtonCallback();
    if (MGGUI::MGNavigationController* nav = NavigationController()) nav->PopViewController(true);
}

void IngameDailyChallengeViewController::OnNextButtonClick() {
    // Submitted first, because each of the branches below leads away from the results.
    IngameDailyChallengeData::SubmitLeaderboardScore(distanceScore);
    MGGUI::MGNavigationController* nav = NavigationController();
    VLQuestManager* quests = GameController::QuestManager();
    // Picks one way on, in this order: the quest screen if the race made progress, the special
    // offer outside the tutorial, else the main menu. Without a navigation controller the first
    // two drop out.
    if (nav && dailyquestViewController && quests && quests->HasMadeProgress()) {
        // The field is set by name through reflection, so this string must match the name
        // registered by that screen. It is set before the push, so the screen already has it when
        // it appears.
        eng::Reflection::SetField(*dailyquestViewController.Get(), "SwitchSceneToMainMenu", rttr::variant(true));
        nav->PushViewController(dailyquestViewController.Get(), true);
    } else if (nav && specialofferViewController && !Tutorial::IsActive()) {
        nav->PushViewController(specialofferViewController.Get(), true);
    } else if (GameController::Exists()) {
        GameController::Instance()->NavigateToMainMenuFromGame();
    }
}

// Restarts the race from this screen and pops it. Without a level it returns before the claim, so
// a pending payout is not forfeited for a retry that cannot happen.
void IngameDailyChallengeViewController::Retry() {
    LevelManager* level = LevelManager::Exists() ? LevelManager::Instance() : nullptr;
    if (!level) return;
    // The retry takes no ante, so its results win no jackpot: an unclaimed payout is forfeited.
    IngameDailyChallengeData::ClaimRacePayout(nullptr);
    // Keeps GoldGranted at 0 from here on, in line with the claim just given up.
    jackpotOwed = false;
    level->SetCheckPoint(std::nullopt, eng::Vector3(0.0f), eng::Quaternion(0.0f, 0.0f, 0.0f, 0.0f));
    level->ResetGame(true, true, false);
    if (MGGUI::MGNavigationController* nav = NavigationController()) nav->PopViewController(true);
}

void IngameDailyChallengeViewController::OnRetryButtonClick() {
    if (!CanPress()) return;
    Retry();
}

// The two events record that the ad was requested, before its result is known. The retry runs only
// when the ad reports success; otherwise another ad is requested if reward ads are still to be
// shown.
void IngameDailyChallengeViewController::OnClickedRetryWithAdButtonClick() {
    CrashReporterEvents::LogShowVideoAdEvent("Retry Daily Challenge Ingame");
    VLEvents::TrackShowVideoAdEvent("Retry Daily Challenge Ingame");
    eng::Ref<IngameDailyChallengeViewController> self(this);
    NubraAds::Show(enumAdType::RewardVideo, [self](bool success) {
        IngameDailyChallengeViewController* s = self.Get();
        if (!s) return;
        if (success) s->Retry();
        else if (GameController::ShouldShowRewardAds()) NubraAds::RequestAvailable(enumAdType::RewardVideo, nullptr);
    });
}

void IngameDailyChallengeViewController::OnPopupToStore() {
    // The destination is stored in the profile before the scene load begins.
    if (::PlayerData* p = GameController::PlayerData()) p->navigateToToken = NavigateToType::Store;
    if (GameController::Exists()) GameController::Instance()->LoadMainMenuScene(false, true, false);
}

// Acts like the screen's main button: next on the results, start before the race. During the
// tutorial it does nothing.
void IngameDailyChallengeViewController::Back() {
    if (Tutorial::IsActive()) return;
    if (isResultsScreen) OnNextButtonClick();
    else OnStartButtonClick();
}

// Registers the layout references, timing and button handlers under their string names. Run-time
// state such as paidOut, winState and jackpotOwed is left out, as are Retry and Back, which are
// not reachable by name through this table.
ENG_REFLECT {
    using V = IngameDailyChallengeViewController;
    eng::Reflect<V>("IngameDailyChallengeViewController")
        .Base<MGGUI::MGViewController>()
        .Field("nameText", &V::nameText)
        .Field("anteAmountText", &V::anteAmountText)
        .Field("distanceText", &V::distanceText)
        .Field("goldFlyText", &V::goldFlyText)
        .Field("avatarImage", &V::avatarImage)
        .Field("rideImage", &V::rideImage)
        .Field("characterImage", &V::characterImage)
        .Field("ownWinnerObject", &V::ownWinnerObject)
        .Field("ownGoldContainer", &V::ownGoldContainer)
        .Field("ownDistanceContainer", &V::ownDistanceContainer)
        .Field("otherNameText", &V::otherNameText)
        .Field("otherAnteAmountText", &V::otherAnteAmountText)
        .Field("otherTargetDistance", &V::otherTargetDistance)
        .Field("otherDistanceText", &V::otherDistanceText)
        .Field("otherGoldFlyText", &V::otherGoldFlyText)
        .Field("otherAvatarImage", &V::otherAvatarImage)
        .Field("otherRideImage", &V::otherRideImage)
        .Field("otherCharacterImage", &V::otherCharacterImage)
        .Field("otherTargetDistanceObject", &V::otherTargetDistanceObject)
        .Field("otherWinnerObject", &V::otherWinnerObject)
        .Field("otherGoldContainer", &V::otherGoldContainer)
        .Field("otherDistanceContainer", &V::otherDistanceContainer)
        .Field("pictureHolder", &V::pictureHolder)
        .Field("totalAnteText", &V::totalAnteText)
        .Field("playerGoldAmountText", &V::playerGoldAmountText)
        .Field("resultObject", &V::resultObject)
        .Field("startButton", &V::startButton)
        .Field("retryForFreeButton", &V::retryForFreeButton)
        .Field("retryWithAdButton", &V::retryWithAdButton)
        .Field("drawLabel", &V::drawLabel)
        .Field("jackpotBanner", &V::jackpotBanner)
        .Field("resultButtonsInEffect", &V::resultButtonsInEffect)
        .Field("goldInEffect", &V::goldInEffect)
        .Field("goldOutEffect", &V::goldOutEffect)
        .Field("otherGoldInEffect", &V::otherGoldInEffect)
        .Field("otherGoldOutEffect", &V::otherGoldOutEffect)
        .Field("appearProgressBar", &V::appearProgressBar)
        .Field("coinFlightTemplate", &V::coinFlightTemplate)
        .Field("noFbAvatarSprite", &V::noFbAvatarSprite)
        .Field("targetAvatarSprite", &V::targetAvatarSprite)
        .Field("dailyquestViewController", &V::dailyquestViewController)
        .Field("specialofferViewController", &V::specialofferViewController)
        .Field("durationInProgressBar", &V::durationInProgressBar)
        .Field("progressBarFillerMain", &V::progressBarFillerMain)
        .Field("progressBarFillerSegment", &V::progressBarFillerSegment)
        .Field("textLevelNumber", &V::textLevelNumber)
        .Field("progressBarFillerMainXPText", &V::progressBarFillerMainXPText)
        .Field("levelUpCurve", &V::levelUpCurve)
        .Method("OnStartButtonClick", &V::OnStartButtonClick)
        .Method("OnNextButtonClick", &V::OnNextButtonClick)
        .Method("OnRetryButtonClick", &V::OnRetryButtonClick)
        .Method("OnClickedRetryWithAdButtonClick", &V::OnClickedRetryWithAdButtonClick)
        .Method("OnPopupToStore", &V::OnPopupToStore);
}
