// Physics speed on a 100,000-triangle bent half-pipe.
// - BM_RaceBodiesOnHalfPipe: the race's load: 10 dynamic bodies (the rider with a pickup trigger, a
//   ghost on a layer that ignores the rider, 8 destructible spheres and boxes, two with triggers)
//   sliding and knocking into each other, with listeners hearing every event. Goal: over 30,000 steps/s.
// - BM_SphereSlidingDownHalfPipe: one sphere, the per-step floor. Goal: >= 50,000 steps/s.
// - BM_BuildHalfPipeShape: building the mesh's collision shape. Goal: under 150 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/mesh/Mesh.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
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

// Hears what a race listener hears: every trigger and collision event of its object.
class EventCounter : public Component {
public:
    void OnTriggerEnter(Collider*) override { ++events; }
    void OnTriggerStay(Collider*) override { ++events; }
    void OnTriggerExit(Collider*) override { ++events; }
    void OnCollisionEnter(const Collision& c) override { events += static_cast<long>(c.contacts.size()); }
    void OnCollisionStay(const Collision& c) override { events += static_cast<long>(c.contacts.size()); }
    void OnCollisionExit(const Collision&) override { ++events; }
    long events = 0;
};

constexpr float kWaterSpeed = 10.0f;

struct RaceBody {
    Transform* transform;
    Rigidbody* body;
    Vector3 start;
};

// A point on the pipe's floor `along` metres down the run, `across` metres off its centre line.
Vector3 OnPipe(float along, float across) {
    Vector3 side;
    Vector3 c = Centre(along, nullptr, &side);
    return c + side * across + Vector3(0, -kRadius + 0.8f, 0);
}

RaceBody AddBody(Engine& engine, const char* name, Vector3 at, bool box, float size, bool trigger, int layer) {
    SceneObject* o = engine.CreateObject(name);
    o->SetLayer(layer);
    o->transform()->SetPosition(at);
    if (box) {
        o->AddComponent<BoxCollider>()->SetSize(Vector3(size));
    } else {
        o->AddComponent<SphereCollider>()->SetRadius(size * 0.5f);
    }
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetMass(box ? 20.0f : 70.0f);
    o->AddComponent<EventCounter>();
    if (trigger) {
        // A pickup or damage zone around the body: a trigger child moving with it.
        SceneObject* zone = engine.CreateObject(std::string(name) + "Zone", o->transform());
        zone->SetLayer(layer);
        auto* z = zone->AddComponent<SphereCollider>();
        z->SetRadius(size * 1.5f);
        z->SetIsTrigger(true);
        zone->AddComponent<EventCounter>();
    }
    return {o->transform(), rb, at};
}

void BM_RaceBodiesOnHalfPipe(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    Engine engine;
    Time::SetFixedDeltaTime(0.01f);
    auto mesh = HalfPipe();
    SceneObject* pipe = engine.CreateObject("pipe");
    pipe->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
    constexpr int kRiderLayer = 8, kGhostLayer = 9;
    PhysicsWorld* world = PhysicsWorld::Instance();
    world->IgnoreLayerCollision(kRiderLayer, kGhostLayer);
    std::vector<RaceBody> bodies;
    bodies.push_back(AddBody(engine, "Rider", OnPipe(6.0f, 0.0f), false, 1.0f, true, kRiderLayer));
    bodies.push_back(AddBody(engine, "Ghost", OnPipe(6.0f, 0.3f), false, 1.0f, false, kGhostLayer));
    for (int i = 0; i < 8; ++i) {
        bool box = i % 2 == 1;
        float across = (i % 3 - 1) * 0.7f;
        bodies.push_back(AddBody(engine, box ? "Crate" : "Barrel", OnPipe(10.0f + 2.5f * static_cast<float>(i), across),
                                 box, box ? 0.7f : 0.8f, i == 2 || i == 5, 0));
    }
    world->OnFixedStep(0.01f);
    const float bottom = -0.2f * (kAlong - 20) * kStep;
    for (auto _ : state) {
        // The water carries everything down the run and holds it near race speed (its push balances
        // at about twice kWaterSpeed); the rider also steers across the pipe, as the tilt input does.
        for (RaceBody& b : bodies) {
            Vector3 tangent;
            Centre(std::max(0.0f, -(b.transform->position().y + kRadius) / 0.2f), &tangent, nullptr);
            b.body->AddForce(tangent * kWaterSpeed - b.body->velocity() * 0.5f, ForceMode::Acceleration);
        }
        RaceBody& rider = bodies[0];
        rider.body->AddForce(Vector3(std::sin(static_cast<float>(world->stepCount()) * 0.01f) * 300.0f, 0, 0));
        world->OnFixedStep(0.01f);
        // Back to the top before running off the end.
        for (RaceBody& b : bodies) {
            if (b.transform->position().y < bottom) {
                b.transform->SetPosition(b.start);
                b.body->SetVelocity(Vector3(0.0f));
                b.body->SetAngularVelocity(Vector3(0.0f));
            }
        }
    }
    long events = 0;
    for (auto* c : engine.FindObjectsOfType<EventCounter>()) events += c->events;
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["events/step"] = static_cast<double>(events) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["triangles"] = static_cast<double>(mesh->triangleCount());
}
BENCHMARK(BM_RaceBodiesOnHalfPipe)->MinTime(2.0);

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
