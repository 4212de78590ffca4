// A race timer asks for a new time every frame: long runs of fresh times must keep giving the right
// texts, and times asked early must still give theirs after thousands of others.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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
}  // namespace

TEST(TimerTextTest, EveryFrameOfLongRacesGivesItsOwnText) {
    // Three races of 90 s at 60 frames a second, each frame a time never asked before.
    const float starts[] = {0.0f, 100.0f, 1000.0f};
    for (float start : starts) {
        float t = start;
        for (int frame = 0; frame < 90 * 60; ++frame) {
            t += 1.0f / 60.0f;
            std::string zz = TimeToStringUtil::SecondsToStringMMSSZZ(t);
            std::string mm = TimeToStringUtil::SecondsToStringMMSS(t);
            std::string hh = TimeToStringUtil::SecondsToStringHHMMSS(t);
            ASSERT_EQ(zz, Expected(t, true, false)) << t;
            ASSERT_EQ(mm, Expected(t, false, false)) << t;
            ASSERT_EQ(hh, Expected(t, false, true)) << t;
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
