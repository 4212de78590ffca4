#pragma once
// The glowing ring around a level not yet finished: grows in and shrinks away with an ease-out,
// with its particle sparkle playing while shown.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace eng {
class MeshRenderer;
class ParticleSystem;
}  // namespace eng

class GlowRingAnimation : public eng::Component {
public:
    eng::Ref<eng::ParticleSystem> particles;
    eng::Ref<eng::MeshRenderer> ringRenderer;
    // Seconds of game time for the ring to grow in and to shrink away.
    float RevealSpeed = 0.4f;
    float HideSpeed = 0.3f;

    bool Visible() const { return visible; }
    void SetVisible(bool value);
    float Animation() const { return animation; }
    void SetAnimation(float value);

    void Awake() override;

private:
    eng::Routine AnimateRoutine(float from, float to, float duration);

    bool visible = false;
    float animation = 0.0f;
    eng::RoutineHandle running;
};
