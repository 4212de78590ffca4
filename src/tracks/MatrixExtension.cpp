/*
 * Blends two matrices entry by entry: t = 0 gives m, 1 gives n.
 */
#include "tracks/MatrixExtension.h"

namespace ExtensionMethods {

eng::Matrix4x4 MatrixExtension::Lerp(const eng::Matrix4x4& m, const eng::Matrix4x4& n, float t) {
    eng::Matrix4x4 r(0.0f);
    float s = 1.0f - t;
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k) r[c][k] = n[c][k] * t + s * m[c][k];
    return r;
}

}  // namespace ExtensionMethods
