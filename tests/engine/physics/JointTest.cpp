// Ball joints with limits: a two-limb chain set free from its kinematic rest stays joined, and the
// bodies below a body are written after it, so a hanging limb keeps its place under its parent.
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

struct Chain {
    SceneObject* upper;
    SceneObject* lower;
    Rigidbody* upperBody;
    Rigidbody* lowerBody;
    CharacterJoint* elbow;
};

// An upper arm hanging from a fixed shoulder at (0, 5, 0) along +x, with a forearm under it
// (its child, as bones are), joined at x = 1.
Chain MakeChain(Engine& engine) {
    Chain c{};
    c.upper = engine.CreateObject("LeftUpperArm");
    c.upper->transform()->SetPosition({0, 5, 0});
    auto* cap = c.upper->AddComponent<CapsuleCollider>();
    cap->SetDirection(0);
    cap->SetHeight(1.0f);
    cap->SetRadius(0.1f);
    cap->SetCenter({0.5f, 0, 0});
    c.upperBody = c.upper->AddComponent<Rigidbody>();
    c.upperBody->SetIsKinematic(true);
    auto* shoulder = c.upper->AddComponent<CharacterJoint>();
    shoulder->swingLimit = 90.0f;
    c.lower = engine.CreateObject("LeftLowerArm");
    c.lower->transform()->SetParent(c.upper->transform(), false);
    c.lower->transform()->SetLocalPosition({1, 0, 0});
    auto* cap2 = c.lower->AddComponent<CapsuleCollider>();
    cap2->SetDirection(0);
    cap2->SetHeight(1.0f);
    cap2->SetRadius(0.1f);
    cap2->SetCenter({0.5f, 0, 0});
    c.lowerBody = c.lower->AddComponent<Rigidbody>();
    c.lowerBody->SetIsKinematic(true);
    c.elbow = c.lower->AddComponent<CharacterJoint>();
    c.elbow->connectedBody = c.upperBody;
    c.elbow->swingLimit = 120.0f;
    return c;
}

TEST_F(PhysicsTest, AJointHoldsOnlyWhileOneOfItsBodiesIsSimulated) {
    Chain c = MakeChain(engine);
    Steps(2);
    EXPECT_FALSE(c.elbow->isHolding()) << "two kinematic limbs need no joint";
    c.lowerBody->SetIsKinematic(false);
    Steps(1);
    EXPECT_TRUE(c.elbow->isHolding());
    c.lowerBody->SetIsKinematic(true);
    Steps(1);
    EXPECT_FALSE(c.elbow->isHolding());
}

TEST_F(PhysicsTest, AFreedLimbSwingsDownButStaysJoinedAtItsPivot) {
    Chain c = MakeChain(engine);
    Steps(1);
    // The shoulder stays put (a fixed upper arm); the forearm falls free but hangs from the elbow.
    c.lowerBody->SetIsKinematic(false);
    Steps(150);
    Vector3 elbow = c.lower->transform()->position();
    EXPECT_NEAR(elbow.x, 1.0f, 0.05f);
    EXPECT_NEAR(elbow.y, 5.0f, 0.05f);
    Vector3 hand = c.lower->transform()->TransformPoint({1, 0, 0});
    EXPECT_LT(hand.y, 4.3f) << "the forearm swung down";
    // Both free: the pair falls together and stays joined at the elbow.
    c.upperBody->SetIsKinematic(false);
    c.upper->GetComponent<CharacterJoint>()->SetEnabled(false);
    Steps(60);
    Vector3 upperEnd = c.upper->transform()->TransformPoint({1, 0, 0});
    EXPECT_LT(upperEnd.y, 4.0f) << "the chain fell";
    EXPECT_LT(Vec::Distance(upperEnd, c.lower->transform()->position()), 0.05f);
}

TEST_F(PhysicsTest, ABodyBelowAnotherIsWrittenAfterItAndKeepsItsWorldPlace) {
    // The child body registers first; a parent written after it would drag it along.
    SceneObject* child = Sphere("child", {0, 0, 0}, 0.2f, false);
    auto* childBody = child->AddComponent<Rigidbody>();
    SceneObject* parent = Sphere("parent", {0, 10, 0}, 0.2f, false);
    child->transform()->SetParent(parent->transform(), true);
    parent->AddComponent<Rigidbody>()->SetUseGravity(false);
    childBody->SetUseGravity(false);
    parent->GetComponent<Rigidbody>()->SetVelocity({0, 0, 5});
    childBody->SetVelocity({5, 0, 0});
    Steps(10);
    EXPECT_NEAR(child->transform()->position().x, 0.5f, 1e-3f);
    EXPECT_NEAR(child->transform()->position().z, 0.0f, 1e-3f);
    EXPECT_NEAR(parent->transform()->position().z, 0.5f, 1e-3f);
}

}  // namespace
}  // namespace physics_test
