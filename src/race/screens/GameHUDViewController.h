#pragma once
// The in-race display: the root screen of the in-race interface scene's navigation controller. It
// shows the running score, the race time (counting down in the daily challenge), the distance, the
// gold, the bonus banner, the combo's pending score and the countdowns; carries the on-screen control
// buttons, the turbo button with its diamond purchase and cooldown and the better-ride panels; and is
// the one door through which the race director opens every other race screen.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "ui_framework/MGEffectsGroup.h"
#include "ui_framework/MGViewController.h"

class ImageNumberTimer;
namespace eng {
class Text;
class Image;
class Sprite;
class ParticleSystem;
}  // namespace eng

class GameHUDViewController : public MGGUI::MGViewController {
public:
    using Effects = std::vector<eng::Ref<MGGUI::MGEffectsGroup>>;
    using Screen = eng::Ref<MGGUI::MGViewController>;
    static constexpr float kPowerupCooldownSeconds = 15.0f;

    // One animated counter (the bonus banner, the gold counter).
    struct ScoreEffectContainer {
        enum class PlayState { None = 0, In = 1, Bounce = 2, Out = 3 };
        Effects inEffects, bounceEffects, outEffects;
        PlayState playState = PlayState::None;
        int outEffectsRemaining = -1;
    };
    // One better-ride hint panel.
    struct BetterUIContainer {
        Effects panelInEffects, panelOutEffects;
        eng::Ref<eng::Image> rideImage;
    };

    // Screens it opens.
    Screen pauseViewController, gameOverViewController, resultsNormalViewController, resultsOtherViewController,
        ingameDailyChallengeViewController, levelEditorViewController, powerupViewController,
        testCompleteViewController, rewatchDailyChallengeViewcontroller, dailyQuestViewcontroller;
    // Powerup button.
    eng::Ref<eng::SceneObject> powerupButton, buyTurboPowerupCollider, useTurboPowerupCollider;
    eng::Ref<eng::Image> imageIconDiamondPowerup, imagePowerupCooldown, imagePowerupButton, imagePowerupIcon;
    eng::Color notEnoughDiamondsColor{0.5f, 0.5f, 0.5f, 1.0f}, notEnoughDiamondsIconColor{0.5f, 0.5f, 0.5f, 1.0f};
    eng::Ref<eng::Text> textPowerupCounter;
    // Race displays.
    eng::Ref<eng::Text> textGameTime;
    eng::Ref<ImageNumberTimer> imageGameTime;
    eng::Ref<eng::Text> textGameDistance, textGameScore, textGoldAmount, textObstacleBonus,
        textObstacleBonusMultiplier, textDelayedScore;
    std::vector<BetterUIContainer> betterUIContainers;
    Effects countdownEffects, checkpointEffects, lastSecondsCountdownEffects;
    ScoreEffectContainer obstacleBonusEffects, goldEffects;
    eng::Ref<eng::ParticleSystem> delayedScoreParticleEffect;
    std::shared_ptr<eng::Sprite> iconGoldMediumNormal, iconGoldMediumDoubled;
    eng::Ref<eng::Image> imageIconGoldObstacles, imageIconGoldTopLeft;
    eng::Ref<eng::SceneObject> rotateLeftButton, rotateRightButton;
    // The ghost rival's marker (the online play's GhostIndicator).
    eng::Ref<eng::Component> ghostIndicator;
    // The economy's two purchase popups (instant diamonds, the single store offer).
    eng::Ref<eng::Component> instantBuyDiamondsView, storeIAPPopupView;

    // Run-time state.
    std::function<void()> onStartCountdownFinished;
    eng::RoutineHandle startCountdownRoutine, powerupCooldownRoutine, obstacleBonusFadeOutDelayRoutine,
        goldFadeOutDelayRoutine;
    int currentBetterIndex = -1;
    int lastFurthestDistanceRounded = -1;
    int cachedGoldAmount = -1;
    int64_t previousDelayedScore = 0;
    int64_t cachedGameScore = -1;
    float lastTimeInSeconds = -1.0f;
    std::string timeText_;  // the timer's text, rewritten in place each frame
    bool shouldPlayStartCountDown = false;
    bool didClickBetterUI = false;
    bool willDisappear = false;

    GameHUDViewController() { SetFrameCallbacks(eng::kUpdate); }

    // Called by the race director, the score and the tutorial.
    void PlayStartCountdown(std::function<void()> onFinished);
    void PlayLastSecondsCountdown();
    void UpdatePowerupVisuals();
    void SetPowerupAdAvailable(bool adAvailable);
    void OnPowerupUsed(const std::string& powerupIdentifier);
    void Reset(int64_t score);
    void OnGoldEarned(int64_t totalGoldAmount, bool isFromCombo);
    void OnPlayerStunt(const std::string& stuntText, int multiplier);
    void OnObstacleDestroyed(const std::string& bonusText, int multiplier);
    void OnCheckpointReached();
    void SetCoinDoublerActive(bool enabled);
    void ShowBetterUI(int indexToShow);
    void HideBetterUI();
    void ShowRotateButtons();
    bool IsShowingBlockingView() const;
    void ShowGameResults(bool reachedNewHighscore, bool isPlayerDead);
    void ShowGameOver(int reason);
    void ShowTestComplete();
    void ShowPause();
    void ShowLevelEditor();
    void ShowDailyChallengeStartScreen(std::function<void()> onClickedStartButton);
    void ShowPowerups(std::function<void()> onPowerupSelected);
    // Whether the powerup's use area takes a press now (shown, owned, racing, no cooldown); every
    // other source of a powerup press is gated the same way.
    bool IsPowerupUseAreaActive() const;
    bool IsStartCountdownRunning() const { return static_cast<bool>(startCountdownRoutine); }

    // Button handlers.
    void OnButtonMenuPress(bool isDown);
    void OnButtonPowerupPress(bool isDown);
    void OnButtonPowerupPressTutorial(bool isDown);
    void OnButtonMoveLeft(bool isDown);
    void OnButtonMoveRight(bool isDown);
    void OnButtonRotateLeft(bool isDown);
    void OnButtonRotateRight(bool isDown);
    void OnButtonBuyPowerupPress();
    void OnBetterRideUIPress();
    void InterruptStartCountdown();

    void Back() override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;
    void Start() override;
    void Update() override;

private:
    eng::Routine StartUpRoutine();
    eng::Routine StartCountdownRoutine();
    eng::Routine WaitForRewardScreenThenResume();
    void OnReadyFinished();
    void OnBuyCurrencyPopupClosed();
    void UpdateVisuals();
    bool PowerupButtonHidden() const;
    eng::RoutineHandle PlayEffectsForContainer(ScoreEffectContainer& container);
    // Pushes the screen on the display's own navigation controller; an unset screen is logged.
    bool Push(const Screen& screen, const char* what);
};
