#pragma once
// The physics simulation of one engine: steps Bullet exactly once per engine fixed step, keeps bodies
// and colliders in step with their transforms, answers queries and raises trigger and collision events.
// Made on demand by the first collider or body (Instance()); the Physics facade forwards to it.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Ray.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"

class btCollisionObject;
class btConcaveShape;
class btConvexShape;
class btDiscreteDynamicsWorld;
class btCollisionShape;
class btTransform;
class btVector3;

namespace eng {

class CharacterJoint;
class Collider;
class MeshLeafCache;
class Rigidbody;
class Transform;
struct PhysicsBackend;

class PhysicsWorld : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The running engine's world, created when missing; null without an engine.
    static PhysicsWorld* Instance();
    // The running engine's world if it exists.
    static PhysicsWorld* Existing();

    int Order() const override { return 100; }
    void OnFixedStep(float dt) override;
    void OnShutdown() override;

    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& g);

    // Layer pairs that never touch (symmetric). Changes act from the next step.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    bool LayersCollide(int a, int b) const;
    // Whether queries with QueryTriggerInteraction::UseGlobal report triggers (false by default).
    bool queriesHitTriggers = false;

    // Queries: maxDistance infinity means unlimited. Triggers are ignored unless asked for.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Every collider on the ray (one hit each), nearest first.
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                       QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Sweeps a sphere; colliders the sphere already overlaps at the start are not reported, so a
    // length of 0 answers false.
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                    float maxDistance, int layerMask, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, int layerMask,
                                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Casts against one collider (Collider::Raycast).
    bool RaycastCollider(const Collider* c, const Ray& ray, RaycastHit& hit, float maxDistance);

    // Brings Bullet in line with the transforms now (done at the start of every step and before queries).
    void SyncTransforms();
    // The same before a query of these layers: a resting body on one of them joins Bullet, where
    // its transform stands, until it moves again.
    void SyncForQuery(int layerMask);
    int stepCount() const { return steps_; }
    // Bodies kept out of Bullet while kinematic and detecting nothing.
    int restingBodies() const { return restingCount_; }

    // Internal: components register while enabled.
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);
    void AddJoint(CharacterJoint* j);
    void RemoveJoint(CharacterJoint* j);
    // Marks the structure for a rebuild at the next sync (trigger switch, kinematic switch, shape edit).
    void MarkDirty() {
        structureDirty_ = true;
        ++changes_;
    }
    // Notes a change of a body the sync reads beside transforms, layers and the structure (a move
    // target, a moved centre of mass, a kinematic switch), so the next query syncs it again.
    void NoteChange(Rigidbody* b) { NoticeBody(b); }
    // A move of (or above) the collider's or body's transform: the next sync looks at it.
    void NoticeCollider(Collider* c);
    void NoticeBody(Rigidbody* b);
    // Takes a collider out of Bullet until the next sync places it again (its shape is being replaced).
    void Unplace(Collider* c) {
        UnplaceCollider(c);
        MarkDirty();
    }
    // Refilters a collision object's pairs after a filter-relevant change.
    void RefreshObject(btCollisionObject* o);
    void RefreshBody(Rigidbody* b);
    btDiscreteDynamicsWorld* dynamicsWorld() const;

    // Filter used by Bullet's broadphase, near phase and sweeps.
    bool ShouldCollide(const btCollisionObject* a, const btCollisionObject* b) const;
    // The collider a contact or hit belongs to: `childIndex` picks the child of a body's compound.
    Collider* ColliderOf(const btCollisionObject* o, int childIndex) const;
    // A trigger pair with a triangle mesh: notes whether they touch and answers true, so Bullet need
    // not build contacts with every triangle under the trigger; false for any other pair.
    bool TestTriggerAgainstMesh(const btCollisionObject* a, const btCollisionObject* b);

    // Queries and the sync before them -----------------------------------------------------
    // Whether a body's compound holds a collider on a layer of the mask (its children are never
    // triggers), so that a query passes over the others before Bullet's narrowphase.
    bool BodyHasLayer(const btCollisionObject* body, int layerMask) const;
    // The leaves of a mesh object's tree kept for a query of one kind needing [lo, hi] (its frame), and
    // the count that makes them gathered again: of triangle mesh objects placed in Bullet or taken out
    // (an object or shape made anew where a freed one was must not find the old one's leaves). Other
    // colliders coming and going leave every mesh's tree as it was.
    enum class LeafUse { NearestRay, Sweep, FastBody };
    MeshLeafCache& LeavesFor(const btCollisionObject* mesh, const btVector3& lo, const btVector3& hi, LeafUse use);
    uint64_t changeCount() const { return meshChanges_; }

private:
    struct PairState {
        Ref<Collider> a, b;
        bool trigger = false;
    };
    void SyncStructure();
    // The objects of bodies added since the last structure pass (an object keeps its place when its
    // transform is swapped): the colliders at and below them look for their body again, which a pass
    // over every collider's parents would otherwise do.
    static constexpr size_t kBodiesLookedBelow = 8;
    std::vector<SceneObject*> bodiesAdded_;
    void NoteBodyAdded(SceneObject* o);
    bool BelowAddedBody(const Transform* t) const;
    void PlaceCollider(Collider* c);
    void UnplaceCollider(Collider* c);
    void RebuildCompound(Rigidbody* b);
    // `forStep`: a step follows at once, which refreshes the boxes of active objects itself.
    void SyncPoses(bool forStep);
    // What SyncStructure and SyncPoses do, for the colliders and bodies noticed since the last sync
    // alone (the others would be passed over); false, with nothing done, when one must be placed anew.
    bool SyncNoticed(bool forStep);
    void Sync(bool forStep);
    // `force`: pose it and its children as if everything had moved (a body coming back in).
    void PoseBody(Rigidbody* b, bool forStep, bool force = false);
    // Resting bodies: kinematic, detecting nothing, held by no joint and carrying no collider object
    // of its own. Nothing they could touch would be told, and their transforms move them, so Bullet
    // need not have them.
    static bool Restful(const Rigidbody* b);
    // Poses a body, or takes it out of Bullet or back in as it starts or stops resting.
    void SyncBody(Rigidbody* b, bool forStep);
    void PutToRest(Rigidbody* b);
    void Wake(Rigidbody* b);
    // Gives back or takes again the watches of a body's transform and its children's.
    static void WatchParts(Rigidbody* b, bool on);
    int restingCount_ = 0;
    mutable int restingLayers_ = 0;
    mutable bool restingLayersKnown_ = true;
    void PoseCollider(Collider* c, bool forStep);
    void ClearNotices();
    static void NoticeBelow(Transform* t);
    static void OnTransformMoved(Transform* t);
    // Makes, remakes or drops each joint's constraint as its bodies come, go or change state.
    void SyncJoints();
    void DropConstraint(CharacterJoint* j);
    void ApplyForces(float dt);
    void WriteBack(float dt);
    float SweepFraction(Rigidbody* b, const btTransform& to);
    void DispatchEvents();
    // Whether `c` (shape at `pose`) touches a triangle mesh, starting from the triangle it touched last.
    bool TouchesMesh(Collider* c, const btConvexShape& shape, const btTransform& pose, Collider* mesh,
                     const btConcaveShape& concave, const btTransform& meshPose);
    void RaiseExitsFor(Collider* c);
    void SendTrigger(Collider* self, Collider* other, int phase);
    void SendCollisionExit(Collider* self, Collider* other);
    static uint64_t PairKey(const Collider* a, const Collider* b);
    float QueryLength(const Vector3& origin, float maxDistance) const;
    bool AcceptQuery(const Collider* c, int layerMask, QueryTriggerInteraction q) const;

    std::unique_ptr<PhysicsBackend> bt_;
    struct KeptLeaves {
        const btCollisionObject* mesh;
        LeafUse use;
        std::unique_ptr<MeshLeafCache> leaves;
        uint64_t used;  // when last handed out: the larger, the more recent
    };
    // A few, in no order.
    std::vector<KeptLeaves> keptLeaves_;
    uint64_t leafUses_ = 0;
    // The entry last handed out for each kind: the most recent of its mesh's, so the first looked at.
    size_t lastLeaves_[3] = {SIZE_MAX, SIZE_MAX, SIZE_MAX};
    // Bullet for a change of the broadphase's boxes (objects placed, taken out, moved or stepped):
    // the box around them all that queries measure is worked out again at the next query.
    PhysicsBackend& Boxes() {
        boxesKnown_ = false;
        return *bt_;
    }
    mutable bool boxesKnown_ = false;
    // The box around the resting static colliders kept out of Bullet's step list: they change only
    // when placed, taken out, refreshed or posed, so after a step only the others are walked again.
    void RestBoxChanged() { restBoxKnown_ = false; }
    mutable bool restBoxKnown_ = false;
    mutable bool restAny_ = false;
    mutable Vector3 restMin_{0.0f}, restMax_{0.0f};
    mutable Vector3 boxesCentre_{0.0f};
    mutable float boxesHalfDiagonal_ = 0.0f;
    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    uint32_t ignore_[32] = {};
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<CharacterJoint*> joints_;
    // Simulated bodies in write-back order: parents before their descendants.
    std::vector<Rigidbody*> writeOrder_;
    bool structureDirty_ = true;
    // A query's sync is skipped while nothing was noticed and this count of other changes, the count
    // of layer and active changes and every mesh collider's source are as they were at the last
    // sync's start. Only those changes need a walk over every collider.
    uint64_t changes_ = 0;
    uint64_t meshChanges_ = 0;
    uint64_t syncedObjectChanges_ = ~uint64_t{0};
    uint64_t syncedChanges_ = ~uint64_t{0};
    // Flags by place in colliders_ and bodies_: moved since the last sync (walked in list order, so
    // Bullet sees the updates in the order a full sync gives them).
    std::vector<uint8_t> colliderNoticed_, bodyNoticed_;
    size_t noticed_ = 0;
    // The places flagged in colliderNoticed_, in the order they were noticed (may hold stale places
    // after a removal, which makes the next sync a full one).
    std::vector<int> noticedColliders_;
    // The same for bodies, and the bodies the last pass left owing a look whether told or not (a
    // move target, a rebuilt or shifted compound still to come), by place in bodies_, in order.
    std::vector<int> noticedBodies_;
    std::vector<int> lookAgain_, lookNext_;
    static bool OwesLook(const Rigidbody* b);
    void Renumber();
    // Mesh colliders: their mesh can be edited with no word to the world.
    std::vector<Collider*> sourced_;
    // Whether one of them has a mesh edited since its shape was built. Their answers stand while no
    // mesh anywhere was edited and nothing else changed since a look found none.
    bool SourcesChanged() const;
    mutable bool sourcesClean_ = false;
    mutable uint64_t cleanMeshEdits_ = 0;
    mutable uint64_t cleanChanges_ = 0;
    bool SyncNeeded() const;
    void NoteSynced();
    // Trigger-and-mesh pairs found touching in this step (collider first, mesh second).
    struct MeshTouch {
        Collider* collider;
        Collider* mesh;
        const btCollisionObject* objects[2];
    };
    std::vector<MeshTouch> meshTouches_;
    std::unordered_map<uint64_t, PairState> pairs_;
    std::vector<uint64_t> pairOrder_;
    int steps_ = 0;
    bool dispatching_ = false;

    // The step's own bookkeeping, kept between steps so that what did not change costs nothing.
    // The counts of changes when the joints were last looked at in full.
    uint64_t jointsChanges_ = ~uint64_t{0};
    uint64_t jointsObjectChanges_ = ~uint64_t{0};
    uint64_t jointsKinematicSwitches_ = ~uint64_t{0};
    // Depths in the transform tree beside writeOrder_.
    std::vector<int> writeDepths_;
    // The step's touching collider pairs (a before b by instance id), with a's contacts and impulse.
    struct FoundPair {
        Collider* a;
        Collider* b;
        uint64_t key;
        bool trigger;
        std::vector<ContactPoint> contacts;
        Vector3 impulse{0.0f};
    };
    // Entries past foundUsed_ are last steps' pairs, kept for their contact lists' room.
    std::vector<FoundPair> found_;
    size_t foundUsed_ = 0;
    // Places in found_ by pair key, filled only once a step finds many pairs.
    std::unordered_map<uint64_t, size_t> foundIndex_;
    size_t FindFound(uint64_t key);
    // The collision handed to both sides of a touching pair in turn (its contacts borrowed from
    // the pair's entry and given back), so a step builds no lists for its reports.
    Collision sent_;
    std::vector<uint64_t> seenPairs_;
    std::vector<PairState> endedPairs_;
    // Every object placed in Bullet, in the order Bullet's own list would hold them all (added at
    // the end, a removed one's place taken by the last); its index here is the object's user index 2.
    // Bullet's list holds only those OutsideStepList leaves in, in this order.
    std::vector<btCollisionObject*> placedObjects_;
    static bool OutsideStepList(const btCollisionObject* o);
    // Bullet's list made again from placedObjects_, less those outside it.
    void RebuildStepList();
    void ObjectAdded(btCollisionObject* o);
    void ObjectRemoved(btCollisionObject* o);
};

}  // namespace eng
