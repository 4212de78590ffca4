#pragma once
// Scrolls a track belt's texture, driven by a turning wheel's rate or by a fixed speed.

#include <memory>

#include "engine/core/Math.h"
#include "race/UpdatableTesselBehaviour.h"

class SpitRoast_02;
namespace eng {
class Material;
}

class TankTracks : public UpdatableTesselBehaviour {
public:
    std::shared_ptr<eng::Material> Material;
    float Speed = 1.0f;
    eng::Ref<SpitRoast_02> wheel;
    eng::Vector2 offset{0.0f};
    int maintexShaderId = -1, normalShaderId = -1;

    float SpeedToUse() const;

    void OnUpdate(float deltaTime) override;
    void OnDestroy() override;

private:
    void LookUpIds();
};
