#pragma once
// Rounding with the platform's rules: half to even unless a name says otherwise.
// (Mathf::Round and Mathf::RoundToInt in engine/core/Math.h round floats the same way.)

#include <cstdint>

namespace eng::Num {

// Half to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2.
double Round(double value);
float Round(float value);
// Half to even at `digits` decimals (0 to 15), like the platform's Math.Round(value, digits).
double Round(double value, int digits);
// Half away from zero: 2.5 -> 3, -2.5 -> -3.
double RoundAwayFromZero(double value);
// Half to even, then to an int; NaN gives 0 and values beyond the range clamp to it.
int32_t RoundToInt(float value);
int32_t RoundToInt(double value);
int64_t RoundToLong(double value);
// Toward zero, as the platform's (int) cast of a double, clamped; NaN gives 0.
int32_t TruncateToInt(double value);
int32_t FloorToInt(float value);
int32_t CeilToInt(float value);

}  // namespace eng::Num
