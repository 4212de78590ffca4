#pragma once
// The closed-form track curves: an arc in the xy plane, a circle in the xz plane and a (p, q) torus knot.

#include "tracks/Curve3D.h"

namespace Topology {

class Arc3D : public Curve3D {
public:
    float Radius = 1.0f;
    float Arc = 90.0f;  // degrees

    Vector3 Evaluate(double x) const override;
    Vector3 EvaluateUp(double x) const override;
    double EvaluateLength() const override;
    std::string KindName() const override { return "Arc3D"; }
};

class Circle3D : public Curve3D {
public:
    Circle3D() { Closed = true; }
    float Radius = 1.0f;

    Vector3 Evaluate(double x) const override;
    double EvaluateLength() const override;
    std::array<Vector3, 2> Derivative1(double x) const override;
    std::array<Vector3, 3> Derivative2(double x) const override;
    std::string KindName() const override { return "Circle3D"; }
};

class Knot3D : public Curve3D {
public:
    Knot3D() { Closed = true; }
    float Radius = 1.0f;
    int p = 3;
    int q = 5;

    Vector3 Evaluate(double x) const override;
    std::string KindName() const override { return "Knot3D"; }
};

}  // namespace Topology
