/*
 * Evaluates arcs, circles and knots from closed formulas, with x as a fraction of the whole sweep.
 * ArcAngle and Turn convert x to radians for the other functions.
 */
#include "tracks/ParametricCurves.h"

#include <cmath>

namespace Topology {

namespace {
float ArcAngle(double x, float arc) { return ((static_cast<float>(x) * arc) / 180.0f) * 3.1415927f; }
float Turn(double x) { return (static_cast<float>(x) * 3.1415927f) * 2.0f; }
}  // namespace

Vector3 Arc3D::Evaluate(double x) const {
    float angle = ArcAngle(x, Arc);
    // The flipped sign keeps s positive for a negative radius, so the arc still runs forward but
    // bends down: Radius -2 at 90 degrees gives (2, -2, 0).
    float s = Radius > 0.0f ? std::sin(angle) * Radius : -(std::sin(angle) * Radius);
    return {s, (1.0f - std::cos(angle)) * Radius, 0.0f};
}

Vector3 Arc3D::EvaluateUp(double x) const {
    float angle = ArcAngle(x, Arc);
    if (Radius > 0.0f) return {-std::sin(angle), std::cos(angle), 0.0f};
    return {std::sin(angle), std::cos(angle), 0.0f};
}

double Arc3D::EvaluateLength() const {
    return (static_cast<double>(std::fabs(Radius) * Arc) / 180.0) * 3.141592653589793;
}

Vector3 Circle3D::Evaluate(double x) const {
    float th = Turn(x);
    return {std::sin(th) * Radius, 0.0f, std::cos(th) * Radius};
}

double Circle3D::EvaluateLength() const { return (static_cast<double>(std::fabs(Radius)) * 3.141592653589793) * 2.0; }

// Differentiates by angle and not by x, so the lengths differ from the base class's differences,
// but the directions agree.
std::array<Vector3, 2> Circle3D::Derivative1(double x) const {
    float th = Turn(x);
    return {Evaluate(x), Vector3(std::cos(th) * Radius, 0.0f, -(std::sin(th) * Radius))};
}

std::array<Vector3, 3> Circle3D::Derivative2(double x) const {
    float th = Turn(x);
    return {Evaluate(x), Vector3(std::cos(th) * Radius, 0.0f, -(std::sin(th) * Radius)),
            Vector3(-(std::sin(th) * Radius), 0.0f, -(std::cos(th) * Radius))};
}

Vector3 Knot3D::Evaluate(double x) const {
    float th = Turn(x);
    // The distance from the y axis swings between 1 and 3 times Radius. Whole p and q bring the
    // curve back to its start at x = 1.
    float c = std::cos(th * static_cast<float>(q)) + 2.0f;
    Vector3 pt(c * std::cos(th * static_cast<float>(p)), -std::sin(th * static_cast<float>(q)),
               c * std::sin(th * static_cast<float>(p)));
    return pt * Radius;
}

}  // namespace Topology
