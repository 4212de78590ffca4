#include "engine/data/Rounding.h"

#include <cmath>
#include <limits>

namespace eng::Num {

namespace {

template <typename I, typename F>
I ClampTo(F v) {
    if (std::isnan(v)) return 0;
    if (v <= static_cast<F>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
    if (v >= static_cast<F>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
    return static_cast<I>(v);
}

// Half to even without depending on the current rounding mode.
double Even(double v) {
    if (!std::isfinite(v)) return v;
    double f = std::floor(v);
    double diff = v - f;
    if (diff < 0.5) return f;
    if (diff > 0.5) return f + 1.0;
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

}  // namespace

double Round(double value) { return Even(value); }
float Round(float value) { return static_cast<float>(Even(static_cast<double>(value))); }

double Round(double value, int digits) {
    if (digits <= 0) return Even(value);
    if (digits > 15) digits = 15;
    // The platform scales, rounds and scales back whenever |value| < 1e16, even where the scaled
    // value is already whole: the division back may then move the last bit, and callers see that.
    static constexpr double kPower10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (!(std::fabs(value) < 1e16)) return value;
    double power = kPower10[digits];
    return Even(value * power) / power;
}

double RoundAwayFromZero(double value) { return std::round(value); }

int32_t RoundToInt(float value) { return ClampTo<int32_t>(Even(static_cast<double>(value))); }
int32_t RoundToInt(double value) { return ClampTo<int32_t>(Even(value)); }
int64_t RoundToLong(double value) { return ClampTo<int64_t>(Even(value)); }
int32_t TruncateToInt(double value) { return ClampTo<int32_t>(std::trunc(value)); }
int32_t FloorToInt(float value) { return ClampTo<int32_t>(std::floor(static_cast<double>(value))); }
int32_t CeilToInt(float value) { return ClampTo<int32_t>(std::ceil(static_cast<double>(value))); }

}  // namespace eng::Num
