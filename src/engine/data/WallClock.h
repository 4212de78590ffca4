#pragma once
// The process's wall clock and local time zone, both replaceable so tests can fix "now" and the zone.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/data/DateTime.h"
#include "engine/data/TimeZone.h"

namespace eng {

class WallClock {
public:
    // Returns UTC ticks.
    using Source = std::function<int64_t()>;

    static int64_t UtcNowTicks();
    static int64_t SystemUtcNowTicks();
    // An empty source restores the system clock.
    static void SetSource(Source source);
    static std::shared_ptr<const TimeZone> LocalZone();
    // Null restores the system zone.
    static void SetLocalZone(std::shared_ptr<const TimeZone> zone);
};

// A clock that stands still until told (tests); installs itself and puts the system clock and zone
// back when destroyed.
class ManualClock {
public:
    explicit ManualClock(DateTime utcNow, std::shared_ptr<const TimeZone> zone = TimeZone::Utc());
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void Set(DateTime utcNow) { ticks_->store(utcNow.Ticks()); }
    void Advance(TimeSpan by) { ticks_->fetch_add(by.Ticks()); }
    void SetZone(std::shared_ptr<const TimeZone> zone) { WallClock::SetLocalZone(std::move(zone)); }

private:
    std::shared_ptr<std::atomic<int64_t>> ticks_;
};

}  // namespace eng
