#pragma once
// CPU particles: emission over time and in bursts, emit with overrides, live particle access,
// simple modules; drawn by the renderer as camera-facing quads.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Billboards.h"

namespace eng {

// Numbers as the platform gives them.
enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class ParticleSystemShapeType { Sphere = 0, Hemisphere = 2, Cone = 4, Box = 5, Circle = 10 };

// A list that grows in blocks of a fixed size: growing never copies what it holds (an entry keeps
// its address), and entries from the front go a whole block at a time. Blocks stay once made.
template <class T, size_t kBlock = 256>
class BlockList {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t i) { return blocks_[i / kBlock][i % kBlock]; }
    const T& operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
    // Null past the end.
    T* At(size_t i) { return i < size_ ? &(*this)[i] : nullptr; }
    void push_back(const T& v) {
        const size_t b = size_ / kBlock;
        if (b == blocks_.size()) blocks_.emplace_back().reserve(kBlock);
        blocks_[b].push_back(v);
        ++size_;
    }
    void clear() {
        for (size_t b = 0; b * kBlock < size_; ++b) blocks_[b].clear();
        size_ = 0;
    }
    // Drops the whole blocks among the first n entries; returns how many entries went.
    size_t DropFront(size_t n) {
        const size_t whole = std::min(n, size_) / kBlock;
        if (whole == 0) return 0;
        for (size_t b = 0; b < whole; ++b) blocks_[b].clear();
        std::rotate(blocks_.begin(), blocks_.begin() + static_cast<std::ptrdiff_t>(whole), blocks_.end());
        size_ -= whole * kBlock;
        return whole * kBlock;
    }
    void swap(BlockList& o) noexcept {
        blocks_.swap(o.blocks_);
        std::swap(size_, o.size_);
    }

private:
    std::vector<std::vector<T>> blocks_;
    size_t size_ = 0;
};

// A constant, or a random value between two constants per particle.
struct MinMax {
    float min = 0.0f, max = 0.0f;
    MinMax() = default;
    MinMax(float c) : min(c), max(c) {}
    MinMax(float lo, float hi) : min(lo), max(hi) {}
    float constant() const { return max; }
};

struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    Vector3 rotation3D{0.0f};         // degrees
    Vector3 angularVelocity3D{0.0f};  // degrees per second
    float startSize = 1.0f;
    float startLifetime = 1.0f;
    float remainingLifetime = 1.0f;
    Color startColor{1.0f};
    std::uint32_t randomSeed = 0;
    // The rotation about the view axis, as 2D particles use it.
    float rotation() const { return rotation3D.z; }
    void SetRotation(float degrees) { rotation3D.z = degrees; }
    float age() const { return startLifetime - remainingLifetime; }
};

// Per-emit overrides; a value that is set replaces what the modules would give.
struct EmitParams {
    std::optional<Vector3> position;
    std::optional<Vector3> velocity;
    std::optional<float> startSize;
    std::optional<float> startLifetime;
    std::optional<Vector3> rotation3D;
    std::optional<float> rotation;
    std::optional<Vector3> angularVelocity3D;
    std::optional<Color> startColor;
    std::optional<std::uint32_t> randomSeed;
    // With a position override, whether the shape still offsets it.
    bool applyShapeToPosition = false;
    void ResetPosition() { position.reset(); }
    void ResetVelocity() { velocity.reset(); }
    void ResetStartSize() { startSize.reset(); }
    void ResetStartLifetime() { startLifetime.reset(); }
    void ResetRotation() { rotation.reset(); rotation3D.reset(); }
    void ResetStartColor() { startColor.reset(); }
};

struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
};

class ParticleSystem : public Component, public BillboardSource {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        float startDelay = 0.0f;
        MinMax startLifetime{5.0f};
        MinMax startSpeed{5.0f};
        MinMax startSize{1.0f};
        MinMax startRotation{0.0f};  // degrees
        Color startColor{1.0f};
        float gravityModifier = 0.0f;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        float simulationSpeed = 1.0f;
        bool playOnAwake = true;
        bool useUnscaledTime = false;
        int maxParticles = 1000;
    } main;
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;
        std::vector<ParticleBurst> bursts;
    } emission;
    struct ShapeModule {
        bool enabled = true;
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float radius = 1.0f;
        float angle = 25.0f;  // cone half angle, degrees
        Vector3 scale{1.0f};  // box size
    } shape;
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Color start{1.0f};
        Color end{1.0f, 1.0f, 1.0f, 0.0f};
    } colorOverLifetime;
    struct SizeOverLifetimeModule {
        bool enabled = false;
        AnimationCurve size = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);  // over normalized age
    } sizeOverLifetime;
    struct TrailModule {
        bool enabled = false;
        float lifetime = 0.5f;  // seconds a trail point lasts
        float minVertexDistance = 0.2f;
    } trails;
    bool additive = false;
    // Seeded from `randomSeed` unless `useAutoRandomSeed`, so that runs repeat.
    bool useAutoRandomSeed = false;
    std::uint32_t randomSeed = 1;

    // Playing and stopping, optionally for every particle system below this object too.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Advances by `t` seconds at once.
    void Simulate(float t, bool withChildren = true, bool restart = true);
    bool isPlaying() const { return CatchUpConst().state_ == State::Playing; }
    bool isPaused() const { return CatchUpConst().state_ == State::Paused; }
    bool isStopped() const { return CatchUpConst().state_ == State::Stopped; }
    bool isEmitting() const { return CatchUpConst().state_ == State::Playing && emitting_; }
    // Playing, or particles still alive (here or below with children).
    bool IsAlive(bool withChildren = true) const;
    // Seconds into the current cycle.
    float time() const { return CatchUpConst().time_; }
    int particleCount() const { return static_cast<int>(CatchUpConst().live()); }

    void Emit(int count);
    void Emit(const EmitParams& params, int count);

    // Copies up to out.size() live particles (all when out is empty); returns how many.
    int GetParticles(std::vector<Particle>& out) const;
    // Replaces the live particles with the first `size` of `in` (all when negative).
    void SetParticles(const std::vector<Particle>& in, int size = -1);

    // Trail points of live particles (world space, oldest first), kept while trails are enabled: one
    // list per live particle, in particle order, once the system has stepped with trails on (empty
    // before).
    const std::vector<std::vector<Vector3>>& trailPoints() const { return CatchUpConst().trailPoints_; }
    void ClearTrails();

    // One simulation step with this frame's time (the anim system calls it after LateUpdate). The
    // step is owed until someone looks (a draw, a query, a call), then run as it would have been.
    void Tick();
    void Step(float dt);
    // Frames owed and not yet run.
    size_t owedSteps() const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void CollectBillboards(std::vector<Billboard>& out) const override;
    int billboardLayer() const override;
    bool billboardsAdditive() const override { return additive; }

private:
    enum class State { Stopped, Playing, Paused };
    std::vector<ParticleSystem*> Family(bool withChildren);
    void EmitOne(const EmitParams* params);
    float Random01();
    float Range(const MinMax& m) { return m.min + (m.max - m.min) * Random01(); }
    Vector3 ToWorld(const Vector3& p) const;
    void RestartCycle();

    // A step as Step takes it: on the transform's pose, or while owed steps run, on the one they were
    // taken with (replay_).
    void Advance(float dt);
    // The pose the simulation uses: the transform's, or the one an owed step was taken with.
    struct Frame {
        bool present = false;
        Matrix4x4 world{1.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    Frame TakeFrame() const;
    const Frame* replay_ = nullptr;
    // Owed work, in order: steps in runs of one frame time, and the emits, plays and stops made
    // between them, all taken with the settings and pose held here: work whose settings or pose
    // differ runs what is owed first. Nobody looking, nothing is run.
    // A pose entry switches the pose the work after it is run on (a place in owedFrames_); work that
    // reads no pose never waits for one.
    enum class OwedKind : std::uint8_t { Steps, Emit, Play, Stop, Pose };
    struct OwedRun {
        OwedKind kind;
        float dt;
        std::uint32_t count;
        std::uint32_t arg;  // an emit's place in owedEmits_, a stop's behaviour
    };
    struct OwedEmit {
        bool withParams;
        EmitParams params;
    };
    struct Held {
        MainModule main;
        EmissionModule emission;
        ShapeModule shape;
        TrailModule trails;
        Frame frame;
        std::uint64_t stamp = 0;
    };
    // Past kMaxOwedRuns the oldest kOwedChunk run, so that what is owed stays bounded without one
    // frame paying for it all.
    static constexpr size_t kMaxOwedRuns = 16384;
    static constexpr size_t kOwedChunk = 128;
    // Work run from the front is dropped from the lists this many entries at a time.
    static constexpr size_t kOwedClose = 16 * kOwedChunk;
    void RunOldest(size_t n);
    void Hold();
    bool SettingsHold() const;
    // PoseHolds' first answer, without its call: the pose held and nothing moved since.
    [[gnu::always_inline]] bool PoseUnmoved() const;
    bool PoseHolds() const;
    bool StepNeedsPose() const;
    bool EmitNeedsPose(const EmitParams* params) const;
    // Ready to owe one more piece of work, on the pose as it stands when it needs one: false when
    // nothing is owed (the work may run at once).
    bool ReadyToOwe(bool needsPose);
    // ReadyToOwe(false) for a system that owes.
    [[gnu::always_inline]] bool OwingReady();
    void Owe(OwedRun run);
    // One more step of the length of the run owed last, counted in that run.
    [[gnu::always_inline]] bool CountOneMoreStep(float dt);
    void CatchUp();
    void PlayNow();
    void StopNow(ParticleSystemStopBehavior behavior);
    void ClearNow();
    void EmitNow(const EmitParams* params, int count);
    const ParticleSystem& CatchUpConst() const {
        if (owing()) const_cast<ParticleSystem*>(this)->CatchUp();
        return *this;
    }
    bool owing() const { return owedHead_ != owed_.size(); }
    // Work before owedHead_ has already run (the oldest, past the bound): the lists are closed up
    // now and then, not each time the oldest run.
    std::vector<OwedRun> owed_;
    size_t owedHead_ = 0;
    // Entries not trivially copied (the emits' overrides, the poses' matrices): a vector growing
    // one of them would copy it entry by entry.
    BlockList<OwedEmit> owedEmits_;
    size_t emitsHead_ = 0;
    BlockList<Frame> owedFrames_;
    size_t framesHead_ = 0;
    void ClearOwed();
    void CloseOwed();
    // Plays and stops owed: whatever state_ says, the system is not paused once they have run.
    size_t owedPlayStops_ = 0;
    Held held_;

    // Motion waits until someone looks: a particle that dies first is never moved. Steps not yet
    // applied are kept (at most kMaxPending); each particle knows the first one it still needs, and
    // those only grow along the list (a new particle needs none before its own).
    struct PendingStep {
        Vector3 gdt;  // gravity times the step, in the simulation space of that step
        float dt;
    };
    static constexpr size_t kMaxPending = 512;
    // Applies every waiting step to every live particle.
    void Settle();
    void SettleConst() const { const_cast<ParticleSystem*>(this)->Settle(); }
    static void Move(Particle& p, const PendingStep& s);
    std::uint64_t NextStep() const { return pendingBase_ + pending_.size(); }
    // A particle that dies leaves a hole (its lifetime at or below zero) that every walk skips; the
    // holes are closed together once they are many, instead of moving the survivors down each step.
    // Never while particles carry trail lists, which stay one per live particle.
    size_t holes_ = 0;
    size_t live() const { return particles_.size() - holes_; }
    // The lifetimes left live in their own list, which a step counts down four at a time; a
    // particle's own `remainingLifetime` is filled in only when it is handed out.
    bool Dead(size_t i) const { return life_[i] <= 0.0f; }
    // Closes the holes, keeping the living in their order.
    void CloseHoles();
    std::vector<PendingStep> pending_;
    std::uint64_t pendingBase_ = 0;
    std::vector<std::uint64_t> settledTo_;

    State state_ = State::Stopped;
    bool emitting_ = false;
    float time_ = 0.0f;
    float delayLeft_ = 0.0f;
    float emitDebt_ = 0.0f;
    std::vector<bool> burstDone_;
    std::vector<Particle> particles_;
    std::vector<float> life_;
    std::vector<std::vector<Vector3>> trailPoints_;
    std::vector<std::vector<float>> trailTimes_;
    float clock_ = 0.0f;
    std::uint32_t rng_ = 1;
    bool started_ = false;
};

}  // namespace eng
