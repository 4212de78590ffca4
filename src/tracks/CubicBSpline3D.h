#pragma once
// A uniform cubic B-spline over authored nodes with an up vector per node. Nodes 0 and n-1 mirror
// their neighbours; the curve runs from node 1 (x = 0) to node n-2 (x = 1).

#include <array>
#include <cmath>
#include <vector>

#include "tracks/Curve3D.h"

namespace Topology {

class CubicBSpline3D : public Curve3D {
public:
    static constexpr float AngleSnap = 15.0f;
    static constexpr float PositionSnap = 0.1f;

    std::vector<Vector3> Positions;
    std::vector<Vector3> UpVectors;

    // Validation: at least four nodes, mirror nodes, then the table.
    void OnEnable() override;
    Vector3 Evaluate(double x) const override;
    Vector3 EvaluateUp(double x) const override;
    std::string KindName() const override { return "CubicBSpline3D"; }

    void AddNode();
    void RemoveNode();
    Vector3 Tangent(int i) const;
    Vector3 UpVector(int i) const;
    static std::array<double, 4> Cubic6(double t);
    static std::array<std::array<double, 4>, 3> Cubic6Diff(double t);
    // Keeps the ends in the plane z = 0 and snaps the end directions to multiples of AngleSnap.
    void Fix();
    // The number of AngleSnap steps an end direction is turned to: halves go to the even neighbour.
    static float RoundSnapSteps(float k) { return std::nearbyint(k); }

private:
    // The blended node vectors for parameter x (positions or straightened ups).
    template <typename NodeFn>
    Vector3 Blend(double x, NodeFn node) const;
};

}  // namespace Topology
