#pragma once
// Turning spits and wheels, stepped by the per-frame fan-out: a constant spin (SpitRoast, which may
// also hold a limp character on it), a turn rate in turns per second about an axis (SpitRoast_02),
// and a wheel whose rate follows the speed of its vehicle (VelocityBasedSpitRoast).

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "race/UpdatableTesselBehaviour.h"

class Character;
class PhysicalPlayer;
class UpdatableManager;
namespace eng {
class Camera;
class Rigidbody;
}

enum class Space { World = 0, Self = 1 };

class SpitRoast : public UpdatableTesselBehaviour {
public:
    eng::Vector3 angularVelocity{0.0f};
    eng::Ref<::Character> character;
    eng::Ref<eng::Rigidbody> hips;

    void Start() override;
    void OnUpdate(float deltaTime) override;
};

class SpitRoast_02 : public UpdatableTesselBehaviour {
public:
    float RPS = 1.0f;
    eng::Vector3 Axis{0.0f, 1.0f, 0.0f};
    ::Space Space = ::Space::Self;

    ~SpitRoast_02() override;
    void OnUpdate(float deltaTime) override;

    // Far from every rider a spin only counts its turns, and applies them with the same arithmetic
    // frame by frame once a rider comes near or a camera may see the prop: away from the riders
    // nothing reads the turn (the race's queries pass over triggers; only riders' bodies meet them).
    // The distance from a rider within which props always turn at once.
    static constexpr float kRestDistance = 12.0f;
    // The most runs of equal turns a prop owes before it applies them anyway.
    static constexpr size_t kMaxOwedRuns = 64;
    // How far a resting prop's meshes may reach from its transform (for the view test).
    static constexpr float kRestReach = 8.0f;
    // Applies the turns owed (the prop's transform is then exactly as if it had turned every frame).
    void CatchUp();
    bool resting() const { return !owed_.empty(); }
    // A resting prop that owes one more of the same turn each frame takes no update calls: the
    // fan-out's start checks what could end the rest, and any move of it or a parent wakes it.
    bool asleep() const { return asleep_; }

protected:
    void BeforeUnregister() override { Wake(); }
    // Whether the spin may rest: only when its turn depends on nothing but the frame, and nothing
    // solid turns with it.
    bool mayRest_ = true;
    bool solidsLookedFor_ = false;

private:
    // The frame's turn, kept while the angle and axis repeat bit for bit (a fixed frame time).
    eng::Quaternion Turn(float degrees);
    bool MayRest(uint64_t stamp);
    // Before a camera draws: the props it may see apply their owed turns.
    static void CatchUpSeen(eng::Camera* cam);
    void Owe(const eng::Quaternion& turn);
    void Write(const eng::Quaternion& local);
    // The frames slept through are owed like the ones before; the prop takes its calls again.
    void Wake();
    void Sleep(float deltaTime);
    static void KeepSleeping(UpdatableManager& manager, float deltaTime);
    static void MovedWhileAsleep(eng::Transform* moved);
    bool asleep_ = false;
    uint64_t sleepPass_ = 0;
    eng::Ref<UpdatableManager> sleepManager_;
    float turnDegrees_ = 0.0f;
    eng::Vector3 turnAxis_{0.0f};
    eng::Quaternion turn_{1.0f, 0.0f, 0.0f, 0.0f};
    bool turnKept_ = false;
    // The turns owed, in order, as runs of equal turns.
    struct OwedTurns {
        eng::Quaternion turn;
        uint32_t frames;
        ::Space space;
    };
    std::vector<OwedTurns> owed_;
    // While turns are owed: the parent's world rotation, and the change stamp that says it still is.
    eng::Quaternion restParent_{1.0f, 0.0f, 0.0f, 0.0f};
    uint64_t restStamp_ = 0;
    bool hasRestParent_ = false;
    // In the list the cameras look through (once, however often it comes to rest meanwhile).
    bool listed_ = false;
    // Where the prop was when its transform's change stamp was placeStamp_ (turns do not move it).
    eng::Vector3 place_{0.0f};
    uint64_t placeStamp_ = ~uint64_t(0);
};

class VelocityBasedSpitRoast : public SpitRoast_02 {
public:
    float maxRPS = 10.0f;
    float maxRPSVelocity = 30.0f;
    // The vehicle whose forward speed turns the wheel; the wheel's parent by default.
    eng::Ref<eng::Transform> vehilceTransform;
    float projectedVelocity = 0.0f;
    eng::Vector3 previousPosition{0.0f};
    eng::Ref<::PhysicalPlayer> physicalPlayer;

    VelocityBasedSpitRoast() { mayRest_ = false; }

    void Awake() override;
    void OnUpdate(float deltaTime) override;
};
