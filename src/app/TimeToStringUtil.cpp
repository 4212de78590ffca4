#include "app/TimeToStringUtil.h"

#include <cmath>
#include <unordered_map>

namespace {
const char numbers[] = "0123456789";

struct State {
    std::string hhmmss = "00:00:00";
    std::string mmss = "00:00";
    std::string mmsszz = "00:00.00";
    std::unordered_map<float, std::string> cacheHHMMSS, cacheMMSS, cacheMMSSZZ;
};
State& S() {
    static State s;
    return s;
}

// Only the first two characters of the number's "D2" text are placed (100 shows as "10").
void Place(std::string& buffer, size_t at, long value) {
    std::string text = std::to_string(value);
    if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
    buffer[at] = numbers[text[0] - '0'];
    buffer[at + 1] = numbers[text[1] - '0'];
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
    return cache.emplace(t, buffer).first->second;
}
}  // namespace

const std::string& TimeToStringUtil::SecondsToStringHHMMSS(float t) {
    State& s = S();
    return Cached(s.cacheHHMMSS, s.hhmmss, t, [&](long whole, float) {
        long minutes = whole / 60;
        Place(s.hhmmss, 0, minutes / 60);
        Place(s.hhmmss, 3, minutes % 60);
        Place(s.hhmmss, 6, whole % 60);
    });
}

const std::string& TimeToStringUtil::SecondsToStringMMSS(float t) {
    State& s = S();
    return Cached(s.cacheMMSS, s.mmss, t, [&](long whole, float) {
        Place(s.mmss, 0, whole / 60);
        Place(s.mmss, 3, whole % 60);
    });
}

const std::string& TimeToStringUtil::SecondsToStringMMSSZZ(float t) {
    State& s = S();
    return Cached(s.cacheMMSSZZ, s.mmsszz, t, [&](long whole, float clean) {
        long hundredths = static_cast<long>(std::trunc(clean * 100.0f)) % 100;
        Place(s.mmsszz, 0, whole / 60);
        Place(s.mmsszz, 3, whole % 60);
        Place(s.mmsszz, 6, hundredths);
    });
}
