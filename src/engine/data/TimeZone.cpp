/*
 * Builds time zones from POSIX rule text, from compiled zone files or from a fixed offset, and
 * answers which offset from UTC is in force at an instant. Each source is reduced to a list of
 * past transitions, an optional yearly rule and a fixed offset. At chooses between them, and the
 * queries by UTC or by local time go through it. Offsets and instants are in ticks, with local =
 * utc + offset. The parsers and factories return failure on bad input; System alone turns that
 * into a fallback to UTC.
 */
#include "engine/data/TimeZone.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/data/DateTime.h"

namespace eng {

namespace {

constexpr int64_t kHour = TimeSpan::TicksPerHour;
constexpr int64_t kDay = TimeSpan::TicksPerDay;

}  // namespace

// The yearly rule of a POSIX text. dstOffset, start and end have meaning only when hasDst is set.
// The start time is read on the standard clock and the end time on the daylight clock, as each is
// the clock in use just before the change.
struct TimeZone::Rule {
    struct When {
        char type = 'M';  // 'M' month.week.day, 'J' Julian day 1..365 without Feb 29, 'N' day 0..365
        int month = 0, week = 0, weekday = 0, day = 0;
        int64_t time = 2 * kHour;  // local wall time of the change
    };
    std::string stdName, dstName;
    int64_t stdOffset = 0;  // local = utc + offset
    bool hasDst = false;
    int64_t dstOffset = 0;
    When start, end;
};

namespace {

using Rule = TimeZone::Rule;

// Reads a zone name at i and moves past it. The form in angle brackets may hold digits and signs,
// as in <+03>, and is stored without the brackets; the bare form takes letters only and needs at
// least three.
bool ParseName(std::string_view s, size_t& i, std::string& name) {
    if (i < s.size() && s[i] == '<') {
        size_t e = s.find('>', i);
        if (e == std::string_view::npos) return false;
        name = std::string(s.substr(i + 1, e - i - 1));
        i = e + 1;
        return !name.empty();
    }
    size_t b = i;
    while (i < s.size() && ((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z'))) ++i;
    name = std::string(s.substr(b, i - b));
    return name.size() >= 3;
}

// [+-]hh[:mm[:ss]] in ticks; hours up to 167 as the extended rules allow.
bool ParseClock(std::string_view s, size_t& i, int64_t& ticks) {
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    int64_t parts[3] = {0, 0, 0};
    for (int p = 0; p < 3; ++p) {
        if (p > 0) {
            if (i >= s.size() || s[i] != ':') break;
            ++i;
        }
        // Up to three digits are taken, enough for 167. A part with no digit fails, so "5:" is
        // refused while "5:30" gives five and a half hours.
        size_t b = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - b < 3) parts[p] = parts[p] * 10 + (s[i++] - '0');
        if (i == b) return false;
    }
    if (parts[0] > 167 || parts[1] > 59 || parts[2] > 59) return false;
    ticks = parts[0] * kHour + parts[1] * TimeSpan::TicksPerMinute + parts[2] * TimeSpan::TicksPerSecond;
    if (neg) ticks = -ticks;
    return true;
}

// Takes at most four digits, so a longer run leaves digits behind that the caller then meets in
// place of its separator.
bool ParseNumber(std::string_view s, size_t& i, int& v, int lo, int hi) {
    size_t b = i;
    v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - b < 4) v = v * 10 + (s[i++] - '0');
    return i > b && v >= lo && v <= hi;
}

// Accepts Mm.w.d, Jn or a bare n, each with an optional /time. Without a time, w.time keeps its
// default of 02:00.
bool ParseWhen(std::string_view s, size_t& i, Rule::When& w) {
    if (i < s.size() && s[i] == 'M') {
        ++i;
        w.type = 'M';
        if (!ParseNumber(s, i, w.month, 1, 12) || i >= s.size() || s[i++] != '.') return false;
        if (!ParseNumber(s, i, w.week, 1, 5) || i >= s.size() || s[i++] != '.') return false;
        if (!ParseNumber(s, i, w.weekday, 0, 6)) return false;
    } else if (i < s.size() && s[i] == 'J') {
        ++i;
        w.type = 'J';
        if (!ParseNumber(s, i, w.day, 1, 365)) return false;
    } else {
        w.type = 'N';
        if (!ParseNumber(s, i, w.day, 0, 365)) return false;
    }
    if (i < s.size() && s[i] == '/') {
        ++i;
        if (!ParseClock(s, i, w.time)) return false;
    }
    return true;
}

// Local midnight (as ticks, no offset) of the rule's day in `year`.
int64_t DayOf(const Rule::When& w, int year) {
    if (w.type == 'M') {
        int64_t first = DateTime::DaysFromCivil(year, w.month, 1);
        // The rule counts weekdays from Sunday as 0, so this formula needs day 0 of the day count
        // to be a Monday.
        int wd1 = static_cast<int>((first + 1) % 7);
        // Finds the first wanted weekday, then adds whole weeks. For M3.2.0 with the 1st on a
        // Friday (5): 1 + 2 + 7 = 10. Week 5 means the last one, so a day past the month's end
        // steps back by sevens.
        int day = 1 + (w.weekday - wd1 + 7) % 7 + (w.week - 1) * 7;
        while (day > DateTime::DaysInMonth(year, w.month)) day -= 7;
        return (first + day - 1) * kDay;
    }
    int64_t jan1 = DateTime::DaysFromCivil(year, 1, 1);
    if (w.type == 'J') {
        int n = w.day;
        // The J form never counts February 29, so day 60 is always March 1; in a leap year that is
        // the 61st day.
        if (DateTime::IsLeapYear(year) && n >= 60) ++n;
        return (jan1 + n - 1) * kDay;
    }
    return (jan1 + w.day) * kDay;
}

int YearOf(int64_t ticks) {
    return DateTime(ticks).Year();
}

}  // namespace

TimeZone::TimeZone(std::string name, std::vector<Transition> history, std::shared_ptr<const Rule> rule, int64_t fixed)
    : name_(std::move(name)), history_(std::move(history)), rule_(std::move(rule)), fixed_(fixed) {}

TimeZone::~TimeZone() = default;

// Every call returns the same shared object.
std::shared_ptr<const TimeZone> TimeZone::Utc() {
    static auto utc = std::make_shared<const TimeZone>("UTC", std::vector<Transition>{}, nullptr, 0);
    return utc;
}

// Positive minutes are east of Greenwich: 330 without a name is called "UTC+05:30".
std::shared_ptr<const TimeZone> TimeZone::FixedOffset(int offsetMinutes, std::string name) {
    if (name.empty()) name = "UTC" + OffsetName(offsetMinutes);
    return std::make_shared<const TimeZone>(std::move(name), std::vector<Transition>{}, nullptr,
                                            int64_t{offsetMinutes} * TimeSpan::TicksPerMinute);
}

std::string TimeZone::OffsetName(int offsetMinutes) {
    // The sign is split off first, so that -210 prints as "-03:30" with both parts positive.
    int m = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', m / 60, m % 60);
    return buf;
}

// Parses name and offset, then optionally a daylight name, its offset and the two change dates;
// the whole text must be used up or the result is null. "EST5EDT,M3.2.0,M11.1.0" gives -5 hours
// for standard time and -4 for daylight time.
std::shared_ptr<const TimeZone> TimeZone::FromPosix(std::string_view s) {
    auto rule = std::make_shared<Rule>();
    size_t i = 0;
    int64_t off = 0;
    if (!ParseName(s, i, rule->stdName) || !ParseClock(s, i, off)) return nullptr;
    rule->stdOffset = -off;  // POSIX counts west of Greenwich as positive
    if (i < s.size()) {
        if (!ParseName(s, i, rule->dstName)) return nullptr;
        rule->hasDst = true;
        // Without an offset of its own, daylight time is one hour ahead of standard time.
        rule->dstOffset = rule->stdOffset + kHour;
        if (i < s.size() && s[i] != ',') {
            if (!ParseClock(s, i, off)) return nullptr;
            rule->dstOffset = -off;
        }
        if (i < s.size()) {
            if (s[i++] != ',' || !ParseWhen(s, i, rule->start)) return nullptr;
            if (i >= s.size() || s[i++] != ',' || !ParseWhen(s, i, rule->end)) return nullptr;
        } else {
            // No dates given: the customary North American ones.
            rule->start = Rule::When{'M', 3, 2, 0, 0, 2 * kHour};
            rule->end = Rule::When{'M', 11, 1, 0, 0, 2 * kHour};
        }
    }
    if (i != s.size()) return nullptr;
    return std::make_shared<const TimeZone>(std::string(s), std::vector<Transition>{}, rule, rule->stdOffset);
}

TimeZone::Offset TimeZone::At(int64_t utc) const {
    // Listed transitions answer for the time before the last one. From there on the yearly rule
    // takes over; if there is none, the last transition stays in force.
    if (!history_.empty() && (utc < history_.back().utcTicks || !rule_)) {
        // Finds the first transition later than utc, so the one before it is in force; a change
        // takes effect at its own tick. The list must be sorted for this.
        auto it = std::upper_bound(history_.begin(), history_.end(), utc,
                                   [](int64_t t, const Transition& tr) { return t < tr.utcTicks; });
        if (it == history_.begin()) return {history_.front().offset, history_.front().dst};
        --it;
        return {it->offset, it->dst};
    }
    if (!rule_) return {fixed_, false};
    const Rule& r = *rule_;
    if (!r.hasDst) return {r.stdOffset, false};
    // The rule's dates belong to the local calendar, so the year is taken in local standard time;
    // near New Year the UTC year can differ.
    int year = YearOf(utc + r.stdOffset);
    // With offsets of -5 and -4 hours and both changes at 02:00, daylight time starts at 07:00 UTC
    // and ends at 06:00 UTC.
    int64_t startU = DayOf(r.start, year) + r.start.time - r.stdOffset;
    int64_t endU = DayOf(r.end, year) + r.end.time - r.dstOffset;
    // When the start falls later in the year than the end, as in the southern hemisphere, daylight
    // time is everything outside the span from end to start.
    bool dst = startU < endU ? (utc >= startU && utc < endU) : !(utc >= endU && utc < startU);
    return dst ? Offset{r.dstOffset, true} : Offset{r.stdOffset, false};
}

int64_t TimeZone::OffsetAtUtc(int64_t utcTicks) const { return At(utcTicks).offset; }

bool TimeZone::IsDaylightSavingAtUtc(int64_t utcTicks) const { return At(utcTicks).dst; }

int64_t TimeZone::OffsetAtLocal(int64_t local) const {
    // The offsets in force a day before and after; each is right when it maps back to itself.
    Offset a = At(local - kDay);
    // The local value is passed as if it were UTC; the day of margin outweighs the usual zone
    // offsets, so a change close to local falls between the two probes.
    Offset b = At(local + kDay);
    auto valid = [&](const Offset& o) { return At(local - o.offset).offset == o.offset; };
    bool va = valid(a), vb = valid(b);
    // With clocks going back from -4 to -5 at 02:00, 01:30 is 05:30 or 06:30 UTC and both offsets
    // map back, so -5 is chosen. With clocks going forward, 02:30 fits neither offset and the last
    // line picks -5 again.
    if (va && vb) return (a.dst && !b.dst) ? b.offset : a.offset;  // repeated hour: standard time
    if (va) return a.offset;
    if (vb) return b.offset;
    return a.dst ? b.offset : a.offset;  // skipped hour: standard time
}

// Reads a TZif file, taking at most its first 1 MiB, and returns null when it can't be opened or
// its structure doesn't hold up. The zone is named after the path.
std::shared_ptr<const TimeZone> TimeZone::FromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::string data;
    data.resize(1 << 20);
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    data.resize(static_cast<size_t>(in.gcount()));
    // Reads a big-endian number without a bounds check, so callers must first make sure that four
    // bytes are there. The casts to uint8_t keep bytes from 0x80 up from turning negative.
    auto u32 = [&](size_t at) {
        return (uint32_t{static_cast<uint8_t>(data[at])} << 24) | (uint32_t{static_cast<uint8_t>(data[at + 1])} << 16) |
               (uint32_t{static_cast<uint8_t>(data[at + 2])} << 8) | uint32_t{static_cast<uint8_t>(data[at + 3])};
    };
    struct Header {
        uint32_t isut, isstd, leap, time, type, chars;
    };
    auto header = [&](size_t at, Header& h) {
        if (at + 44 > data.size() || data.compare(at, 4, "TZif") != 0) return false;
        h = {u32(at + 20), u32(at + 24), u32(at + 28), u32(at + 32), u32(at + 36), u32(at + 40)};
        // At least one type is needed because types[0] is read below, and indices are single
        // bytes, hence fewer than 256. The other limits keep the computed block size and the
        // allocations small.
        return h.type > 0 && h.type < 256 && h.time < 100000 && h.chars < 100000 && h.leap < 100000 &&
               h.isut <= h.type && h.isstd <= h.type;
    };
    Header h{};
    if (!header(0, h)) return nullptr;
    char version = data[4];
    size_t at = 44;
    size_t timeSize = 4;
    auto blockSize = [&](const Header& hh, size_t ts) {
        return hh.time * ts + hh.time + hh.type * 6 + hh.chars + hh.leap * (ts + 4) + hh.isstd + hh.isut;
    };
    // From version 2 on, the first block holds 32-bit times for old readers, and a second header
    // and block with 64-bit times follow. The first is skipped by its size.
    if (version >= '2') {
        at += blockSize(h, 4);
        if (!header(at, h)) return nullptr;
        at += 44;
        timeSize = 8;
    }
    size_t size = blockSize(h, timeSize);
    // The reads of times, indices and types below rely on this check to stay inside data.
    if (at + size > data.size()) return nullptr;
    std::vector<int64_t> times(h.time);
    for (uint32_t k = 0; k < h.time; ++k) {
        size_t p = at + k * timeSize;
        // The 32-bit form goes through int32_t to keep its sign, as times before 1970 are
        // negative.
        int64_t t = timeSize == 8 ? static_cast<int64_t>((uint64_t{u32(p)} << 32) | u32(p + 4))
                                  : static_cast<int64_t>(static_cast<int32_t>(u32(p)));
        times[k] = t;
    }
    size_t idxAt = at + h.time * timeSize;
    size_t typeAt = idxAt + h.time;
    struct Type {
        int64_t offset;
        bool dst;
    };
    std::vector<Type> types(h.type);
    for (uint32_t k = 0; k < h.type; ++k) {
        // Each type record has six bytes: a signed offset in seconds, a daylight flag and a name
        // index that is not used here. One offset beyond 26 hours rejects the file.
        int32_t off = static_cast<int32_t>(u32(typeAt + k * 6));
        if (off < -26 * 3600 || off > 26 * 3600) return nullptr;
        types[k] = {int64_t{off} * TimeSpan::TicksPerSecond, data[typeAt + k * 6 + 4] != 0};
    }
    std::vector<Transition> history;
    // Before the first change: the first standard-time type, as the format prescribes.
    Type initial = types[0];
    for (const Type& t : types) {
        if (!t.dst) {
            initial = t;
            break;
        }
    }
    // This entry keeps the list from being empty, which history.back() below depends on.
    history.push_back({DateTime::MinTicks, initial.offset, initial.dst});
    const int64_t maxSeconds = (DateTime::MaxTicks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond;
    const int64_t minSeconds = -DateTime::UnixEpochTicks / TimeSpan::TicksPerSecond;
    for (uint32_t k = 0; k < h.time; ++k) {
        uint8_t idx = static_cast<uint8_t>(data[idxAt + k]);
        if (idx >= h.type) return nullptr;
        // 64-bit times can lie far outside the DateTime range; clamping before the multiplication
        // keeps it from overflowing.
        int64_t sec = std::clamp(times[k], minSeconds, maxSeconds);
        int64_t ticks = DateTime::UnixEpochTicks + sec * TimeSpan::TicksPerSecond;
        // Keeps the ticks strictly rising, as the binary search in At requires.
        if (ticks <= history.back().utcTicks) continue;
        history.push_back({ticks, types[idx].offset, types[idx].dst});
    }
    std::shared_ptr<const Rule> rule;
    if (timeSize == 8) {
        size_t footer = at + size;
        // After the 64-bit block comes a POSIX rule between two newlines, covering the time after
        // the last transition. If it is empty or can't be parsed, the rule stays null and the last
        // offset simply goes on.
        if (footer < data.size() && data[footer] == '\n') {
            size_t end = data.find('\n', footer + 1);
            if (end != std::string::npos && end > footer + 1) {
                auto z = FromPosix(std::string_view(data).substr(footer + 1, end - footer - 1));
                if (z) rule = z->rule_;
            }
        }
    }
    return std::make_shared<const TimeZone>(path, std::move(history), rule, initial.offset);
}

std::shared_ptr<const TimeZone> TimeZone::FromName(std::string_view name, std::string_view databaseDir) {
    // An absolute path or one with ".." is refused, so that the name is looked up below
    // databaseDir. The character check that follows also turns away POSIX texts with commas, which
    // System then hands to FromPosix.
    if (name.empty() || name.size() > 100 || name.front() == '/' || name.find("..") != std::string_view::npos) {
        return nullptr;
    }
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '_' ||
                  c == '-' || c == '+';
        if (!ok) return nullptr;
    }
    auto z = FromFile(std::string(databaseDir) + "/" + std::string(name));
    if (!z) return nullptr;
    // Rebuilt so that the zone carries the name asked for instead of the file path; the
    // transitions are copied and the rule is shared.
    return std::make_shared<const TimeZone>(std::string(name), z->history_, z->rule_, z->fixed_);
}

// The TZ variable wins when it is set and not empty, and a value that can't be resolved gives UTC,
// not the machine's own zone. Nothing is cached, so each call reads the environment and the file
// again.
std::shared_ptr<const TimeZone> TimeZone::System() {
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        std::string_view v(tz);
        if (v.front() == ':') v.remove_prefix(1);
        std::shared_ptr<const TimeZone> z;
        if (!v.empty() && v.front() == '/') {
            z = FromFile(std::string(v));
        } else {
            // The database comes first because a text such as "EST5EDT" can be both a zone name
            // and a POSIX rule, and a file also brings past transitions.
            z = FromName(v);
            if (!z) z = FromPosix(v);
        }
        if (z) return z;
        Log::Warnf("TimeZone", "TZ \"{}\" is not a known zone; using UTC", v);
        return Utc();
    }
    if (auto z = FromFile("/etc/localtime")) return z;
    return Utc();
}

}  // namespace eng
