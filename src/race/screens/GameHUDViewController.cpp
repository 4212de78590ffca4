// The in-race display's texts, countdowns, counters and powerup button. The doors to the other
// screens, the turbo purchase and the better-ride panel are in GameHUDScreens.cpp.

#include "race/screens/GameHUDViewController.h"

#include <algorithm>
#include <cctype>

#include "app/ImageNumberTimer.h"
#include "app/TimeToStringUtil.h"
#include "data/DataCatalogueModels.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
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
#include "race/tutorial/Tutorial.h"
#include "services/VLEvents.h"
#include "ui_framework/MGNavigationController.h"

using MGGUI::MGViewController;

namespace {

LevelManager* Level() { return LevelManager::Exists() ? LevelManager::Instance() : nullptr; }
GameMode Mode() { return GameController::Exists() ? GameController::Instance()->GameMode : GameMode::Normal; }
InputController* Input() { return InputController::Exists() ? InputController::Instance() : nullptr; }

// With reset, the tweens go back to their start before playing, so an effect that is still running
// begins again from the top.
void PlayAll(const GameHUDViewController::Effects& effects, bool reset) {
    for (const auto& e : effects)
        if (MGGUI::MGEffectsGroup* g = e.Get()) {
            if (reset) g->ResetTweensManual();
            g->Play(true);
        }
}

// This helper and SetText do nothing for an empty reference, so callers can pass slots the scene
// has left unset.
void SetActive(const eng::Ref<eng::SceneObject>& o, bool active) {
    if (eng::SceneObject* p = o.Get()) p->SetActive(active);
}

void SetText(const eng::Ref<eng::Text>& t, const std::string& value) {
    if (eng::Text* p = t.Get()) p->SetText(value);
}

}  // namespace

void GameHUDViewController::Start() {
    MGViewController::Start();
    // The cooldown overlay is drawn by its fill amount whatever image type the scene gave it.
    if (imagePowerupCooldown) imagePowerupCooldown->type = eng::Image::Type::Filled;
    StartRoutine(StartUpRoutine());
}

// The display registers with the race director before its first wait, so the race can reach it
// while the profile is still loading. UpdateVisuals can do without the profile;
// UpdatePowerupVisuals needs it for the count and the balance, so it comes after the wait.
eng::Routine GameHUDViewController::StartUpRoutine() {
    LevelManager* level = Level();
    if (!level) co_return;
    level->gameHUDViewController = this;
    UpdateVisuals();
    while (!GameController::PlayerData()) co_await eng::NextFrame{};
    UpdatePowerupVisuals();
}

void GameHUDViewController::UpdateVisuals() {
    GameMode mode = Mode();
    // Only these two modes show a distance. The text's parent is switched, not the text alone, so
    // whatever sits beside it appears and disappears with it.
    bool distanceMode = mode == GameMode::DailyChallenge || mode == GameMode::UserCreated;
    if (distanceMode) SetText(textGameDistance, "0 m");
    if (textGameTime)
        if (eng::Transform* parent = textGameTime->transform()->parent()) parent->gameObject()->SetActive(true);
    if (textGameDistance)
        if (eng::Transform* parent = textGameDistance->transform()->parent())
            parent->gameObject()->SetActive(distanceMode);
    ::PlayerData* p = GameController::PlayerData();
    // Until the profile is there the rotate buttons are shown. Tutorial step 2 hides them whatever
    // the control type, and ShowRotateButtons can bring them back.
    bool buttons = !p || p->activeControlType == PlayerControlType::Buttons;
    if (Tutorial::Step() == 2) buttons = false;
    SetActive(rotateLeftButton, buttons);
    SetActive(rotateRightButton, buttons);
}

void GameHUDViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    willDisappear = false;
}

void GameHUDViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    if (ghostIndicator) RaceLinks::Get().online.ShowGhostIndicator(ghostIndicator.Get(), true);
    VLEvents::SetCurrentScreen("Ingame " + GameController::GetGameModeString(Mode()));
}

void GameHUDViewController::ViewWillDisappear(bool animated) {
    MGViewController::ViewWillDisappear(animated);
    // Stops Update from changing the texts and from starting a countdown while the display is
    // leaving; ViewWillAppear lifts it again.
    willDisappear = true;
    if (ghostIndicator) RaceLinks::Get().online.ShowGhostIndicator(ghostIndicator.Get(), false);
}

void GameHUDViewController::Update() {
    // The values are polled every frame, but a text is written only when its value differs from
    // the cached one, which saves building strings and setting texts that have not changed.
    LevelManager* level = Level();
    if (willDisappear || !level) return;
    MGGUI::MGNavigationController* nav = NavigationController();
    // A requested countdown waits until the screen transition is over. Clearing the flag makes
    // each request start once, and stopping the old routine keeps two countdowns from both
    // reaching the finish.
    if (shouldPlayStartCountDown && nav && !nav->IsInTransition()) {
        shouldPlayStartCountDown = false;
        StopRoutine(startCountdownRoutine);
        startCountdownRoutine = StartRoutine(StartCountdownRoutine());
        PlayAll(countdownEffects, true);
    }
    GameMode mode = Mode();
    if (textGameScore) {
        int64_t score = level->CurrentScore();
        if (score != cachedGameScore && mode != GameMode::DailyChallenge) {
            cachedGameScore = score;
            textGameScore->SetText(std::to_string(score));
        }
        // Zeroes the gold text once, while the cache is not yet 0. Later amounts come from
        // OnGoldEarned, which leaves this cache alone, so they are not overwritten here.
        if (cachedGoldAmount != 0 && textGoldAmount) {
            cachedGoldAmount = 0;
            textGoldAmount->SetText("0");
        }
    }
    float t = level->GameTime();
    // A daily challenge shows the time left: with a limit of 60 seconds and 12.5 gone, t is 47.5.
    if (mode == GameMode::DailyChallenge) t = static_cast<float>(level->MaxSecondsForDailyChallenge()) - t;
    if (t != lastTimeInSeconds) {
        // The image timer takes precedence; the text is written only when there is none.
        if (imageGameTime)
            imageGameTime->SetToTime(t);
        else if (textGameTime) {
            TimeToStringUtil::WriteMMSSZZ(t, timeText_);
            textGameTime->SetText(timeText_);
        }
        lastTimeInSeconds = t;
    }
    if (mode == GameMode::UserCreated || mode == GameMode::DailyChallenge) {
        // Rounding comes before the comparison, so the text changes once a metre and not with
        // every small movement.
        int d = eng::Num::RoundToInt(level->FurthestDistance());
        if (d != lastFurthestDistanceRounded) {
            lastFurthestDistanceRounded = d;
            SetText(textGameDistance, std::to_string(d) + " m");
        }
    }
    if (textDelayedScore && level->scoreManager) {
        int64_t delayed = level->scoreManager->DelayedScore();
        if (delayed != previousDelayedScore) {
            // A banked combo leaves nothing pending: no lone "0" hangs under the score.
            textDelayedScore->SetText(delayed != 0 ? std::to_string(delayed) : std::string());
            previousDelayedScore = delayed;
        }
    }
}

// ------------------------------------------------------------------------------------ countdowns

void GameHUDViewController::PlayStartCountdown(std::function<void()> onFinished) {
    // Only records the request: Update starts the countdown. A second call before the finish
    // replaces the callback.
    onStartCountdownFinished = std::move(onFinished);
    shouldPlayStartCountDown = true;
}

eng::Routine GameHUDViewController::StartCountdownRoutine() {
    co_await eng::WaitRealSeconds{1.8f};
    // The handle is cleared before finishing, so an InterruptStartCountdown made from the callback
    // does not try to stop the routine that is running it.
    startCountdownRoutine = eng::RoutineHandle();
    OnReadyFinished();
}

void GameHUDViewController::OnReadyFinished() {
    // The callback is moved out before it is called, so it can ask for another countdown: the new
    // callback goes into the empty member and is not wiped afterwards.
    auto callback = std::move(onStartCountdownFinished);
    onStartCountdownFinished = nullptr;
    if (callback) callback();
    if (ghostIndicator) {
        LevelManager* level = Level();
        eng::Component* ghost = level ? level->GhostPlayer.Get() : nullptr;
        // The indicator shows only when the race has a ghost, and only then is it given a target
        // to follow.
        ghostIndicator->gameObject()->SetActive(ghost != nullptr);
        if (ghost) RaceLinks::Get().online.SetGhostTarget(ghostIndicator.Get(), ghost);
    }
    // The button's colours and colliders depend on the game state, which the callback may just
    // have changed.
    UpdatePowerupVisuals();
}

void GameHUDViewController::InterruptStartCountdown() {
    // An interrupted countdown does not reach OnReadyFinished, so its callback is not run.
    if (startCountdownRoutine) StopRoutine(startCountdownRoutine);
    startCountdownRoutine = eng::RoutineHandle();
}

void GameHUDViewController::PlayLastSecondsCountdown() { PlayAll(lastSecondsCountdownEffects, true); }

void GameHUDViewController::OnCheckpointReached() { PlayAll(checkpointEffects, true); }

// ------------------------------------------------------------------------------------ powerup button

bool GameHUDViewController::PowerupButtonHidden() const { return Tutorial::IsActive() || Mode() != GameMode::Normal; }

// Brings the whole powerup button in line with the mode, the count, the balance, the game state
// and the cooldown. Update does not poll it, so code that changes one of these has to call it.
void GameHUDViewController::UpdatePowerupVisuals() {
    bool hidden = PowerupButtonHidden();
    SetActive(powerupButton, !hidden);
    if (hidden) return;
    ::PlayerData* p = GameController::PlayerData();
    auto sheet = GameController::DataSheet();
    LevelManager* level = Level();
    if (!p || !sheet || !sheet->Powerups) return;
    const DataPowerup* row = sheet->Powerups->GetPowerupByIdentifier(p->Powerups.GetSelectedPowerupIdentifier());
    if (!row) return;
    int n = p->Powerups.GetSelectedPowerupCount();
    bool playing = level && level->GameState == GameState::Playing;
    // With none in stock the diamond icon takes the place of the counter, as a press then buys.
    if (imageIconDiamondPowerup) imageIconDiamondPowerup->gameObject()->SetActive(n == 0);
    if (textPowerupCounter) {
        if (n != 0) textPowerupCounter->SetText(std::to_string(n));
        textPowerupCounter->gameObject()->SetActive(n != 0);
    }
    // Usable means in stock or affordable. The normal white also needs a running race: with 0 in
    // stock, a cost of 5 and 8 diamonds, the button is white while playing and tinted otherwise.
    bool usable = n != 0 || p->Currencies.HasEnoughDiamondsForValue(row->diamondCost);
    eng::Color white(1.0f);
    if (imagePowerupButton) imagePowerupButton->SetColor(usable && playing ? white : notEnoughDiamondsColor);
    if (imagePowerupIcon) imagePowerupIcon->SetColor(usable && playing ? white : notEnoughDiamondsIconColor);
    // The cooldown overlay is the one widget the refresh needs.
    if (!imagePowerupCooldown) return;
    float f = imagePowerupCooldown->fillAmount();
    // At most one of the two colliders is on: buy at a count of 0, use at any other. A cooldown
    // fill above 0 turns both off.
    SetActive(buyTurboPowerupCollider, n == 0 && playing && f == 0.0f);
    SetActive(useTurboPowerupCollider, n != 0 && playing && f == 0.0f);
}

bool GameHUDViewController::IsPowerupUseAreaActive() const {
    if (PowerupButtonHidden()) return false;
    ::PlayerData* p = GameController::PlayerData();
    LevelManager* level = Level();
    if (!p || !level || level->GameState != GameState::Playing) return false;
    if (imagePowerupCooldown && imagePowerupCooldown->fillAmount() != 0.0f) return false;
    // The fill reaches 0 a frame before the cooldown routine ends, so the handle is tested as
    // well; it also covers a display without an overlay.
    if (powerupCooldownRoutine) return false;
    return p->Powerups.GetSelectedPowerupCount() != 0;
}

void GameHUDViewController::SetPowerupAdAvailable(bool adAvailable) {
    if (powerupViewController) RaceLinks::Get().economy.SetPowerupAdAvailable(powerupViewController.Get(), adAvailable);
}

void GameHUDViewController::OnPowerupUsed(const std::string& powerupIdentifier) {
    ::PlayerData* p = GameController::PlayerData();
    // Use of a powerup other than the selected one does not touch this button.
    if (!p || powerupIdentifier != p->Powerups.GetSelectedPowerupIdentifier()) return;
    UpdatePowerupVisuals();
    // The press has been used up; lowering the flag keeps it from firing again.
    if (InputController* in = Input()) in->menuPowerupUsed = false;
    LevelManager* level = Level();
    if (powerupIdentifier.empty() || !level) return;
    // A cooldown still running is stopped first, so two routines never write the same overlay.
    level->StopRoutine(powerupCooldownRoutine);
    // The cooldown belongs to the race director's component: it runs in game time and stops with it.
    powerupCooldownRoutine = level->StartRoutine([](eng::Ref<GameHUDViewController> hud) -> eng::Routine {
        // The display comes in as a parameter and not as a capture: the lambda object is a
        // temporary, and its captures would be gone once the coroutine resumes, while parameters
        // live in the coroutine's frame. As the routine runs on the director, it can outlast the
        // display, hence the repeated tests.
        if (!hud) co_return;
        if (hud->imagePowerupCooldown) {
            hud->imagePowerupCooldown->gameObject()->SetActive(true);
            hud->imagePowerupCooldown->SetFillAmount(1.0f);
        }
        // The overlay is full by now, so this refresh turns both colliders off.
        hud->UpdatePowerupVisuals();
        const float duration = kPowerupCooldownSeconds, start = eng::Time::time();
        for (;;) {
            // The overlay drains as time passes: a quarter of the way through, the fill is 0.75. A
            // duration of zero or less counts as finished and avoids the division.
            float progress = duration <= 0.0f ? 1.0f : std::min((eng::Time::time() - start) / duration, 1.0f);
            if (hud && hud->imagePowerupCooldown) hud->imagePowerupCooldown->SetFillAmount(1.0f - progress);
            if (progress >= 1.0f) break;
            co_await eng::NextFrame{};
        }
        co_await eng::NextFrame{};
        if (!hud) co_return;
        if (hud->imagePowerupCooldown) {
            // The fill is zeroed and the handle cleared before the refresh, which reads the fill
            // to decide whether the colliders may come back.
            hud->imagePowerupCooldown->SetFillAmount(0.0f);
            hud->imagePowerupCooldown->gameObject()->SetActive(false);
        }
        hud->powerupCooldownRoutine = eng::RoutineHandle();
        hud->UpdatePowerupVisuals();
    }(eng::Ref<GameHUDViewController>(this)));
}

void GameHUDViewController::Reset(int64_t score) {
    SetText(textGoldAmount, std::to_string(score));
    // The cooldown was started on the race director, so it is stopped there too. Clearing the
    // handle matters because IsPowerupUseAreaActive takes a set handle for a running cooldown.
    if (LevelManager* level = Level()) level->StopRoutine(powerupCooldownRoutine);
    powerupCooldownRoutine = eng::RoutineHandle();
    UpdatePowerupVisuals();
    if (imagePowerupCooldown) imagePowerupCooldown->SetFillAmount(0.0f);
}

// ------------------------------------------------------------------------------------ counters

void GameHUDViewController::OnGoldEarned(int64_t totalGoldAmount, bool isFromCombo) {
    if (!enabled()) return;
    SetText(textGoldAmount, std::to_string(totalGoldAmount));
    // Stopping the pending fade-out starts the delay afresh, so gold earned in quick succession
    // keeps the counter up until a full delay has passed since the last gain.
    StopRoutine(goldFadeOutDelayRoutine);
    goldFadeOutDelayRoutine = PlayEffectsForContainer(goldEffects);
    if (isFromCombo)
        if (eng::ParticleSystem* ps = delayedScoreParticleEffect.Get()) ps->Play();
}

void GameHUDViewController::OnPlayerStunt(const std::string& stuntText, int multiplier) {
    if (!enabled()) return;
    std::string text = MGLocalization::GetTranslation(stuntText, false);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    SetText(textObstacleBonus, text);
    SetText(textObstacleBonusMultiplier, "\xC3\x97" + std::to_string(multiplier));
    StopRoutine(obstacleBonusFadeOutDelayRoutine);
    obstacleBonusFadeOutDelayRoutine = PlayEffectsForContainer(obstacleBonusEffects);
}

void GameHUDViewController::OnObstacleDestroyed(const std::string& bonusText, int multiplier) {
    if (!enabled()) return;
    SetText(textObstacleBonus, MGLocalization::GetTranslation(bonusText, false));
    SetText(textObstacleBonusMultiplier, "\xC3\x97" + std::to_string(multiplier));
    // Stunts and destroyed obstacles share the same texts, effects and delay, so the newer bonus
    // replaces the older one on screen.
    StopRoutine(obstacleBonusFadeOutDelayRoutine);
    obstacleBonusFadeOutDelayRoutine = PlayEffectsForContainer(obstacleBonusEffects);
}

eng::RoutineHandle GameHUDViewController::PlayEffectsForContainer(ScoreEffectContainer& container) {
    using PlayState = ScoreEffectContainer::PlayState;
    // A container at rest plays its entrance; one that is in, bouncing or already leaving bounces
    // instead, so the text does not enter twice.
    bool fresh = container.playState != PlayState::In && container.playState != PlayState::Bounce &&
                 container.playState != PlayState::Out;
    PlayAll(fresh ? container.inEffects : container.bounceEffects, true);
    container.playState = fresh ? PlayState::In : PlayState::Bounce;
    if (!gameObject()->activeInHierarchy()) return {};
    // The container is passed on as a pointer to member, so the routine reaches it through the
    // display after checking that the display still exists. Only these two containers are
    // supported: anything but goldEffects is taken for obstacleBonusEffects.
    ScoreEffectContainer GameHUDViewController::*which =
        &container == &goldEffects ? &GameHUDViewController::goldEffects : &GameHUDViewController::obstacleBonusEffects;
    return StartRoutine([](eng::Ref<GameHUDViewController> hud, ScoreEffectContainer GameHUDViewController::*which)
                            -> eng::Routine {
        LevelManager* level = Level();
        // The bonus stays up for as long as the multiplier lasts, or not at all beyond its
        // entrance without a score manager.
        float wait = level && level->scoreManager ? level->scoreManager->multiplierDuration : 0.0f;
        co_await eng::WaitSeconds{wait};
        if (!hud) co_return;
        ScoreEffectContainer& c = hud.Get()->*which;
        c.playState = PlayState::Out;
        // The full count is set before any effect plays, and empty slots are taken off as they are
        // met. With three slots, one of them empty, two finishes bring the count to 0.
        c.outEffectsRemaining = static_cast<int>(c.outEffects.size());
        if (c.outEffects.empty()) {
            c.playState = PlayState::None;
            co_return;
        }
        for (const auto& e : c.outEffects) {
            MGGUI::MGEffectsGroup* g = e.Get();
            if (!g) {
                --c.outEffectsRemaining;
                continue;
            }
            // Drops the subscription left by an earlier fade-out; otherwise one finish would be
            // counted twice. The container's address serves as the owner key.
            g->onFinished.UnsubscribeOwner(&c);
            g->ResetTweensManual();
            g->Play(true);
            g->onFinished.Subscribe(
                [hud, which] {
                    if (!hud) return;
                    ScoreEffectContainer& box = hud.Get()->*which;
                    --box.outEffectsRemaining;
                    // A new bonus during the fade-out sets the state to Bounce, and a late finish
                    // must not put that back to None.
                    if (box.outEffectsRemaining <= 0 && box.playState == PlayState::Out) box.playState = PlayState::None;
                },
                &c);
        }
        // When every slot is empty no finish will come, so the state is settled here.
        if (c.outEffectsRemaining <= 0 && c.playState == PlayState::Out) c.playState = PlayState::None;
    }(eng::Ref<GameHUDViewController>(this), which));
}

void GameHUDViewController::SetCoinDoublerActive(bool enabled) {
    const std::shared_ptr<eng::Sprite>& s = enabled ? iconGoldMediumDoubled : iconGoldMediumNormal;
    for (eng::Image* img : {imageIconGoldObstacles.Get(), imageIconGoldTopLeft.Get()})
        if (img && s) {
            img->SetSprite(s);
            img->SetNativeSize();
        }
}

void GameHUDViewController::ShowRotateButtons() {
    SetActive(rotateLeftButton, true);
    SetActive(rotateRightButton, true);
}

// ------------------------------------------------------------------------------------ press handlers

void GameHUDViewController::OnButtonMenuPress(bool isDown) {
    // The flag follows the button down and up, while the start countdown is interrupted on either.
    if (InputController* in = Input()) in->menuPressedMenu = isDown;
    InterruptStartCountdown();
}
void GameHUDViewController::OnButtonPowerupPress(bool isDown) {
    // A press the use area would not take now (cooldown, not racing) is not kept for later.
    if (InputController* in = Input()) in->menuPowerupUsed = isDown && IsPowerupUseAreaActive();
}
// The tutorial has its own flag and skips the use-area test, which would refuse each press because
// the normal button is hidden while a tutorial is active.
void GameHUDViewController::OnButtonPowerupPressTutorial(bool isDown) {
    if (InputController* in = Input()) in->menuPowerupUsedTutorial = isDown;
}
// The move and rotate flags stay up for as long as the button is held. Left means backward here,
// and right means forward.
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
