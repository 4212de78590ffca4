/*
 * Draws random numbers from one process-wide state and computes gradient noise from a fixed table.
 * Every public draw comes down to NextUInt, which advances the state one step under the mutex;
 * floats, ranges, points and rotations are shaped from those bits outside the lock. The shapes use
 * rejection loops, so the number of steps they consume varies. The noise table is shuffled with a
 * state of its own, so noise never disturbs the random sequence.
 */
#include "engine/data/Random.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace eng {

namespace {

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}

// Starts from a fixed seed, so a run that never sets the state gets the same sequence each time.
// Callers hold the mutex while they use the reference.
Random::State& St() {
    static Random::State s = [] {
        Random::State init{};
        uint32_t seed = 0x2545F491u;
        uint32_t* w[4] = {&init.s0, &init.s1, &init.s2, &init.s3};
        for (auto* p : w) {
            *p = seed;
            seed = seed * 1812433253u + 1u;
        }
        return init;
    }();
    return s;
}

// Moves the words down one place and puts the new one in s3, which is also the result. An all-zero
// state would produce zeros for ever.
uint32_t Next(Random::State& s) {
    uint32_t t = s.s0 ^ (s.s0 << 11);
    s.s0 = s.s1;
    s.s1 = s.s2;
    s.s2 = s.s3;
    s.s3 = s.s3 ^ (s.s3 >> 19) ^ t ^ (t >> 8);
    return s.s3;
}

// Keeps 23 bits, which a float holds exactly; the largest, 0x7FFFFF, is 8388607 and so gives
// exactly 1.
float UnitInclusive(uint32_t bits) { return static_cast<float>(bits & 0x7FFFFFu) / 8388607.0f; }

}  // namespace

void Random::InitState(int32_t seed) {
    std::lock_guard<std::mutex> lock(Mutex());
    // Spread the seed over the four words; xorshift needs a state that is not all zero.
    uint32_t x = static_cast<uint32_t>(seed);
    State s{};
    uint32_t* w[4] = {&s.s0, &s.s1, &s.s2, &s.s3};
    for (auto* p : w) {
        *p = x;
        x = x * 1812433253u + 1u;
    }
    // Seed 0 gives the words 0, 1, 1812433254 and so on, thanks to the + 1 in the step.
    if ((s.s0 | s.s1 | s.s2 | s.s3) == 0) s.s3 = 1;
    St() = s;
}

Random::State Random::GetState() {
    std::lock_guard<std::mutex> lock(Mutex());
    return St();
}

void Random::SetState(const State& state) {
    std::lock_guard<std::mutex> lock(Mutex());
    St() = state;
    if ((state.s0 | state.s1 | state.s2 | state.s3) == 0) St().s3 = 1;
}

uint32_t Random::NextUInt() {
    std::lock_guard<std::mutex> lock(Mutex());
    return Next(St());
}

float Random::value() { return UnitInclusive(NextUInt()); }

float Random::Range(float min, float max) {
    float u = value();
    float v = min + (max - min) * u;
    // Rounding in the blend must not step outside the bounds.
    float lo = std::min(min, max), hi = std::max(min, max);
    return v < lo ? lo : v > hi ? hi : v;
}

int32_t Random::Range(int32_t min, int32_t max) {
    // Returns without a draw, so an empty range does not advance the sequence.
    if (min == max) return min;
    uint32_t r = NextUInt();
    if (max > min) {
        // Widened to 64 bits because the full int32_t span, 4294967295, does not fit in 32 signed
        // bits. With r = 27, Range(0, 10) gives 7 and Range(10, 0) gives 10 - 7 = 3.
        uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
        return static_cast<int32_t>(min + static_cast<int64_t>(r % span));
    }
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(min) - max);
    return static_cast<int32_t>(min - static_cast<int64_t>(r % span));
}

// Draws from the enclosing cube and retries outside the ball, which keeps the points even; about
// 52% of tries succeed.
Vector3 Random::insideUnitSphere() {
    while (true) {
        Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector2 Random::insideUnitCircle() {
    while (true) {
        Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector3 Random::onUnitSphere() {
    while (true) {
        Vector3 p = insideUnitSphere();
        float len2 = glm::dot(p, p);
        // Points within about 0.001 of the centre are redrawn, since dividing by so small a length
        // is inaccurate or, at zero, undefined.
        if (len2 > 1e-6f) return p / std::sqrt(len2);
    }
}

Quaternion Random::rotation() {
    // Uniform over rotations: a random point on the unit 4-sphere.
    while (true) {
        glm::vec4 q(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        float len2 = glm::dot(q, q);
        // Corners of the 4D cube are rejected because normalising them would favour the diagonal
        // directions.
        if (len2 > 1e-6f && len2 <= 1.0f) {
            q /= std::sqrt(len2);
            return Quaternion(q.w, q.x, q.y, q.z);
        }
    }
}

namespace {

// A fixed permutation, made once from a fixed seed, so the noise is the same on every run.
const std::array<uint8_t, 512>& Permutation() {
    static const std::array<uint8_t, 512> p = [] {
        std::array<uint8_t, 256> base{};
        for (int i = 0; i < 256; ++i) base[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        Random::State s{0x9E3779B9u, 0x7F4A7C15u, 0x85EBCA6Bu, 0xC2B2AE35u};
        // Fisher-Yates shuffle: each step swaps place i with one at or below it, so every value
        // from 0 to 255 stays in the table once.
        for (int i = 255; i > 0; --i) {
            uint32_t j = Next(s) % static_cast<uint32_t>(i + 1);
            std::swap(base[static_cast<size_t>(i)], base[j]);
        }
        std::array<uint8_t, 512> out{};
        // The table is repeated so that lookups need no wrapping: an entry of up to 255 plus a
        // cell index of up to 256 reaches 511 at most.
        for (size_t i = 0; i < 512; ++i) out[i] = base[i & 255];
        return out;
    }();
    return p;
}

// Eases from 0 to 1 with zero slope at both ends, so neighbouring cells join smoothly; 0.5 maps to
// 0.5.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float Grad(uint8_t h, float x, float y) {
    // Eight gradient directions of equal length class.
    switch (h & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}

}  // namespace

float PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const auto& p = Permutation();
    float fx = std::floor(x);
    float fy = std::floor(y);
    auto cell = [](float f) {
        // Negative cells wrap too: -3 becomes 253.
        int c = static_cast<int>(std::fmod(f, 256.0f));  // any float, no overflow
        return c < 0 ? c + 256 : c;
    };
    int xi = cell(fx);
    int yi = cell(fy);
    float xf = x - fx;
    float yf = y - fy;
    float u = Fade(xf);
    float v = Fade(yf);
    // Hashes a lattice corner by chained lookups; the four corners below share it, so adjacent
    // cells agree on their common corners.
    auto at = [&](int a, int b) { return p[static_cast<size_t>(p[static_cast<size_t>(a)] + b)]; };
    float n00 = Grad(at(xi, yi), xf, yf);
    float n10 = Grad(at(xi + 1, yi), xf - 1, yf);
    float n01 = Grad(at(xi, yi + 1), xf, yf - 1);
    float n11 = Grad(at(xi + 1, yi + 1), xf - 1, yf - 1);
    float nx0 = n00 + (n10 - n00) * u;
    float nx1 = n01 + (n11 - n01) * u;
    float n = nx0 + (nx1 - nx0) * v;  // within about [-1, 1]
    // Shifts the noise to centre on 0.5. At a whole-number point both offsets and both fades are
    // 0, so n is 0 and the result is 0.5.
    float r = 0.5f + 0.5f * n;
    return r < 0 ? 0.0f : r > 1 ? 1.0f : r;
}

}  // namespace eng
