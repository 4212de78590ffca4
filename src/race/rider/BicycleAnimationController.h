#pragma once
// Turns a legacy clip (pedals, paddles, wheels) in step with the distance the ride travels: one
// cycle per unitDistance, backwards when rolling back, slowing down while in the air.

#include "engine/core/Math.h"
#include "race/UpdatableTesselBehaviour.h"

class PhysicalPlayer;
namespace eng {
class Animation;
struct AnimationState;
}  // namespace eng

class BicycleAnimationController : public UpdatableTesselBehaviour {
public:
    eng::Ref<eng::Animation> animationComponent;
    eng::Ref<::PhysicalPlayer> physicalPlayer;
    float unitDistance = 1.0f;
    float slowDownInAir = 1.0f;
    float speed = 0.0f;
    eng::Vector3 previousPosition{0.0f};

    void Awake() override;
    void Start() override;
    void OnUpdate(float deltaTime) override;

private:
    eng::AnimationState* DefaultState() const;
};
