#pragma once
// Time zones for local time: a fixed offset, a daylight-saving rule (POSIX TZ text such as
// "CET-1CEST,M3.5.0,M10.5.0/3"), or a zone of the system's tz database read from its file. All are
// immutable after creation, so any thread may use them (no TZ environment or localtime involved).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class TimeZone {
public:
    // All times are DateTime ticks (100 ns since 0001-01-01).
    static constexpr int64_t kTicksPerSecond = 10000000;

    // UTC. Also the answer when nothing better is found.
    static std::shared_ptr<const TimeZone> Utc();
    static std::shared_ptr<const TimeZone> FixedOffset(int offsetMinutes, std::string name = {});
    // A POSIX TZ rule; null when the text is not one.
    static std::shared_ptr<const TimeZone> FromPosix(std::string_view rule);
    // A zone of the tz database ("Europe/Berlin"); null when unknown or unreadable. Names that would
    // leave the database folder are refused.
    static std::shared_ptr<const TimeZone> FromName(std::string_view name,
                                                    std::string_view databaseDir = "/usr/share/zoneinfo");
    // A TZif file; null when it cannot be read or parsed.
    static std::shared_ptr<const TimeZone> FromFile(const std::string& path);
    // The machine's zone: $TZ (a name or a POSIX rule), else /etc/localtime, else UTC.
    static std::shared_ptr<const TimeZone> System();

    // Offset from UTC (local = utc + offset) at a UTC instant.
    int64_t OffsetAtUtc(int64_t utcTicks) const;
    // Offset for a local wall time. In the hour skipped by a spring change and in the hour repeated
    // in autumn the standard offset is taken, as the platform does.
    int64_t OffsetAtLocal(int64_t localTicks) const;
    bool IsDaylightSavingAtUtc(int64_t utcTicks) const;
    const std::string& Name() const { return name_; }
    // "+02:00" style text of an offset in minutes.
    static std::string OffsetName(int offsetMinutes);

    struct Rule;  // parsed POSIX rule
    struct Transition {
        int64_t utcTicks;
        int64_t offset;  // from this instant on
        bool dst;
    };

    TimeZone(std::string name, std::vector<Transition> history, std::shared_ptr<const Rule> rule, int64_t fixed);
    ~TimeZone();

private:
    struct Offset {
        int64_t offset;
        bool dst;
    };
    Offset At(int64_t utcTicks) const;

    std::string name_;
    std::vector<Transition> history_;    // from the tz file, sorted
    std::shared_ptr<const Rule> rule_;   // after the history, or alone
    int64_t fixed_ = 0;                  // without history and rule
};

}  // namespace eng
