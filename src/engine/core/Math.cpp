/*
 * Implements damped motion, angles and blends of vectors, and the conversions between quaternions,
 * Euler angles, axes and matrices. Angles are degrees at the interface and radians inside.
 * Quaternions are constructed with w first, although x comes first in memory. Euler and
 * EulerAngles must agree on one rotation order, and Slerp, Lerp and RotateTowards all lead to the
 * unclamped blends, which take the shorter arc and normalise their result.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

// The vector paths read a quaternion's lanes as x, y, z, w.
static_assert(sizeof(Quaternion) == 16 && offsetof(Quaternion, x) == 0 && offsetof(Quaternion, w) == 12);

// Steps a critically damped spring towards the target. The caller must keep `velocity` between
// calls, as it carries the motion from one step to the next.
float Mathf::SmoothDamp(float cur, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = cur - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed; the target is then moved to match, which is why the
    // real one was saved in `original`.
    change = Clamp(change, -maxChange, maxChange);
    target = cur - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step reached or crossed the real target from either side; the result is then
    // pinned there, so it cannot overshoot.
    if ((original - cur > 0.0f) == (out > original)) {
        out = original;
        velocity = (out - original) / dt;
    }
    return out;
}

float Vec::Angle(const Vector3& a, const Vector3& b) {
    float denom = std::sqrt(SqrMagnitude(a) * SqrMagnitude(b));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1, where acos would give NaN.
    float d = Mathf::Clamp(Dot(a, b) / denom, -1.0f, 1.0f);
    return std::acos(d) * Mathf::Rad2Deg;
}

float Vec::Angle(const Vector2& a, const Vector2& b) {
    float denom = std::sqrt(SqrMagnitude(a) * SqrMagnitude(b));
    if (denom < 1e-15f) return 0.0f;
    float d = Mathf::Clamp((a.x * b.x + a.y * b.y) / denom, -1.0f, 1.0f);
    return std::acos(d) * Mathf::Rad2Deg;
}

Vector3 Vec::Slerp(const Vector3& a, const Vector3& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

// Turns the direction and blends the length separately: halfway from (2,0,0) to (0,4,0) is 45
// degrees round with length 3, about (2.12, 2.12, 0).
Vector3 Vec::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    float la = Magnitude(a), lb = Magnitude(b);
    if (la < kEpsilon || lb < kEpsilon) return LerpUnclamped(a, b, t);
    Vector3 na = a / la, nb = b / lb;
    float d = Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
    float theta = std::acos(d) * t;
    // The part of nb square to na; together they span the plane of the turn.
    Vector3 rel = nb - na * d;
    if (SqrMagnitude(rel) < 1e-12f) {
        // Parallel: nothing to turn. Opposite: any axis square to a will do.
        if (d > 0.0f) return na * Mathf::LerpUnclamped(la, lb, t);
        // The helper axis changes when na lies near x, because a cross product with a nearly
        // parallel vector is close to zero.
        rel = Cross(na, std::fabs(na.x) < 0.9f ? Right() : Up());
    }
    rel = Normalize(rel);
    return (na * std::cos(theta) + rel * std::sin(theta)) * Mathf::LerpUnclamped(la, lb, t);
}

float Vec::SignedAngle(const Vector3& a, const Vector3& b, const Vector3& axis) {
    float unsignedAngle = Angle(a, b);
    Vector3 c = Cross(a, b);
    // The cross product flips with the turning direction: from +x to +y gives 90 about +z and -90
    // about -z.
    float sign = Mathf::Sign(axis.x * c.x + axis.y * c.y + axis.z * c.z);
    return unsignedAngle * sign;
}

Vector3 Vec::SmoothDamp(const Vector3& cur, const Vector3& target, Vector3& velocity, float smoothTime,
                        float maxSpeed, float dt) {
    Vector3 out;
    // Each axis is damped alone, so maxSpeed limits each component, not the length of the whole
    // velocity.
    for (int i = 0; i < 3; ++i) out[i] = Mathf::SmoothDamp(cur[i], target[i], velocity[i], smoothTime, maxSpeed, dt);
    return out;
}

Quaternion Quat::Euler(float x, float y, float z) {
    float hx = x * Mathf::Deg2Rad * 0.5f, hy = y * Mathf::Deg2Rad * 0.5f, hz = z * Mathf::Deg2Rad * 0.5f;
    Quaternion qx(std::cos(hx), std::sin(hx), 0.0f, 0.0f);
    Quaternion qy(std::cos(hy), 0.0f, std::sin(hy), 0.0f);
    Quaternion qz(std::cos(hz), 0.0f, 0.0f, std::sin(hz));
    // Applied to a vector, this turns about z first, then x, then y. EulerAngles relies on this
    // order.
    return qy * qx * qz;
}

namespace {
float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) a += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which must become 0.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}
}  // namespace

Vector3 Quat::EulerAngles(const Quaternion& qin) {
    Quaternion q = Normalize(qin);
    glm::mat3 m = glm::mat3_cast(q);  // m[col][row]
    // For R = Ry Rx Rz: R(1,2) = -sin(x).
    float m12 = m[2][1];
    float x, y, z;
    if (m12 < 0.999999f && m12 > -0.999999f) {
        x = std::asin(-m12);
        // Both arguments carry the same factor cos(x), positive here, so it cancels out; the same
        // holds for z.
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x at 90 degrees either way, y and z turn about the same line, so z is set to 0 and
        // y takes the whole turn.
        x = m12 <= -0.999999f ? Mathf::PI * 0.5f : -Mathf::PI * 0.5f;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quaternion Quat::AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Vec::Normalize(axis);
    if (Vec::SqrMagnitude(n) == 0.0f) return Identity();
    // Quaternions store half the angle: 90 degrees about y gives w and y of about 0.707.
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return Quaternion(std::cos(h), n.x * s, n.y * s, n.z * s);
}

Quaternion Mat::Rotation(const Matrix4x4& m) {
    glm::mat3 r{Vector3(m[0]), Vector3(m[1]), Vector3(m[2])};
    // Removes scale: columns of length 2, 3 and 4 all return to length 1. The translation in m[3]
    // is not read.
    for (int i = 0; i < 3; ++i) r[i] = Vec::Normalize(r[i]);
    return Quat::Normalize(glm::quat_cast(r));
}

Quaternion Quat::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 z = Vec::Normalize(forward);
    if (Vec::SqrMagnitude(z) == 0.0f) return Identity();
    Vector3 x = Vec::Cross(up, z);
    // A zero `up` ends up here too, as its cross product is zero.
    if (Vec::SqrMagnitude(x) < 1e-12f) {
        // Up parallel to forward: pick the rotation that turns +z onto forward.
        return FromToRotation(Vec::Forward(), z);
    }
    x = Vec::Normalize(x);
    // Already of unit length, since z and x are unit vectors at right angles. `up` is only a hint;
    // forward is kept exactly.
    Vector3 y = Vec::Cross(z, x);
    glm::mat3 m(x, y, z);
    return Normalize(glm::quat_cast(m));
}

Quaternion Quat::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 f = Vec::Normalize(from), t = Vec::Normalize(to);
    if (Vec::SqrMagnitude(f) == 0.0f || Vec::SqrMagnitude(t) == 0.0f) return Identity();
    float d = Vec::Dot(f, t);
    if (d >= 1.0f - 1e-6f) return Identity();
    // Opposite vectors leave the axis open and would bring s below close to zero, so a half turn
    // about a perpendicular axis is built instead.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = Vec::Cross(Vec::Right(), f);
        if (Vec::SqrMagnitude(axis) < 1e-6f) axis = Vec::Cross(Vec::Up(), f);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vec::Cross(f, t);
    // s is twice the cosine of the half angle, which avoids trigonometry: for a right angle d is
    // 0, s is 1.414 and w is 0.707.
    float s = std::sqrt((1.0f + d) * 2.0f);
    return Normalize(Quaternion(s * 0.5f, c.x / s, c.y / s, c.z / s));
}

float Quat::Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value. Angles below about 0.16 degrees
    // come out as 0.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quat::SlerpUnclamped(const Quaternion& a, const Quaternion& bin, float t) {
    Quaternion b = bin;
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = -b;
        d = -d;
    }
    // Nearly equal rotations would divide by a sine close to zero; the linear blend is practically
    // the same there.
    if (d > 0.9995f) return LerpUnclamped(a, b, t);
    float theta = std::acos(std::min(d, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Normalize(Quaternion(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb));
}

Quaternion Quat::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quat::LerpUnclamped(const Quaternion& a, const Quaternion& bin, float t) {
    Quaternion b = Dot(a, bin) < 0.0f ? -bin : bin;
    return Normalize(Quaternion(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                                a.z + (b.z - a.z) * t));
}

Quaternion Quat::Lerp(const Quaternion& a, const Quaternion& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quat::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Avoids dividing by zero and lands exactly on `to`.
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3. A negative limit turns away from `to`.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Matrix4x4 Mat::TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
    glm::mat3 rm = glm::mat3_cast(r);
    Matrix4x4 m(1.0f);
    // Scaling the rotation's columns equals T * R * S: a point is scaled, then rotated, then
    // moved. `r` must be of unit length, as mat3_cast does not normalise it.
    m[0] = Vector4(rm[0] * s.x, 0.0f);
    m[1] = Vector4(rm[1] * s.y, 0.0f);
    m[2] = Vector4(rm[2] * s.z, 0.0f);
    m[3] = Vector4(t, 1.0f);
    return m;
}

}  // namespace eng
