/*
 * Plans a spin backwards from its goal: PlanSpin picks a total turn that ends on the wanted piece
 * and lies near what the release speed would give freely. SpinAt then follows an exponential curve
 * to that total, and IsDone cuts off its endless tail.
 */
#include "economy/rewards/PrizeWheelMath.h"

#include <algorithm>
#include <cmath>

namespace PrizeWheelMath {

namespace {
constexpr float kDefaultSlowDown = 2.0f;
}

float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

float RoundHalfEven(float value) { return std::nearbyint(value); }

float FloorMod(float a, float b) { return a - std::floor(a / b) * b; }

float ShiftedResult(int index) {
    // The second addition keeps negative indexes in range. Index 0 gives 4 and so 0.5; index 4
    // gives 0 and so -3.5.
    int piece = ((index + 4) % kPieces + kPieces) % kPieces;
    return static_cast<float>(piece) - 3.5f;
}

float StartPosition(float rotation) { return FloorMod(rotation + 180.0f, 360.0f) - 180.0f; }

float ReleaseSpeed(float angle, float frameSeconds, float minimumSpeed) {
    // A frame without time (or a broken angle) still releases at the minimum, forwards.
    float speed = frameSeconds > 0.0f && std::isfinite(angle) ? angle / frameSeconds : 0.0f;
    if (!std::isfinite(speed)) speed = 0.0f;
    return Sign(speed) * std::max(std::fabs(speed), minimumSpeed);
}

// From rotation 0 at speed 720, result 0, jitter 0 and slowDown 2, the offset is 22.5 and a free
// spin would turn about 1039 degrees. The nearest fitting total is 3 * 360 + 22.5 = 1102.5.
SpinPlan PlanSpin(float rotation, float speed, int desiredResult, float jitter, float slowDown) {
    if (!(slowDown > 1.0f) || !std::isfinite(slowDown)) slowDown = kDefaultSlowDown;
    SpinPlan p;
    p.speed = speed;
    p.startPosition = StartPosition(rotation);
    p.shiftedResult = ShiftedResult(desiredResult);
    p.targetPosition = (p.shiftedResult + jitter) * kPieceDegrees;
    p.offset = p.targetPosition - p.startPosition;
    p.offset = p.offset - RoundHalfEven(p.offset / 360.0f) * 360.0f;
    p.direction = Sign(speed);
    float freeSpin = speed / std::log(slowDown);
    float endPosition = p.startPosition + freeSpin;
    p.totalSpin = RoundHalfEven((endPosition - p.offset) / 360.0f) * 360.0f + p.offset;
    while (Sign(p.totalSpin) != p.direction) p.totalSpin += p.direction * 360.0f;
    p.correctedSlowDown = std::exp(speed / p.totalSpin);
    return p;
}

float SpinAt(const SpinPlan& plan, float time) {
    if (plan.totalSpin == 0.0f) return 0.0f;
    // Speed and totalSpin share a sign, so the exponent falls with time in both directions.
    return plan.totalSpin * (1.0f - std::exp(-time * plan.speed / plan.totalSpin));
}

bool IsDone(const SpinPlan& plan, float spin) { return std::fabs(spin - plan.totalSpin) <= kStopDegrees; }

// The half shifts the steps onto piece edges: 44 degrees gives 1, 46 gives 2.
int TickAt(float rotation) { return static_cast<int>(RoundHalfEven(rotation / kPieceDegrees + 0.5f)); }

}  // namespace PrizeWheelMath
