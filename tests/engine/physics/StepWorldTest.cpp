// The step's world saves its kinematic bodies' motion from its list of moving bodies instead of
// looking at every object: twin raw worlds, one Bullet's own, run the same bodies (kinematic ones
// moving, stopping, turning, asleep; dynamic ones; static colliders) and must agree bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/BulletUtil.h"
#include "engine/physics/PhysicsFixture.h"

namespace {

using namespace eng;

bool Same(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, 3 * sizeof(btScalar)) == 0; }

template <typename W>
struct Twin {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    W world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    btSphereShape sphere{0.4f};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    btRigidBody* AddBody(btScalar mass, const btVector3& at, int flags) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) sphere.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &sphere, inertia);
        info.m_startWorldTransform.setOrigin(at);
        auto& b = bodies.emplace_back(std::make_unique<btRigidBody>(info));
        // Without mass Bullet flags a body static; a kinematic one is unflagged, as the engine does.
        int kept = b->getCollisionFlags();
        if (flags & btCollisionObject::CF_KINEMATIC_OBJECT) kept &= ~btCollisionObject::CF_STATIC_OBJECT;
        b->setCollisionFlags(kept | flags);
        if (flags & btCollisionObject::CF_KINEMATIC_OBJECT) b->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(b.get());
        return b.get();
    }

    explicit Twin(bool strayStatic) {
        world.setGravity(btVector3(0, -9.81f, 0));
        for (int i = 0; i < 20; ++i) {
            auto& o = statics.emplace_back(std::make_unique<btCollisionObject>());
            o->setCollisionShape(&box);
            o->getWorldTransform().setOrigin(btVector3(btScalar(i % 5) * 1.5f, -1.0f, btScalar(i / 5) * 1.5f));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            world.addCollisionObject(o.get());
        }
        for (int i = 0; i < 4; ++i) AddBody(0, btVector3(btScalar(i), 0.5f, 0), btCollisionObject::CF_KINEMATIC_OBJECT);
        AddBody(1, btVector3(2, 2, 2), 0);
        AddBody(1, btVector3(3, 0.2f, 3), 0);
        // A body that comes in flagged static and is made kinematic later: it is outside the list.
        if (strayStatic) AddBody(0, btVector3(5, 0.5f, 5), btCollisionObject::CF_STATIC_OBJECT);
    }

    void Step(int n) {
        // Kinematic bodies move and turn, stop, or sleep.
        for (int i = 0; i < 4; ++i) {
            btRigidBody* b = bodies[i].get();
            if (i == 3 && n == 50) b->forceActivationState(ISLAND_SLEEPING);
            if (i == 3 && n == 120) b->forceActivationState(DISABLE_DEACTIVATION);
            if (i == 2 && n > 80) continue;  // stands still from here
            btTransform t = b->getWorldTransform();
            t.setOrigin(t.getOrigin() + btVector3(0.01f * btScalar(i + 1), 0, 0.003f * std::sin(0.1f * btScalar(n))));
            t.setRotation(t.getRotation() * btQuaternion(btVector3(0, 1, 0), 0.02f * btScalar(i)));
            b->setWorldTransform(t);
        }
        if (bodies.size() > 6 && n == 30) {
            btRigidBody* b = bodies[6].get();
            b->setCollisionFlags((b->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
            b->forceActivationState(DISABLE_DEACTIVATION);
        }
        if (bodies.size() > 6 && n >= 30) {
            btTransform t = bodies[6]->getWorldTransform();
            t.setOrigin(t.getOrigin() + btVector3(0, 0.01f, 0));
            bodies[6]->setWorldTransform(t);
        }
        world.stepSimulation(btScalar(1) / 100, 0, btScalar(1) / 100);
    }
};

TEST(StepWorldTest, SavesKinematicMotionAsBulletsWorld) {
    for (bool stray : {false, true}) {
        Twin<btDiscreteDynamicsWorld> theirs(stray);
        Twin<StepWorld> ours(stray);
        EXPECT_EQ(ours.world.walksAll(), stray);
        int moving = 0;
        for (int n = 0; n < 200; ++n) {
            theirs.Step(n);
            ours.Step(n);
            for (size_t i = 0; i < ours.bodies.size(); ++i) {
                const btRigidBody& a = *theirs.bodies[i];
                const btRigidBody& b = *ours.bodies[i];
                ASSERT_TRUE(Same(a.getLinearVelocity(), b.getLinearVelocity())) << "step " << n << " body " << i;
                ASSERT_TRUE(Same(a.getAngularVelocity(), b.getAngularVelocity())) << "step " << n << " body " << i;
                ASSERT_TRUE(Same(a.getWorldTransform().getOrigin(), b.getWorldTransform().getOrigin()));
                ASSERT_TRUE(Same(a.getInterpolationLinearVelocity(), b.getInterpolationLinearVelocity()));
                if (a.isKinematicObject() && !a.getLinearVelocity().isZero()) ++moving;
            }
        }
        // The kinematic bodies' saved motion is what is compared.
        EXPECT_GT(moving, 400);
    }
}

// The engine's bodies, kinematic or not, massless, switched either way and back into the world,
// all stay in Bullet's list of moving bodies: the step never falls back to looking at everything.
using physics_test::PhysicsTest;
TEST_F(PhysicsTest, EngineBodiesStayInTheListOfMovingBodies) {
    SceneObject* a = Sphere("A", Vector3(0, 1, 0), 0.5f);
    SceneObject* b = Sphere("B", Vector3(3, 1, 0), 0.5f);
    Box("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    a->GetComponent<Rigidbody>()->SetIsKinematic(true);
    Steps(3);
    b->GetComponent<Rigidbody>()->SetMass(0.0f);
    b->GetComponent<Rigidbody>()->SetIsKinematic(true);
    Steps(3);
    a->GetComponent<Rigidbody>()->SetIsKinematic(false);
    b->SetActive(false);
    Steps(2);
    b->SetActive(true);
    a->GetComponent<Rigidbody>()->MovePosition(Vector3(1, 2, 0));
    Steps(3);
    auto* w = static_cast<StepWorld*>(world->dynamicsWorld());
    EXPECT_EQ(w->getNonStaticRigidBodies().size(), 2);
    EXPECT_FALSE(w->walksAll());
}

}  // namespace
