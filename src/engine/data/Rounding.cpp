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
    if (!std::isfinite(value)) return value;
    double power = std::pow(10.0, digits);
    double scaled = value * power;
    if (std::fabs(scaled) >= 1e16) return value;  // already exact at that many decimals
    return Even(scaled) / power;
}

double RoundAwayFromZero(double value) { return std::round(value); }

int32_t RoundToInt(float value) { return ClampTo<int32_t>(Even(static_cast<double>(value))); }
int32_t RoundToInt(double value) { return ClampTo<int32_t>(Even(value)); }
int64_t RoundToLong(double value) { return ClampTo<int64_t>(Even(value)); }
int32_t TruncateToInt(double value) { return ClampTo<int32_t>(std::trunc(value)); }
int32_t FloorToInt(float value) { return ClampTo<int32_t>(std::floor(static_cast<double>(value))); }
int32_t CeilToInt(float value) { return ClampTo<int32_t>(std::ceil(static_cast<double>(value))); }

}  // namespace eng::Num
