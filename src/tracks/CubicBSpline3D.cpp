/*
 * Evaluates a uniform cubic B-spline through space, with an up direction blended along it by the
 * same weights. OnEnable brings the node lists to a usable state, with equal lengths and at least
 * four nodes, and Evaluate and EvaluateUp then share Blend to mix four neighbouring nodes. AddNode
 * and RemoveNode edit the two lists together, while Fix straightens the ends of an authored curve.
 */
#include "tracks/CubicBSpline3D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace Topology {

using eng::Vec::Cross;
using eng::Vec::Normalize;

void CubicBSpline3D::OnEnable() {
    // The two lists are kept in step; an author's file may disagree, so the shorter wins.
    size_t n = std::min(Positions.size(), UpVectors.size());
    Positions.resize(n);
    UpVectors.resize(n);
    while (Positions.size() < 4) AddNode();
    n = Positions.size();
    // The outer nodes are mirrored so that the curve begins exactly at node 1: (P0 + 4 P1 + P2) /
    // 6 becomes P1 when P0 = 2 P1 - P2. The far end meets node n - 2 in the same way.
    Positions[0] = 2.0f * Positions[1] - Positions[2];
    Positions[n - 1] = 2.0f * Positions[n - 2] - Positions[n - 3];
    PrepareED();
}

// The four basis weights multiplied by six, which Blend divides out at the end. At t = 0 they are
// 1, 4, 1, 0, and they add up to 6 for every t.
std::array<double, 4> CubicBSpline3D::Cubic6(double t) {
    double a = 1.0 - t;
    return {a * (a * a), (t * t) * (t * 3.0 - 6.0) + 4.0, (a * a) * (a * 3.0 - 6.0) + 4.0, (t * t) * t};
}

// Rows hold the weights, their first derivative and their second derivative in t, all still
// multiplied by six.
std::array<std::array<double, 4>, 3> CubicBSpline3D::Cubic6Diff(double t) {
    double a = 1.0 - t;
    return {{Cubic6(t),
             {-3.0 * a * a, (t * 9.0 - 12.0) * t, -a * (a * 9.0 - 12.0), t * t * 3.0},
             {a * 6.0, t * 18.0 - 12.0, a * 18.0 - 12.0, t * 6.0}}};
}

template <typename NodeFn>
Vector3 CubicBSpline3D::Blend(double x, NodeFn node) const {
    // The n nodes form n - 3 segments over x from 0 to 1. With n = 7, x = 0.6 gives X = 2.4, so
    // segment 2 mixes nodes 2 to 5 at t = 0.4.
    int n = static_cast<int>(Positions.size());
    double X = static_cast<double>(n - 3) * x;
    double it = std::isfinite(X) ? std::trunc(X) : 0.0;
    // At x = 1 the index would run one past the last segment; the clamp keeps that segment and
    // lets t reach 1. An x outside 0 to 1 extends the end segments.
    it = std::clamp(it, 0.0, static_cast<double>(n - 4));
    int i = static_cast<int>(it);
    double t = X - it;
    auto w = Cubic6(t);
    Vector3 sum = static_cast<float>(w[0]) * node(i) + static_cast<float>(w[1]) * node(i + 1);
    sum = sum + static_cast<float>(w[2]) * node(i + 2);
    sum = sum + static_cast<float>(w[3]) * node(i + 3);
    return sum / 6.0f;
}

Vector3 CubicBSpline3D::Evaluate(double x) const {
    if (Positions.size() < 4) return Vector3(0.0f);
    return Blend(x, [this](int k) { return Positions[static_cast<size_t>(k)]; });
}

// Each node's up vector is squared to its tangent before blending. The blend is not normalized
// again, so its length may differ from one.
Vector3 CubicBSpline3D::EvaluateUp(double x) const {
    if (Positions.size() < 4 || UpVectors.size() < Positions.size()) return Vector3(0.0f, 1.0f, 0.0f);
    return Blend(x, [this](int k) { return UpVector(k); });
}

// Continues with the last step between nodes and repeats the last up vector. Starting from
// nothing, four calls put x at -4, 0, 4 and 8.
void CubicBSpline3D::AddNode() {
    size_t n = Positions.size();
    if (n == 0) {
        Positions.emplace_back(-4.0f, 0.0f, 0.0f);
        UpVectors.emplace_back(0.0f, 1.0f, 0.0f);
        return;
    }
    Vector3 p;
    Vector3 up = UpVectors.empty() ? Vector3(0.0f, 1.0f, 0.0f) : UpVectors.back();
    if (n == 1) p = Positions[0] + Vector3(4.0f, 0.0f, 0.0f);
    else p = 2.0f * Positions[n - 1] - Positions[n - 2];
    Positions.push_back(p);
    UpVectors.push_back(up);
}

void CubicBSpline3D::RemoveNode() {
    if (Positions.empty()) return;
    Positions.pop_back();
    if (UpVectors.size() > Positions.size()) UpVectors.resize(Positions.size());
}

// Takes the direction between the two neighbours, or between the node and its single neighbour at
// either end.
Vector3 CubicBSpline3D::Tangent(int i) const {
    int n = static_cast<int>(Positions.size());
    if (n == 0) return Vector3(0.0f);
    int hi = std::clamp(std::min(n - 1, i + 1), 0, n - 1);
    int lo = std::clamp(std::max(0, i - 1), 0, n - 1);
    return Normalize(Positions[static_cast<size_t>(hi)] - Positions[static_cast<size_t>(lo)]);
}

Vector3 CubicBSpline3D::UpVector(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= UpVectors.size()) return Vector3(0.0f, 1.0f, 0.0f);
    Vector3 t = Tangent(i);
    // The two cross products strip the part of the up vector that lies along the tangent: tangent
    // (1, 0, 0) with up (1, 1, 0) gives (0, 1, 0). An up vector parallel to the tangent leaves
    // zero, which the test below replaces with the y axis.
    Vector3 b = Normalize(Cross(t, UpVectors[static_cast<size_t>(i)]));
    Vector3 v = Cross(b, t);
    if (eng::Vec::Equal(v, Vector3(0.0f))) return Vector3(0.0f, 1.0f, 0.0f);
    return Normalize(v);
}

namespace {
// Turns d in the xy plane onto the nearest multiple of 15 degrees, keeping its length.
Vector3 SnapDirection(Vector3 d) {
    // Counts the angle in steps of 15 degrees: (2, 1) lies at 26.6 degrees, or 1.77 steps, which
    // becomes 2 steps and so 30 degrees.
    float k = std::atan2(d.y, d.x) * 57.29578f / 15.0f;
    k = CubicBSpline3D::RoundSnapSteps(k);
    float angle = (k * 15.0f) * 0.017453292f;
    float m = eng::Vec::Magnitude(d);
    d.x = m * std::cos(angle);
    d.y = m * std::sin(angle);
    return d;
}
}  // namespace

void CubicBSpline3D::Fix() {
    size_t n = Positions.size();
    if (n < 4 || UpVectors.size() < n) {
        eng::Log::Warn("CubicBSpline3D", "Fix needs at least four nodes with up vectors");
        return;
    }
    // Depth is cleared before snapping, because SnapDirection measures the full length but writes
    // only x and y.
    Positions[1].z = 0.0f;
    Positions[2].z = 0.0f;
    Positions[n - 2].z = 0.0f;
    Positions[n - 3].z = 0.0f;
    Positions[2] = Positions[1] + SnapDirection(Positions[2] - Positions[1]);
    Positions[n - 3] = Positions[n - 2] + SnapDirection(Positions[n - 3] - Positions[n - 2]);
    UpVectors[1].z = 0.0f;
    UpVectors[n - 2].z = 0.0f;
    UpVectors[2] = UpVectors[1];
    UpVectors[0] = UpVectors[1];
    UpVectors[n - 3] = UpVectors[n - 2];
    UpVectors[n - 1] = UpVectors[n - 2];
    // Moving nodes changed the tangents, so the inner up vectors are squared to them again; the
    // two outermost keep their copies.
    for (size_t i = 1; i + 1 < n; ++i) UpVectors[i] = UpVector(static_cast<int>(i));
}

}  // namespace Topology
