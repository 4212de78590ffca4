/*
 * Turns a target's movement into a camera pose in three stages. Followable derives smoothed
 * velocity and acceleration from position changes; FollowingCamera::Update filters them again into
 * a look-ahead vector and a speed; LateUpdate converts those into a rotation and a distance. Awake
 * must run first, as it measures the view sizes LateUpdate scales by. While the game is paused
 * each stage keeps its last values.
 */
#include "race/camera/FollowingCamera.h"

#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "race/camera/Followable.h"
#include "race/GameController.h"

// Seeds the position so that the first velocity is not measured from the world origin.
void Followable::Start() { m_Position = transform()->position(); }

void Followable::OnUpdate(float deltaTime) {
    if (deltaTime == 0.0f || GameController::IsPaused()) return;
    // The share of the old value that survives this frame: with Smoothing 0.1 and a 0.02 s frame,
    // exp(-0.2) keeps about 82%. Without smoothing the raw values pass straight through.
    float b = Smoothing > 0.0f ? std::exp(-deltaTime / Smoothing) : 0.0f;
    eng::Vector3 p = transform()->position();
    eng::Vector3 vRaw = (p - m_Position) / deltaTime;
    eng::Vector3 v = eng::Vec::LerpUnclamped(vRaw, m_Velocity, b);
    // Needs last frame's m_Velocity, so the members are overwritten only after this.
    eng::Vector3 aRaw = (v - m_Velocity) / deltaTime;
    m_Acceleration = eng::Vec::LerpUnclamped(aRaw, m_Acceleration, b);
    m_Velocity = v;
    m_Position = p;
}

float FollowingCamera::Sigmoid(float x) { return std::tanh(x); }

void FollowingCamera::Awake() {
    if (!cameraComponent) cameraComponent = GetComponent<eng::Camera>();
    if (!Target) eng::Log::Error("FollowingCamera", "Following Camera needs a target! Please set the Target");
    aspectRatio = static_cast<float>(eng::Screen::width()) / static_cast<float>(std::max(1, eng::Screen::height()));
    float fov = cameraComponent ? cameraComponent->fieldOfView() : 60.0f;
    verticalAngle = fov * 0.5f * eng::Mathf::Deg2Rad;
    // Half the view's height at distance 1: a field of view of 60 gives tan(30°), about 0.577.
    verticalSize = std::tan(verticalAngle);
    horizontalSize = verticalSize * aspectRatio;
}

void FollowingCamera::Update() {
    Followable* target = Target.Get();
    if (!target || GameController::IsPaused()) return;
    // Smoothing is a half-life here: at 1.0, half of the old value is left after one second.
    float k = std::exp2(-eng::Time::deltaTime() / Smoothing);
    // The velocity expected one second ahead if the acceleration holds.
    eng::Vector3 v = target->Velocity() + target->Acceleration();
    // Two filters in a row: the second follows the first, so a sudden change of motion eases in.
    smoothFollowVectorPass = eng::Vec::LerpUnclamped(v, smoothFollowVectorPass, k);
    smoothFollowVector = eng::Vec::LerpUnclamped(smoothFollowVectorPass, smoothFollowVector, k);
    float s = eng::Vec::Magnitude(v);
    smoothSpeedPass = eng::Mathf::LerpUnclamped(s, smoothSpeedPass, k);
    smoothSpeed = eng::Mathf::LerpUnclamped(smoothSpeedPass, smoothSpeed, k);
}

void FollowingCamera::LateUpdate() {
    Followable* target = Target.Get();
    if (!target || GameController::IsPaused()) return;
    float m = eng::Vec::Magnitude(smoothFollowVector);
    eng::Vector3 d = eng::Vec::Normalize(smoothFollowVector);
    // The sigmoid stays within -1 to 1, so the shift cannot exceed the screen area's width or
    // height however fast the target moves.
    eng::Vector3 h = d * Sigmoid(m * HorizonAdjustment);
    eng::Vector3 p = d * Sigmoid(m * PlayerAdjustment);
    // A camera-space point at depth 1, where area coordinates of -1 and 1 are the screen edges and
    // 0 the centre. It shifts against the motion, which opens up the view ahead.
    eng::Vector3 H(horizontalSize * (HorizonScreenArea.x - h.x * HorizonScreenArea.width),
                   verticalSize * (HorizonScreenArea.y - h.y * HorizonScreenArea.height), 1.0f);
    eng::Vector3 P(horizontalSize * (PlayerScreenArea.x - p.x * PlayerScreenArea.width),
                   verticalSize * (PlayerScreenArea.y - p.y * PlayerScreenArea.height), 1.0f);
    // Turns the camera so that world forward appears at H. The pitch levels H first, leaving
    // sqrt(H.y² + 1) as the forward length for the yaw. H = (0, 0.5, 1) gives a pitch of 26.6
    // degrees and no yaw.
    eng::Quaternion R = eng::Quat::Euler(std::atan(H.y) * eng::Mathf::Rad2Deg,
                                         -std::atan(H.x / std::sqrt(H.y * H.y + 1.0f)) * eng::Mathf::Rad2Deg, 0.0f);
    // The NaN start value differs in its bits from an ordinary range, so the first frame computes
    // the logs.
    if (std::memcmp(&logRangeOf_, &DistanceRange, sizeof DistanceRange) != 0) {
        logRangeOf_ = DistanceRange;
        logRange_ = eng::Vector2(std::log(DistanceRange.x), std::log(DistanceRange.y));
    }
    // Blending logs changes the distance by ratio: halfway between 8 and 14 is about 10.6, not 11.
    // Both ends must be above zero.
    float L = std::exp(eng::Mathf::LerpUnclamped(logRange_.x, logRange_.y,
                                                 Sigmoid(smoothSpeed * DistanceAdjustment)));
    // Stepping back from the target by the rotated P times L puts it at screen point P, at depth
    // L.
    transform()->SetPositionAndRotation(target->Position() - (R * P) * L, R);
}

ENG_REFLECT {
    // Screen areas in scene files: {"x", "y", "width", "height"}.
    eng::Reflect<eng::Rect>("Rect")
        .Field("x", &eng::Rect::x)
        .Field("y", &eng::Rect::y)
        .Field("width", &eng::Rect::width)
        .Field("height", &eng::Rect::height);
    eng::Reflect<Followable>("Followable").Field("Smoothing", &Followable::Smoothing);
    eng::Reflect<FollowingCamera>("FollowingCamera")
        .Field("cameraComponent", &FollowingCamera::cameraComponent)
        .Field("Target", &FollowingCamera::Target)
        .Field("Smoothing", &FollowingCamera::Smoothing)
        .Field("DistanceRange", &FollowingCamera::DistanceRange)
        .Field("DistanceAdjustment", &FollowingCamera::DistanceAdjustment)
        .Field("HorizonScreenArea", &FollowingCamera::HorizonScreenArea)
        .Field("HorizonAdjustment", &FollowingCamera::HorizonAdjustment)
        .Field("PlayerScreenArea", &FollowingCamera::PlayerScreenArea)
        .Field("PlayerAdjustment", &FollowingCamera::PlayerAdjustment);
}
