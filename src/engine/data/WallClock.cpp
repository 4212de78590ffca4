/*
 * Serves the current UTC time and the local zone from two process-wide slots guarded by one mutex.
 * An empty slot means the real system value, and a ManualClock fills both while it lives.
 */
#include "engine/data/WallClock.h"

#include <chrono>
#include <mutex>

namespace eng {

namespace {

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
WallClock::Source& SourceSlot() {
    static WallClock::Source s;
    return s;
}
std::shared_ptr<const TimeZone>& ZoneSlot() {
    static std::shared_ptr<const TimeZone> z;
    return z;
}

}  // namespace

int64_t WallClock::SystemUtcNowTicks() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return DateTime::UnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}

int64_t WallClock::UtcNowTicks() {
    Source s;
    {
        // The source is copied under the lock but called after it is released, so a source may
        // call WallClock itself without deadlocking.
        std::lock_guard<std::mutex> lock(Mutex());
        s = SourceSlot();
    }
    return s ? s() : SystemUtcNowTicks();
}

void WallClock::SetSource(Source source) {
    std::lock_guard<std::mutex> lock(Mutex());
    SourceSlot() = std::move(source);
}

std::shared_ptr<const TimeZone> WallClock::LocalZone() {
    std::lock_guard<std::mutex> lock(Mutex());
    auto& z = ZoneSlot();
    if (!z) z = TimeZone::System();
    return z;
}

void WallClock::SetLocalZone(std::shared_ptr<const TimeZone> zone) {
    std::lock_guard<std::mutex> lock(Mutex());
    ZoneSlot() = std::move(zone);
}

ManualClock::ManualClock(DateTime utcNow, std::shared_ptr<const TimeZone> zone)
    : ticks_(std::make_shared<std::atomic<int64_t>>(utcNow.Ticks())) {
    // The lambda shares ownership of the counter, so a thread that copied the source before the
    // destructor ran still reads valid memory.
    auto t = ticks_;
    WallClock::SetSource([t] { return t->load(); });
    WallClock::SetLocalZone(std::move(zone));
}

ManualClock::~ManualClock() {
    WallClock::SetSource({});
    WallClock::SetLocalZone(nullptr);
}

}  // namespace eng
