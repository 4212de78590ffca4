#include "app/TimeToStringUtil.h"

#include <charconv>
#include <cmath>
#include <unordered_map>

namespace {
// A running race timer asks for a new time every frame: past this many texts a cache only grows
// (and rehashes in the middle of a race), so later times are written into the buffer alone.
constexpr size_t kCacheEntries = 128;

struct State {
    std::string hhmmss = "00:00:00";
    std::string mmss = "00:00";
    std::string mmsszz = "00:00.00";
    std::unordered_map<float, std::string> cacheHHMMSS, cacheMMSS, cacheMMSSZZ;
    State() {
        cacheHHMMSS.reserve(kCacheEntries);
        cacheMMSS.reserve(kCacheEntries);
        cacheMMSSZZ.reserve(kCacheEntries);
    }
};
State& S() {
    static State s;
    return s;
}

// The number's "D2" text: at least two digits, and every digit of a larger number (100 minutes
// are "100", not "10").
void Put(std::string& buffer, long value) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    if (end - digits < 2) buffer += '0';
    buffer.append(digits, end);
}

long WholeSeconds(float t) { return static_cast<long>(std::trunc(t)); }

// Negative and NaN count as 0; times beyond what the whole-number arithmetic holds are capped
// (a time read from outside data must not overflow into negative digits).
constexpr float kMaxSeconds = 9.0e15f;
float Sanitize(float t) {
    if (!(t >= 0.0f)) return 0.0f;
    return t > kMaxSeconds ? kMaxSeconds : t;
}

// The text of t from its cache; the first time, fill writes it into buffer from the whole seconds
// and the sanitised time.
template <typename F>
const std::string& Cached(std::unordered_map<float, std::string>& cache, const std::string& buffer, float t,
                          F&& fill) {
    t = Sanitize(t);
    auto it = cache.find(t);
    if (it != cache.end()) return it->second;
    fill(WholeSeconds(t), t);
    if (cache.size() >= kCacheEntries) return buffer;
    return cache.emplace(t, buffer).first->second;
}
}  // namespace

const std::string& TimeToStringUtil::SecondsToStringHHMMSS(float t) {
    State& s = S();
    return Cached(s.cacheHHMMSS, s.hhmmss, t, [&](long whole, float) {
        long minutes = whole / 60;
        s.hhmmss.clear();
        Put(s.hhmmss, minutes / 60);
        s.hhmmss += ':';
        Put(s.hhmmss, minutes % 60);
        s.hhmmss += ':';
        Put(s.hhmmss, whole % 60);
    });
}

const std::string& TimeToStringUtil::SecondsToStringMMSS(float t) {
    State& s = S();
    return Cached(s.cacheMMSS, s.mmss, t, [&](long whole, float) {
        s.mmss.clear();
        Put(s.mmss, whole / 60);
        s.mmss += ':';
        Put(s.mmss, whole % 60);
    });
}

const std::string& TimeToStringUtil::SecondsToStringMMSSZZ(float t) {
    State& s = S();
    return Cached(s.cacheMMSSZZ, s.mmsszz, t, [&](long, float clean) { WriteMMSSZZ(clean, s.mmsszz); });
}

void TimeToStringUtil::WriteMMSSZZ(float t, std::string& out) {
    t = Sanitize(t);
    const long whole = WholeSeconds(t);
    const long hundredths = static_cast<long>(std::trunc(t * 100.0f)) % 100;
    out.clear();
    Put(out, whole / 60);
    out += ':';
    Put(out, whole % 60);
    out += '.';
    Put(out, hundredths);
}
