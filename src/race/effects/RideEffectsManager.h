#pragma once
// The water effects of one ride: ripple and hover particles where it touches the water, wakes beside
// it with a wake sound that swells with them, the splash sound of impacts, dive bubbles and the
// super turbo's trail and sparkles. Emissions are thinned out by per-effect time-outs.

#include <memory>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace eng {
class TrailRenderer;
class PlayingSound;
}  // namespace eng

class RideEffectsManager : public eng::Component {
public:
    RideEffectsManager() { SetFrameCallbacks(eng::kUpdate); }

    std::vector<eng::Ref<eng::ParticleSystem>> hoverSystems;
    eng::Ref<eng::ParticleSystem> RippleSystem;
    eng::Ref<eng::ParticleSystem> WakeSystem;
    eng::Ref<eng::ParticleSystem> DiveBubbleSystem;
    bool UseCustomWakeMeshEmitter = false;
    eng::Ref<eng::TrailRenderer> TurboTrailSystem;
    eng::Ref<eng::ParticleSystem> TurboSparkleSystem;
    std::vector<eng::Ref<eng::TrailRenderer>> rideTrailRenderers;
    eng::EmitParams hoverParams, rippleParams, wakeParams;
    std::shared_ptr<eng::PlayingSound> wakeAudio;
    float wakeVolume = 0.0f;
    float rippleTimeOut = 0.0f, hoverTimeOut = 0.0f, wakeTimeOut = 0.0f;

    // Whether the next call of each would emit: a caller with many contacts works out a call's
    // arguments only then (a call that is not due does nothing).
    bool RippleDue() const { return !(eng::Time::time() < rippleTimeOut); }
    bool HoverDue() const { return !(eng::Time::time() < hoverTimeOut); }
    bool WakeDue() const { return !(eng::Time::time() < wakeTimeOut); }

    void EmitRipple(const eng::Vector3& position, const eng::Quaternion& rotation, float avgTimeOut);
    // `rotation` is Euler angles in degrees.
    void EmitHover(const eng::Vector3& position, const eng::Vector3& rotation, float avgTimeOut);
    void EmitWake(const eng::Vector3& position, const eng::Vector3& normal, float magnitude, float avgTimeOut);
    void EmitSplash(const eng::Vector3& position, const eng::Quaternion& rotation, float magnitude, bool deep);
    void EmitDiveBubbles();
    void StopDiveBubbles();
    void SetTrail(bool isEnabled);
    void UpdateTrail(const eng::Vector3& velocity);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};
