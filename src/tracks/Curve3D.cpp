/*
 * Builds frames along a curve from small differences of Evaluate and tables them at equal
 * arc-length steps. PrepareED measures the curve as 256 chords, then takes a frame from
 * EvaluateUpFrame at equal shares of that length. The ED queries find two neighbouring frames
 * through Lookup and blend them, so they show the curve as it stood at the last PrepareED, which
 * must run again after the curve's data changes.
 */
#include "tracks/Curve3D.h"

#include <cmath>

#include "engine/core/Log.h"
#include "tracks/MatrixExtension.h"

namespace Topology {

using eng::Vec::Cross;
using eng::Vec::Normalize;

Matrix4x4 MakeFrame(const Vector3& t, const Vector3& n, const Vector3& b, const Vector3& p) {
    Matrix4x4 m(1.0f);
    m[0] = eng::Vector4(t, 0.0f);
    m[1] = eng::Vector4(n, 0.0f);
    m[2] = eng::Vector4(b, 0.0f);
    m[3] = eng::Vector4(p, 1.0f);
    return m;
}

void Curve3D::OnEnable() { PrepareED(); }

Vector3 Curve3D::EvaluateUp(double) const { return Vector3(0.0f, 1.0f, 0.0f); }

// 0.00390625 is 1/256, so k walks the parameter from 0 to 1. Straight chords cut across bends, so
// the sum can fall slightly short of the true length.
double Curve3D::EvaluateLength() const {
    double sum = 0.0;
    for (int k = 1; k <= lengthSamples; ++k) {
        double kd = static_cast<double>(k);
        Vector3 a = Evaluate((kd - 1.0) * 0.00390625);
        Vector3 b = Evaluate(kd * 0.00390625);
        sum += static_cast<double>(eng::Vec::Distance(a, b));
    }
    return sum;
}

// Averages the slopes just before and just after x. At the ends this samples -0.001 and 1.001, so
// Evaluate has to accept values slightly outside [0, 1].
std::array<Vector3, 2> Curve3D::Derivative1(double x) const {
    const double h = static_cast<double>(frameDelta);
    Vector3 p0 = Evaluate(x - h), p1 = Evaluate(x), p2 = Evaluate(x + h);
    Vector3 d0 = (p1 - p0) / 0.001f, d1 = (p2 - p1) / 0.001f;
    return {p1, (d1 + d0) * 0.5f};
}

std::array<Vector3, 3> Curve3D::Derivative2(double x) const {
    const double h = static_cast<double>(frameDelta);
    Vector3 p0 = Evaluate(x - h), p1 = Evaluate(x), p2 = Evaluate(x + h);
    Vector3 d0 = (p1 - p0) / 0.001f, d1 = (p2 - p1) / 0.001f;
    return {p1, (d1 + d0) * 0.5f, (d1 - d0) / 0.001f};
}

Matrix4x4 Curve3D::EvaluateUpFrame(double x) const {
    auto d = Derivative1(x);
    Vector3 t = Normalize(d[1]);
    Vector3 u = EvaluateUp(x);
    // The up vector need not be square to the tangent: b is square to both, and crossing back
    // keeps the part of up that is. An up parallel to the tangent leaves b without a direction.
    Vector3 b = Normalize(Cross(t, u));
    Vector3 n = Cross(b, t);
    return MakeFrame(t, n, b, d[0]);
}

Matrix4x4 Curve3D::EvaluateFrenetFrame(double x) const {
    auto d = Derivative2(x);
    Vector3 c = Cross(d[1], d[2]);
    // Velocity crossed with acceleration makes n point to the inside of the bend. The curve must
    // bend at x, since on a straight stretch c is zero.
    Vector3 b = c / eng::Vec::Magnitude(c);
    Vector3 t = Normalize(d[1]);
    Vector3 n = Cross(b, t);
    return MakeFrame(t, n, b, d[0]);
}

void Curve3D::PrepareED() {
    std::array<float, resolutionED + 1> L{};
    L[0] = 0.0f;
    Vector3 prev = Evaluate(0.0);
    for (int k = 1; k <= resolutionED; ++k) {
        Vector3 q = Evaluate(static_cast<double>(k) * 0.00390625);
        L[static_cast<size_t>(k)] = L[static_cast<size_t>(k) - 1] + eng::Vec::Distance(prev, q);
        prev = q;
    }
    Length = static_cast<double>(L[resolutionED]);
    samplesED.assign(resolutionED + 1, Matrix4x4(0.0f));
    if (!(Length > 0.0) || !std::isfinite(Length)) {
        // Every target length would equal every table length: spread the frames over the parameter
        // instead, so the table is full and finite.
        eng::Log::Warnf("Curve3D", "{} curve has no measurable length; its frames are spread by parameter",
                        KindName());
        for (int e = 0; e <= resolutionED; ++e) samplesED[static_cast<size_t>(e)] = EvaluateUpFrame(e * 0.00390625);
        return;
    }
    // Table lengths and targets both rise, so one forward pass is enough. A long chord may take
    // several frames and a short one none.
    int e = 0;
    for (int i = 0; i < resolutionED && e <= resolutionED; ++i) {
        float g = L[static_cast<size_t>(i)], h = L[static_cast<size_t>(i) + 1];
        for (;;) {
            if (e > resolutionED) break;
            double m = (static_cast<double>(e) * 0.00390625) * Length;
            if (!(m <= static_cast<double>(h))) break;
            double den = static_cast<double>(h - g);
            // Coincident samples would divide 0 by 0: take the start of the chord.
            double r = den > 0.0 ? (m - static_cast<double>(g)) / den : 0.0;
            // Turns the place within the chord back into a parameter. If chord 10 runs from length
            // 2 to 4 and the target is 2.5, r is 0.25 and u is 10.25 / 256.
            double u = (static_cast<double>(i + 1) * r + static_cast<double>(i) * (1.0 - r)) * 0.00390625;
            samplesED[static_cast<size_t>(e)] = EvaluateUpFrame(u);
            ++e;
        }
    }
    // Rounding can leave the last frame unfilled; it belongs at the curve's end.
    for (; e <= resolutionED; ++e) samplesED[static_cast<size_t>(e)] = EvaluateUpFrame(1.0);
}

// Splits x into a frame index and a blend: 0.5 gives frame 128 and blend 0. For 1 the index is
// held at 255 and the blend becomes 1, so the last frame is reached without reading past the
// table.
bool Curve3D::Lookup(double x, size_t& a, float& f) const {
    if (samplesED.size() < 2) return false;
    if (!std::isfinite(x)) x = 0.0;
    double s = x * static_cast<double>(resolutionED);
    double t = std::trunc(s);
    if (t < 0.0) t = 0.0;
    if (t > static_cast<double>(resolutionED - 1)) t = static_cast<double>(resolutionED - 1);
    // A table that was never prepared has one frame too few for the last interval.
    double top = static_cast<double>(samplesED.size() - 2);
    if (t > top) t = top;
    a = static_cast<size_t>(t);
    f = static_cast<float>(s - t);
    return true;
}

Vector3 Curve3D::EvaluateED(double x) const {
    size_t a = 0;
    float f = 0.0f;
    if (!Lookup(x, a, f)) return Vector3(0.0f);
    Vector3 A = ExtensionMethods::MatrixExtension::Point(samplesED[a]);
    Vector3 B = ExtensionMethods::MatrixExtension::Point(samplesED[a + 1]);
    return A + (B - A) * f;
}

Vector3 Curve3D::EvaluateUpED(double x) const {
    size_t a = 0;
    float f = 0.0f;
    if (!Lookup(x, a, f)) return Vector3(0.0f);
    Vector3 A = ExtensionMethods::MatrixExtension::Normal(samplesED[a]);
    Vector3 B = ExtensionMethods::MatrixExtension::Normal(samplesED[a + 1]);
    return Normalize(A + (B - A) * f);
}

Matrix4x4 Curve3D::EvaluateUpFrameED(double x) const {
    size_t a = 0;
    float f = 0.0f;
    if (!Lookup(x, a, f)) return Matrix4x4(0.0f);
    return ExtensionMethods::MatrixExtension::Lerp(samplesED[a], samplesED[a + 1], f);
}

}  // namespace Topology
