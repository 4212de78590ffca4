// The race timer's text written in place against the app's timer text, over the times a race shows
// (a spread of the floats of the first hour and beyond), the edges between hundredths and the values
// read from outside (negative, NaN, infinite, beyond the cap).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "app/TimeToStringUtil.h"
#include "race/screens/RaceTimeText.h"

namespace {

float FromBits(uint32_t b) {
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

TEST(RaceTimeText, WritesWhatTheTimerTextGives) {
    std::string out = "left over from before";
    int checked = 0, failed = 0;
    auto check = [&](float t) {
        RaceTimeText::Write(t, out);
        const std::string& want = TimeToStringUtil::SecondsToStringMMSSZZ(t);
        ++checked;
        if (out != want && ++failed <= 10) ADD_FAILURE() << "t=" << t << " (bits " << Bits(t) << "): " << out << " against " << want;
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (float t : {0.0f, -0.0f, -1.0f, -inf, inf, std::nanf(""), -std::nanf(""), 9.0e15f, 9.1e15f, 1.0e16f,
                    std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                    std::numeric_limits<float>::min(), 59.999996f, 60.0f, 3599.99f, 3600.0f, 5999.99f, 6000.0f,
                    599999.0f, 1.0e9f})
        check(t);
    // Floats from 0 to an hour, one bit pattern in 997 (the patterns are in order).
    for (uint32_t b = 0, end = Bits(3600.0f); b <= end; b += 997) check(FromBits(b));
    // Beyond: a spread up to the cap.
    for (uint32_t b = Bits(3600.0f), end = Bits(9.0e15f); b <= end; b += 4099) check(FromBits(b));
    // Both sides of each hundredth of the first minutes.
    for (int h = 0; h < 60000; ++h) {
        const float t = float(h) / 100.0f;
        check(std::nextafter(t, -inf));
        check(t);
        check(std::nextafter(t, inf));
    }
    EXPECT_EQ(failed, 0) << "of " << checked;
}

}  // namespace
