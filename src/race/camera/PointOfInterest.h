#pragma once
// A track volume that cuts to a fixed camera while the ride is inside it (with an optional slow
// motion and effect on the way in) and cuts back to the ride's following camera when it leaves.

#include <cstdint>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Object.h"
#include "race/ResettableComponent.h"

namespace eng {
class Camera;
class SceneObject;
}  // namespace eng

class PointOfInterest : public ResettableComponent {
public:
    eng::Ref<eng::Camera> POICamera;
    float FadeIn = 0.5f, FadeOut = 0.5f;
    // Empty (no keys) when the cut in plays no slow motion.
    eng::AnimationCurve TimeWarp;
    eng::Ref<eng::SceneObject> SpecialEffect;
    int32_t rideColliderCounter = 0;

    void ResetComponent() override { rideColliderCounter = 0; }
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;

private:
    void CutIn();
    void CutBack();
};
