#pragma once
// An axis-aligned box given by centre and extents (half sizes): mesh, renderer and collider bounds.

#include "engine/core/Math.h"
#include "engine/core/Ray.h"

namespace eng {

struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};

    Bounds() = default;
    // `size` is the full size, as the platform's constructor takes it.
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetSize(const Vector3& s) { extents = s * 0.5f; }
    void SetMinMax(const Vector3& mn, const Vector3& mx);

    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& b);
    void Expand(float amount) { extents += Vector3(amount * 0.5f); }
    // Inclusive of the faces.
    bool Contains(const Vector3& p) const;
    bool Intersects(const Bounds& b) const;
    // Distance along the ray to the box; 0 when the origin is inside.
    bool IntersectRay(const Ray& ray, float* distance = nullptr) const;
    // The point in or on the box nearest to p (p itself when inside).
    Vector3 ClosestPoint(const Vector3& p) const;
    float SqrDistance(const Vector3& p) const;

    // The bounds of this box after an affine transform (the box of the eight moved corners).
    Bounds Transformed(const Matrix4x4& m) const;

    bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
};

}  // namespace eng
