// Track curves: the B-spline's nodes and validation, the closed-form curves, the equidistant frame
// table and its lookups, and curves that would break the table.
#include <cmath>

#include "TrackTestUtil.h"
#include "tracks/MatrixExtension.h"

using namespace Topology;
using ExtensionMethods::MatrixExtension;
using eng::Vector3;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(CurvesTest, AnEmptySplineValidatesToAStraightOfLengthFour) {
    CubicBSpline3D c;
    // Called by hand, since no engine runs here; it fills in missing nodes and builds the frame
    // table.
    c.OnEnable();
    ASSERT_EQ(c.Positions.size(), 4u);
    // The nodes lie 4 apart, from -4 to 8. The curve runs only between the inner two, 0 and 4,
    // hence the length.
    ExpectNear(c.Positions[0], {-4, 0, 0});
    ExpectNear(c.Positions[3], {8, 0, 0});
    EXPECT_NEAR(c.Length, 4.0, 1e-4);
    // 256 intervals need 257 frames, both ends included.
    ASSERT_EQ(c.samplesED.size(), 257u);
    ExpectNear(MatrixExtension::Point(c.samplesED[0]), {0, 0, 0});
    ExpectNear(MatrixExtension::Point(c.samplesED[256]), {4, 0, 0});
    for (const auto& f : c.samplesED) {
        ExpectNear(MatrixExtension::Tangent(f), {1, 0, 0});
        ExpectNear(MatrixExtension::Normal(f), {0, 1, 0});
        ExpectNear(MatrixExtension::Binormal(f), {0, 0, 1});
    }
}

TEST(CurvesTest, ASplineRunsFromNodeOneToNodeNMinusTwoAndJoinsItsPieces) {
    CubicBSpline3D c;
    c.Positions = {{-2, 0, 0}, {0, 0, 0}, {3, 2, 0}, {6, -1, 0}, {8, 0, 0}};
    c.UpVectors = std::vector<Vector3>(5, Vector3(0, 1, 0));
    c.OnEnable();
    // Read back after OnEnable, as nodes may have been moved. A uniform cubic B-spline touches a
    // node only where it is the midpoint of its neighbours, which (0, 0, 0) between (-2, 0, 0) and
    // (3, 2, 0) is not.
    const auto& P = c.Positions;
    ExpectNear(c.Evaluate(0.0), P[1]);
    ExpectNear(c.Evaluate(1.0), P[3]);
    // Halfway is the joint of the two pieces, where the weights are 1, 4 and 1 over 6.
    ExpectNear(c.Evaluate(0.5), (P[1] + 4.0f * P[2] + P[3]) / 6.0f);
}

TEST(CurvesTest, CubicWeightsAndTheirSum) {
    auto w0 = CubicBSpline3D::Cubic6(0.0), w1 = CubicBSpline3D::Cubic6(1.0);
    // The weights are six times the usual ones. Those at 1 are those at 0 moved on by one node,
    // which is why neighbouring pieces meet.
    EXPECT_EQ(w0, (std::array<double, 4>{1, 4, 1, 0}));
    EXPECT_EQ(w1, (std::array<double, 4>{0, 1, 4, 1}));
    for (double t : {0.1, 0.37, 0.8}) {
        auto w = CubicBSpline3D::Cubic6(t);
        EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 6.0, 1e-12);
    }
    auto d = CubicBSpline3D::Cubic6Diff(0.5);
    // The weights add up to a constant, so their slopes must add up to zero.
    EXPECT_NEAR(d[1][0] + d[1][1] + d[1][2] + d[1][3], 0.0, 1e-12);
}

TEST(CurvesTest, TableLookupsReadFramesAndExtrapolateTheEnds) {
    auto c = tracktest::Straight({0, 0, 0}, {10, 0, 0});
    ExpectNear(c->EvaluateED(0.0), MatrixExtension::Point(c->samplesED[0]));
    ExpectNear(c->EvaluateED(1.0), MatrixExtension::Point(c->samplesED[256]), 1e-3f);
    // Index 0, blend -2.56: back along the first interval.
    Vector3 a = MatrixExtension::Point(c->samplesED[0]), b = MatrixExtension::Point(c->samplesED[1]);
    ExpectNear(c->EvaluateED(-0.01), a + (b - a) * -2.56f, 1e-4f);
    // One interval is 10 / 256 = 0.039 long, and 2.56 of them reach back by 0.1.
    EXPECT_NEAR(c->EvaluateED(-0.01).x, -0.1f, 1e-3f);
    // Exactly frame 128.
    EXPECT_EQ(c->EvaluateUpFrameED(0.5), c->samplesED[128]);
    ExpectNear(c->EvaluateUpED(0.3), {0, 1, 0});
}

TEST(CurvesTest, ACircleOfRadiusTwo) {
    Circle3D c;
    c.Radius = 2.0f;
    c.OnEnable();
    EXPECT_NEAR(c.EvaluateLength(), 4.0 * M_PI, 1e-9);
    // The table's length is a little below the true 4 pi, as it must be when chords are added up
    // instead of the arc.
    EXPECT_LT(c.Length, 4.0 * M_PI);
    EXPECT_GT(c.Length, 4.0 * M_PI - 0.01);
    ExpectNear(MatrixExtension::Point(c.samplesED[0]), MatrixExtension::Point(c.samplesED[256]), 1e-3f);
    EXPECT_TRUE(c.Closed);
}

TEST(CurvesTest, ArcsBendUpForPositiveAndDownForNegativeRadius) {
    struct Case {
        float radius;
        Vector3 end, up;
    } cases[] = {{1.0f, {1, 1, 0}, {-1, 0, 0}}, {-1.0f, {1, -1, 0}, {1, 0, 0}}};
    for (const auto& k : cases) {
        // A quarter circle from the origin heading along +x. With radius 1 the centre is (0, 1),
        // so it ends at (1, 1) with up pointing at the centre. With -1 the centre is (0, -1), and
        // up at (1, -1) points away from it. No table is needed for these calls.
        Arc3D a;
        a.Radius = k.radius;
        a.Arc = 90.0f;
        ExpectNear(a.Evaluate(1.0), k.end, 1e-5f);
        ExpectNear(a.EvaluateUp(1.0), k.up, 1e-5f);
        EXPECT_NEAR(a.EvaluateLength(), M_PI / 2.0, 1e-6);
    }
}

TEST(CurvesTest, AKnotEvaluatesItsFormula) {
    Knot3D k;
    k.Radius = 2.0f;
    // Three times the radius at the start.
    ExpectNear(k.Evaluate(0.0), {6, 0, 0}, 1e-5f);
    EXPECT_TRUE(k.Closed);
}

// d at `degrees` from +x, length 2, as the first step of a six-node spline; Fix turns it.
float FixedAngle(float degrees) {
    CubicBSpline3D c;
    float r = degrees * 0.017453292f;
    c.Positions = {{-1, 0, 0}, {0, 0, 1}, {2 * std::cos(r), 2 * std::sin(r), 3}, {5, 0, 0}, {7, 0, 2}, {9, 0, 0}};
    // One up vector for each node.
    c.UpVectors = std::vector<Vector3>(6, Vector3(0, 1, 0));
    c.Fix();
    Vector3 d = c.Positions[2] - c.Positions[1];
    // The step keeps its length of 2 in the x-y plane while it turns. Its z is left out here
    // because the nodes start with z of 1 and 3, which Fix is expected to flatten to 0.
    EXPECT_NEAR(eng::Vec::Magnitude(Vector3(d.x, d.y, 0)), 2.0f, 1e-4f);
    EXPECT_EQ(c.Positions[1].z, 0.0f);
    EXPECT_EQ(c.Positions[2].z, 0.0f);
    return std::atan2(d.y, d.x) * 57.29578f;
}

TEST(CurvesTest, FixSnapsTheEndDirectionsToFifteenDegreesWithHalvesToEven) {
    struct Case {
        float in, out;
    } cases[] = {{37.0f, 30.0f}, {-37.0f, -30.0f}, {50.0f, 45.0f}, {-95.0f, -90.0f}};
    // 37 / 15 = 2.47 rounds to 2 steps, so 30 degrees; 50 / 15 = 3.33 gives 45, and -95 / 15 =
    // -6.33 gives -90.
    for (const auto& k : cases) EXPECT_NEAR(FixedAngle(k.in), k.out, 1e-3f) << k.in;
    struct Steps {
        float k, out;
    } steps[] = {{0.5f, 0.0f}, {1.5f, 2.0f}, {-2.5f, -2.0f}, {2.4f, 2.0f}, {-0.6f, -1.0f}};
    // Halves go to the even neighbour: 0.5 to 0, 1.5 to 2, -2.5 to -2. std::round would give 1 and
    // -3 for the first and last of these.
    for (const auto& s : steps) EXPECT_EQ(CubicBSpline3D::RoundSnapSteps(s.k), s.out) << s.k;
}

TEST(CurvesTest, AnUpParallelToTheTangentFallsBackToWorldUp) {
    CubicBSpline3D c;
    // The curve climbs straight along y, the same direction as its up vectors. Taking the
    // tangent's part out of such an up leaves a zero vector, which cannot be normalised.
    c.Positions = {{0, -1, 0}, {0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
    c.UpVectors = std::vector<Vector3>(4, Vector3(0, 1, 0));
    ExpectNear(c.UpVector(1), {0, 1, 0});
}

TEST(CurvesTest, CurvesWithoutLengthStillGetAFullFiniteTable) {
    // All nodes in one point: every target length equals every table length.
    CubicBSpline3D point;
    point.Positions = std::vector<Vector3>(4, Vector3(3, 1, 0));
    point.UpVectors = std::vector<Vector3>(4, Vector3(0, 1, 0));
    point.OnEnable();
    EXPECT_EQ(point.samplesED.size(), 257u);
    ExpectNear(point.EvaluateED(0.7), {3, 1, 0});
    // A zero arc: coincident consecutive samples.
    Arc3D flat;
    flat.Arc = 0.0f;
    flat.OnEnable();
    EXPECT_EQ(flat.samplesED.size(), 257u);
    // Normalising a step of zero length would put NaN into the frames, so every entry of every
    // frame is looked at.
    for (const auto& f : flat.samplesED)
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(f[c][r]));
    // A curve with its length only at its end: the table still ends at frame 256.
    CubicBSpline3D late;
    late.Positions = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {3, 0, 0}, {6, 0, 0}, {9, 0, 0}};
    late.UpVectors = std::vector<Vector3>(6, Vector3(0, 1, 0));
    late.OnEnable();
    EXPECT_EQ(late.samplesED.size(), 257u);
    // The curve ends at the last node but one, x = 6.
    EXPECT_NEAR(late.EvaluateED(1.0).x, 6.0f, 1e-3f);
}

TEST(CurvesTest, LookupsBeforeTheTableAndOfNonFiniteFractionsStayInRange) {
    Arc3D a;  // never prepared: 256 zero frames
    // A prepared table has 257 frames, so fraction 1 means index 256, one past the end of this
    // shorter one. The lookup has to limit the index to the table it finds.
    EXPECT_EQ(a.EvaluateED(1.0), Vector3(0.0f));
    // Converting NaN to an integer is undefined in C++, so the lookup must catch it before it
    // forms an index.
    EXPECT_EQ(a.EvaluateUpFrameED(std::nan("")), eng::Matrix4x4(0.0f));
    auto c = tracktest::Straight({0, 0, 0}, {4, 0, 0});
    ExpectNear(c->EvaluateED(std::numeric_limits<double>::infinity()), {0, 0, 0});
}

TEST(CurvesTest, CurveFilesAreReadAndBadOnesRefused) {
    eng::LogCapture log;
    auto arc = CurveFromJson(R"({"type":"Arc3D","Radius":-18,"Arc":20})", "test");
    ASSERT_NE(arc, nullptr);
    // The length uses the size of the radius without its sign: 18 * 20 / 180 * pi = 2 pi.
    EXPECT_NEAR(arc->Length, 18.0 * 20.0 / 180.0 * M_PI, 1e-3);
    auto spline = CurveFromJson(R"({"type":"CubicBSpline3D","Positions":[[0,0,0],[1,0,0]],"UpVectors":[[0,1,0],[0,1,0]]})", "t");
    ASSERT_NE(spline, nullptr);
    // Two nodes are too few for a cubic piece, so loading fills them up to four.
    EXPECT_EQ(static_cast<CubicBSpline3D*>(spline.get())->Positions.size(), 4u);
    // In turn: not an object, an unknown type, a radius beyond the range of float, a node with two
    // coordinates, and text that is not JSON.
    for (const char* bad : {"[]", R"({"type":"Spiral"})", R"({"type":"Arc3D","Radius":1e300})",
                            R"({"type":"CubicBSpline3D","Positions":[[0,0]]})", "not json"})
        EXPECT_EQ(CurveFromJson(bad, "bad"), nullptr) << bad;
    // At least one error for each of the five refused inputs.
    EXPECT_GE(log.Count(eng::LogLevel::Error), 5u);
}

}  // namespace
