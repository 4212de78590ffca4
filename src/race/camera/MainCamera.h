#pragma once
// The race's camera director: it copies or cross-fades the pose and field of view of target cameras
// (the ride's following camera, a point of interest, a menu camera) onto its rig, and plays slow
// motion as animation curves of the time scale over real time.

#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class Camera;
}

class MainCamera : public eng::Component {
public:
    enum class FadeCurve { Linear = 0, EaseIn = 1, EaseOut = 2, Smooth = 3 };

    struct Blender {
        eng::Ref<eng::Camera> Camera;
        float FadeDuration = 0.0f;
        float FadeStartTime = 0.0f;
        FadeCurve Curve = FadeCurve::Linear;
        Blender(eng::Camera* camera, float fadeDuration, FadeCurve curve);
        static float ApplyCurve(float t, FadeCurve curve);
        // Moves the rig towards the target by the fade's weight; true once the weight is 1.
        bool Blend(eng::Camera* directorCamera, eng::Transform* blendTransform) const;
    };
    struct Shaker {
        static constexpr float threshold = 0.5f;
        eng::Vector3 Amplitude{0.0f}, Frequency{0.0f};
        float Attack = 0.0f, Falloff = 0.0f, StartTime = 0.0f, Offset = 0.0f;
        bool IsDone = false;
        Shaker(eng::Vector3 amplitude, eng::Vector3 frequency, float attack, float falloff);
        Shaker(float amplitude, float frequency, float attack, float falloff)
            : Shaker(eng::Vector3(amplitude), eng::Vector3(frequency), attack, falloff) {}
        // The rotation the shake adds now; marks itself done once it has died down.
        eng::Quaternion Evaluate();
    };
    struct TimeWarp {
        eng::AnimationCurve Curve;
        float StartTime = 0.0f;
        bool IsDone = false;
        explicit TimeWarp(eng::AnimationCurve curve);
        float Evaluate();
    };

    MainCamera() { SetFrameCallbacks(eng::kLateUpdate); }

    eng::Ref<eng::Transform> blendTransform;
    eng::Ref<eng::Transform> shakeTransform;
    eng::AnimationCurve failTimeWarp;
    eng::Ref<eng::Camera> Camera;
    std::vector<Blender> blenders;
    std::vector<Shaker> shakers;
    std::vector<TimeWarp> timeWarps;

    void SetCamera(eng::Camera* target, float fade, FadeCurve curve);
    void Shake(const Shaker& shaker) { shakers.push_back(shaker); }
    void WarpTime(const eng::AnimationCurve* timeCurve);
    void WarpTime(const eng::AnimationCurve& timeCurve) { WarpTime(&timeCurve); }
    void Reset();

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
};
