/*
 * Drives the display during a race: each frame it copies time, score and distance from the
 * LevelManager into texts, and it passes button presses on to the InputController as flags. At
 * start it registers itself with the level, which can then report events to it. The countdown and
 * the powerup cooldown run as routines whose handles are kept so that they can be stopped. Result,
 * pause and other screens are pushed through one helper that reports when a screen is absent, so
 * that callers can carry on without it.
 */
#include "race/GameHUDViewController.h"

#include <algorithm>
#include <cctype>

#include "app/ImageNumberTimer.h"
#include "app/TimeToStringUtil.h"
#include "data/DataCatalogueModels.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/data/Rounding.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/InputController.h"
#include "race/LevelManager.h"
#include "race/RaceLinks.h"
#include "race/ScoreManager.h"
#include "race/Tutorial.h"
#include "services/VLEvents.h"
#include "ui_framework/MGNavigationController.h"

using MGGUI::MGViewController;

namespace {

constexpr const char* kSrc = "GameHUDViewController";

// Asks Exists first and gives null when there is no level, so callers have to check the result.
LevelManager* Level() { return LevelManager::Exists() ? LevelManager::Instance() : nullptr; }
// Falls back to Normal without a controller, so the HUD then shows the powerup button and hides
// the distance.
GameMode Mode() { return GameController::Exists() ? GameController::Instance()->GameMode : GameMode::Normal; }
InputController* Input() { return InputController::Exists() ? InputController::Instance() : nullptr; }

// With reset the tweens go back to their start before playing, so an effect triggered again while
// still running begins from the beginning. Empty references are skipped.
void PlayAll(const GameHUDViewController::Effects& effects, bool reset) {
    for (const auto& e : effects)
        if (MGGUI::MGEffectsGroup* g = e.Get()) {
            if (reset) g->ResetTweensManual();
            g->Play(true);
        }
}

void SetActive(const eng::Ref<eng::SceneObject>& o, bool active) {
    if (eng::SceneObject* p = o.Get()) p->SetActive(active);
}

}  // namespace

void GameHUDViewController::Start() {
    MGViewController::Start();
    StartRoutine(StartUpRoutine());
}

// Registers with the level and draws what needs no profile. The powerup button depends on the
// profile, so it waits until one is loaded. Without a level the routine ends and the HUD stays
// unregistered.
eng::Routine GameHUDViewController::StartUpRoutine() {
    LevelManager* level = Level();
    if (!level) co_return;
    level->gameHUDViewController = this;
    UpdateVisuals();
    while (!GameController::PlayerData()) co_await eng::NextFrame{};
    UpdatePowerupVisuals();
}

// Time is shown in all modes, distance only in the daily challenge and user-created tracks. The
// parents are switched, so whatever sits beside the text disappears with it.
void GameHUDViewController::UpdateVisuals() {
    GameMode mode = Mode();
    bool distanceMode = mode == GameMode::DailyChallenge || mode == GameMode::UserCreated;
    if (distanceMode && textGameDistance) textGameDistance->SetText("0 m");
    if (textGameTime) textGameTime->transform()->parent()->gameObject()->SetActive(true);
    if (textGameDistance) textGameDistance->transform()->parent()->gameObject()->SetActive(distanceMode);
    ::PlayerData* p = GameController::PlayerData();
    // Until a profile is loaded the player is assumed to steer with buttons.
    bool buttons = !p || p->activeControlType == PlayerControlType::Buttons;
    // Tutorial step 2 hides the rotate buttons whatever the control type; ShowRotateButtons can
    // bring them back.
    if (Tutorial::Step() == 2) buttons = false;
    SetActive(rotateLeftButton, buttons);
    SetActive(rotateRightButton, buttons);
}

void GameHUDViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    // Lets Update work again after ViewWillDisappear has stopped it.
    willDisappear = false;
}

void GameHUDViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    VLEvents::SetCurrentScreen("Ingame " + GameController::GetGameModeString(Mode()));
}

void GameHUDViewController::ViewWillDisappear(bool animated) {
    MGViewController::ViewWillDisappear(animated);
    willDisappear = true;
}

// Copies the level's state to the screen. Each text is compared with its last shown value first,
// so text is rebuilt only on a change. Nothing runs while the view is disappearing.
void GameHUDViewController::Update() {
    LevelManager* level = Level();
    if (willDisappear || !level) return;
    MGGUI::MGNavigationController* nav = NavigationController();
    // A requested countdown waits here until the navigation has finished its transition, so it
    // doesn't start behind a moving screen. Without a navigation controller it keeps waiting.
    if (shouldPlayStartCountDown && nav && !nav->IsInTransition()) {
        shouldPlayStartCountDown = false;
        StopRoutine(startCountdownRoutine);
        startCountdownRoutine = StartRoutine(StartCountdownRoutine());
        PlayAll(countdownEffects, true);
    }
    GameMode mode = Mode();
    if (textGameScore) {
        int64_t score = level->CurrentScore();
        // The daily challenge doesn't show the score in this text, so neither the text nor the
        // cached value changes in that mode.
        if (score != cachedGameScore && mode != GameMode::DailyChallenge) {
            cachedGameScore = score;
            textGameScore->SetText(std::to_string(score));
        }
        if (cachedGoldAmount != 0 && textGoldAmount) {
            cachedGoldAmount = 0;
            textGoldAmount->SetText("0");
        }
    }
    float t = level->GameTime();
    // The daily challenge shows the time left: with a limit of 60 seconds and 12.5 played, the
    // display reads 47.5.
    if (mode == GameMode::DailyChallenge) t = static_cast<float>(level->MaxSecondsForDailyChallenge()) - t;
    if (t != lastTimeInSeconds) {
        // The image timer takes precedence; the text is written only when there is none.
        if (imageGameTime)
            imageGameTime->SetToTime(t);
        else if (textGameTime)
            textGameTime->SetText(TimeToStringUtil::SecondsToStringMMSSZZ(t));
        lastTimeInSeconds = t;
    }
    // Compares whole metres, so the text changes once per metre: 41.6 shows as "42 m" and stays
    // until the rounded value differs.
    int d = eng::Num::RoundToInt(level->FurthestDistance());
    if ((mode == GameMode::UserCreated || mode == GameMode::DailyChallenge) && d != lastFurthestDistanceRounded) {
        lastFurthestDistanceRounded = d;
        if (textGameDistance) textGameDistance->SetText(std::to_string(d) + " m");
    }
    if (textDelayedScore && level->scoreManager) {
        int64_t delayed = level->scoreManager->DelayedScore();
        if (delayed != previousDelayedScore) {
            // Zero or less clears the text, so no "+0" appears once the delayed score is used up.
            textDelayedScore->SetText(delayed > 0 ? "+" + std::to_string(delayed) : "");
            previousDelayedScore = delayed;
        }
    }
}

// Only stores the request; Update starts the countdown. It can therefore be called while the HUD
// is still sliding in. A second call before the end replaces the first callback.
void GameHUDViewController::PlayStartCountdown(std::function<void()> onFinished) {
    onStartCountdownFinished = std::move(onFinished);
    shouldPlayStartCountDown = true;
}

eng::Routine GameHUDViewController::StartCountdownRoutine() {
    // Waits in real time, so the countdown also ends when the game's time scale is zero.
    co_await eng::WaitRealSeconds{1.8f};
    // Cleared before the callback, so that code called from there and reaching
    // InterruptStartCountdown doesn't stop this routine while it runs.
    startCountdownRoutine = eng::RoutineHandle();
    // Moved to a local and cleared first, so the callback can ask for a new countdown without its
    // request being wiped afterwards.
    auto callback = std::move(onStartCountdownFinished);
    onStartCountdownFinished = nullptr;
    if (callback) callback();
    // Comes after the callback, because the callback may change the game state on which the
    // button's colours and colliders depend.
    UpdatePowerupVisuals();
}

// Stops a countdown that is already running. Its callback isn't called, so whatever was to follow
// the countdown doesn't happen through this routine.
void GameHUDViewController::InterruptStartCountdown() {
    if (startCountdownRoutine) StopRoutine(startCountdownRoutine);
    startCountdownRoutine = eng::RoutineHandle();
}

void GameHUDViewController::PlayLastSecondsCountdown() { PlayAll(lastSecondsCountdownEffects, true); }

// The powerup button belongs to Normal races outside the tutorial; both the drawing and the use
// check rely on this one rule.
bool GameHUDViewController::PowerupButtonHidden() const { return Tutorial::IsActive() || Mode() != GameMode::Normal; }

// Draws the button for the selected powerup. With 3 owned it shows "3" and enables the use
// collider; with none it shows the diamond icon and enables the buy collider. Both colliders need
// a running race and a finished cooldown, and never are on together.
void GameHUDViewController::UpdatePowerupVisuals() {
    bool hidden = PowerupButtonHidden();
    SetActive(powerupButton, !hidden);
    if (hidden) return;
    ::PlayerData* p = GameController::PlayerData();
    auto sheet = GameController::DataSheet();
    LevelManager* level = Level();
    if (!p || !sheet || !sheet->Powerups || !level) return;
    const DataPowerup* row = sheet->Powerups->GetPowerupByIdentifier(p->Powerups.GetSelectedPowerupIdentifier());
    if (!row) return;
    int n = p->Powerups.GetSelectedPowerupCount();
    bool playing = level->GameState == GameState::Playing;
    if (imageIconDiamondPowerup) imageIconDiamondPowerup->gameObject()->SetActive(n == 0);
    if (textPowerupCounter) {
        textPowerupCounter->gameObject()->SetActive(n != 0);
        if (n != 0) textPowerupCounter->SetText(std::to_string(n));
    }
    // The button looks available if the player owns the powerup or can pay for it in diamonds.
    // Outside play it is drawn in the dimmed colours even then.
    bool usable = n != 0 || p->Currencies.HasEnoughDiamondsForValue(row->diamondCost);
    eng::Color white(1.0f);
    if (imagePowerupButton) imagePowerupButton->SetColor(usable && playing ? white : notEnoughDiamondsColor);
    if (imagePowerupIcon) imagePowerupIcon->SetColor(usable && playing ? white : notEnoughDiamondsIconColor);
    // Without a cooldown image the value is 0, so the colliders aren't held back by a cooldown.
    float f = imagePowerupCooldown ? imagePowerupCooldown->fillAmount() : 0.0f;
    SetActive(buyTurboPowerupCollider, n == 0 && playing && f == 0.0f);
    SetActive(useTurboPowerupCollider, n != 0 && playing && f == 0.0f);
}

// True only when a press would use an owned powerup. An empty stock gives false, even though the
// buy collider may be active.
bool GameHUDViewController::IsPowerupUseAreaActive() const {
    if (PowerupButtonHidden()) return false;
    ::PlayerData* p = GameController::PlayerData();
    LevelManager* level = Level();
    if (!p || !level || level->GameState != GameState::Playing) return false;
    if (imagePowerupCooldown && imagePowerupCooldown->fillAmount() != 0.0f) return false;
    // Checked besides the fill, because the routine still waits a frame after the fill has reached
    // 0 and clears its handle only at the end.
    if (powerupCooldownRoutine) return false;
    return p->Powerups.GetSelectedPowerupCount() != 0;
}

// Starts the cooldown for the selected powerup; a use of any other identifier is ignored. A
// cooldown still running is stopped first, so two never write to the same image.
void GameHUDViewController::OnPowerupUsed(const std::string& powerupIdentifier) {
    ::PlayerData* p = GameController::PlayerData();
    if (!p || powerupIdentifier != p->Powerups.GetSelectedPowerupIdentifier()) return;
    UpdatePowerupVisuals();
    // Clears the press, so that a button still held doesn't count as another use.
    if (InputController* in = Input()) in->menuPowerupUsed = false;
    LevelManager* level = Level();
    if (powerupIdentifier.empty() || !level) return;
    level->StopRoutine(powerupCooldownRoutine);
    eng::Ref<GameHUDViewController> self(this);
    // The routine runs on the level, not on this view, so it must be stopped through the level
    // too. The HUD can disappear in the meantime, which is why it is passed as a Ref and checked
    // again after each wait.
    powerupCooldownRoutine = level->StartRoutine([](eng::Ref<GameHUDViewController> hud) -> eng::Routine {
        if (!hud) co_return;
        if (hud->imagePowerupCooldown) {
            hud->imagePowerupCooldown->gameObject()->SetActive(true);
            hud->imagePowerupCooldown->SetFillAmount(1.0f);
        }
        hud->UpdatePowerupVisuals();
        const float duration = 15.0f, start = eng::Time::time();
        for (;;) {
            // Runs from 0 to 1 over 15 seconds. After 6 seconds progress is 0.4 and the image is
            // 0.6 full. The upper limit keeps a long last frame from giving a negative fill.
            float progress = std::min((eng::Time::time() - start) / duration, 1.0f);
            if (hud && hud->imagePowerupCooldown) hud->imagePowerupCooldown->SetFillAmount(1.0f - progress);
            if (progress >= 1.0f) break;
            co_await eng::NextFrame{};
        }
        // Leaves the empty image on screen for one frame before it is hidden.
        co_await eng::NextFrame{};
        if (!hud) co_return;
        if (hud->imagePowerupCooldown) {
            // Has to be exactly 0 before UpdatePowerupVisuals runs below, as the colliders are
            // enabled only at that value.
            hud->imagePowerupCooldown->SetFillAmount(0.0f);
            hud->imagePowerupCooldown->gameObject()->SetActive(false);
        }
        hud->powerupCooldownRoutine = eng::RoutineHandle();
        hud->UpdatePowerupVisuals();
    }(self));
}

// Prepares the HUD for another run. The argument goes to the gold text, not the score text. The
// cooldown is stopped through the level, where it was started, and its handle is cleared so that
// IsPowerupUseAreaActive isn't blocked by it.
void GameHUDViewController::Reset(int64_t score) {
    if (textGoldAmount) textGoldAmount->SetText(std::to_string(score));
    if (LevelManager* level = Level()) level->StopRoutine(powerupCooldownRoutine);
    powerupCooldownRoutine = eng::RoutineHandle();
    UpdatePowerupVisuals();
    if (imagePowerupCooldown) imagePowerupCooldown->SetFillAmount(0.0f);
}

void GameHUDViewController::OnGoldEarned(int64_t totalGoldAmount, bool) {
    if (!enabled()) return;
    if (textGoldAmount) textGoldAmount->SetText(std::to_string(totalGoldAmount));
}

// Shows the translated stunt name in capitals with its multiplier. Uses the same two texts as
// OnObstacleDestroyed, so the later event replaces the earlier.
void GameHUDViewController::OnPlayerStunt(const std::string& stuntText, int multiplier) {
    if (!enabled()) return;
    std::string text = MGLocalization::GetTranslation(stuntText, false);
    // Works byte by byte. The unsigned char parameter is needed because toupper isn't defined for
    // negative values, which bytes above 127 would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    if (textObstacleBonus) textObstacleBonus->SetText(text);
    // The two bytes are the multiplication sign in UTF-8, so a multiplier of 3 reads "×3".
    if (textObstacleBonusMultiplier) textObstacleBonusMultiplier->SetText("\xC3\x97" + std::to_string(multiplier));
}

// Unlike OnPlayerStunt, it keeps the translation's own upper and lower case.
void GameHUDViewController::OnObstacleDestroyed(const std::string& bonusText, int multiplier) {
    if (!enabled()) return;
    if (textObstacleBonus) textObstacleBonus->SetText(MGLocalization::GetTranslation(bonusText, false));
    if (textObstacleBonusMultiplier) textObstacleBonusMultiplier->SetText("\xC3\x97" + std::to_string(multiplier));
}

void GameHUDViewController::OnCheckpointReached() { PlayAll(checkpointEffects, true); }

// Swaps both gold icons together. If the wanted sprite isn't set, the images keep what they show.
void GameHUDViewController::SetCoinDoublerActive(bool enabled) {
    const std::shared_ptr<eng::Sprite>& s = enabled ? iconGoldMediumDoubled : iconGoldMediumNormal;
    for (eng::Image* img : {imageIconGoldObstacles.Get(), imageIconGoldTopLeft.Get()})
        if (img && s) {
            img->SetSprite(s);
            // An image keeps its old size when the sprite changes, so it is fitted to the new
            // sprite here.
            img->SetNativeSize();
        }
}

// The first index wins: later calls are ignored until HideBetterUI sets it back to -1, which means
// none is showing.
void GameHUDViewController::ShowBetterUI(int indexToShow) {
    if (currentBetterIndex != -1) return;
    currentBetterIndex = indexToShow;
}

void GameHUDViewController::HideBetterUI() { currentBetterIndex = -1; }

// Shows the buttons regardless of the control type in the profile; the next UpdateVisuals applies
// the usual rules again.
void GameHUDViewController::ShowRotateButtons() {
    SetActive(rotateLeftButton, true);
    SetActive(rotateRightButton, true);
}

// Compares the top screen with the result, game-over, daily-challenge and quest screens. Pause,
// powerup, level-editor and test-complete screens aren't in the list and don't count as blocking.
// Without a navigation controller the answer is false.
bool GameHUDViewController::IsShowingBlockingView() const {
    MGGUI::MGNavigationController* nav = NavigationController();
    MGViewController* top = nav ? nav->LocalTopViewController() : nullptr;
    if (!top) return false;
    for (const Screen* s : {&resultsNormalViewController, &resultsOtherViewController, &gameOverViewController,
                            &ingameDailyChallengeViewController, &rewatchDailyChallengeViewcontroller,
                            &dailyQuestViewcontroller})
        if (s->Get() == top) return true;
    return false;
}

// Common way to open a screen. The second argument serves only the log text. False means nothing
// was pushed, and callers use that to go on without the screen.
bool GameHUDViewController::Push(const Screen& screen, const char* what) {
    MGGUI::MGNavigationController* nav = NavigationController();
    if (!screen || !nav) {
        eng::Log::Info(kSrc, std::string("No ") + what + " screen in this interface scene yet");
        return false;
    }
    nav->PushViewController(screen.Get(), true);
    return true;
}

// Observing is tested first, so a watched race opens the rewatch screen in any mode. User-created
// tracks and other modes share the last screen.
void GameHUDViewController::ShowGameResults(bool, bool) {
    HideBetterUI();
    bool observing = GameController::Exists() && GameController::Instance()->IsObserving;
    GameMode mode = Mode();
    if (observing) Push(rewatchDailyChallengeViewcontroller, "rewatch");
    else if (mode == GameMode::Normal) Push(resultsNormalViewController, "results");
    else if (mode == GameMode::DailyChallenge) Push(ingameDailyChallengeViewController, "daily-challenge result");
    else Push(resultsOtherViewController, "results");
}

void GameHUDViewController::ShowGameOver(int) {
    MGGUI::MGNavigationController* nav = NavigationController();
    // Acts only while the HUD itself is on top, so a second call, or one during a pause or result
    // screen, doesn't stack another screen.
    if (!nav || nav->TopViewController() != this) return;
    HideBetterUI();
    // The daily challenge has no game-over screen; its own screen is opened by ShowGameResults.
    if (Mode() != GameMode::DailyChallenge) Push(gameOverViewController, "game-over");
}

void GameHUDViewController::ShowTestComplete() {
    MGGUI::MGNavigationController* nav = NavigationController();
    if (!nav || nav->TopViewController() != this) return;
    HideBetterUI();
    Push(testCompleteViewController, "test-complete");
}

void GameHUDViewController::ShowPause() {
    HideBetterUI();
    Push(pauseViewController, "pause");
}

void GameHUDViewController::ShowLevelEditor() {
    HideBetterUI();
    Push(levelEditorViewController, "level-editor");
}

void GameHUDViewController::ShowDailyChallengeStartScreen(std::function<void()> onClickedStartButton) {
    // Without its screen the race goes on as though start was pressed.
    if (!Push(ingameDailyChallengeViewController, "daily-challenge start") && onClickedStartButton)
        onClickedStartButton();
}

void GameHUDViewController::ShowPowerups(std::function<void()> onPowerupSelected) {
    // The order of the conditions matters: the callback is handed over before the screen is
    // pushed, and the screen isn't pushed if it can't take it. Otherwise the player could choose a
    // powerup with nothing waiting for the choice.
    if (powerupViewController &&
        RaceLinks::Get().setPowerupSelectedCallback(powerupViewController.Get(), onPowerupSelected) &&
        Push(powerupViewController, "powerup"))
        return;
    // Without a powerup screen that takes the callback the screen counts as skipped.
    if (onPowerupSelected) onPowerupSelected();
}

// Press and release both arrive here. Either one also stops a running start countdown.
void GameHUDViewController::OnButtonMenuPress(bool isDown) {
    if (InputController* in = Input()) in->menuPressedMenu = isDown;
    InterruptStartCountdown();
}
// Like the other button handlers, it only records whether the button is held; the
// InputController's readers act on it. OnPowerupUsed clears this flag again after a use.
void GameHUDViewController::OnButtonPowerupPress(bool isDown) {
    if (InputController* in = Input()) in->menuPowerupUsed = isDown;
}
// Sets a flag of its own, so a press in the tutorial can be told apart from a normal powerup
// press.
void GameHUDViewController::OnButtonPowerupPressTutorial(bool isDown) {
    if (InputController* in = Input()) in->menuPowerupUsedTutorial = isDown;
}
// Left means backward and right means forward in the input flags; turning the rider has its own
// pair of buttons.
void GameHUDViewController::OnButtonMoveLeft(bool isDown) {
    if (InputController* in = Input()) in->menuMoveBackward = isDown;
}
void GameHUDViewController::OnButtonMoveRight(bool isDown) {
    if (InputController* in = Input()) in->menuMoveForward = isDown;
}
void GameHUDViewController::OnButtonRotateLeft(bool isDown) {
    if (InputController* in = Input()) in->menuRotateLeft = isDown;
}
void GameHUDViewController::OnButtonRotateRight(bool isDown) {
    if (InputController* in = Input()) in->menuRotateRight = isDown;
}

// In the level editor a back press becomes a menu press, so the editor's own menu handling decides
// and the view isn't closed here. Without a level the press does nothing.
void GameHUDViewController::Back() {
    LevelManager* level = Level();
    if (!level) return;
    if (level->IsLevelEditor) {
        if (InputController* in = Input()) in->menuPressedMenu = true;
        return;
    }
    MGViewController::Back();
}

// Registers fields and button handlers under string names. The compiler doesn't compare these
// strings with the members, so after renaming a member the string should change only together with
// the data that uses it. A new field or handler that is to be reached by name needs its own entry.
ENG_REFLECT {
    eng::Reflect<GameHUDViewController>("GameHUDViewController")
        .Base<MGViewController>()
        .Field("pauseViewController", &GameHUDViewController::pauseViewController)
        .Field("gameOverViewController", &GameHUDViewController::gameOverViewController)
        .Field("resultsNormalViewController", &GameHUDViewController::resultsNormalViewController)
        .Field("resultsOtherViewController", &GameHUDViewController::resultsOtherViewController)
        .Field("ingameDailyChallengeViewController", &GameHUDViewController::ingameDailyChallengeViewController)
        .Field("levelEditorViewController", &GameHUDViewController::levelEditorViewController)
        .Field("powerupViewController", &GameHUDViewController::powerupViewController)
        .Field("testCompleteViewController", &GameHUDViewController::testCompleteViewController)
        .Field("rewatchDailyChallengeViewcontroller", &GameHUDViewController::rewatchDailyChallengeViewcontroller)
        .Field("dailyQuestViewcontroller", &GameHUDViewController::dailyQuestViewcontroller)
        .Field("powerupButton", &GameHUDViewController::powerupButton)
        .Field("buyTurboPowerupCollider", &GameHUDViewController::buyTurboPowerupCollider)
        .Field("useTurboPowerupCollider", &GameHUDViewController::useTurboPowerupCollider)
        .Field("imageIconDiamondPowerup", &GameHUDViewController::imageIconDiamondPowerup)
        .Field("imagePowerupCooldown", &GameHUDViewController::imagePowerupCooldown)
        .Field("imagePowerupButton", &GameHUDViewController::imagePowerupButton)
        .Field("imagePowerupIcon", &GameHUDViewController::imagePowerupIcon)
        .Field("notEnoughDiamondsColor", &GameHUDViewController::notEnoughDiamondsColor)
        .Field("notEnoughDiamondsIconColor", &GameHUDViewController::notEnoughDiamondsIconColor)
        .Field("textPowerupCounter", &GameHUDViewController::textPowerupCounter)
        .Field("textGameTime", &GameHUDViewController::textGameTime)
        .Field("imageGameTime", &GameHUDViewController::imageGameTime)
        .Field("textGameDistance", &GameHUDViewController::textGameDistance)
        .Field("textGameScore", &GameHUDViewController::textGameScore)
        .Field("textGoldAmount", &GameHUDViewController::textGoldAmount)
        .Field("textObstacleBonus", &GameHUDViewController::textObstacleBonus)
        .Field("textObstacleBonusMultiplier", &GameHUDViewController::textObstacleBonusMultiplier)
        .Field("textDelayedScore", &GameHUDViewController::textDelayedScore)
        .Field("countdownEffects", &GameHUDViewController::countdownEffects)
        .Field("checkpointEffects", &GameHUDViewController::checkpointEffects)
        .Field("lastSecondsCountdownEffects", &GameHUDViewController::lastSecondsCountdownEffects)
        .Field("iconGoldMediumNormal", &GameHUDViewController::iconGoldMediumNormal)
        .Field("iconGoldMediumDoubled", &GameHUDViewController::iconGoldMediumDoubled)
        .Field("imageIconGoldObstacles", &GameHUDViewController::imageIconGoldObstacles)
        .Field("imageIconGoldTopLeft", &GameHUDViewController::imageIconGoldTopLeft)
        .Field("rotateLeftButton", &GameHUDViewController::rotateLeftButton)
        .Field("rotateRightButton", &GameHUDViewController::rotateRightButton)
        .Method("OnButtonMenuPress", &GameHUDViewController::OnButtonMenuPress)
        .Method("OnButtonPowerupPress", &GameHUDViewController::OnButtonPowerupPress)
        .Method("OnButtonPowerupPressTutorial", &GameHUDViewController::OnButtonPowerupPressTutorial)
        .Method("OnButtonMoveLeft", &GameHUDViewController::OnButtonMoveLeft)
        .Method("OnButtonMoveRight", &GameHUDViewController::OnButtonMoveRight)
        .Method("OnButtonRotateLeft", &GameHUDViewController::OnButtonRotateLeft)
        .Method("OnButtonRotateRight", &GameHUDViewController::OnButtonRotateRight)
        .Method("InterruptStartCountdown", &GameHUDViewController::InterruptStartCountdown);
}
