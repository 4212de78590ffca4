/*
 * Draws integers from an installed source or, without one, from a Mersenne Twister seeded on first
 * use. Seed affects the built-in generator alone, so it doesn't change draws from an installed
 * source.
 */
#include "data/DataRandom.h"

#include <random>

namespace {
std::mt19937& Generator() {
    static std::mt19937 g(std::random_device{}());
    return g;
}
std::function<int(int, int)>& Source() {
    static std::function<int(int, int)> s;
    return s;
}
}  // namespace

int DataRandom::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    if (Source()) return Source()(min, maxExclusive);
    // The wider type keeps the inclusive upper bound free of int overflow.
    std::uniform_int_distribution<long long> d(min, static_cast<long long>(maxExclusive) - 1);
    return static_cast<int>(d(Generator()));
}

void DataRandom::Seed(unsigned seed) { Generator().seed(seed); }

void DataRandom::SetSource(std::function<int(int, int)> source) { Source() = std::move(source); }
