#pragma once
// Small fixtures for the track tests: straight and arc curves, a synthetic segment set whose meshes
// are flat strips, and track pieces made in code.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/AppServices.h"
#include "app/Singleton.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Random.h"
#include "tracks/CubicBSpline3D.h"
#include "tracks/ParametricCurves.h"
#include "tracks/RaycastHitExtension.h"
#include "tracks/TrackHooks.h"
#include "tracks/TrackPiece.h"

namespace tracktest {

using eng::Vector2;
using eng::Vector3;

// A straight B-spline from a to b (mirror nodes beyond both ends), prepared.
inline std::shared_ptr<Topology::CubicBSpline3D> Straight(Vector3 a, Vector3 b) {
    auto c = std::make_shared<Topology::CubicBSpline3D>();
    c->Positions = {2.0f * a - b, a, b, 2.0f * b - a};
    c->UpVectors = std::vector<Vector3>(4, Vector3(0, 1, 0));
    c->OnEnable();
    return c;
}

// A strip along x from 0 to 2.5 across z in [-1, 1], in rows at x = 0, 0.625, ...; uv2.x = x / 2.5.
inline std::shared_ptr<eng::Mesh> Strip(float red = 1.0f, float groundMark = 1.0f) {
    auto m = std::make_shared<eng::Mesh>("Strip");
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv, uv2;
    std::vector<eng::Color> col;
    std::vector<int> tri;
    const int rows = 5;
    for (int i = 0; i < rows; ++i) {
        float x = 2.5f * static_cast<float>(i) / (rows - 1);
        for (float z : {-1.0f, 1.0f}) {
            v.emplace_back(x, 0.0f, z);
            n.emplace_back(0.0f, 1.0f, 0.0f);
            uv.emplace_back(groundMark, 1.0f);
            uv2.emplace_back(x / 2.5f, 0.0f);
            col.emplace_back(red, 1.0f, 1.0f, 1.0f);
        }
    }
    for (int i = 0; i + 1 < rows; ++i) {
        int a = i * 2;
        tri.insert(tri.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    m->SetVertices(v);
    m->SetNormals(n);
    m->SetUV(uv);
    m->SetUV2(uv2);
    m->SetColors(col);
    m->SetTangents(std::vector<eng::Vector4>(v.size(), eng::Vector4(1, 0, 0, 1)));
    m->SetTriangles(tri);
    return m;
}

// One material; every pair of types but None-None has the strip as sub-mesh and collider.
inline std::shared_ptr<TrackSegmentSet> StripSet(float colliderRed = 1.0f) {
    auto set = std::make_shared<TrackSegmentSet>();
    set->Name = "Strips";
    set->Materials = {std::make_shared<eng::Material>("Strip")};
    auto render = Strip(), collider = Strip(colliderRed);
    for (int s = 0; s < 4; ++s)
        for (int e = 0; e < 4; ++e) {
            if (s == 0 && e == 0) continue;
            auto seg = std::make_shared<TrackSegment>();
            seg->SubMeshes = {render};
            seg->ColliderMesh = collider;
            set->Segments[static_cast<size_t>(s * 4 + e)] = seg;
        }
    return set;
}

inline TrackSegmentKnot Knot(KnotType t, float speed, eng::Color c = eng::Color(1.0f)) {
    return TrackSegmentKnot(t, c, speed, speed);
}

// A track piece on a new object with a mesh holder, renderer and collider.
inline TrackPiece* MakePiece(eng::Engine& e, std::shared_ptr<Topology::Curve3D> curve, std::shared_ptr<TrackSegmentSet> set,
                             std::vector<TrackSegmentKnot> knots = {Knot(KnotType::Open, 5.0f)},
                             Vector3 position = Vector3(0.0f)) {
    eng::SceneObject* o = e.CreateObject("Piece");
    o->AddComponent<eng::MeshFilter>();
    o->AddComponent<eng::MeshRenderer>();
    o->AddComponent<eng::MeshCollider>();
    o->transform()->SetPosition(position);
    auto* p = o->AddComponent<TrackPiece>();
    p->Curve = std::move(curve);
    p->SegmentSet = std::move(set);
    p->WorldSettings = {{"World 1", std::move(knots)}};
    p->Awake();
    p->Init();
    return p;
}

// Every test starts with empty registries and hooks, a fresh engine and the shared generator seeded.
class TrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        engine = std::make_unique<eng::Engine>();
        eng::Random::InitState(1234);
    }
    void TearDown() override {
        engine.reset();
        Reset();
    }
    static void Reset() {
        SingletonRegistry::ResetAll();
        AppServices::Reset();
        TrackHooks::Reset();
        DataManager::SetPlayerData(nullptr);
        ExtensionMethods::RaycastHitExtension::ClearMeshCache();
        eng::Time::Reset();
    }
    std::unique_ptr<eng::Engine> engine;
};

}  // namespace tracktest
