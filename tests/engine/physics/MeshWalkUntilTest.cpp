// A walk of a mesh that may end early (a trigger's touch test stops at its first touching triangle)
// must hand on exactly the first triangles the mesh's own walk reports, in its order, with the same
// corners; and a trigger's touch test must find what the full walk finds: whether it touches, and the
// first touching triangle as its hint.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "engine/physics/BulletUtil.h"
#include "engine/physics/MeshOverlap.h"
#include "engine/physics/MeshTriangleCache.h"

namespace {

using namespace eng;

struct Seen {
    btVector3 v[3];
    int part, index;
};

// Records triangles; once `limit` are seen it raises `done`.
struct Record : btTriangleCallback {
    std::vector<Seen> seen;
    size_t limit = 0;
    bool done = false;
    void processTriangle(btVector3* t, int part, int index) override {
        seen.push_back({{t[0], t[1], t[2]}, part, index});
        if (limit && seen.size() >= limit) done = true;
    }
};

bool Same(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, 3 * sizeof(btScalar)) == 0; }

// n x n quads 0.5 m apart over bumps, scaled in its arrays.
struct Bumps {
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    explicit Bumps(int n) {
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j)
                vertices.insert(vertices.end(), {0.5f * (i - n / 2), 0.4f * std::sin(0.5f * i) * std::cos(0.3f * j),
                                                 0.5f * (j - n / 2)});
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                int a = i * (n + 1) + j, b = a + 1, c = a + n + 1, d = c + 1;
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
        }
        arrays = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(indices.size() / 3), indices.data(),
                                                              3 * sizeof(int), static_cast<int>(vertices.size() / 3),
                                                              vertices.data(), 3 * sizeof(float));
        arrays->setScaling(btVector3(1.2f, 0.9f, 1.1f));
        shape = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true, true);
    }
};

TEST(MeshWalkUntilTest, HandsOnTheFirstTrianglesOfTheMeshsWalk) {
    Bumps mesh(60);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    int longWalks = 0;
    for (int i = 0; i < 400; ++i) {
        btVector3 at(15.0f * u(rng), 0.3f * u(rng), 15.0f * u(rng));
        btVector3 half(0.2f + std::fabs(u(rng)), 0.5f, 0.2f + std::fabs(u(rng)));
        Record all;
        mesh.shape->processAllTriangles(&all, at - half, at + half);
        longWalks += all.seen.size() > 4;
        // Stopped at once, after a few, after all but one, and never.
        for (size_t limit : {size_t(1), size_t(3), all.seen.size() > 1 ? all.seen.size() - 1 : size_t(1), size_t(0)}) {
            Record part;
            part.limit = limit;
            MeshTriangleCache::WalkUntil(*mesh.shape, part, at - half, at + half, part.done);
            size_t want = limit ? std::min(limit, all.seen.size()) : all.seen.size();
            ASSERT_EQ(part.seen.size(), want) << "case " << i << " limit " << limit;
            for (size_t k = 0; k < want; ++k) {
                ASSERT_EQ(part.seen[k].index, all.seen[k].index);
                ASSERT_EQ(part.seen[k].part, all.seen[k].part);
                for (int j = 0; j < 3; ++j) ASSERT_TRUE(Same(part.seen[k].v[j], all.seen[k].v[j]));
            }
        }
    }
    EXPECT_GT(longWalks, 200);
}

// The first triangle of the full walk that a sphere touches, as the touch test decides it.
struct FirstTouch : btTriangleCallback {
    btVector3 centre;
    btScalar radius = 0;
    bool touched = false;
    btVector3 v[3];
    void processTriangle(btVector3* t, int, int) override {
        if (touched || (t[1] - t[0]).cross(t[2] - t[0]).length2() <= SIMD_EPSILON * SIMD_EPSILON) return;
        if ((ClosestOnTriangle(centre, t[0], t[1], t[2]) - centre).length2() > radius * radius) return;
        touched = true;
        for (int k = 0; k < 3; ++k) v[k] = t[k];
    }
};

TEST(MeshWalkUntilTest, ATriggerSphereFindsTheFirstTouchingTriangleOfTheFullWalk) {
    Bumps mesh(60);
    btSphereShape sphere(0.6f);
    btTransform meshPose(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(2, -1, 3));
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    int touching = 0, apart = 0;
    for (int i = 0; i < 2000; ++i) {
        btVector3 local(15.0f * u(rng), 0.9f * u(rng), 15.0f * u(rng));
        MeshTouchHint hint;  // none: the walk decides
        bool got = ConvexTouchesMesh(sphere, btTransform(btQuaternion::getIdentity(), meshPose * local), *mesh.shape,
                                     meshPose, &hint);
        FirstTouch want;
        want.centre = meshPose.inverseTimes(btTransform(btQuaternion::getIdentity(), meshPose * local)).getOrigin();
        want.radius = sphere.getRadius();
        btVector3 m(mesh.shape->getMargin(), mesh.shape->getMargin(), mesh.shape->getMargin());
        btVector3 lo, hi;
        sphere.getAabb(btTransform(btQuaternion::getIdentity(), want.centre), lo, hi);
        mesh.shape->processAllTriangles(&want, lo - m, hi + m);
        ASSERT_EQ(got, want.touched) << "case " << i;
        ASSERT_EQ(hint.valid, want.touched);
        if (got) {
            for (int k = 0; k < 3; ++k) ASSERT_TRUE(Same(hint.v[k], want.v[k])) << "case " << i;
        }
        touching += got;
        apart += !got;
    }
    EXPECT_GT(touching, 300);
    EXPECT_GT(apart, 300);
}

}  // namespace
