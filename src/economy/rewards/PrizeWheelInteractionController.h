#pragma once
// The prize wheel's control: an invisible round element that takes the finger's drags, turns the wheel
// picture with them and, on release, spins it so that it slows down and stops on the drawn piece.

#include <cstdint>
#include <string>
#include <vector>

#include "economy/rewards/PrizeWheelMath.h"
#include "engine/core/Routine.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace eng {
class Image;
class SceneObject;
class Text;
}  // namespace eng
namespace MGGUI {
class MGEffectsGroup;
}
class DataReward;

class PrizeWheelInteractionController : public eng::Graphic,
                                        public eng::IBeginDragHandler,
                                        public eng::IDragHandler,
                                        public eng::IEndDragHandler {
public:
    std::vector<MGGUI::MGEffectsGroup*> starEffects;
    // One per piece, index = option index.
    std::vector<MGGUI::MGEffectsGroup*> Pieces;
    std::vector<eng::Text*> pieceRewardTextValues;
    std::vector<eng::Image*> pieceRewardImageValues;
    eng::SceneObject* Wheel = nullptr;
    float MinimumSpeed = 360.0f;
    float SlowDown = 2.0f;
    std::string TickSoundEffect;
    std::string PrizeSoundEffect;
    int DesiredResult = 0;

    bool IsDoneSpinning() const { return isDoneSpinning; }
    bool IsInteractable() const { return isInteractable; }
    float WheelRotation() const { return wheelRotation; }
    float ReleasedSpeed() const { return speed; }
    const PrizeWheelMath::SpinPlan& Plan() const { return plan; }
    int TicksPlayed() const { return ticksPlayed; }

    // Rewinds the pieces, fills them from the wheel and turns the wheel back to 0, ready for a drag.
    // `granted`, when given, is what the draw granted: the winning piece shows it.
    void ResetWheel(const std::string& prizeWheelIdentifier, int winningIndex, const DataReward* granted = nullptr);
    void UpdatePrizeWheelData(const std::string& prizeWheelIdentifier, int winningIndex,
                              const DataReward* granted = nullptr);
    void SetStarEffects(bool isOn);

    // Round hit area: closer to the centre than half the width.
    bool Raycast(eng::Vector2 screenPoint) override;
    void OnBeginDrag(eng::PointerEventData& e) override;
    void OnDrag(eng::PointerEventData& e) override;
    void OnEndDrag(eng::PointerEventData& e) override;

    // A release at `releaseSpeed` degrees per second (a drag's end, or a test's).
    void Release(float releaseSpeed);
    // Tests set the landing point within the piece; otherwise it is drawn in [-0.4, 0.4].
    bool useFixedJitter = false;
    float fixedJitter = 0.0f;

protected:
    void OnPopulateMesh(eng::VertexHelper& vh) override;

private:
    eng::Routine Spin();
    void SetWheelRotation(float degrees);
    bool ToLocalDirection(eng::Vector2 screen, eng::Vector2& direction) const;
    void FillPiece(size_t k, const DataReward& bundle, int32_t optionAmount);

    bool isDoneSpinning = false;
    bool isInteractable = false;
    float angle = 0.0f;
    float speed = 0.0f;
    float wheelRotation = 0.0f;
    PrizeWheelMath::SpinPlan plan;
    eng::RoutineHandle spinRoutine;
    int ticksPlayed = 0;
};
