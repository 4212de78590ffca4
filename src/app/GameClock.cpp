#include "app/GameClock.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include <fmt/format.h>

namespace {
std::function<double()>& Clock() {
    static std::function<double()> c;
    return c;
}
std::function<int(double)>& Offset() {
    static std::function<int(double)> o;
    return o;
}
}  // namespace

double GameClock::UtcNowSeconds() {
    if (Clock()) return Clock()();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

int GameClock::UtcOffsetSeconds(double utcSeconds) {
    if (Offset()) return Offset()(utcSeconds);
    std::time_t t = static_cast<std::time_t>(std::floor(utcSeconds));
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<int>(local.tm_gmtoff);
}

int GameClock::HourOf(double wall) { return static_cast<int>(SecondsSinceMidnight(wall) / 3600.0); }

double GameClock::SecondsSinceMidnight(double wall) {
    double r = std::fmod(wall, 86400.0);
    return r < 0 ? r + 86400.0 : r;
}

std::string GameClock::FormatLocal(double wall) {
    std::time_t t = static_cast<std::time_t>(std::floor(wall));
    std::tm tm{};
    gmtime_r(&t, &tm);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                       tm.tm_min, tm.tm_sec);
}

void GameClock::SetClock(std::function<double()> utcNow) { Clock() = std::move(utcNow); }
void GameClock::SetUtcOffset(std::function<int(double)> offset) { Offset() = std::move(offset); }
