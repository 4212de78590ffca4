/*
 * Box arithmetic on a centre and half sizes. Queries derive the two corners through min() and
 * max(); growing a box goes the other way, merging corners and handing them to SetMinMax, which
 * writes both fields.
 */
#include "engine/mesh/Bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

void Bounds::SetMinMax(const Vector3& mn, const Vector3& mx) {
    extents = (mx - mn) * 0.5f;
    center = mn + extents;
}

// A default Bounds is a point at the origin, so growing one also takes in the origin. Seed the box
// with the first point instead, as Mesh::RecalculateBounds does.
void Bounds::Encapsulate(const Vector3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }

void Bounds::Encapsulate(const Bounds& b) {
    Encapsulate(b.center - b.extents);
    Encapsulate(b.center + b.extents);
}

bool Bounds::Contains(const Vector3& p) const {
    Vector3 mn = min(), mx = max();
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}

bool Bounds::Intersects(const Bounds& b) const {
    Vector3 amn = min(), amx = max(), bmn = b.min(), bmx = b.max();
    return amn.x <= bmx.x && amx.x >= bmn.x && amn.y <= bmx.y && amx.y >= bmn.y && amn.z <= bmx.z &&
           amx.z >= bmn.z;
}

bool Bounds::IntersectRay(const Ray& ray, float* distance) const {
    // Slab test; an axis-parallel ray outside a slab misses.
    float tmin = 0.0f;
    float tmax = std::numeric_limits<float>::infinity();
    Vector3 mn = min(), mx = max();
    // tmin starts at 0, so a box wholly behind the origin misses. Distances count in lengths of
    // ray.direction: from x = -5 along +1, a box from -1 to 1 gives t1 = 4 and t2 = 6.
    for (int i = 0; i < 3; ++i) {
        float o = ray.origin[i], d = ray.direction[i];
        if (std::fabs(d) < 1e-12f) {
            if (o < mn[i] || o > mx[i]) return false;
            continue;
        }
        float t1 = (mn[i] - o) / d, t2 = (mx[i] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (distance) *distance = tmin;
    return true;
}

Vector3 Bounds::ClosestPoint(const Vector3& p) const { return glm::clamp(p, min(), max()); }

float Bounds::SqrDistance(const Vector3& p) const { return Vec::SqrMagnitude(ClosestPoint(p) - p); }

// Absolute matrix columns give the new half sizes without visiting corners: a quarter turn about z
// makes extents (2, 1, 1) into (1, 2, 1).
Bounds Bounds::Transformed(const Matrix4x4& m) const {
    Vector3 c = Vector3(m * Vector4(center, 1.0f));
    Vector3 e(0.0f);
    for (int col = 0; col < 3; ++col) e += glm::abs(Vector3(m[col])) * extents[col];
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}

}  // namespace eng
