/*
 * Tests dates, time spans, time zones and the replaceable clock behind them. A moment is a 64-bit
 * count of 100-nanosecond ticks plus a kind that tells UTC, local and unspecified apart.
 * Conversions between UTC and local time take their offset from the current zone, so tests that
 * need a known now or zone first create a manual clock, which stays in force until its scope ends.
 * The same moments are then followed through formatting, parsing, the binary form and both
 * daylight saving changes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "engine/data/DateTime.h"
#include "engine/data/TimeZone.h"
#include "engine/data/WallClock.h"

namespace {
using namespace eng;

// Offsets are compared in ticks, so expected values are written as multiples of this hour.
constexpr int64_t kH = TimeSpan::TicksPerHour;

// Builds a date already marked as UTC; without the kind, conversions and the K format would give
// other results.
DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return DateTime(y, mo, d, h, mi, s, 0, DateTimeKind::Utc);
}

TEST(DateTime, TicksAndCalendarParts) {
    EXPECT_EQ(DateTime(1, 1, 1).Ticks(), 0);
    EXPECT_EQ(Utc(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    // A typical stamp: above 2^53, so it must stay an integer everywhere.
    DateTime t(2024, 2, 29, 13, 45, 30, 123);
    EXPECT_EQ(t.Ticks(), 638448111301230000);
    EXPECT_EQ(t.Year(), 2024);
    EXPECT_EQ(t.Month(), 2);
    EXPECT_EQ(t.Day(), 29);
    EXPECT_EQ(t.Hour(), 13);
    EXPECT_EQ(t.Minute(), 45);
    EXPECT_EQ(t.Second(), 30);
    EXPECT_EQ(t.Millisecond(), 123);
    EXPECT_EQ(t.GetDayOfWeek(), DayOfWeek::Thursday);
    // January has 31 days, and 31 + 29 = 60.
    EXPECT_EQ(t.DayOfYear(), 60);
    EXPECT_EQ(t.Date(), DateTime(2024, 2, 29));
    // 9999 ticks are the last 0.9999 milliseconds after .999, which lands exactly on the largest
    // date.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).AddTicks(9999).Ticks(), DateTime::MaxTicks);

    struct Month {
        int year, month, days;
    };
    // 1900 is divisible by 100 but not by 400, so it is no leap year, while 2000 is. A month or
    // year out of range gives 0 days.
    for (Month m : {Month{2023, 2, 28}, Month{2024, 2, 29}, Month{1900, 2, 28}, Month{2000, 2, 29}, Month{2023, 4, 30},
                    Month{2023, 12, 31}, Month{2023, 13, 0}, Month{0, 1, 0}}) {
        EXPECT_EQ(DateTime::DaysInMonth(m.year, m.month), m.days) << m.year << "-" << m.month;
    }
    EXPECT_EQ(DateTime(2023, 2, 30).Ticks(), 0);  // invalid: the smallest date, not a crash
}

TEST(DateTime, ArithmeticAndSpans) {
    DateTime a(2024, 1, 31, 12, 0, 0);
    // February has no day 31, so the day is cut to the last one of the target month.
    EXPECT_EQ(a.AddMonths(1), DateTime(2024, 2, 29, 12, 0, 0));
    EXPECT_EQ(a.AddYears(1).AddMonths(1), DateTime(2025, 2, 28, 12, 0, 0));
    // One and a half days after noon on January 31 is midnight at the start of February 2.
    EXPECT_EQ(a.AddDays(1.5), DateTime(2024, 2, 2, 0, 0, 0));
    EXPECT_EQ(a.AddHours(-12), DateTime(2024, 1, 31));
    EXPECT_EQ(a.AddSeconds(0.0004), a);  // below a millisecond: rounded away
    // Going past either end of the range stops at the smallest or largest date instead of
    // wrapping.
    EXPECT_EQ(DateTime().AddDays(-1), DateTime());
    EXPECT_EQ(DateTime::MaxValue().AddDays(1e9), DateTime::MaxValue());

    // The span is 35 hours, 29 minutes and 45 seconds. The parts split that into 1 day and 11
    // hours, while the totals express the whole span in one unit.
    TimeSpan s = DateTime(2024, 1, 3, 6, 0, 0) - DateTime(2024, 1, 1, 18, 30, 15);
    EXPECT_EQ(s.Days(), 1);
    EXPECT_EQ(s.Hours(), 11);
    EXPECT_EQ(s.Minutes(), 29);
    EXPECT_EQ(s.Seconds(), 45);
    EXPECT_DOUBLE_EQ(s.TotalHours(), 35.4958333333333333);
    EXPECT_EQ((-s).Days(), -1);  // truncated toward zero
    EXPECT_EQ(static_cast<int>((-s).TotalDays()), -1);
    EXPECT_EQ(s.ToString(), "1.11:29:45");
    // The fraction is printed with seven digits, one for each decimal place of a tick, and is left
    // out when it is zero, as in the line above.
    EXPECT_EQ(TimeSpan::FromSeconds(-1.5).ToString(), "-00:00:01.5000000");
    EXPECT_EQ(TimeSpan::FromHours(2).Ticks(), 2 * kH);
}

// Totals multiply by the reciprocal of the unit, as the platform does; the last bit shows it.
TEST(DateTime, SpanTotalsMultiplyByTheReciprocal) {
    // Three ticks times 0.0001 gives 0.00030000000000000003, while dividing by 10000 would give
    // 0.0003. EXPECT_EQ is needed because EXPECT_DOUBLE_EQ accepts such a small difference.
    EXPECT_EQ(TimeSpan(3).TotalMilliseconds(), 0.00030000000000000003);
    EXPECT_EQ(TimeSpan(13).TotalSeconds(), 1.2999999999999998e-06);
    EXPECT_EQ(TimeSpan(9).TotalMinutes(), 1.5000000000000002e-08);
    EXPECT_EQ(TimeSpan(9).TotalHours(), 2.4999999999999996e-10);
    EXPECT_EQ(TimeSpan(27).TotalDays(), 3.1249999999999995e-11);
    // Milliseconds stay within what a span can hold.
    EXPECT_EQ(TimeSpan(std::numeric_limits<int64_t>::max()).TotalMilliseconds(), 922337203685477.0);
    EXPECT_EQ(TimeSpan(std::numeric_limits<int64_t>::min()).TotalMilliseconds(), -922337203685477.0);
}

TEST(DateTime, FormatsAndParsing) {
    // The zone is 120 minutes ahead of UTC, so 12:05:09 on the clock is 14:05:09 local time in the
    // texts below.
    ManualClock clock(Utc(2019, 6, 3, 12, 5, 9), TimeZone::FixedOffset(120));
    DateTime local = DateTime(637951000000000000, DateTimeKind::Utc).ToLocalTime();
    DateTime now = DateTime::Now();
    EXPECT_EQ(now.Kind(), DateTimeKind::Local);
    // Seven different fraction digits show which ones a format keeps: fffffff prints them all and
    // fff only 123.
    DateTime stamp = now.AddTicks(1234567);
    EXPECT_EQ(stamp.ToString("yyyy-MM-ddTHH\\:mm\\:ss.fffffffzzz"), "2019-06-03T14:05:09.1234567+02:00");
    // K depends on the kind: an offset for local time, Z for UTC and nothing for unspecified.
    EXPECT_EQ(stamp.ToString("yyyy-MM-dd'T'HH:mm:ss.fffK"), "2019-06-03T14:05:09.123+02:00");
    EXPECT_EQ(stamp.ToUniversalTime().ToString("yyyy-MM-dd'T'HH:mm:ss.fffK"), "2019-06-03T12:05:09.123Z");
    EXPECT_EQ(stamp.WithKind(DateTimeKind::Unspecified).ToString("yyyy-MM-dd'T'HH:mm:ss.fffK"),
              "2019-06-03T14:05:09.123");
    EXPECT_EQ(stamp.ToString(), "06/03/2019 14:05:09");
    EXPECT_EQ(stamp.ToString("d/M/yy h:m tt"), "3/6/19 2:5 PM");
    EXPECT_EQ(stamp.ToString("o"), "2019-06-03T14:05:09.1234567+02:00");

    DateTime back;
    ASSERT_TRUE(DateTime::TryParseExact("2019-06-03T14:05:09.1234567+02:00", "yyyy-MM-ddTHH:mm:ss.fffffffzzz", back));
    EXPECT_EQ(back.Ticks(), stamp.Ticks());
    EXPECT_EQ(back.Kind(), DateTimeKind::Local);
    ASSERT_TRUE(DateTime::TryParse("2019-06-03T12:05:09.123Z", back));
    EXPECT_EQ(back.Kind(), DateTimeKind::Utc);
    // The text carried only milliseconds, so the last 4567 ticks of the fraction are lost.
    EXPECT_EQ(back.Ticks(), stamp.ToUniversalTime().Ticks() - 4567);
    // A whole-second time written with "ss.FFFFFFF" has no point and no fraction: it reads back.
    DateTime whole = Utc(2023, 1, 5, 10, 0, 0);
    EXPECT_EQ(whole.ToString("yyyy-MM-ddTHH:mm:ss.FFFFFFFK"), "2023-01-05T10:00:00Z");
    ASSERT_TRUE(DateTime::TryParseExact("2023-01-05T10:00:00Z", "yyyy-MM-ddTHH:mm:ss.FFFFFFFK", back));
    EXPECT_EQ(back.Ticks(), whole.Ticks());
    EXPECT_EQ(back.Kind(), DateTimeKind::Utc);
    ASSERT_TRUE(DateTime::TryParseExact("2023-01-05T10:00:00.25Z", "yyyy-MM-ddTHH:mm:ss.FFFFFFFK", back));
    EXPECT_EQ(back.Ticks(), whole.Ticks() + TimeSpan::TicksPerSecond / 4);
    // Lower-case fff demands exactly three digits, so neither a bare point nor a missing fraction
    // is accepted, while FFFFFFF above allows the fraction to be absent.
    EXPECT_FALSE(DateTime::TryParseExact("2023-01-05T10:00:00.Z", "yyyy-MM-ddTHH:mm:ss.fffK", back));
    EXPECT_FALSE(DateTime::TryParseExact("2023-01-05T10:00:00Z", "yyyy-MM-ddTHH:mm:ss.fffK", back));
    ASSERT_TRUE(DateTime::TryParse("2019-06-03", back));
    EXPECT_EQ(back, DateTime(2019, 6, 3));
    // Besides malformed text, these include a February 29 outside a leap year, an hour of 25, an
    // offset out of range and extra text after a complete date.
    for (const char* bad : {"", "2019-02-29", "2019-13-01", "2019-06-03T25:00:00", "2019-06-03T12:00:00+99:00",
                            "2019-06-03T12:00:00Zjunk", "19-06-03", "2019-6-3x"}) {
        DateTime out(5);
        EXPECT_FALSE(DateTime::TryParse(bad, out)) << bad;
    }
    (void)local;
}

TEST(DateTime, BinaryFormKeepsKindAndInstant) {
    ManualClock clock(Utc(2024, 3, 1), TimeZone::FixedOffset(-300));
    DateTime u = Utc(2024, 3, 1, 10);
    EXPECT_EQ(DateTime::FromBinary(u.ToBinary()).Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::FromBinary(u.ToBinary()).Ticks(), u.Ticks());
    // The kind sits in the top bits above the ticks, and bit 62 marks UTC. The largest tick count
    // is below 2^62, so the two never overlap.
    EXPECT_EQ(u.ToBinary(), u.Ticks() | (int64_t{1} << 62));
    DateTime l = u.ToLocalTime();
    // The zone is 300 minutes behind UTC, so 10:00 becomes 05:00.
    EXPECT_EQ(l.Hour(), 5);
    DateTime lb = DateTime::FromBinary(l.ToBinary());
    EXPECT_EQ(lb.Kind(), DateTimeKind::Local);
    EXPECT_EQ(lb.Ticks(), l.Ticks());
    // Bare ticks have none of the kind bits set, so they read back as unspecified.
    DateTime raw = DateTime::FromBinary(u.Ticks());
    EXPECT_EQ(raw.Kind(), DateTimeKind::Unspecified);
}

// Central Europe: summer time from the last Sunday of March 01:00 UTC to the last Sunday of October 01:00 UTC.
class ZoneAcrossDst : public ::testing::TestWithParam<std::shared_ptr<const TimeZone>> {};

TEST_P(ZoneAcrossDst, LocalPartsAroundTheChanges) {
    // The named zone comes back null when it cannot be loaded, and going on would dereference it.
    ASSERT_NE(GetParam(), nullptr);
    ManualClock clock(Utc(2024, 3, 31, 0, 59, 59), GetParam());
    struct Step {
        DateTime utc;
        const char* local;
        bool dst;
    };
    // Each change is tested on its last second before and its first second after. In March one
    // second of UTC takes local time from 01:59:59 to 03:00:00, and in October from 02:59:59 back
    // to 02:00:00.
    const Step steps[] = {
        {Utc(2024, 3, 31, 0, 59, 59), "2024-03-31 01:59:59 +01:00", false},
        {Utc(2024, 3, 31, 1, 0, 0), "2024-03-31 03:00:00 +02:00", true},
        {Utc(2024, 7, 1, 12, 0, 0), "2024-07-01 14:00:00 +02:00", true},
        {Utc(2024, 10, 27, 0, 59, 59), "2024-10-27 02:59:59 +02:00", true},
        {Utc(2024, 10, 27, 1, 0, 0), "2024-10-27 02:00:00 +01:00", false},
        {Utc(2024, 12, 31, 23, 30, 0), "2025-01-01 00:30:00 +01:00", false},
    };
    for (const auto& s : steps) {
        clock.Set(s.utc);
        DateTime now = DateTime::Now();
        EXPECT_EQ(GetParam()->IsDaylightSavingAtUtc(s.utc.Ticks()), s.dst) << s.local;
        // Both copies of the repeated hour in October keep their own offset and instant.
        EXPECT_EQ(now.ToString("yyyy-MM-dd HH:mm:ss zzz"), s.local);
        EXPECT_EQ(now.ToUniversalTime(), s.utc);
        // A local time in the repeated hour names two instants, so the binary form must keep
        // enough to bring back the right one.
        EXPECT_EQ(DateTime::FromBinary(now.ToBinary()).ToUniversalTime(), s.utc);
    }
    // The New Year step above crossed into the next local year and day.
    EXPECT_EQ(DateTime::Today(), DateTime(2025, 1, 1));
    EXPECT_EQ(DateTime::Now().DayOfYear(), 1);
    // The hour skipped in March maps with standard time; the repeated one in October as well.
    EXPECT_EQ(DateTime(2024, 3, 31, 2, 30, 0, 0, DateTimeKind::Local).ToUniversalTime(), Utc(2024, 3, 31, 1, 30));
    EXPECT_EQ(DateTime(2024, 10, 27, 2, 30, 0, 0, DateTimeKind::Local).ToUniversalTime(), Utc(2024, 10, 27, 1, 30));
    EXPECT_EQ(DateTime(2024, 7, 1, 14, 0, 0, 0, DateTimeKind::Local).ToUniversalTime(), Utc(2024, 7, 1, 12));
    // A day of local time across the spring change is 23 hours long.
    DateTime a = DateTime(2024, 3, 31, 0, 0, 0, 0, DateTimeKind::Local).ToUniversalTime();
    DateTime b = DateTime(2024, 4, 1, 0, 0, 0, 0, DateTimeKind::Local).ToUniversalTime();
    // The first midnight is 23:00 UTC on March 30 at +01:00, and the second is 22:00 UTC on March
    // 31 at +02:00.
    EXPECT_EQ((b - a).TotalHours(), 23.0);
}

// The same steps run on a zone computed from a rule string and on one loaded from the system
// database, so both sources must agree.
INSTANTIATE_TEST_SUITE_P(RuleAndDatabase, ZoneAcrossDst,
                         ::testing::Values(TimeZone::FromPosix("CET-1CEST,M3.5.0,M10.5.0/3"),
                                           TimeZone::FromName("Europe/Berlin")));

TEST(TimeZone, SouthernRulesHistoryAndBadInput) {
    // Sydney: summer time from the first Sunday of October to the first Sunday of April.
    auto syd = TimeZone::FromPosix("AEST-10AEDT,M10.1.0,M4.1.0/3");
    ASSERT_NE(syd, nullptr);
    // Summer time here runs across the New Year, so January has the larger offset. The rule string
    // counts hours west of UTC, which makes -10 mean ten hours ahead, while the returned offsets
    // are positive to the east.
    EXPECT_EQ(syd->OffsetAtUtc(Utc(2024, 1, 15).Ticks()), 11 * kH);
    EXPECT_EQ(syd->OffsetAtUtc(Utc(2024, 7, 15).Ticks()), 10 * kH);
    // No change dates are given, so the built-in default rules must supply them.
    auto ny = TimeZone::FromPosix("EST5EDT");
    ASSERT_NE(ny, nullptr);
    EXPECT_EQ(ny->OffsetAtUtc(Utc(2024, 7, 4).Ticks()), -4 * kH);
    EXPECT_EQ(ny->OffsetAtUtc(Utc(2024, 1, 4).Ticks()), -5 * kH);
    // A name with digits or signs has to stand in angle brackets, and the offset may include
    // minutes.
    auto india = TimeZone::FromPosix("<+0530>-5:30");
    ASSERT_NE(india, nullptr);
    EXPECT_EQ(india->OffsetAtUtc(0), 5 * kH + 30 * TimeSpan::TicksPerMinute);

    // The database knows that Moscow kept +04:00 in 2012 and +03:00 later (no rule would).
    if (auto msk = TimeZone::FromName("Europe/Moscow")) {
        EXPECT_EQ(msk->OffsetAtUtc(Utc(2012, 6, 1).Ticks()), 4 * kH);
        EXPECT_EQ(msk->OffsetAtUtc(Utc(2020, 6, 1).Ticks()), 3 * kH);
    }
    // These lack a name, an offset or the second change date, have a month of 13, or end in a
    // stray letter.
    for (const char* bad : {"", "X", "CET", "CET-1CEST,M3.5.0", "CET-1CEST,M13.5.0,M10.5.0", "CET-1x"}) {
        EXPECT_EQ(TimeZone::FromPosix(bad), nullptr) << bad;
    }
    // Names are looked up inside the zone database only: absolute paths and names with .. give
    // null, just like an unknown zone.
    for (const char* bad : {"../../etc/passwd", "/etc/localtime", "Europe/../../../etc/passwd", "No/Such_Zone", ""}) {
        EXPECT_EQ(TimeZone::FromName(bad), nullptr) << bad;
    }
    EXPECT_EQ(TimeZone::FromFile("/etc/hostname"), nullptr);
    // Minus 90 minutes is one sign in front of 1 hour and 30 minutes, not a sign on each part.
    EXPECT_EQ(TimeZone::FixedOffset(-90)->Name(), "UTC-01:30");
}

TEST(WallClock, ManualClockAdvancesAndRestoresSystem) {
    {
        // The inner block ends the clock's life early, so the lines after it can check that the
        // system time is back.
        ManualClock clock(Utc(2030, 1, 1));
        EXPECT_EQ(DateTime::UtcNow(), Utc(2030, 1, 1));
        clock.Advance(TimeSpan::FromSeconds(90));
        EXPECT_EQ(DateTime::UtcNow(), Utc(2030, 1, 1, 0, 1, 30));
        EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
    }
    int64_t sys = WallClock::SystemUtcNowTicks();
    // The two readings happen at slightly different moments, so a minute of difference is allowed.
    EXPECT_LT(std::llabs(DateTime::UtcNow().Ticks() - sys), 60 * TimeSpan::TicksPerSecond);
}

}  // namespace
