// The mesh pairing's own sphere-triangle test must answer as Bullet's sphere-triangle detector does,
// to the bit: spheres all around triangles of every kind (long, thin, tiny, without area), near the
// face, the edges and the corners (where two edges are in reach), on the plane and at its centre.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include <BulletCollision/CollisionDispatch/SphereTriangleDetector.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include "engine/physics/ConvexMeshAlgorithm.h"

namespace {

using namespace eng;

bool Same(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, 3 * sizeof(btScalar)) == 0; }
bool Same(btScalar a, btScalar b) { return std::memcmp(&a, &b, sizeof(btScalar)) == 0; }

TEST(SphereTriangleTest, AnswersAsBulletsDetectorToTheBit) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    auto point = [&](float size) { return btVector3(unit(rng), unit(rng), unit(rng)) * size; };
    int hits = 0, misses = 0;
    for (int n = 0; n < 200000; ++n) {
        btVector3 v[3];
        int kind = n % 5;
        float size = kind == 3 ? 0.001f : 2.0f;
        v[0] = point(size);
        v[1] = point(size);
        v[2] = kind == 2 ? v[0] + (v[1] - v[0]) * 0.5f : point(size);  // no area
        if (kind == 4) v[2] = v[1] + (v[1] - v[0]).cross(btVector3(0, 1, 0)) * 0.01f;  // a sliver
        btScalar radius = 0.05f + 0.5f * (unit(rng) + 1.0f);
        btScalar threshold = (n % 3 == 0) ? 0.0f : 0.02f;
        // Around a corner, an edge's middle, the face's middle, or on the plane itself.
        btVector3 centre;
        switch ((n / 5) % 4) {
        case 0: centre = v[n % 3] + point(radius * 1.2f); break;
        case 1: centre = (v[0] + v[1]) * 0.5f + point(radius * 1.2f); break;
        case 2: centre = (v[0] + v[1] + v[2]) / 3.0f + point(radius * 1.5f); break;
        default: centre = v[0] + (v[1] - v[0]) * 0.3f + (v[2] - v[0]) * 0.3f; break;
        }
        btSphereShape sphere(radius);
        btTriangleShape triangle(v[0], v[1], v[2]);
        SphereTriangleDetector detector(&sphere, &triangle, threshold);
        btVector3 pointA, normalA, pointB, normalB;
        btScalar depthA = 0, depthB = 0, toi = 1;
        bool a = detector.collide(centre, pointA, normalA, depthA, toi, threshold);
        bool b = SphereTriangleHit(centre, radius, threshold, v, pointB, normalB, depthB);
        ASSERT_EQ(a, b) << "case " << n;
        if (!a) {
            ++misses;
            continue;
        }
        ++hits;
        ASSERT_TRUE(Same(pointA, pointB)) << "case " << n;
        ASSERT_TRUE(Same(normalA, normalB)) << "case " << n;
        ASSERT_TRUE(Same(depthA, depthB)) << "case " << n;
    }
    // The cases reach both answers plentifully.
    EXPECT_GT(hits, 20000);
    EXPECT_GT(misses, 20000);
}

// Whole-number corners and centres right on an edge's line, a corner or the plane, from either side:
// the sides' products come out exactly zero here, where the turned normal's signs must not tell.
TEST(SphereTriangleTest, AnswersAsBulletsDetectorOnExactEdgesAndCorners) {
    const btVector3 triangles[][3] = {{{0, 0, 0}, {2, 0, 0}, {0, 0, 2}},
                                      {{0, 0, 0}, {0, 0, 2}, {2, 0, 0}},
                                      {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}},
                                      {{0, 0, 0}, {4, 0, 0}, {0, 4, 4}}};
    int hits = 0, cases = 0;
    for (const auto& v : triangles) {
        btSphereShape sphere(0.5f);
        btTriangleShape triangle(v[0], v[1], v[2]);
        for (int x = -2; x <= 4; ++x) {
            for (int y = -1; y <= 1; ++y) {
                for (int z = -2; z <= 4; ++z) {
                    btVector3 centre = btVector3(btScalar(x), btScalar(y), btScalar(z)) * 0.5f;
                    for (btScalar threshold : {btScalar(0), btScalar(0.02f)}) {
                        SphereTriangleDetector detector(&sphere, &triangle, threshold);
                        btVector3 pointA, normalA, pointB, normalB;
                        btScalar depthA = 0, depthB = 0, toi = 1;
                        bool a = detector.collide(centre, pointA, normalA, depthA, toi, threshold);
                        bool b = SphereTriangleHit(centre, 0.5f, threshold, v, pointB, normalB, depthB);
                        ++cases;
                        ASSERT_EQ(a, b) << x << " " << y << " " << z;
                        if (!a) continue;
                        ++hits;
                        ASSERT_TRUE(Same(pointA, pointB) && Same(normalA, normalB) && Same(depthA, depthB))
                            << x << " " << y << " " << z;
                    }
                }
            }
        }
    }
    EXPECT_GT(hits, cases / 8);
}

// Centres just out past an edge, at the edge of reach (a hair inside, on it, a hair beyond, a good
// way beyond), over the face's height range, with triangles far from the frame's origin and
// slivers: where the test gives up on an edge walk early, the walk must have found nothing.
TEST(SphereTriangleTest, AnswersAsBulletsDetectorAtTheEdgeOfReach) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    auto point = [&](float size) { return btVector3(unit(rng), unit(rng), unit(rng)) * size; };
    const float offsets[] = {0.0f, 3.0f, 40.0f, 300.0f};
    const float beyond[] = {-1e-3f, -1e-5f, 0.0f, 1e-5f, 1e-3f, 0.02f, 0.3f};
    int hits = 0, misses = 0;
    for (int n = 0; n < 120000; ++n) {
        btVector3 at = point(offsets[n % 4]);
        float size = (n / 4) % 3 == 0 ? 0.3f : 4.0f;
        btVector3 v[3] = {at + point(size), at + point(size), at + point(size)};
        if ((n / 12) % 5 == 0) v[2] = v[1] + (v[1] - v[0]).cross(btVector3(0, 1, 0)) * 0.01f;  // a sliver
        btVector3 normal = (v[1] - v[0]).cross(v[2] - v[0]);
        if (normal.length2() < 1e-12f) continue;
        normal.normalize();
        btScalar radius = 0.05f + 0.3f * (unit(rng) + 1.0f);
        btScalar threshold = n % 2 ? 0.02f : 0.0f;
        btScalar reach = radius + threshold;
        // Out from a point of one edge, square to it in the plane, then up or down off the plane.
        int e = n % 3;
        btVector3 a = v[e], b = v[(e + 1) % 3];
        btVector3 along = a + (b - a) * (0.5f * (unit(rng) + 1.0f) * 1.2f - 0.1f);
        btVector3 outward = (b - a).cross(normal).normalized();
        if (outward.dot(v[(e + 2) % 3] - a) > 0) outward = -outward;
        btScalar height = reach * 0.999f * unit(rng);
        btScalar across = btSqrt(btMax(btScalar(0), reach * reach - height * height)) + beyond[n % 7];
        btVector3 centre = along + outward * across + normal * height;
        btSphereShape sphere(radius);
        btTriangleShape triangle(v[0], v[1], v[2]);
        SphereTriangleDetector detector(&sphere, &triangle, threshold);
        btVector3 pointA, normalA, pointB, normalB;
        btScalar depthA = 0, depthB = 0, toi = 1;
        bool hitA = detector.collide(centre, pointA, normalA, depthA, toi, threshold);
        bool hitB = SphereTriangleHit(centre, radius, threshold, v, pointB, normalB, depthB);
        ASSERT_EQ(hitA, hitB) << "case " << n;
        if (!hitA) {
            ++misses;
            continue;
        }
        ++hits;
        ASSERT_TRUE(Same(pointA, pointB) && Same(normalA, normalB) && Same(depthA, depthB)) << "case " << n;
    }
    EXPECT_GT(hits, 10000);
    EXPECT_GT(misses, 10000);
}

}  // namespace
