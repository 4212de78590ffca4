// A race timer asks for a new time every frame: long runs of fresh times must keep giving the right
// texts, and times asked early must still give theirs after thousands of others.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "app/TimeToStringUtil.h"

namespace {
// The timer's text written independently: minutes, seconds, hundredths, two digits at least.
std::string Expected(float t, bool hundredths, bool hours) {
    long whole = static_cast<long>(std::trunc(t));
    char buf[64];
    if (hours)
        std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", whole / 3600, (whole / 60) % 60, whole % 60);
    else if (hundredths)
        std::snprintf(buf, sizeof buf, "%02ld:%02ld.%02ld", whole / 60, whole % 60,
                      static_cast<long>(std::trunc(t * 100.0f)) % 100);
    else
        std::snprintf(buf, sizeof buf, "%02ld:%02ld", whole / 60, whole % 60);
    return buf;
}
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

// The uncached write against the cached text, over the times a race shows (a spread of the floats
// of the first hour and beyond), the edges between hundredths and the values read from outside
// (negative, NaN, infinite, beyond the cap).
TEST(TimerTextTest, TheUncachedWriteGivesTheCachedText) {
    std::string out = "left over from before";
    int checked = 0, failed = 0;
    auto check = [&](float t) {
        TimeToStringUtil::WriteMMSSZZ(t, out);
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

TEST(TimerTextTest, EveryFrameOfLongRacesGivesItsOwnText) {
    // Three races of 90 s at 60 frames a second, each frame a time never asked before.
    const float starts[] = {0.0f, 100.0f, 1000.0f};
    for (float start : starts) {
        float t = start;
        std::string written = "left over";
        for (int frame = 0; frame < 90 * 60; ++frame) {
            t += 1.0f / 60.0f;
            std::string zz = TimeToStringUtil::SecondsToStringMMSSZZ(t);
            std::string mm = TimeToStringUtil::SecondsToStringMMSS(t);
            std::string hh = TimeToStringUtil::SecondsToStringHHMMSS(t);
            ASSERT_EQ(zz, Expected(t, true, false)) << t;
            ASSERT_EQ(mm, Expected(t, false, false)) << t;
            ASSERT_EQ(hh, Expected(t, false, true)) << t;
            TimeToStringUtil::WriteMMSSZZ(t, written);
            ASSERT_EQ(written, Expected(t, true, false)) << t;
        }
    }
}

TEST(TimerTextTest, TimesAskedEarlyStayRightAfterManyOthers) {
    const std::string first = TimeToStringUtil::SecondsToStringMMSSZZ(12.5f);
    const std::string firstHours = TimeToStringUtil::SecondsToStringHHMMSS(7322.0f);
    for (int i = 0; i < 5000; ++i) {
        float t = 200.0f + static_cast<float>(i) * 0.013f;
        (void)TimeToStringUtil::SecondsToStringMMSSZZ(t);
        (void)TimeToStringUtil::SecondsToStringHHMMSS(t);
    }
    EXPECT_EQ(first, "00:12.50");
    EXPECT_EQ(firstHours, "02:02:02");
    // Asked again, old and new times alike give their texts.
    EXPECT_EQ(TimeToStringUtil::SecondsToStringMMSSZZ(12.5f), "00:12.50");
    EXPECT_EQ(TimeToStringUtil::SecondsToStringHHMMSS(7322.0f), "02:02:02");
    EXPECT_EQ(TimeToStringUtil::SecondsToStringMMSSZZ(265.0f), "04:25.00");
    EXPECT_EQ(TimeToStringUtil::SecondsToStringMMSSZZ(-1.0f), "00:00.00");
    EXPECT_EQ(TimeToStringUtil::SecondsToStringMMSS(3599.9f), "59:59");
}
