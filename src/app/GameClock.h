#pragma once
// Wall-clock seconds (UTC and the device's local time) as the notification maths reads them; over
// the engine's WallClock, so tests fix "now" and the zone with eng::ManualClock.

#include <string>

class GameClock {
public:
    // Seconds since 1970-01-01 UTC, with fractions.
    static double UtcNowSeconds();
    // The local zone's offset from UTC at a UTC moment, in seconds.
    static double UtcOffsetSeconds(double utcSeconds);
    // Local wall-clock seconds since 1970-01-01 (UTC seconds plus the offset).
    static double LocalNowSeconds() { return ToLocal(UtcNowSeconds()); }
    static double ToLocal(double utcSeconds) { return utcSeconds + UtcOffsetSeconds(utcSeconds); }
    static double LocalNowPlusSeconds(double seconds) { return LocalNowSeconds() + seconds; }
    // Hour (0-23) and seconds since midnight of a wall-clock value.
    static int HourOf(double wallSeconds);
    static double SecondsSinceMidnight(double wallSeconds);
    // "yyyy-MM-dd HH:mm:ss" of a wall-clock value.
    static std::string FormatLocal(double wallSeconds);
};
