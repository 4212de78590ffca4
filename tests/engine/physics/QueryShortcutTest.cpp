// Queries pass over what cannot answer them (bodies with no collider on an asked layer) and cut long
// rays short: the answers must stay those of a query that looks at everything.
#include <string>

#include "engine/core/Layers.h"
#include "engine/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

// The first thing a query from above x, going down, reports (or "-" for none).
enum class Query { Ray, Sweep, Overlap };

std::string FirstHit(Query q, float x, int mask) {
    RaycastHit hit;
    bool found = false;
    if (q == Query::Ray)
        found = Physics::Raycast({x, 10, 0}, Vec::Down(), hit, Physics::kInfinity, mask);
    else if (q == Query::Sweep)
        found = Physics::SphereCast({x, 10, 0}, 0.1f, Vec::Down(), hit, 30.0f, mask);
    if (q != Query::Overlap) return found ? hit.collider->gameObject()->name() : "-";
    auto touched = Physics::OverlapSphere({x, 0, 0}, 0.2f, mask);
    return touched.empty() ? "-" : touched.front()->gameObject()->name();
}

TEST_F(PhysicsTest, ABodyIsFoundOnlyThroughItsCollidersOnTheAskedLayers) {
    const int ride = LayerMask::NameToLayer("Ride"), character = LayerMask::NameToLayer("Character");
    const int track = LayerMask::NameToLayer("Track");
    SceneObject* rider = engine.CreateObject("rider");
    rider->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto part = [&](const char* name, float x, int layer) {
        SceneObject* o = engine.CreateObject(name, rider->transform());
        o->transform()->SetLocalPosition({x, 0, 0});
        o->AddComponent<SphereCollider>()->SetRadius(0.5f);
        o->SetLayer(layer);
        return o;
    };
    SceneObject* seat = part("seat", 0, ride);
    SceneObject* arm = part("arm", 3, character);
    Box("floor", {0, -5, 0}, {20, 1, 20})->SetLayer(track);
    Steps(1);
    struct Case {
        float x;
        int mask;
        const char* ray;      // ray and sweep from above
        const char* overlap;  // a small sphere at the part's centre
    };
    auto check = [&](const char* when, const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(when) + ", x " + std::to_string(c.x) + ", mask " + std::to_string(c.mask));
            EXPECT_EQ(FirstHit(Query::Ray, c.x, c.mask), c.ray);
            EXPECT_EQ(FirstHit(Query::Sweep, c.x, c.mask), c.ray);
            EXPECT_EQ(FirstHit(Query::Overlap, c.x, c.mask), c.overlap);
        }
    };
    check("as built", {{0, 1 << ride, "seat", "seat"},
                       {3, 1 << ride, "-", "-"},
                       {3, 1 << character, "arm", "arm"},
                       {0, 1 << track, "floor", "-"},
                       {3, (1 << track) | (1 << character), "arm", "arm"}});
    // A part changing layer changes what its body can answer, at the next query.
    arm->SetLayer(track);
    check("arm moved to the track layer", {{3, 1 << track, "arm", "arm"},
                                           {3, 1 << character, "-", "-"},
                                           {0, 1 << track, "floor", "-"}});
    seat->SetLayer(character);
    check("seat moved to the character layer", {{0, 1 << ride, "-", "-"}, {0, 1 << character, "seat", "seat"}});
}

}  // namespace
