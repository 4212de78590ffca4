#pragma once
// Dates and durations in the platform's encoding: ticks of 100 ns since 0001-01-01 00:00, 64-bit,
// with a kind (UTC, local, unspecified). "Now" comes from WallClock, so tests set the time and zone.

#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };
enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A signed duration in ticks.
class TimeSpan {
public:
    static constexpr int64_t TicksPerMillisecond = 10000;
    static constexpr int64_t TicksPerSecond = 10000000;
    static constexpr int64_t TicksPerMinute = 600000000;
    static constexpr int64_t TicksPerHour = 36000000000;
    static constexpr int64_t TicksPerDay = 864000000000;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
    constexpr TimeSpan(int hours, int minutes, int seconds)
        : ticks_(hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond) {}
    // Rounded to the nearest millisecond, as the platform's From* do.
    static TimeSpan FromDays(double d);
    static TimeSpan FromHours(double h);
    static TimeSpan FromMinutes(double m);
    static TimeSpan FromSeconds(double s);
    static TimeSpan FromMilliseconds(double ms);

    constexpr int64_t Ticks() const { return ticks_; }
    // Components, truncated toward zero (a negative span has negative components).
    int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
    int Hours() const { return static_cast<int>((ticks_ / TicksPerHour) % 24); }
    int Minutes() const { return static_cast<int>((ticks_ / TicksPerMinute) % 60); }
    int Seconds() const { return static_cast<int>((ticks_ / TicksPerSecond) % 60); }
    int Milliseconds() const { return static_cast<int>((ticks_ / TicksPerMillisecond) % 1000); }
    // Ticks times the unit's reciprocal, as the platform computes them (a division can differ in
    // the last bit); milliseconds stay within what a span holds.
    double TotalDays() const { return static_cast<double>(ticks_) * (1.0 / TicksPerDay); }
    double TotalHours() const { return static_cast<double>(ticks_) * (1.0 / TicksPerHour); }
    double TotalMinutes() const { return static_cast<double>(ticks_) * (1.0 / TicksPerMinute); }
    double TotalSeconds() const { return static_cast<double>(ticks_) * (1.0 / TicksPerSecond); }
    double TotalMilliseconds() const;

    // "[-][d.]hh:mm:ss[.fffffff]"
    std::string ToString() const;

    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
    constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    int64_t ticks_ = 0;
};

class DateTime {
public:
    static constexpr int64_t MinTicks = 0;
    static constexpr int64_t MaxTicks = 3155378975999999999;  // 9999-12-31 23:59:59.9999999
    static constexpr int64_t UnixEpochTicks = 621355968000000000;

    constexpr DateTime() = default;
    // Ticks outside [MinTicks, MaxTicks] are clamped into it.
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // Calendar fields; out-of-range fields give MinValue (and a logged warning) instead of throwing.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return DateTime(MaxTicks); }
    static DateTime UtcNow();
    static DateTime Now();    // local time in WallClock's zone
    static DateTime Today();  // local date at midnight
    static DateTime FromUnixSeconds(int64_t seconds);  // UTC

    static bool IsLeapYear(int year);
    // 0 for a month outside 1..12 or a year outside 1..9999.
    static int DaysInMonth(int year, int month);
    // Days since 0001-01-01 of a valid date.
    static int64_t DaysFromCivil(int year, int month, int day);

    constexpr int64_t Ticks() const { return ticks_; }
    constexpr DateTimeKind Kind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerHour) % 24); }
    int Minute() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerMinute) % 60); }
    int Second() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerSecond) % 60); }
    int Millisecond() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerMillisecond) % 1000); }
    DayOfWeek GetDayOfWeek() const;
    int DayOfYear() const;
    DateTime Date() const;
    TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

    // Results are clamped to the representable range.
    DateTime AddTicks(int64_t t) const;
    DateTime Add(TimeSpan s) const { return AddTicks(s.Ticks()); }
    DateTime AddDays(double d) const;
    DateTime AddHours(double h) const;
    DateTime AddMinutes(double m) const;
    DateTime AddSeconds(double s) const;
    DateTime AddMilliseconds(double ms) const;
    // Keeps the day, or the month's last day when the month is shorter.
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;

    // Through WallClock's zone. Unspecified counts as local for ToUniversalTime and as UTC for
    // ToLocalTime, as the platform does.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;
    DateTime WithKind(DateTimeKind k) const { return DateTime(ticks_, k); }

    // The 64-bit form with the kind in bits 62-63 (0 unspecified, 1 UTC, 2 local). A local value is
    // stored as its UTC instant, so it reads back right in any zone.
    int64_t ToBinary() const;
    static DateTime FromBinary(int64_t data);

    // Custom patterns: yyyy yy y MM M dd d HH H hh h mm m ss s f..fffffff F..FFFFFFF tt zzz zz z K
    // 'quoted' "quoted" \c, other characters as they stand; "o" is the round-trip pattern
    // "yyyy-MM-ddTHH:mm:ss.fffffffK", "s" is "yyyy-MM-ddTHH:mm:ss". "" is "MM/dd/yyyy HH:mm:ss".
    std::string ToString(std::string_view format = {}) const;
    // Reads what ToString writes for the pattern (numbers of the stated widths, "zzz" and "K"
    // offsets make a local time from the instant, "Z" a UTC time); false on anything else.
    static bool TryParseExact(std::string_view text, std::string_view format, DateTime& out);
    // ISO 8601 "yyyy-MM-dd[THH:mm[:ss[.f...]]][Z|+hh:mm]", or "MM/dd/yyyy HH:mm:ss".
    static bool TryParse(std::string_view text, DateTime& out);

    // Compared by ticks alone, as the platform does (the kind is ignored).
    friend bool operator==(DateTime a, DateTime b) { return a.ticks_ == b.ticks_; }
    friend auto operator<=>(DateTime a, DateTime b) { return a.ticks_ <=> b.ticks_; }
    friend TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan(a.ticks_ - b.ticks_); }
    friend DateTime operator+(DateTime a, TimeSpan s) { return a.Add(s); }
    friend DateTime operator-(DateTime a, TimeSpan s) { return a.Add(-s); }

private:
    void Civil(int& year, int& month, int& day) const;

    // The offset of a local time, as ToLocalTime found it; it tells the two copies of the hour
    // repeated in autumn apart (0 when unknown: the zone decides).
    int64_t LocalOffset() const;

    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
    bool repeatedHourDst_ = false;  // a local time in the repeated hour, still on summer time
};

}  // namespace eng
