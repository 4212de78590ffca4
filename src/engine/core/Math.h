#pragma once
// Vector, quaternion and scalar helpers with the conventions the game relies on: left-handed axes
// (+z forward, +y up), Euler degrees applied z, x, then y, angles in [0, 360), half-to-even rounding,
// zero vectors from normalising a length of 1e-5 or less.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#ifndef GLM_FORCE_CTOR_INIT
#define GLM_FORCE_CTOR_INIT
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace eng {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;
using Color = glm::vec4;
using Vector2Int = glm::ivec2;
using Vector3Int = glm::ivec3;

// Equal bit for bit (0 and -0 differ, a NaN equals its own copy): for caches whose answer must be
// exactly what working it out again would give.
template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

namespace Mathf {
inline constexpr float PI = 3.14159274f;
inline constexpr float Deg2Rad = 0.017453292f;
inline constexpr float Rad2Deg = 57.29578f;
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
inline float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
inline float Abs(float f) { return std::fabs(f); }
inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
inline float Sqrt(float f) { return std::sqrt(f); }
inline float Sin(float f) { return std::sin(f); }
inline float Cos(float f) { return std::cos(f); }
inline float Atan2(float y, float x) { return std::atan2(y, x); }
inline float Pow(float f, float p) { return std::pow(f, p); }
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
inline float MoveTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + Sign(target - cur) * maxDelta;
}
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
inline float DeltaAngle(float cur, float target) {
    float d = Repeat(target - cur, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
inline float LerpAngle(float a, float b, float t) {
    float d = Repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return a + d * Clamp01(t);
}
inline float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
// Half to even, as the platform rounds.
inline float Round(float f) { return std::nearbyint(f); }
inline double Round(double d) { return std::nearbyint(d); }
inline int RoundToInt(float f) { return static_cast<int>(std::nearbyint(f)); }
inline int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
inline int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }
float SmoothDamp(float cur, float target, float& velocity, float smoothTime, float maxSpeed, float dt);
inline float SmoothDamp(float cur, float target, float& velocity, float smoothTime, float dt) {
    return SmoothDamp(cur, target, velocity, smoothTime, Infinity, dt);
}
}  // namespace Mathf

namespace Vec {
inline constexpr float kEpsilon = 1e-5f;
inline float SqrMagnitude(const Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
inline float Magnitude(const Vector3& v) { return std::sqrt(SqrMagnitude(v)); }
inline float SqrMagnitude(const Vector2& v) { return v.x * v.x + v.y * v.y; }
inline float Magnitude(const Vector2& v) { return std::sqrt(SqrMagnitude(v)); }
inline Vector3 Normalize(const Vector3& v) {
    float m = Magnitude(v);
    return m > kEpsilon ? v / m : Vector3(0.0f);
}
inline Vector2 Normalize(const Vector2& v) {
    float m = Magnitude(v);
    return m > kEpsilon ? v / m : Vector2(0.0f);
}
// The platform's == on vectors: squared distance below 9.99999944e-11.
inline bool Equal(const Vector3& a, const Vector3& b) { return SqrMagnitude(a - b) < 9.99999944e-11f; }
inline bool Equal(const Vector2& a, const Vector2& b) { return SqrMagnitude(a - b) < 9.99999944e-11f; }
inline float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Distance(const Vector3& a, const Vector3& b) { return Magnitude(a - b); }
inline float Distance(const Vector2& a, const Vector2& b) { return Magnitude(a - b); }
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
inline Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
inline Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }
inline Vector3 Project(const Vector3& v, const Vector3& n) {
    float sq = Dot(n, n);
    if (sq < std::numeric_limits<float>::epsilon()) return Vector3(0.0f);
    return n * (Dot(v, n) / sq);
}
inline Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) { return v - Project(v, n); }
inline Vector3 Reflect(const Vector3& dir, const Vector3& n) { return -2.0f * Dot(n, dir) * n + dir; }
inline Vector3 ClampMagnitude(const Vector3& v, float maxLen) {
    float sq = SqrMagnitude(v);
    if (sq > maxLen * maxLen) return v / std::sqrt(sq) * maxLen;
    return v;
}
inline Vector3 MoveTowards(const Vector3& cur, const Vector3& target, float maxDelta) {
    Vector3 d = target - cur;
    float sq = SqrMagnitude(d);
    if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
    return cur + d / std::sqrt(sq) * maxDelta;
}
// Unsigned angle in degrees.
float Angle(const Vector3& a, const Vector3& b);
float SignedAngle(const Vector3& a, const Vector3& b, const Vector3& axis);
// Turns the direction along the great circle and interpolates the length linearly (t clamped to 0..1).
Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
float Angle(const Vector2& a, const Vector2& b);
Vector3 SmoothDamp(const Vector3& cur, const Vector3& target, Vector3& velocity, float smoothTime, float maxSpeed,
                   float dt);
inline Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
inline Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }
inline Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
inline Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
inline Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
inline Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
inline Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
inline Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
}  // namespace Vec

namespace Quat {
inline Quaternion Identity() { return Quaternion(1.0f, 0.0f, 0.0f, 0.0f); }
// Euler angles in degrees, applied z, then x, then y.
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
// Euler angles in degrees, each in [0, 360).
Vector3 EulerAngles(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation that sends +z to `forward` and +y towards `up`; identity for a zero forward.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec::Up());
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
// The library's conjugate over its dot, (w w + x x) + (y y + z z); the four quotients are one
// vector division, each lane the same quotient as alone. Inline: every world set and inverse
// transform takes one per level.
inline Quaternion Inverse(const Quaternion& q) {
    const float d = (q.w * q.w + q.x * q.x) + (q.y * q.y + q.z * q.z);
#if defined(__SSE2__)
    const __m128 conj = _mm_xor_ps(_mm_loadu_ps(&q.x), _mm_set_ps(0.0f, -0.0f, -0.0f, -0.0f));
    Quaternion out;
    _mm_storeu_ps(&out.x, _mm_div_ps(conj, _mm_set1_ps(d)));
    return out;
#else
    return glm::conjugate(q) / d;
#endif
}
inline float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Inline: moving objects normalise every frame, and a call costs a third of the work. The division
// is one vector division, each lane the same quotient as alone.
inline Quaternion Normalize(const Quaternion& q) {
    float m = std::sqrt(Dot(q, q));
    if (m < std::numeric_limits<float>::epsilon()) return Identity();
#if defined(__SSE2__)
    Quaternion out;
    _mm_storeu_ps(&out.x, _mm_div_ps(_mm_loadu_ps(&q.x), _mm_set1_ps(m)));
    return out;
#else
    return Quaternion(q.w / m, q.x / m, q.y / m, q.z / m);
#endif
}
float Angle(const Quaternion& a, const Quaternion& b);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
inline Vector3 Rotate(const Quaternion& q, const Vector3& v) { return q * v; }
// Same rotation as the platform's == (dot above 0.999999).
inline bool Equal(const Quaternion& a, const Quaternion& b) { return Dot(a, b) > 0.999999f; }
}  // namespace Quat

namespace Mat {
Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
inline Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& p) {
    Vector4 r = m * Vector4(p, 1.0f);
    return Vector3(r) / r.w;
}
inline Vector3 MultiplyPoint3x4(const Matrix4x4& m, const Vector3& p) { return Vector3(m * Vector4(p, 1.0f)); }
inline Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& v) { return Vector3(m * Vector4(v, 0.0f)); }
// Rotation of an orthonormal basis given as matrix columns.
Quaternion Rotation(const Matrix4x4& m);
}  // namespace Mat

}  // namespace eng
