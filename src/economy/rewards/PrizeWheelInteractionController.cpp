/*
 * Turns a finger drag into wheel rotation and a release into a spin whose result is already fixed.
 * ResetWheel fills the pieces, stores the winning index and unlocks input; OnDrag then turns the
 * wheel and remembers its last step, and OnEndDrag converts that step into a speed for Release.
 * Spin locks input, has PrizeWheelMath plan the motion and follows the plan frame by frame in real
 * time. When it ends, isDoneSpinning is set for the screen to poll, and input stays locked until
 * the next ResetWheel.
 */
#include "economy/rewards/PrizeWheelInteractionController.h"

#include <cmath>

#include "app/Constants.h"
#include "data/DataPrizeWheelModel.h"
#include "data/DataReward.h"
#include "data/ParsedDataSheet.h"
#include "economy/rewards/RewardManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "profile/ProfileLinks.h"
#include "ui_framework/MGEffectsGroup.h"

namespace {

constexpr const char* kSource = "PrizeWheelInteractionController";

// An empty name means no sound, so both effects are optional.
void PlaySound(const std::string& name) {
    if (!name.empty()) eng::AudioSystem::Ensure().PlaySfx(name);
}

}  // namespace

// Leaves the mesh empty: the element draws nothing itself and serves as a touch area.
void PrizeWheelInteractionController::OnPopulateMesh(eng::VertexHelper& vh) { vh.Clear(); }

void PrizeWheelInteractionController::ResetWheel(const std::string& prizeWheelIdentifier, int winningIndex,
                                                  const DataReward* granted) {
    // A spin still running has to stop first, or it would go on turning the refilled wheel and
    // report itself done.
    if (spinRoutine) StopRoutine(spinRoutine);
    spinRoutine = {};
    for (size_t i = 0; i < static_cast<size_t>(PrizeWheelMath::kPieces) && i < Pieces.size(); ++i)
        if (Pieces[i]) Pieces[i]->ResetTweensManual();
    UpdatePrizeWheelData(prizeWheelIdentifier, winningIndex, granted);
    // Goes through the setter so that the stored rotation and the picture agree; the next drag
    // adds to the stored one.
    SetWheelRotation(0.0f);
    raycastTarget = true;
    isDoneSpinning = false;
    isInteractable = true;
    ticksPlayed = 0;
}

void PrizeWheelInteractionController::FillPiece(size_t k, const DataReward& bundle, int32_t optionAmount) {
    std::string rewardType = bundle.GetSingleRewardType();
    // A bundle with another prize picks its icon by that prize; the rest pick it by type alone.
    std::string param = bundle.HasOtherPrize() ? bundle.otherPrizes : rewardType;
    if (k < pieceRewardImageValues.size() && pieceRewardImageValues[k]) {
        eng::Image* image = pieceRewardImageValues[k];
        std::shared_ptr<eng::Sprite> sprite = RewardManager::GetSprite(SpriteSize::Small, rewardType, param);
        image->SetSprite(sprite);
        // Without a sprite the image is disabled, so that no empty picture shows.
        image->SetEnabled(sprite != nullptr);
    }
    if (k < pieceRewardTextValues.size() && pieceRewardTextValues[k]) {
        // Gold reads from the bundle: a duplicate prize turned into its gold compensation.
        int32_t amount = rewardType == Constants::C_GOLD ? bundle.goldAmount : optionAmount;
        pieceRewardTextValues[k]->SetText(std::to_string(amount));
    }
}

void PrizeWheelInteractionController::UpdatePrizeWheelData(const std::string& prizeWheelIdentifier, int winningIndex,
                                                           const DataReward* granted) {
    auto sheet = ProfileLinks::Sheet();
    const DataPrizeWheel* wheel =
        sheet && sheet->PrizeWheel ? sheet->PrizeWheel->GetById(prizeWheelIdentifier) : nullptr;
    if (!wheel) {
        eng::Log::Error(kSource, "Prizewheel \"" + prizeWheelIdentifier + "\" not found!");
    } else {
        // A wrong count is logged but does not stop the fill: with six options the first six
        // pieces are filled and the other two keep their content.
        if (wheel->options.size() != static_cast<size_t>(PrizeWheelMath::kPieces))
            eng::Log::Error(kSource, "A prize wheel has 8 options; \"" + prizeWheelIdentifier + "\" has " +
                                         std::to_string(wheel->options.size()));
        // Eight pieces at most, whatever the sheet lists.
        for (size_t k = 0; k < wheel->options.size() && k < static_cast<size_t>(PrizeWheelMath::kPieces); ++k) {
            // The drawn piece shows what was granted: rebuilt now, a prize the grant unlocked would read
            // as its duplicate compensation.
            if (granted && static_cast<int>(k) == winningIndex)
                FillPiece(k, *granted, wheel->options[k].amount);
            else
                FillPiece(k, DataReward(wheel->options[k]), wheel->options[k].amount);
        }
    }
    // Stored even when the wheel was not found, so a spin still has a piece to land on.
    DesiredResult = winningIndex;
}

void PrizeWheelInteractionController::SetStarEffects(bool isOn) {
    for (MGGUI::MGEffectsGroup* g : starEffects) {
        if (!g) continue;
        if (isOn)
            g->Play(true);
        else
            g->ResetTweensManual();
    }
}

// The number is kept even without a Wheel object, so drag and spin arithmetic do not depend on the
// picture.
void PrizeWheelInteractionController::SetWheelRotation(float degrees) {
    wheelRotation = degrees;
    if (Wheel) Wheel->transform()->SetLocalEulerAngles({0.0f, 0.0f, degrees});
}

bool PrizeWheelInteractionController::ToLocalDirection(eng::Vector2 screen, eng::Vector2& direction) const {
    eng::RectTransform* rt = rectTransform();
    eng::Vector2 local{0.0f};
    if (!rt || !rt->ScreenPointToLocal(screen, local)) return false;
    eng::Vector2 fromCentre = local - rt->rect().center();
    float length = std::sqrt(fromCentre.x * fromCentre.x + fromCentre.y * fromCentre.y);
    // The exact centre has no direction, and dividing by its zero length would give NaN. The
    // negated test rejects a NaN length as well.
    if (!(length > 0.0f)) return false;
    direction = fromCentre / length;
    return true;
}

// Narrows the base class's hit test to a circle, comparing squares to avoid the root. With a width
// of 400 the radius is 200, so a touch at (150, 150) from the centre misses: 45000 is not below
// 40000.
bool PrizeWheelInteractionController::Raycast(eng::Vector2 screenPoint) {
    if (!eng::Graphic::Raycast(screenPoint)) return false;
    eng::RectTransform* rt = rectTransform();
    eng::Vector2 local{0.0f};
    if (!rt || !rt->ScreenPointToLocal(screenPoint, local)) return false;
    eng::Vector2 d = local - rt->rect().center();
    float radius = rt->rect().width * 0.5f;
    return d.x * d.x + d.y * d.y < radius * radius;
}

// Nothing to record here: OnDrag works out the previous position from the event's delta.
void PrizeWheelInteractionController::OnBeginDrag(eng::PointerEventData& e) { (void)e; }

void PrizeWheelInteractionController::OnDrag(eng::PointerEventData& e) {
    if (!isInteractable) return;
    eng::Vector2 p{0.0f}, c{0.0f};
    if (!ToLocalDirection(e.position - e.delta, p) || !ToLocalDirection(e.position, c)) {
        // Forgets the last step, so that a release right after this event starts at the minimum
        // speed.
        angle = 0.0f;
        return;
    }
    // For two unit vectors the cross product is the sine of the angle between them, positive
    // counter-clockwise. Rounding can push it slightly past 1, where asin would return NaN, hence
    // the clamp. From (1, 0) to (0.996, 0.087) the wheel turns about 5 degrees.
    float z = std::clamp(p.x * c.y - p.y * c.x, -1.0f, 1.0f);
    angle = std::asin(z) * PrizeWheelMath::kRadToDeg;
    SetWheelRotation(wheelRotation + angle);
}

void PrizeWheelInteractionController::OnEndDrag(eng::PointerEventData& e) {
    (void)e;
    if (!isInteractable) return;
    // Only the last drag step counts. At 60 frames per second a step of 12 degrees gives 720
    // degrees per second, while 3 degrees gives 180, which the default MinimumSpeed raises to 360.
    Release(PrizeWheelMath::ReleaseSpeed(angle, eng::Time::unscaledDeltaTime(), MinimumSpeed));
}

void PrizeWheelInteractionController::Release(float releaseSpeed) {
    if (!isInteractable) return;
    speed = releaseSpeed;
    if (spinRoutine) StopRoutine(spinRoutine);
    spinRoutine = StartRoutine(Spin());
}

eng::Routine PrizeWheelInteractionController::Spin() {
    raycastTarget = false;
    isInteractable = false;
    SetStarEffects(true);
    // 0.4 of a piece is 18 degrees. Together with the 3 degrees by which the spin may stop short
    // that makes 21, still inside the 22.5 from a piece's centre to its edge. A wider range could
    // stop the wheel on a neighbour.
    float jitter = useFixedJitter ? fixedJitter : eng::Random::Range(-0.4f, 0.4f);
    plan = PrizeWheelMath::PlanSpin(wheelRotation, speed, DesiredResult, jitter, SlowDown);
    double timeStamp = eng::Time::realtimeSinceStartupAsDouble();
    float spin = 0.0f;
    int oldTick = 0;
    while (!PrizeWheelMath::IsDone(plan, spin)) {
        // The subtraction is done in double and only the short difference becomes a float, which
        // keeps frame times exact even after a long uptime.
        float time = static_cast<float>(eng::Time::realtimeSinceStartupAsDouble() - timeStamp);
        spin = PrizeWheelMath::SpinAt(plan, time);
        SetWheelRotation(plan.startPosition + spin);
        int newTick = PrizeWheelMath::TickAt(plan.startPosition + spin);
        // A frame that crosses several boundaries still plays a single tick, since only the change
        // is tested.
        if (newTick != oldTick) {
            PlaySound(TickSoundEffect);
            ++ticksPlayed;
            oldTick = newTick;
        }
        co_await eng::NextFrame{};
    }
    PlaySound(PrizeSoundEffect);
    SetStarEffects(false);
    // The index is checked for a negative value before the cast, which would turn it into a huge
    // number.
    if (DesiredResult >= 0 && static_cast<size_t>(DesiredResult) < Pieces.size() && Pieces[DesiredResult])
        Pieces[DesiredResult]->Play(true);
    // Set after the effects have been switched, because the screen lets the player leave once it
    // sees this flag.
    isDoneSpinning = true;
    spinRoutine = {};
}

ENG_REFLECT {
    eng::Reflect<PrizeWheelInteractionController>("PrizeWheelInteractionController")
        .Base<eng::Graphic>()
        .Field("starEffects", &PrizeWheelInteractionController::starEffects)
        .Field("Pieces", &PrizeWheelInteractionController::Pieces)
        .Field("pieceRewardTextValues", &PrizeWheelInteractionController::pieceRewardTextValues)
        .Field("pieceRewardImageValues", &PrizeWheelInteractionController::pieceRewardImageValues)
        .Field("Wheel", &PrizeWheelInteractionController::Wheel)
        .Field("MinimumSpeed", &PrizeWheelInteractionController::MinimumSpeed)
        .Field("SlowDown", &PrizeWheelInteractionController::SlowDown)
        .Field("TickSoundEffect", &PrizeWheelInteractionController::TickSoundEffect)
        .Field("PrizeSoundEffect", &PrizeWheelInteractionController::PrizeSoundEffect);
}
