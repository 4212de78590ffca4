// The separating-axis test that passes over triangles beside a box must answer as the plain test over
// all thirteen axes (full cross products) does, bit for bit in its decisions: the contacts a box gets
// from a mesh depend on which triangles it passes over.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "engine/physics/BoxTriangleAlgorithm.h"

namespace {

using namespace eng;

// The plain test: every axis as a full cross product, no shortcut.
bool ApartPlain(const btVector3& h, const btVector3 v[3], btScalar gap) {
    for (int k = 0; k < 3; ++k) {
        btScalar lo = btMin(v[0][k], btMin(v[1][k], v[2][k])), hi = btMax(v[0][k], btMax(v[1][k], v[2][k]));
        if (lo - h[k] > gap || -h[k] - hi > gap) return true;
    }
    btVector3 e[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    auto apartAlong = [&](const btVector3& a) {
        btScalar len2 = a.length2();
        if (len2 < btScalar(1e-12)) return false;
        btScalar reach = h.x() * std::fabs(a.x()) + h.y() * std::fabs(a.y()) + h.z() * std::fabs(a.z());
        btScalar p0 = a.dot(v[0]), p1 = a.dot(v[1]), p2 = a.dot(v[2]);
        btScalar lo = btMin(p0, btMin(p1, p2)), hi = btMax(p0, btMax(p1, p2));
        btScalar d = btMax(lo - reach, -reach - hi);
        return d > 0 && d * d > gap * gap * len2;
    };
    bool apart = apartAlong(e[0].cross(e[1]));
    const btVector3 axes[3] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
    for (const btVector3& u : axes)
        for (const btVector3& edge : e) apart = apartAlong(u.cross(edge)) || apart;
    return apart;
}

TEST(BoxTriangleApartTest, AnswersAsEveryAxisInFullAroundABox) {
    std::mt19937 rng(29);
    std::uniform_real_distribution<float> spread(-2.0f, 2.0f), size(0.05f, 1.0f), unit(0.0f, 1.0f);
    int apart = 0, near = 0;
    for (int i = 0; i < 200000; ++i) {
        btVector3 h(size(rng), size(rng), size(rng));
        btVector3 v[3];
        for (auto& c : v) c = btVector3(spread(rng), spread(rng), spread(rng));
        if (i % 4 == 1) {
            // Slivers and triangles along an axis: cross axes with zero or tiny parts.
            v[2] = v[0] + (v[1] - v[0]) * unit(rng) + btVector3(0, 1e-4f * unit(rng), 0);
        } else if (i % 4 == 2) {
            // Flat on a box axis, just under the box: the near misses a resting box meets.
            float y = -h.y() - 0.02f * unit(rng);
            for (auto& c : v) c.setY(y);
        } else if (i % 4 == 3) {
            // Edges lying along the box's axes.
            v[1] = v[0] + btVector3(spread(rng), 0, 0);
            v[2] = v[0] + btVector3(0, 0, spread(rng));
        }
        btScalar gap = (i % 3) * btScalar(0.02) + btScalar(1e-3);
        bool want = ApartPlain(h, v, gap);
        ASSERT_EQ(BoxTriangleApart(h, v, gap), want) << "case " << i;
        apart += want;
        near += !want;
    }
    // Both answers are well represented.
    EXPECT_GT(apart, 20000);
    EXPECT_GT(near, 20000);
}

TEST(BoxTriangleApartTest, CornersAtInfinityOrNaNAnswerAsTheFullTest) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const btVector3 h(0.5f, 0.5f, 0.5f);
    const float odd[] = {inf, -inf, nan};
    for (float x : odd) {
        for (int corner = 0; corner < 3; ++corner) {
            for (int axis = 0; axis < 3; ++axis) {
                btVector3 v[3] = {btVector3(-1, -0.6f, -1), btVector3(1, -0.6f, -1), btVector3(0, -0.6f, 1)};
                v[corner][axis] = x;
                EXPECT_EQ(BoxTriangleApart(h, v, 0.01f), ApartPlain(h, v, 0.01f)) << corner << " " << axis << " " << x;
            }
        }
    }
}

}  // namespace
