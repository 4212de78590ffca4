#pragma once
// Reads the axes and point of a frame matrix (columns T, N, B, p) and blends two frames.

#include "engine/core/Math.h"

namespace ExtensionMethods {

struct MatrixExtension {
    static eng::Vector3 Tangent(const eng::Matrix4x4& m) { return eng::Vector3(m[0]); }
    static eng::Vector3 Normal(const eng::Matrix4x4& m) { return eng::Vector3(m[1]); }
    static eng::Vector3 Binormal(const eng::Matrix4x4& m) { return eng::Vector3(m[2]); }
    static eng::Vector3 Point(const eng::Matrix4x4& m) { return eng::Vector3(m[3]); }
    // Element-wise, t not clamped, not re-orthonormalised.
    static eng::Matrix4x4 Lerp(const eng::Matrix4x4& m, const eng::Matrix4x4& n, float t);
};

}  // namespace ExtensionMethods
