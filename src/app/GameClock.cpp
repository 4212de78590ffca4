/*
 * Converts the engine's tick clock to seconds since 1970 and splits wall-clock values into day
 * parts and text.
 */
#include "app/GameClock.h"

#include <cmath>
#include <ctime>

#include <fmt/format.h>

#include "engine/data/DateTime.h"
#include "engine/data/WallClock.h"

namespace {
constexpr double kTicksPerSecond = 10000000.0;
}

double GameClock::UtcNowSeconds() {
    int64_t ticks = eng::WallClock::UtcNowTicks() - eng::DateTime::UnixEpochTicks;
    return static_cast<double>(ticks) / kTicksPerSecond;
}

double GameClock::UtcOffsetSeconds(double utcSeconds) {
    auto zone = eng::WallClock::LocalZone();
    // Without a local zone, local time equals UTC.
    if (!zone) return 0.0;
    auto ticks = static_cast<int64_t>(utcSeconds * kTicksPerSecond) + eng::DateTime::UnixEpochTicks;
    return static_cast<double>(zone->OffsetAtUtc(ticks)) / kTicksPerSecond;
}

int GameClock::HourOf(double wall) { return static_cast<int>(SecondsSinceMidnight(wall) / 3600.0); }

double GameClock::SecondsSinceMidnight(double wall) {
    double r = std::fmod(wall, 86400.0);
    // std::fmod keeps the sign, so times before 1970 need a day added: -3600 becomes 82800, hour
    // 23.
    return r < 0 ? r + 86400.0 : r;
}

std::string GameClock::FormatLocal(double wall) {
    // Rounds down, so -0.5 falls in the previous second. The value already includes the offset,
    // hence gmtime_r; localtime_r would apply the zone again.
    std::time_t t = static_cast<std::time_t>(std::floor(wall));
    std::tm tm{};
    gmtime_r(&t, &tm);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                       tm.tm_min, tm.tm_sec);
}
