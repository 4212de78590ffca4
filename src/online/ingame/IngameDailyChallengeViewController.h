#pragma once
// The head-to-head screen of a daily-challenge race, pushed twice by the in-race display: before the
// countdown (both players, their antes and the jackpot, the start button) and after the race (the
// distances, the winner, the gold flying to the winner, the experience bar, next and retry).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/DataEnums.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/core/SceneFile.h"
#include "online/ingame/IngameDailyChallengeData.h"
#include "race/screens/ExperienceBarAnimation.h"
#include "ui_framework/MGViewController.h"

namespace MGGUI {
class MGEffectsGroup;
}
namespace eng {
class Image;
class Sprite;
class Text;
class Transform;
}  // namespace eng

class IngameDailyChallengeViewController : public MGGUI::MGViewController {
public:
    enum class WinState { None = 0, Win = 1, Lose = 2, Draw = 3 };
    using Effects = eng::Ref<MGGUI::MGEffectsGroup>;

    // Own box.
    eng::Ref<eng::Text> nameText, anteAmountText, distanceText, goldFlyText;
    eng::Ref<eng::Image> avatarImage, rideImage, characterImage;
    eng::Ref<eng::SceneObject> ownWinnerObject, ownGoldContainer, ownDistanceContainer;
    // Opponent box.
    eng::Ref<eng::Text> otherNameText, otherAnteAmountText, otherTargetDistance, otherDistanceText, otherGoldFlyText;
    eng::Ref<eng::Image> otherAvatarImage, otherRideImage, otherCharacterImage;
    eng::Ref<eng::SceneObject> otherTargetDistanceObject, otherWinnerObject, otherGoldContainer, otherDistanceContainer;
    // Shared.
    eng::Ref<eng::SceneObject> pictureHolder;
    eng::Ref<eng::Text> totalAnteText, playerGoldAmountText;
    eng::Ref<eng::SceneObject> resultObject, startButton, retryForFreeButton, retryWithAdButton, drawLabel, jackpotBanner;
    Effects resultButtonsInEffect, goldInEffect, goldOutEffect, otherGoldInEffect, otherGoldOutEffect, appearProgressBar;
    std::shared_ptr<eng::TemplateAsset> coinFlightTemplate;
    std::shared_ptr<eng::Sprite> noFbAvatarSprite, targetAvatarSprite;
    eng::Ref<MGGUI::MGViewController> dailyquestViewController, specialofferViewController;
    float durationInProgressBar = 0.5f;
    eng::Ref<eng::Image> progressBarFillerMain, progressBarFillerSegment;
    eng::Ref<eng::Text> textLevelNumber, progressBarFillerMainXPText;
    eng::AnimationCurve levelUpCurve;

    // State.
    bool retryForFree = false;
    bool isAdAvailable = false;
    bool isResultsScreen = false;
    bool shouldShowAnteElements = false;
    bool shouldShowJackpotElements = false;
    WinState winState = WinState::None;
    int32_t jackpotAnteAmount = 0;
    int32_t ownAnteAmount = 0;
    int32_t otherAnteAmount = 0;
    float distanceScore = 0.0f;
    float ownDistance = 0.0f;
    float otherDistance = 0.0f;
    std::function<void()> OnClickedStartButtonCallback;

    IngameDailyChallengeViewController() { SetFrameCallbacks(eng::kUpdate); }

    void SetIsResultsScreen(bool isResults) { isResultsScreen = isResults; }
    static WinState GetWinstateFromDistances(float ownDistance, float otherDistance);
    static std::string ValueToIntString(float val);

    void OnStartButtonClick();
    void OnNextButtonClick();
    void OnRetryButtonClick();
    void OnClickedRetryWithAdButtonClick();
    void OnPopupToStore();
    void OnAdAvailableCallback(bool available) { isAdAvailable = available; }
    void SetXPBarAnimation(eng::Ref<eng::Image> progressBarFiller, int fromExperience, int toExperience, float duration);
    void StartScoreAnimation(eng::Ref<eng::Text> text, float animDuration, int64_t startingScore, int64_t targetScore,
                             bool addXPText, std::function<void()> startMethod, std::function<void()> endMethod);

    void Back() override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void OnEnable() override;
    void Update() override;

    // The gold the results grant the player (0 for a loss, or a race whose ante was not taken).
    int32_t GoldGranted() const;
    // The race on screen owes its jackpot (read from the challenge's one ante flag).
    bool JackpotOwed() const { return jackpotOwed; }

private:
    bool CanPress() const;
    // The screen's object became active for a push: the gold effects or the payout start.
    void Activated();
    void UpdatePlayerInfoBoxes();
    void UpdateAvatarImages();
    void UpdateCharacterAndRideImages();
    void ShowStartValues();
    void ShowResultsValues();
    void Retry();
    // Coins from one counter to another; `arrived` runs once, at the first coin (at once without a flight).
    void FlyCoins(eng::Text* from, eng::Text* to, std::function<void()> arrived);
    eng::Routine StartScreenGoldEffects();
    eng::Routine StartResultScreenGoldEffects();
    eng::Routine EndResultsFlowRoutine();
    ExperienceBarAnimation Bar() const;
    eng::Routine SetScoreRoutine(eng::Ref<eng::Image> image, int64_t fromExperience, int64_t toExperience, float duration);
    eng::Routine CountRoutine(eng::Ref<eng::Text> text, float animDuration, int64_t startingScore, int64_t endScore,
                              bool addXPText, std::function<void()> startMethod, std::function<void()> endMethod);
    eng::Routine PlayButtonsThenPause();
    void Count(const eng::Ref<eng::Text>& text, int64_t from, int64_t to, float duration = 1.0f);

    std::optional<DailyChallengeRacer> own, other;
    bool paidOut = false;
    bool jackpotOwed = false;
    int32_t goldBeforePayout = 0;
};
