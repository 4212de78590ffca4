// Physics speed: steps per second of a sphere sliding down a 100,000-triangle bent half-pipe, and the
// time to build that mesh's collision shape. Goals: >= 50,000 steps/s, shape < 150 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/mesh/Mesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace eng;

namespace {

constexpr int kAround = 20;    // quads across the pipe
constexpr int kAlong = 2500;   // quads along it: 2 x 20 x 2500 = 100,000 triangles
constexpr float kRadius = 3.0f;
constexpr float kStep = 2.0f;  // ring spacing: a 5 km run

// Centre line: descends 1 in 5 and bends a quarter turn over its length.
Vector3 Centre(float s, Vector3* tangent, Vector3* side) {
    float turn = 0.5f * Mathf::PI * s / (kAlong * kStep);
    float bendRadius = kAlong * kStep / (0.5f * Mathf::PI);
    Vector3 c(bendRadius * (1.0f - std::cos(turn)), -0.2f * s, bendRadius * std::sin(turn));
    Vector3 t = Vec::Normalize(Vector3(std::sin(turn), -0.2f, std::cos(turn)));
    if (tangent) *tangent = t;
    if (side) *side = Vec::Normalize(Vec::Cross(Vec::Up(), t));
    return c;
}

std::shared_ptr<Mesh> HalfPipe() {
    auto mesh = std::make_shared<Mesh>("HalfPipe");
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    v.reserve(static_cast<size_t>((kAlong + 1) * (kAround + 1)));
    for (int i = 0; i <= kAlong; ++i) {
        Vector3 t, side;
        Vector3 c = Centre(static_cast<float>(i) * kStep, &t, &side);
        Vector3 up = Vec::Cross(t, side);
        for (int j = 0; j <= kAround; ++j) {
            float a = Mathf::PI * static_cast<float>(j) / kAround;  // 0..pi: the lower half of a tube
            v.push_back(c + side * (std::cos(a) * kRadius) - up * (std::sin(a) * kRadius));
            uv.emplace_back(static_cast<float>(j) / kAround, static_cast<float>(i));
        }
    }
    std::vector<int> tri;
    tri.reserve(static_cast<size_t>(kAlong * kAround * 6));
    for (int i = 0; i < kAlong; ++i) {
        for (int j = 0; j < kAround; ++j) {
            int a = i * (kAround + 1) + j, b = a + 1, c = a + kAround + 1, d = c + 1;
            tri.insert(tri.end(), {a, c, b, b, c, d});
        }
    }
    mesh->SetVertices(std::move(v));
    mesh->SetUV(std::move(uv));
    mesh->SetTriangles(std::move(tri));
    return mesh;
}

void BM_SphereSlidingDownHalfPipe(benchmark::State& state) {
    Engine engine;
    Time::SetFixedDeltaTime(0.01f);
    auto mesh = HalfPipe();
    SceneObject* pipe = engine.CreateObject("pipe");
    pipe->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
    Vector3 t;
    Vector3 start = Centre(5.0f, &t, nullptr) + Vector3(0, -kRadius + 0.6f, 0);
    SceneObject* ball = engine.CreateObject("ball");
    ball->transform()->SetPosition(start);
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    auto* rb = ball->AddComponent<Rigidbody>();
    PhysicsWorld* world = PhysicsWorld::Instance();
    world->OnFixedStep(0.01f);
    for (auto _ : state) {
        world->OnFixedStep(0.01f);
        // Back to the top before it runs off the end.
        if (ball->transform()->position().y < -0.2f * (kAlong - 20) * kStep) {
            ball->transform()->SetPosition(start);
            rb->SetVelocity(Vector3(0.0f));
        }
    }
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = static_cast<double>(mesh->triangleCount());
}
BENCHMARK(BM_SphereSlidingDownHalfPipe)->MinTime(2.0);

void BM_BuildHalfPipeShape(benchmark::State& state) {
    Engine engine;
    auto mesh = HalfPipe();
    SceneObject* pipe = engine.CreateObject("pipe");
    auto* collider = pipe->AddComponent<MeshCollider>();
    for (auto _ : state) {
        collider->SetSharedMesh(mesh);
        benchmark::DoNotOptimize(collider->EnsureShape());
    }
    state.counters["triangles"] = static_cast<double>(mesh->triangleCount());
}
BENCHMARK(BM_BuildHalfPipeShape)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
