#pragma once
// A half-line: origin and unit direction (queries, camera picking).

#include "engine/core/Math.h"

namespace eng {

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    // The direction is normalised; a zero direction stays zero.
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(Vec::Normalize(d)) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace eng
