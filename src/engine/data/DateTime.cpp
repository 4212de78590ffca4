/*
 * Does date and time-span arithmetic on a 64-bit tick count, where tick 0 is the start of
 * 0001-01-01. Calendar fields are not stored: DaysFromCivil turns a date into days, and Civil
 * works the date out of the ticks on each request. Amounts given as doubles pass through
 * ScaledTicks, and tick additions through AddClamped, which stops at the ends of the date range.
 * Conversions between UTC and local time ask the zone from WallClock, and repeatedHourDst_ tells
 * the two passes of a repeated hour apart.
 */
#include "engine/data/DateTime.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/data/WallClock.h"

namespace eng {

namespace {

constexpr int64_t kDaysTo1970 = 719162;  // 0001-01-01 to 1970-01-01

int64_t Clamp(int64_t t) { return t < DateTime::MinTicks ? DateTime::MinTicks : t > DateTime::MaxTicks ? DateTime::MaxTicks : t; }

// Adds without overflow, clamped to the date range.
int64_t AddClamped(int64_t a, int64_t b) {
    // Compares with the room left, so a sum past the top is never formed.
    if (b > 0 && a > DateTime::MaxTicks - b) return DateTime::MaxTicks;
    if (b < 0 && a < DateTime::MinTicks - b) return DateTime::MinTicks;
    return Clamp(a + b);
}

int64_t ScaledTicks(double value, int64_t unit) {
    // Rounded to whole milliseconds first, as the platform's Add* and From* do.
    double ms = value * (static_cast<double>(unit) / TimeSpan::TicksPerMillisecond);
    // Casting NaN to an integer is undefined, so it counts as no time at all.
    if (std::isnan(ms)) return 0;
    // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    ms = ms >= 0 ? std::floor(ms + 0.5) : std::ceil(ms - 0.5);
    const double limit = 9.2e14;  // beyond any date range, still exact after scaling
    // Infinity is caught here as well, which keeps the cast below in range.
    if (ms > limit) ms = limit;
    if (ms < -limit) ms = -limit;
    return static_cast<int64_t>(ms) * TimeSpan::TicksPerMillisecond;
}

}  // namespace

// --- TimeSpan ---

TimeSpan TimeSpan::FromDays(double d) { return TimeSpan(ScaledTicks(d, TicksPerDay)); }
TimeSpan TimeSpan::FromHours(double h) { return TimeSpan(ScaledTicks(h, TicksPerHour)); }
TimeSpan TimeSpan::FromMinutes(double m) { return TimeSpan(ScaledTicks(m, TicksPerMinute)); }
TimeSpan TimeSpan::FromSeconds(double s) { return TimeSpan(ScaledTicks(s, TicksPerSecond)); }
TimeSpan TimeSpan::FromMilliseconds(double ms) { return TimeSpan(ScaledTicks(ms, TicksPerMillisecond)); }

double TimeSpan::TotalMilliseconds() const {
    // The whole milliseconds of the longest spans either way.
    constexpr double kMax = static_cast<double>(INT64_MAX / TicksPerMillisecond);
    constexpr double kMin = static_cast<double>(INT64_MIN / TicksPerMillisecond);
    double ms = static_cast<double>(ticks_) * (1.0 / TicksPerMillisecond);
    return ms > kMax ? kMax : ms < kMin ? kMin : ms;
}

// One day, two hours, three minutes and 4.5 seconds give "1.02:03:04.5000000"; days and fraction
// are left out when zero.
std::string TimeSpan::ToString() const {
    // Negated as unsigned because the lowest int64 has no positive counterpart.
    uint64_t t = ticks_ < 0 ? static_cast<uint64_t>(0) - static_cast<uint64_t>(ticks_) : static_cast<uint64_t>(ticks_);
    uint64_t days = t / TicksPerDay;
    uint64_t rest = t % TicksPerDay;
    std::string out = ticks_ < 0 ? "-" : "";
    if (days) out += fmt::format("{}.", days);
    out += fmt::format("{:02}:{:02}:{:02}", rest / TicksPerHour, (rest / TicksPerMinute) % 60, (rest / TicksPerSecond) % 60);
    if (uint64_t frac = rest % TicksPerSecond) out += fmt::format(".{:07}", frac);
    return out;
}

// --- DateTime: calendar ---

bool DateTime::IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Returns 0 for a month or year out of range, which the constructor relies on to reject both.
int DateTime::DaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || year < 1 || year > 9999) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Proleptic Gregorian days, by the era method (400-year cycles of 146097 days).
int64_t DateTime::DaysFromCivil(int year, int month, int day) {
    // The year is taken to start in March, which puts the leap day at its end; January and
    // February belong to the year before.
    int64_t y = year - (month <= 2 ? 1 : 0);
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t mp = (month + 9) % 12;
    // (153 * mp + 2) / 5 is the number of days before month mp, counted from March: 31 for April
    // (mp 1), 61 for May (mp 2).
    int64_t doy = (153 * mp + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 days lie between 0000-03-01 and 1970-01-01. For 0001-01-01 doe is 306, and 306 -
    // 719468 + 719162 = 0.
    return era * 146097 + doe - 719468 + kDaysTo1970;
}

void DateTime::Civil(int& year, int& month, int& day) const {
    int64_t z = ticks_ / TimeSpan::TicksPerDay - kDaysTo1970 + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era: doe 146096 gives 145999 / 365 = 399, where 146000 would give 400.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(Clamp(ticks)), kind_(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : kind_(kind) {
    if (DaysInMonth(year, month) == 0 || day < 1 || day > DaysInMonth(year, month) || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999) {
        Log::Warnf("DateTime", "invalid date {}-{}-{} {}:{}:{}.{}", year, month, day, hour, minute, second, millisecond);
        return;
    }
    ticks_ = DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
             minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
             millisecond * TimeSpan::TicksPerMillisecond;
}

int DateTime::Year() const {
    int y, m, d;
    Civil(y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    Civil(y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    Civil(y, m, d);
    return d;
}

// Day 0 gives (0 + 1) % 7 = 1, so the enum has to count Monday as 1 and Sunday as 0.
DayOfWeek DateTime::GetDayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const {
    int y, m, d;
    Civil(y, m, d);
    return static_cast<int>(DaysFromCivil(y, m, d) - DaysFromCivil(y, 1, 1) + 1);
}

DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_); }

// --- DateTime: now and arithmetic ---

DateTime DateTime::UtcNow() { return DateTime(WallClock::UtcNowTicks(), DateTimeKind::Utc); }

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

DateTime DateTime::Today() { return Now().Date(); }

// Bounded before the multiplication, which could overflow otherwise.
DateTime DateTime::FromUnixSeconds(int64_t seconds) {
    const int64_t maxSeconds = (MaxTicks - UnixEpochTicks) / TimeSpan::TicksPerSecond;
    const int64_t minSeconds = -UnixEpochTicks / TimeSpan::TicksPerSecond;
    if (seconds > maxSeconds) seconds = maxSeconds;
    if (seconds < minSeconds) seconds = minSeconds;
    return DateTime(UnixEpochTicks + seconds * TimeSpan::TicksPerSecond, DateTimeKind::Utc);
}

// Arithmetic on wall time drops the repeated-hour mark, as the platform does.
DateTime DateTime::AddTicks(int64_t t) const { return DateTime(AddClamped(ticks_, t), kind_); }
// Adds to the wall-clock ticks without asking the zone, so a local time keeps its time of day
// across a clock change.
DateTime DateTime::AddDays(double d) const { return AddTicks(ScaledTicks(d, TimeSpan::TicksPerDay)); }
DateTime DateTime::AddHours(double h) const { return AddTicks(ScaledTicks(h, TimeSpan::TicksPerHour)); }
DateTime DateTime::AddMinutes(double m) const { return AddTicks(ScaledTicks(m, TimeSpan::TicksPerMinute)); }
DateTime DateTime::AddSeconds(double s) const { return AddTicks(ScaledTicks(s, TimeSpan::TicksPerSecond)); }
DateTime DateTime::AddMilliseconds(double ms) const {
    return AddTicks(ScaledTicks(ms, TimeSpan::TicksPerMillisecond));
}

DateTime DateTime::AddMonths(int months) const {
    int y, m, d;
    Civil(y, m, d);
    // Months are counted from year 0, so January of year 1 is 12. January 31, 2024 plus one month
    // is 24289, which splits into 2024 and February, and the day drops to 29.
    int64_t total = static_cast<int64_t>(y) * 12 + (m - 1) + months;
    if (total < 12) return DateTime(MinTicks, kind_);
    if (total > 9999LL * 12 + 11) return DateTime(MaxTicks, kind_);
    int ny = static_cast<int>(total / 12);
    int nm = static_cast<int>(total % 12) + 1;
    int nd = std::min(d, DaysInMonth(ny, nm));
    return DateTime(DaysFromCivil(ny, nm, nd) * TimeSpan::TicksPerDay + ticks_ % TimeSpan::TicksPerDay, kind_);
}

DateTime DateTime::AddYears(int years) const {
    // Keeps years * 12 inside int; shifts this large leave the range from any date anyway.
    if (years > 10000 || years < -10000) return DateTime(years > 0 ? MaxTicks : MinTicks, kind_);
    return AddMonths(years * 12);
}

int64_t DateTime::LocalOffset() const {
    if (kind_ == DateTimeKind::Utc) return 0;
    auto zone = WallClock::LocalZone();
    int64_t standard = zone->OffsetAtLocal(ticks_);
    if (repeatedHourDst_) {
        // The summer offset is the one that maps this wall time back to a summer instant.
        for (int64_t probe : {ticks_ - TimeSpan::TicksPerDay, ticks_ + TimeSpan::TicksPerDay}) {
            // Tries the offsets in force a day either side and takes one that maps back to itself.
            // With clocks going from +2 to +1 at 03:00, 02:30 less two hours is 00:30 UTC, where
            // +2 still holds.
            int64_t o = zone->OffsetAtUtc(probe);
            if (o != standard && zone->OffsetAtUtc(ticks_ - o) == o) return o;
        }
    }
    return standard;
}

// Unspecified counts as local time here, while ToLocalTime takes it for UTC.
DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    return DateTime(AddClamped(ticks_, -LocalOffset()), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    auto zone = WallClock::LocalZone();
    int64_t offset = zone->OffsetAtUtc(ticks_);
    DateTime local(AddClamped(ticks_, offset), DateTimeKind::Local);
    // If the wall time alone yields another offset than the one just used, LocalOffset needs this
    // mark to find the way back.
    local.repeatedHourDst_ = zone->OffsetAtLocal(local.ticks_) != offset;
    return local;
}

// The top two bits hold the kind. Local time is stored as its UTC instant, so the repeated-hour
// mark need not be saved: ToLocalTime works it out again on reading.
int64_t DateTime::ToBinary() const {
    if (kind_ == DateTimeKind::Local) {
        return ToUniversalTime().Ticks() | (int64_t{2} << 62);
    }
    return ticks_ | (static_cast<int64_t>(kind_) << 62);
}

DateTime DateTime::FromBinary(int64_t data) {
    int64_t ticks = data & ((int64_t{1} << 62) - 1);
    int kind = static_cast<int>((static_cast<uint64_t>(data) >> 62) & 3);
    // Both 2 and 3 are read as local.
    if (kind >= 2) return DateTime(ticks, DateTimeKind::Utc).ToLocalTime();
    return DateTime(ticks, kind == 1 ? DateTimeKind::Utc : DateTimeKind::Unspecified);
}

}  // namespace eng
