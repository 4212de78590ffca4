#pragma once
// The results screen of a finished campaign or user-level race: it replays the gains as a sequence
// (finish time, star targets, experience bar, gold counter), offers a video that grants the race's
// gold once more, lets the player rate a shared level, and leads on to a retry, the next level
// (through the special offer), the menu or the ride selection.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "race/GameController.h"
#include "race/ScoreManager.h"
#include "race/screens/ExperienceBarAnimation.h"
#include "ui_framework/MGEffectsGroup.h"
#include "ui_framework/MGViewController.h"

namespace eng {
class Text;
class Image;
class Sprite;
class ParticleSystem;
}  // namespace eng
namespace MGGUI {
class MGNavigationController;
}

class ResultsViewController : public MGGUI::MGViewController {
public:
    using Effects = std::vector<eng::Ref<MGGUI::MGEffectsGroup>>;
    // The experience bar shows its top 86.8 %.
    static constexpr float kBarVisibleShare = ExperienceBarAnimation::kBarVisibleShare;
    static constexpr float kSegmentBeforeLastLevel = ExperienceBarAnimation::kSegmentBeforeLastLevel;

    // The effects and pauses of the results sequence (durations in seconds of real time).
    struct ResultsTransitionFlow {
        Effects InFinishAndTime;
        float durationInFinishAndTime = 0.0f;
        Effects OutFinishAndTime;
        float durationOutFinishAndTime = 0.0f;
        Effects InBlackOverlay;
        float durationInBlackOverlay = 0.0f;
        Effects InEmptyStarsAndScore;
        float durationInEmptyStarsAndScore = 0.0f;
        Effects InStarsEarned;
        float durationInStarsEarned = 0.0f;
        Effects OutXPStarsEarned;
        float durationOutXpStarsEarned = 0.0f;
        Effects InProgressBar;
        eng::Ref<MGGUI::MGEffectsGroup> InIAP;
        float durationInProgressBar = 0.0f;
        Effects ScaleTopContainer;
        float durationScaleTopContainer = 0.0f;
        Effects ScaleMiddleContainer;
        float durationScaleMiddleContainer = 0.0f;
        Effects ScaleBottomContainer;
        float durationScaleBottomContainer = 0.0f;
        Effects InMenuButtons;
        float durationMenuButtons = 0.0f;
        void ResetFlow();
    };

    // One star target.
    struct ResultsStarRequirement {
        eng::Ref<eng::SceneObject> objectNormal, objectUserCreated;
        eng::Ref<eng::Text> textNormalRequirementValue, textUserCreatedRequirementValue;
        // The lit star over the empty one, shown exactly when the race earned this star.
        eng::Ref<eng::SceneObject> objectEarned;
        void SetRequirementValue(GameMode type, int64_t value);
    };

    // Set in the scene.
    eng::Ref<eng::SceneObject> endlessRankingIcon;
    eng::Ref<eng::Text> textFinished, textGameOver;
    ResultsTransitionFlow resultsFlow;
    Effects uclRateInEffects, uclRateOutEffects, uclMenuInEffects;
    eng::Ref<eng::Image> imageGoldIcon, progressBarFillerSegment, progressBarFillerMain;
    eng::Ref<eng::ParticleSystem> goldParticleEffect;
    eng::Ref<eng::Text> textGoldAmount, textLevelNumber, progressBarFillerMainXPText;
    eng::AnimationCurve levelUpCurve;
    eng::Ref<eng::Text> textFinishTimeValue, textFinishTimeScoreValue, textHighScore;
    eng::Ref<eng::SceneObject> scoreDiamondContainer, scoreFailsContainer;
    eng::Ref<eng::Text> textDiamondRewardValue, textFailsRewardValue, textGoldRewardValue, textStuntsRewardValue,
        textExperienceRewardValue;
    eng::Ref<eng::SceneObject> menuNormal, menuUserCreated, menuRateUserCreated, menuTutorial;
    std::shared_ptr<eng::Sprite> iconGoldMediumNormal, iconGoldMediumDoubled;
    std::vector<ResultsStarRequirement> starRequirements;
    eng::Ref<eng::SceneObject> doubleCoinButton;
    eng::Ref<MGGUI::MGNavigationController> rankingsDisplayNavigationController;
    eng::Ref<MGGUI::MGViewController> dailyquestViewController, specialofferViewController;

    // Run-time state.
    bool PlayResultsAnimation = true;
    GameMode currentLevelType = GameMode::Normal;
    ScoreManager::ScoreCollection scoreCollection;
    int starsEarned = 0;
    bool didCheckLevelUp = false;
    bool canRateLevel = false;
    bool didRateLevel = false;
    bool userHasReceivedDoubleCoinsReward = false;
    bool isAdAvailable = false;

    // The gold the race granted (its score plus the gold of the stars it earned): what the screen
    // counts up to and what the coin doubler grants again.
    int64_t EarnedGold() const { return scoreCollection.gameScore + starGold; }

    void SetHighScoreAchieved(bool reachedNewHighscore);
    void SetResultsReasonText(bool isPlayerDead);
    static bool CheckStarAwarded(GameMode mode, float value, int64_t requirement);

    // Buttons.
    void OnRetryButtonClick();
    virtual void OnNextButtonClick();
    void OnMenuButtonClick();
    void OnRideButtonClicked();
    void OnPopupToStore();
    void OnDoubleCoinButtonClick();
    void OnRankingsButtonClick();
    void OnSocialRankingsButtonClick();
    void OnRateLevelClick();
    void OnRateUpButtonClick();
    void OnRateDownButtonClick();
    void OnAdIsAvailableCallback(bool isAvailable);
    void OnVideoWatchedForDoubleCoins(bool success);

    void Back() override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void OnDisable() override;
    void OnApplicationFocus(bool focused) override;

    // The experience bar's and the counters' animations (public for the tests).
    eng::Routine SetXPBarRoutine(eng::Ref<eng::Image> image, int64_t fromExperience, int64_t toExperience, float duration);
    eng::Routine FlowToNextLevel(eng::Ref<eng::Image> image, float duration, float startingProgress, float toProgress);
    eng::Routine CountRoutine(eng::Ref<eng::Text> text, float duration, int64_t startingScore, int64_t endScore,
                              bool addXPText, std::function<void()> startMethod, std::function<void()> endMethod);

private:
    ExperienceBarAnimation Bar() const;
    void SetInitialVisualValues();
    void CheckStarAward();
    void SetWatchAdButtonsActive(bool isAvailable);
    bool ButtonsLive() const;
    void GoToMenuWhenDone();
    void Rate(bool up);
    eng::Routine ResultsFlowRoutine();
    eng::Routine RatedRoutine();
    eng::Routine PauseAfterSecond();
    eng::Routine AskAgainAfterFocus();
    static float Fill(float progress);
    void SetFill(const eng::Ref<eng::Image>& image, float progress);

    int64_t starGold = 0;
};
