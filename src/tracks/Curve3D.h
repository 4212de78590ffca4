#pragma once
// Base of the track curves: a parametric 3D curve over [0, 1] with an up direction, answered after
// PrepareED from a table of 257 frames at equal arc-length steps.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Topology {

using eng::Matrix4x4;
using eng::Vector3;

class Curve3D {
public:
    static constexpr int resolutionED = 256;
    static constexpr int lengthSamples = 256;
    static constexpr float frameDelta = 0.001f;

    virtual ~Curve3D() = default;

    // Set by PrepareED.
    double Length = 0.0;
    // Circles and knots close on themselves; the table and evaluations ignore it.
    bool Closed = false;
    // The equidistant frame table: 257 frames after PrepareED, 256 zero frames before.
    std::vector<Matrix4x4> samplesED = std::vector<Matrix4x4>(resolutionED, Matrix4x4(0.0f));

    // The hook run when the asset is enabled (loaded or created).
    virtual void OnEnable();
    virtual Vector3 Evaluate(double x) const = 0;
    virtual Vector3 EvaluateUp(double x) const;
    virtual double EvaluateLength() const;
    virtual std::array<Vector3, 2> Derivative1(double x) const;
    virtual std::array<Vector3, 3> Derivative2(double x) const;

    Matrix4x4 EvaluateUpFrame(double x) const;
    Matrix4x4 EvaluateFrenetFrame(double x) const;

    void PrepareED();
    // x is a fraction of the arc length; values outside [0, 1] extrapolate the end intervals.
    Vector3 EvaluateED(double x) const;
    Vector3 EvaluateUpED(double x) const;
    Matrix4x4 EvaluateUpFrameED(double x) const;

    // The registered kind of the asset ("CubicBSpline3D", "Arc3D", ...).
    virtual std::string KindName() const = 0;

private:
    // Table index and blend for a fraction; false when the table is too short to answer.
    bool Lookup(double x, size_t& a, float& f) const;
};

// Frame helpers shared by the curves: columns T, N, B, p.
Matrix4x4 MakeFrame(const Vector3& t, const Vector3& n, const Vector3& b, const Vector3& p);

// Curve assets ("<path>.curve.json") by resource path; null (logged) for a missing or bad file.
std::shared_ptr<Curve3D> CurveFromJson(const std::string& text, const std::string& where);

}  // namespace Topology
