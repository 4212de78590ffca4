#pragma once
// The engine's one shared random generator (xorshift128, re-seedable) and 2D Perlin noise.
// Draws are serialised, so a worker may draw too; repeatable sequences need one thread.

#include <cstdint>

#include "engine/core/Math.h"

namespace eng {

class Random {
public:
    struct State {
        uint32_t s0, s1, s2, s3;
    };

    // Same seed, same sequence.
    static void InitState(int32_t seed);
    static State GetState();
    static void SetState(const State& state);

    // Uniform in [0, 1], both ends included.
    static float value();
    // Uniform in [min, max], both ends included (the order of the bounds does not matter).
    static float Range(float min, float max);
    // Uniform in [min, max): max excluded; an empty range gives min. With max < min the draw is
    // from (max, min].
    static int32_t Range(int32_t min, int32_t max);
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static Vector3 onUnitSphere();
    static Quaternion rotation();
    // Raw 32 random bits.
    static uint32_t NextUInt();
};

// Smooth gradient noise over the plane, in [0, 1]; 0.5 at whole-number points.
float PerlinNoise(float x, float y);

}  // namespace eng
