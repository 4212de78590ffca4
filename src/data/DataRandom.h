#pragma once
// The random draws of the data sheet (quest targets, prize wheels, gifts): one shared generator,
// replaceable so the game can route it to the engine's run-seeded generator and tests can fix it.

#include <functional>

class DataRandom {
public:
    // An integer in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    static void Seed(unsigned seed);
    // Replaces the source; an empty function restores the built-in generator.
    static void SetSource(std::function<int(int min, int maxExclusive)> source);
};
