// Both sides of a touching pair hear the same contacts, each from its own side, every step.
#include <vector>

#include "engine/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

// Keeps every collision report of the current step.
class StepLog : public Component {
public:
    std::vector<Collision> heard;
    void OnCollisionEnter(const Collision& c) override { heard.push_back(c); }
    void OnCollisionStay(const Collision& c) override { heard.push_back(c); }
};

const Collision* About(const StepLog* log, const Collider* other) {
    for (const Collision& c : log->heard)
        if (c.collider == other) return &c;
    return nullptr;
}

// Two bodies resting on a floor and a third on one of them: three solid pairs a step, one of them between
// two moving bodies, so the reports of one pair must not leak into the next pair or the next step.
TEST_F(PhysicsTest, EachSideOfEveryPairHearsTheOtherSidesContactsMirrored) {
    SceneObject* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    floor->AddComponent<StepLog>();
    SceneObject* crate = Box("crate", {2, 0.5f, 0}, {1, 1, 1});
    crate->AddComponent<Rigidbody>();
    SceneObject* ball = Sphere("ball", {-2, 0.5f, 0}, 0.5f);
    // The top box's collider sits on a child: the body's object hears it too.
    SceneObject* top = engine.CreateObject("top");
    top->transform()->SetPosition({2, 1.55f, 0});
    top->AddComponent<Rigidbody>();
    SceneObject* shape = engine.CreateObject("shape");
    shape->transform()->SetParent(top->transform(), false);
    shape->AddComponent<BoxCollider>()->SetSize({0.8f, 0.8f, 0.8f});
    for (SceneObject* o : {crate, ball, top}) o->AddComponent<StepLog>();

    std::vector<SceneObject*> all = {floor, crate, ball, top};
    auto colliderOf = [&](SceneObject* o) { return o == top ? shape->GetComponent<Collider>() : o->GetComponent<Collider>(); };
    struct Pair {
        SceneObject* x;
        SceneObject* y;
    };
    const Pair pairs[] = {{floor, crate}, {floor, ball}, {crate, top}};
    int checked = 0;
    for (int step = 0; step < 80; ++step) {
        for (SceneObject* o : all) o->GetComponent<StepLog>()->heard.clear();
        Steps(1);
        for (const Pair& p : pairs) {
            const Collision* xy = About(p.x->GetComponent<StepLog>(), colliderOf(p.y));
            const Collision* yx = About(p.y->GetComponent<StepLog>(), colliderOf(p.x));
            ASSERT_EQ(xy == nullptr, yx == nullptr) << p.x->name() << " / " << p.y->name() << " step " << step;
            if (!xy) continue;
            ++checked;
            EXPECT_EQ(xy->gameObject, p.y == top ? shape : p.y);
            EXPECT_EQ(yx->rigidbody, p.x == floor ? nullptr : p.x->GetComponent<Rigidbody>());
            EXPECT_EQ(xy->rigidbody, p.y->GetComponent<Rigidbody>());
            EXPECT_EQ(xy->impulse, -yx->impulse);
            EXPECT_EQ(xy->relativeVelocity, -yx->relativeVelocity);
            ASSERT_EQ(xy->contactCount(), yx->contactCount());
            // A manifold holds at most four points: more would be an earlier step's left over.
            EXPECT_LE(xy->contactCount(), 4);
            EXPECT_GE(xy->contactCount(), 1);
            for (int i = 0; i < xy->contactCount(); ++i) {
                const ContactPoint& a = xy->GetContact(i);
                const ContactPoint& b = yx->GetContact(i);
                EXPECT_EQ(a.point, b.point);
                EXPECT_EQ(a.normal, -b.normal);
                EXPECT_EQ(a.separation, b.separation);
                EXPECT_EQ(a.thisCollider, colliderOf(p.x));
                EXPECT_EQ(a.otherCollider, colliderOf(p.y));
                EXPECT_EQ(b.thisCollider, colliderOf(p.y));
                EXPECT_EQ(b.otherCollider, colliderOf(p.x));
            }
        }
    }
    // Every pair settles into touching: most steps of all three were compared.
    EXPECT_GT(checked, 3 * 60);
    // The crate carries the top box: pushed down from above.
    const Collision* fromTop = About(crate->GetComponent<StepLog>(), shape->GetComponent<Collider>());
    ASSERT_NE(fromTop, nullptr);
    EXPECT_LT(fromTop->GetContact(0).normal.y, -0.9f);
}

}  // namespace
