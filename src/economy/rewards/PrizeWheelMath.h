#pragma once
// The prize wheel's motion as plain functions: how a release becomes a spin that slows down
// exponentially and still comes to rest on the piece drawn beforehand. Angles in degrees
// (counter-clockwise positive), times in seconds of real time.

namespace PrizeWheelMath {

constexpr int kPieces = 8;
constexpr float kPieceDegrees = 45.0f;
// The spin ends once it is this close to its goal.
constexpr float kStopDegrees = 3.0f;
// Degrees per radian, as the drag converts its angle.
constexpr float kRadToDeg = 57.29578f;

// +1 for zero and positive values, -1 for negative ones.
float Sign(float value);
// Half to even.
float RoundHalfEven(float value);
// a - floor(a / b) * b: the remainder with the sign of b.
float FloorMod(float a, float b);

// The wheel rotation that puts the centre of piece `index` under the pointer, in pieces:
// 0.5, 1.5, 2.5, 3.5, -3.5, -2.5, -1.5, -0.5 for 0 to 7.
float ShiftedResult(int index);
// A rotation brought into [-180, 180).
float StartPosition(float rotation);
// The release speed of a drag whose last step turned `angle` degrees in `frameSeconds`: at least
// `minimumSpeed`, in the sign of the step.
float ReleaseSpeed(float angle, float frameSeconds, float minimumSpeed);

// What a spin does from its release on.
struct SpinPlan {
    float startPosition = 0.0f;
    float shiftedResult = 0.0f;
    float targetPosition = 0.0f;
    float offset = 0.0f;
    float direction = 1.0f;
    float totalSpin = 0.0f;
    float correctedSlowDown = 1.0f;
    float speed = 0.0f;
};
// `jitter` in [-0.4, 0.4] pieces moves the landing point within the piece; `slowDown` is the factor
// by which a free spin's speed shrinks per second (above 1; anything else counts as 2).
SpinPlan PlanSpin(float rotation, float speed, int desiredResult, float jitter, float slowDown);
// Degrees turned `time` seconds after the release: starts at the release speed, nears totalSpin.
float SpinAt(const SpinPlan& plan, float time);
// True once the spin is within kStopDegrees of its goal.
bool IsDone(const SpinPlan& plan, float spin);
// The count of piece boundaries a rotation has passed; a change sounds a tick.
int TickAt(float rotation);

}  // namespace PrizeWheelMath
