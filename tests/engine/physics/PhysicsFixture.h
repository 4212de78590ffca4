/*
 * Builds small physics scenes for tests around one engine and its world. The helpers create an
 * object, place it and add its collider, and spheres also get a body unless told otherwise.
 * Recorder and FixedHook are components a test adds to an object, one to count what physics
 * reports, the other to act as each fixed step begins. Steps then runs frames, after which the
 * test reads counters, poses or query answers. The fixture owns the engine, so each test starts
 * with a new one.
 */
#pragma once
// A headless engine stepping physics once per frame (0.01 s), with helpers to build small scenes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/mesh/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using namespace eng;

// Counts every physics callback its object receives.
class Recorder : public Component {
public:
    int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
    int collisionEnter = 0, collisionStay = 0, collisionExit = 0;
    // Written by enter and stay but not by exit, so after parting it still holds the last contact.
    Collision lastCollision;
    std::function<void(Collider*)> onTriggerEnter;
    std::function<void(const Collision&)> onCollisionEnter;
    // Enters less exits: three enters and one exit leave two contacts open.
    int touching() const { return collisionEnter - collisionExit; }

    void OnTriggerEnter(Collider* c) override {
        // Counted before the hook runs, so the hook sees a total that includes this call.
        ++triggerEnter;
        if (onTriggerEnter) onTriggerEnter(c);
    }
    void OnTriggerStay(Collider*) override { ++triggerStay; }
    void OnTriggerExit(Collider*) override { ++triggerExit; }
    void OnCollisionEnter(const Collision& c) override {
        ++collisionEnter;
        lastCollision = c;
        if (onCollisionEnter) onCollisionEnter(c);
    }
    void OnCollisionStay(const Collision& c) override {
        ++collisionStay;
        lastCollision = c;
    }
    void OnCollisionExit(const Collision&) override { ++collisionExit; }
};

// Runs a function in every FixedUpdate (before the physics step of that fixed step).
class FixedHook : public Component {
public:
    std::function<void()> fn;
    FixedHook() { SetFrameCallbacks(kFixedUpdate); }
    void FixedUpdate() override {
        if (fn) fn();
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    // The engine member is built before this body runs, so the world can be fetched here.
    PhysicsTest() : engine(EngineConfig{true, 0.01f}) {
        Time::SetFixedDeltaTime(0.01f);
        world = PhysicsWorld::Instance();
    }

    SceneObject* Sphere(const char* name, const Vector3& pos, float radius, bool body = true) {
        SceneObject* o = engine.CreateObject(name);
        o->transform()->SetPosition(pos);
        o->AddComponent<SphereCollider>()->SetRadius(radius);
        if (body) o->AddComponent<Rigidbody>();
        return o;
    }
    // Size is in full edge lengths: {10, 1, 10} at the origin has its top at y 0.5. No Rigidbody
    // is added.
    SceneObject* Box(const char* name, const Vector3& pos, const Vector3& size, bool trigger = false) {
        SceneObject* o = engine.CreateObject(name);
        o->transform()->SetPosition(pos);
        auto* b = o->AddComponent<BoxCollider>();
        b->SetSize(size);
        b->SetIsTrigger(trigger);
        return o;
    }
    // A square of two triangles in the xz plane from (0,0,0) to (size,0,size).
    static std::shared_ptr<Mesh> Quad(float size = 1.0f) {
        auto m = std::make_shared<Mesh>("Quad");
        m->SetVertices({{0, 0, 0}, {size, 0, 0}, {size, 0, size}, {0, 0, size}});
        m->SetUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        // Each vertex has its own value, so a blended result shows which weights were used.
        m->SetUV2({{10, 0}, {20, 0}, {30, 0}, {40, 0}});
        m->SetTriangles({0, 2, 1, 0, 3, 2});
        return m;
    }
    SceneObject* MeshObject(const char* name, std::shared_ptr<Mesh> mesh, const Vector3& pos) {
        SceneObject* o = engine.CreateObject(name);
        o->transform()->SetPosition(pos);
        o->AddComponent<MeshCollider>()->SetSharedMesh(std::move(mesh));
        return o;
    }
    void Steps(int n) { engine.RunFrames(n); }

    Engine engine;
    PhysicsWorld* world = nullptr;
};

}  // namespace physics_test
