// The triangles kept around a moving shape must be, step by step, exactly those the mesh's own walk
// reports and the triangle-box test passes, in its order, with the same corners: boxes of several
// sizes wander, dart and jump over meshes with their own tree, turned, scaled into their arrays and
// stored with short indices (walked by Bullet itself), reaching ahead or not.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <LinearMath/btAabbUtil2.h>

#include "engine/physics/MeshTriangleCache.h"

namespace {

using namespace eng;

struct Seen {
    btVector3 v[3];
    int part, index;
};

struct Record : btTriangleCallback {
    std::vector<Seen> seen;
    const btVector3* lo = nullptr;
    const btVector3* hi = nullptr;  // when set, only what meets this box, as the contact walk tests
    void processTriangle(btVector3* t, int part, int index) override {
        if (lo && !TestTriangleAgainstAabb2(t, *lo, *hi)) return;
        seen.push_back({{t[0], t[1], t[2]}, part, index});
    }
};

bool Same(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, 3 * sizeof(btScalar)) == 0; }

struct Grid {
    std::vector<float> vertices;
    std::vector<int> indices;
    std::vector<unsigned short> shortIndices;
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btBvhTriangleMeshShape> shape;

    // n x n quads 0.5 m apart over gentle bumps, optionally scaled in its arrays or with short indices.
    Grid(int n, const btVector3& scaling, bool shortIndex) {
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j)
                vertices.insert(vertices.end(), {0.5f * (i - n / 2), 0.3f * std::sin(0.4f * i) * std::cos(0.7f * j),
                                                 0.5f * (j - n / 2)});
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                int a = i * (n + 1) + j, b = a + 1, c = a + n + 1, d = c + 1;
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
        }
        int triangles = static_cast<int>(indices.size() / 3), count = static_cast<int>(vertices.size() / 3);
        if (shortIndex) {
            shortIndices.assign(indices.begin(), indices.end());
            btIndexedMesh part;
            part.m_numTriangles = triangles;
            part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(shortIndices.data());
            part.m_triangleIndexStride = 3 * sizeof(unsigned short);
            part.m_numVertices = count;
            part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
            part.m_vertexStride = 3 * sizeof(float);
            arrays = std::make_unique<btTriangleIndexVertexArray>();
            arrays->addIndexedMesh(part, PHY_SHORT);
        } else {
            arrays = std::make_unique<btTriangleIndexVertexArray>(triangles, indices.data(), 3 * sizeof(int), count,
                                                                  vertices.data(), 3 * sizeof(float));
        }
        arrays->setScaling(scaling);
        shape = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true, true);
    }
};

struct Case {
    std::string name;
    btVector3 scaling;
    bool shortIndex;
    btScalar size;   // of the wandering box
    btScalar speed;  // metres a step
    bool ahead;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class MeshTriangleCacheTest : public ::testing::TestWithParam<Case> {};

TEST_P(MeshTriangleCacheTest, HandsOnWhatTheMeshsWalkReportsInItsOrder) {
    const Case& c = GetParam();
    Grid grid(120, c.scaling, c.shortIndex);
    MeshTriangleCache cache;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    btVector3 at(0, 0, 0), velocity(c.speed, 0, 0);
    int nonEmpty = 0;
    for (int step = 0; step < 1500; ++step) {
        // Wanders with turns, now and then darting off or jumping somewhere else.
        velocity = (velocity + btVector3(u(rng), 0.1f * u(rng), u(rng)) * (0.3f * c.speed)).normalized() * c.speed;
        if (step % 97 == 0) velocity *= 4.0f;
        at += velocity;
        at.setY(0.25f * std::sin(0.05f * static_cast<float>(step)));  // over the bumps, up and down
        if (step % 211 == 0 || std::fabs(at.x()) > 28 || std::fabs(at.z()) > 28)
            at = btVector3(25.0f * u(rng), 0.2f * u(rng), 25.0f * u(rng));
        btVector3 half(c.size, c.size * 0.7f, c.size * 1.3f);
        btVector3 lo = at - half, hi = at + half;
        Record want;
        want.lo = &lo;
        want.hi = &hi;
        grid.shape->processAllTriangles(&want, lo, hi);
        Record got;
        btVector3 ahead = c.ahead ? velocity * 6.0f : btVector3(0, 0, 0);
        cache.ProcessTriangles(*grid.shape, got, lo, hi, btScalar(0.05) + c.size * 0.4f + c.speed, ahead);
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_EQ(want.seen.size(), got.seen.size());
        for (size_t k = 0; k < want.seen.size(); ++k) {
            ASSERT_EQ(want.seen[k].index, got.seen[k].index);
            ASSERT_EQ(want.seen[k].part, got.seen[k].part);
            for (int j = 0; j < 3; ++j) ASSERT_TRUE(Same(want.seen[k].v[j], got.seen[k].v[j]));
        }
        nonEmpty += !want.seen.empty();
    }
    EXPECT_GT(nonEmpty, 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, MeshTriangleCacheTest,
    ::testing::Values(Case{"SmallAndSlow", btVector3(1, 1, 1), false, 0.3f, 0.05f, true},
                      Case{"LargeAndFast", btVector3(1, 1, 1), false, 1.2f, 0.4f, true},
                      Case{"AllRound", btVector3(1, 1, 1), false, 0.5f, 0.2f, false},
                      Case{"ScaledInItsArrays", btVector3(1.5f, 0.8f, 1.25f), false, 0.5f, 0.2f, true},
                      Case{"ShortIndices", btVector3(1, 1, 1), true, 0.5f, 0.2f, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
