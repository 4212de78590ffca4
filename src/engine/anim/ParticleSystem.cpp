/*
 * Simulates particles lazily: most ticks only record that a step is owed, and the work runs when
 * something needs the result. The first owed step snapshots the settings and pose; CatchUp or
 * RunOldest later replays the recorded steps, emits, plays and stops in order, with that snapshot
 * swapped in. A replayed step emits and ages particles at once, but without trails it only queues
 * the motion, which Settle applies per particle. Readers must therefore catch up first and then
 * settle. A change to a setting that steps read makes the old work run before anything new is
 * recorded.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/anim/AnimSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace eng {

namespace {
// The platform's default gravity, which gravityModifier scales.
const Vector3 kGravity{0.0f, -9.81f, 0.0f};
// Shared by all systems: each Awake with useAutoRandomSeed advances it, so systems woken one after
// another start from different seeds.
std::uint32_t autoSeed = 0x9E3779B9u;
// A long owed line takes its whole bound at once: doubling copied every entry (up to 16k) mid-race.
template <typename V>
[[gnu::noinline, gnu::cold]] void GrowOwed(V& runs, size_t full) {
    // Below 1024 entries nothing is reserved, and the push_back that follows grows the vector in
    // its usual way.
    if (runs.size() >= 1024) runs.reserve(full);
}
}  // namespace

ParticleSystem::ParticleSystem() = default;

// OnDisable makes the same two calls, so a system that was disabled before being destroyed passes
// through them twice.
ParticleSystem::~ParticleSystem() {
    AnimSystem::Unregister(this);
    Billboards::Unregister(this);
}

void ParticleSystem::Awake() {
    AnimSystem::Ensure();
    // A randomSeed of 0 becomes 1, because xorshift maps zero to zero and Random01 would return 0
    // for good.
    rng_ = useAutoRandomSeed ? (autoSeed = autoSeed * 1664525u + 1013904223u) : (randomSeed ? randomSeed : 1u);
}

// Owed work runs first so that state_ and live() are current when the test below decides whether
// to play.
void ParticleSystem::Start() {
    CatchUp();
    started_ = true;
    if (main.playOnAwake && state_ == State::Stopped && live() == 0) Play(false);
}

void ParticleSystem::OnEnable() {
    AnimSystem::Register(this);
    Billboards::Register(this);
    // Re-enabling restarts an awake-playing system, as a fresh one would.
    if (started_ && main.playOnAwake && state_ == State::Stopped) Play(false);
}

void ParticleSystem::OnDisable() {
    // Going with its object, nobody can look again: what is owed is dropped, not run.
    bool dying = IsDestroyPending();
    // An ancestor on its way out counts too, since this object goes with it.
    for (Transform* t = transform(); t && !dying; t = t->parent()) dying = t->gameObject()->IsDestroyPending();
    if (dying) {
        ClearOwed();
    } else {
        // The particles are cleared a few lines down, but the replay still moves clock_ and rng_
        // on as if every owed step had run on time.
        CatchUp();
    }
    AnimSystem::Unregister(this);
    Billboards::Unregister(this);
    ClearNow();
    // OnEnable plays again only from Stopped, so the state must be reset here for a re-enabled
    // system to restart.
    state_ = State::Stopped;
    emitting_ = false;
}

float ParticleSystem::Random01() {
    // xorshift32: cheap and the same on every machine.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits over 2^24 fit a float exactly, so the result runs from 0 up to
    // 16777215/16777216 and never reaches 1.
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

// Returns the systems a call applies to. This system is included even if the component search did
// not return it, and it stands alone when there is no game object.
std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren || !gameObject()) return {this};
    std::vector<ParticleSystem*> all = gameObject()->GetComponentsInChildren<ParticleSystem>(true);
    if (std::find(all.begin(), all.end(), this) == all.end()) all.insert(all.begin(), this);
    return all;
}

// Starts a cycle from time zero with each burst ready to fire again and the fractional emission
// dropped. delayLeft_ is left alone, so a looping system waits out its start delay only once per
// play.
void ParticleSystem::RestartCycle() {
    time_ = 0.0f;
    emitDebt_ = 0.0f;
    burstDone_.assign(emission.bursts.size(), false);
}

// A system with work owed gets the play queued behind that work, which keeps the order of calls;
// otherwise it takes effect at once. Stop follows the same pattern.
void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) {
        if (p->ReadyToOwe(false)) p->Owe({OwedKind::Play, 0.0f, 1, 0});
        else p->PlayNow();
    }
}

// From Paused this resumes in mid-cycle; only from Stopped does the cycle restart and the delay
// apply. It does nothing while Playing, even if a one-shot has finished emitting and is waiting
// for its last particles.
void ParticleSystem::PlayNow() {
    if (state_ == State::Playing) return;
    if (state_ == State::Stopped) {
        RestartCycle();
        delayLeft_ = std::max(0.0f, main.startDelay);
    }
    state_ = State::Playing;
    emitting_ = true;
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* p : Family(withChildren)) {
        if (p->ReadyToOwe(false)) p->Owe({OwedKind::Stop, 0.0f, 1, static_cast<std::uint32_t>(behavior)});
        else p->StopNow(behavior);
    }
}

// Particles already alive keep moving and ageing after a stop unless the behavior asks for a
// clear, because Advance gates only emission on the state.
void ParticleSystem::StopNow(ParticleSystemStopBehavior behavior) {
    state_ = State::Stopped;
    emitting_ = false;
    RestartCycle();
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ClearNow();
}

// A pause is not recorded but applied after catching up. Tick relies on this when it returns early
// for a paused system.
void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) {
        p->CatchUp();
        if (p->state_ == State::Playing) p->state_ = State::Paused;
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) {
        p->CatchUp();
        p->ClearNow();
    }
}

// Emptying the trail lists also ends per-particle trail keeping until a step with trails on, or
// SetParticles, creates the lists again. pendingBase_ can stay as it is, since no particle is left
// that refers to a queued step.
void ParticleSystem::ClearNow() {
    particles_.clear();
    life_.clear();
    settledTo_.clear();
    holes_ = 0;
    pending_.clear();
    trailPoints_.clear();
    trailTimes_.clear();
}

void ParticleSystem::ClearTrails() {
    CatchUp();
    // Only the inner lists are emptied; the outer ones must keep one entry per particle because
    // they are matched by index.
    for (auto& t : trailPoints_) t.clear();
    for (auto& t : trailTimes_) t.clear();
}

// Runs the system forward by t at once and leaves it paused, so later ticks do nothing until a
// play or stop. Without restart it goes on from the current cycle time and remaining delay.
void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    for (ParticleSystem* p : Family(withChildren)) {
        p->CatchUp();
        if (restart) {
            p->Clear(false);
            p->RestartCycle();
            p->delayLeft_ = std::max(0.0f, p->main.startDelay);
        }
        // Advance emits only when both of these are set, so they must come before the loop.
        p->state_ = State::Playing;
        p->emitting_ = true;
        // Steps of at most 1/30 s so that emission and gravity stay smooth.
        float left = std::max(0.0f, t);
        while (left > 0.0f) {
            // For t = 0.05 this makes one step of 1/30 s and one of about 1/60 s.
            float dt = std::min(left, 1.0f / 30.0f);
            p->Advance(dt);
            left -= dt;
        }
        p->state_ = State::Paused;
    }
}

// A playing or paused system counts as alive even with no particles. With children, one living
// system in the family is enough.
bool ParticleSystem::IsAlive(bool withChildren) const {
    auto check = [](const ParticleSystem* p) {
        p->CatchUpConst();
        return p->state_ != State::Stopped || p->live() != 0;
    };
    if (!withChildren || !gameObject()) return check(this);
    for (const ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (check(p)) return true;
    return check(this);
}

Vector3 ParticleSystem::ToWorld(const Vector3& p) const {
    if (main.simulationSpace == ParticleSystemSimulationSpace::World || !transform()) return p;
    return transform()->TransformPoint(p);
}

// Adds one particle, or none once maxParticles are alive. The random draws are made before params
// are looked at, so overriding a value does not shift the random sequence for the particles that
// follow.
void ParticleSystem::EmitOne(const EmitParams* params) {
    if (static_cast<int>(live()) >= main.maxParticles) return;
    Particle p;
    // Shape: a start offset and direction in the system's local frame.
    Vector3 offset{0.0f}, dir{0.0f, 0.0f, 1.0f};
    if (shape.enabled) {
        // Three numbers are drawn whatever the shape, even where a case uses only two of them.
        float u = Random01(), v = Random01(), w = Random01();
        switch (shape.shapeType) {
            case ParticleSystemShapeType::Sphere:
            case ParticleSystemShapeType::Hemisphere: {
                // A uniform z and a uniform angle spread directions evenly over the sphere. The
                // cube root below does the same for the volume: w = 0.125 gives half the radius,
                // which encloses an eighth of the volume.
                float z = 2.0f * u - 1.0f, a = 2.0f * Mathf::PI * v, r = std::sqrt(std::max(0.0f, 1.0f - z * z));
                dir = {r * std::cos(a), r * std::sin(a), z};
                if (shape.shapeType == ParticleSystemShapeType::Hemisphere) dir.z = std::fabs(dir.z);
                offset = dir * (shape.radius * std::cbrt(w));
                break;
            }
            case ParticleSystemShapeType::Cone: {
                // The square root spreads points evenly over the disc instead of crowding them at
                // the centre.
                float a = 2.0f * Mathf::PI * u, r = shape.radius * std::sqrt(v);
                offset = {r * std::cos(a), r * std::sin(a), 0.0f};
                // The tilt grows with distance from the axis: with an angle of 30, a particle
                // starting at half the radius leans 15 degrees. With no radius there is no
                // distance to go by, so w picks the tilt.
                float spread = shape.angle * Mathf::Deg2Rad * (shape.radius > 0.0f ? r / shape.radius : w);
                dir = {std::sin(spread) * std::cos(a), std::sin(spread) * std::sin(a), std::cos(spread)};
                break;
            }
            case ParticleSystemShapeType::Box:
                // Each axis runs from -0.5 to 0.5 of the scale, so the box is centred on the
                // system; the direction stays +z.
                offset = (Vector3(u, v, w) - 0.5f) * shape.scale;
                break;
            case ParticleSystemShapeType::Circle: {
                float a = 2.0f * Mathf::PI * u, r = shape.radius * std::sqrt(v);
                offset = {r * std::cos(a), r * std::sin(a), 0.0f};
                dir = Vec::Normalize(Vector3(offset.x, offset.y, 0.0f));
                // A start at the exact centre, as with a zero radius, has no outward direction, so
                // +x stands in.
                if (Vec::SqrMagnitude(dir) == 0.0f) dir = {1.0f, 0.0f, 0.0f};
                break;
            }
        }
    }
    const bool worldSpace = main.simulationSpace == ParticleSystemSimulationSpace::World;
    float speed = Range(main.startSpeed);
    Vector3 pos = offset, vel = dir * speed;
    // In a replay the live transform is not consulted, since it may have moved after the emit was
    // owed. Without a recorded pose the local values stand.
    if (replay_) {
        // The transform's TransformPoint and TransformDirection, on the pose the owed step was taken with.
        if (worldSpace && replay_->present) {
            const Matrix4x4& m = replay_->world;
            pos = Vector3(m[0] * offset.x + m[1] * offset.y + m[2] * offset.z + m[3]);
            // Only the rotation is applied, so the object's scale affects where particles start
            // but not how fast they go.
            vel = (replay_->rotation * dir) * speed;
        }
    } else if (worldSpace && transform()) {
        pos = transform()->TransformPoint(offset);
        vel = transform()->TransformDirection(dir) * speed;
    }
    p.startSize = Range(main.startSize);
    // The floor keeps a new particle above zero, where it would count as dead, and keeps the age
    // division in CollectBillboards valid.
    p.startLifetime = std::max(1e-4f, Range(main.startLifetime));
    p.rotation3D = {0.0f, 0.0f, Range(main.startRotation)};
    p.startColor = main.startColor;
    p.randomSeed = static_cast<std::uint32_t>(Random01() * 16777216.0f);
    if (params) {
        // The shape offset is added as it is, without being turned or scaled by the transform.
        if (params->position) pos = *params->position + (params->applyShapeToPosition ? offset : Vector3(0.0f));
        if (params->velocity) vel = *params->velocity;
        if (params->startSize) p.startSize = *params->startSize;
        if (params->startLifetime) p.startLifetime = std::max(1e-4f, *params->startLifetime);
        if (params->rotation3D) p.rotation3D = *params->rotation3D;
        // Applied after rotation3D, so when both are given rotation decides the z angle.
        if (params->rotation) p.rotation3D.z = *params->rotation;
        if (params->angularVelocity3D) p.angularVelocity3D = *params->angularVelocity3D;
        if (params->startColor) p.startColor = *params->startColor;
        if (params->randomSeed) p.randomSeed = *params->randomSeed;
    }
    p.position = pos;
    p.velocity = vel;
    p.remainingLifetime = p.startLifetime;
    particles_.push_back(p);
    // The countdown lives in life_, kept apart so that a step can age particles without touching
    // the larger records. The copy inside the particle goes stale and is refreshed only by
    // GetParticles.
    life_.push_back(p.remainingLifetime);
    // Marks the steps already queued as not meant for this particle. Advance emits before it
    // queues its own step, so a particle born in a step still moves and ages by the whole of that
    // step.
    settledTo_.push_back(NextStep());
    // Trail lists are kept per particle only once a system has had trails on.
    if (!trailPoints_.empty()) {
        trailPoints_.emplace_back();
        trailTimes_.emplace_back();
    }
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    if (!ReadyToOwe(EmitNeedsPose(nullptr))) return EmitNow(nullptr, count);
    // The index is taken only after ReadyToOwe has returned, because making room there can drop
    // old entries and shift the places.
    owedEmits_.push_back({false, {}});
    Owe({OwedKind::Emit, 0.0f, static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(owedEmits_.size() - 1)});
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
    if (count <= 0) return;
    if (!ReadyToOwe(EmitNeedsPose(&params))) return EmitNow(&params, count);
    // The parameters are stored with the owed emit, as the caller's object may be gone by the time
    // it is replayed.
    owedEmits_.push_back({true, params});
    Owe({OwedKind::Emit, 0.0f, static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(owedEmits_.size() - 1)});
}

void ParticleSystem::EmitNow(const EmitParams* params, int count) {
    for (int i = 0; i < count; ++i) EmitOne(params);
}

// An empty out is sized to fit all living particles; otherwise its size is the limit. With 10
// slots and 4 living, the first 4 are written, the other 6 keep their contents, and 4 is returned.
int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    CatchUpConst();
    SettleConst();
    if (out.empty()) out.resize(live());
    size_t n = std::min(out.size(), live());
    size_t k = 0;
    for (size_t i = 0; i < particles_.size() && k < n; ++i) {
        if (Dead(i)) continue;
        out[k] = particles_[i];
        out[k++].remainingLifetime = life_[i];
    }
    return static_cast<int>(n);
}

// Replaces all particles. A negative size takes the whole input, and maxParticles caps the result.
void ParticleSystem::SetParticles(const std::vector<Particle>& in, int size) {
    CatchUp();
    size_t n = size < 0 ? in.size() : std::min(in.size(), static_cast<size_t>(size));
    n = std::min(n, static_cast<size_t>(std::max(0, main.maxParticles)));
    particles_.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
    holes_ = 0;
    // The new particles are as given: no waiting step applies to them.
    pendingBase_ = NextStep();
    pending_.clear();
    // Particles whose lifetime ran out are gone, as the next step would find.
    trailPoints_.assign(particles_.size(), {});
    // While these lists are non-empty, EmitOne adds to them for each new particle, whether trails
    // are on or not.
    trailTimes_.assign(particles_.size(), {});
    // Going backwards, an erase shifts only places already checked.
    for (size_t i = particles_.size(); i-- > 0;) {
        if (particles_[i].remainingLifetime <= 0.0f) {
            particles_.erase(particles_.begin() + static_cast<std::ptrdiff_t>(i));
            trailPoints_.erase(trailPoints_.begin() + static_cast<std::ptrdiff_t>(i));
            trailTimes_.erase(trailTimes_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    settledTo_.assign(particles_.size(), NextStep());
    life_.resize(particles_.size());
    for (size_t i = 0; i < particles_.size(); ++i) life_[i] = particles_[i].remainingLifetime;
}

// The velocity is updated first and the new velocity moves the position. From rest, with gravity
// -9.81 and dt 0.1, velocity y becomes -0.981 and position y moves by -0.0981. Swapping the two
// would change every path.
void ParticleSystem::Move(Particle& p, const PendingStep& s) {
    // Axis by axis: the same operations as the vector forms, without their temporaries.
    p.velocity.x += s.gdt.x;
    p.velocity.y += s.gdt.y;
    p.velocity.z += s.gdt.z;
    p.position.x += p.velocity.x * s.dt;
    p.position.y += p.velocity.y * s.dt;
    p.position.z += p.velocity.z * s.dt;
    p.rotation3D.x += p.angularVelocity3D.x * s.dt;
    p.rotation3D.y += p.angularVelocity3D.y * s.dt;
    p.rotation3D.z += p.angularVelocity3D.z * s.dt;
}

// Packs the living to the front in their old order and resets the hole count. For living, dead,
// living, living, dead, living, places 2-3 move to 1-2 and place 5 to 3, leaving 4. The order
// matters because Advance takes the first living particle as the one least settled.
void ParticleSystem::CloseHoles() {
    // A run of the living at a time.
    auto at = [](auto& v, size_t k) { return v.begin() + static_cast<std::ptrdiff_t>(k); };
    const bool withTrails = !trailPoints_.empty();
    const size_t total = particles_.size();
    size_t i = 0;
    while (i < total && !Dead(i)) ++i;
    size_t kept = i;
    while (i < total) {
        while (i < total && Dead(i)) ++i;
        size_t run = i;
        while (i < total && !Dead(i)) ++i;
        if (i == run) continue;
        // The target starts below the source, so a forward copy is right even where they overlap,
        // and it never overwrites a lifetime that is still to be tested.
        std::copy(at(particles_, run), at(particles_, i), at(particles_, kept));
        std::copy(at(life_, run), at(life_, i), at(life_, kept));
        std::copy(at(settledTo_, run), at(settledTo_, i), at(settledTo_, kept));
        if (withTrails) {
            std::move(at(trailPoints_, run), at(trailPoints_, i), at(trailPoints_, kept));
            std::move(at(trailTimes_, run), at(trailTimes_, i), at(trailTimes_, kept));
        }
        kept += i - run;
    }
    particles_.resize(kept);
    life_.resize(kept);
    settledTo_.resize(kept);
    if (withTrails) {
        trailPoints_.resize(kept);
        trailTimes_.resize(kept);
    }
    holes_ = 0;
}

// Applies the queued motion to each living particle, starting from the first step it has not had
// yet. With a base of 40, a particle settled to 42 skips the first two queued steps. Afterwards
// all the living are level and the queue is empty.
void ParticleSystem::Settle() {
    if (pending_.empty()) return;
    const std::uint64_t end = NextStep();
    for (size_t i = 0; i < particles_.size(); ++i) {
        if (Dead(i)) continue;
        Particle& p = particles_[i];
        for (std::uint64_t k = settledTo_[i]; k < end; ++k) Move(p, pending_[static_cast<size_t>(k - pendingBase_)]);
        settledTo_[i] = end;
    }
    pending_.clear();
    pendingBase_ = end;
}

ParticleSystem::Frame ParticleSystem::TakeFrame() const {
    Frame f;
    if (Transform* t = transform()) {
        f.present = true;
        f.world = t->localToWorldMatrix();
        f.rotation = t->rotation();
    }
    return f;
}

// Opens a new line of owed work, with nothing owed before it. The settings and pose copied here
// apply to all that is added, until a Pose entry changes the pose; frame 0 is the starting one.
void ParticleSystem::Hold() {
    held_.main = main;
    held_.emission = emission;
    held_.shape = shape;
    held_.trails = trails;
    held_.frame = TakeFrame();
    held_.stamp = transform() ? transform()->changeStamp() : 0;
    owedFrames_.clear();
    owedFrames_.push_back(held_.frame);
    framesHead_ = 0;
}

bool ParticleSystem::StepNeedsPose() const {
    // Gravity in its own space, and emission over time, read the pose; world-space motion does not.
    return main.simulationSpace == ParticleSystemSimulationSpace::Local ||
           (emission.enabled && (emission.rateOverTime != 0.0f || !emission.bursts.empty()));
}

// A local-space emit stores local values, so the pose plays no part. In world space it is needed
// unless params give both position and velocity and leave the shape offset out.
bool ParticleSystem::EmitNeedsPose(const EmitParams* params) const {
    if (main.simulationSpace != ParticleSystemSimulationSpace::World) return false;
    return !(params && params->position && params->velocity && !params->applyShapeToPosition);
}

namespace {
// The bytes of a settings module that a step reads (padding and the fields read elsewhere left
// out), compared sixteen at a time: the same answer as comparing those fields bit for bit.
template <class T>
class ReadBytes {
    // The last chunk starts 16 bytes before the end, which needs at least 16 bytes to start from.
    static_assert(sizeof(T) >= 16);
    // Rounded up: a module of 40 bytes takes 3 chunks, at 0, 16 and 24.
    static constexpr size_t kChunks = (sizeof(T) + 15) / 16;
    // The last chunk ends with the module (it may overlap the one before).
    static constexpr size_t At(size_t k) { return std::min(16 * k, sizeof(T) - 16); }
    // The alignment is required by the aligned load of the mask in Same.
    alignas(16) unsigned char mask_[kChunks][16] = {};

public:
    // Marks the bytes of each listed field. A byte covered by two overlapping chunks is marked in
    // both, which does no harm to the comparison.
    ReadBytes(std::initializer_list<std::pair<size_t, size_t>> fields) {
        for (auto [offset, size] : fields)
            for (size_t k = 0; k < kChunks; ++k)
                for (size_t j = 0; j < 16; ++j)
                    if (At(k) + j >= offset && At(k) + j < offset + size) mask_[k][j] = 0xFF;
    }
    // XOR leaves the bits that differ, the mask drops unread bytes, and OR gathers the rest, so
    // one test at the end suffices. Being bitwise, it tells 0.0 from -0.0 and takes equal NaN
    // patterns as the same.
    bool Same(const T& a, const T& b) const {
        const auto* pa = reinterpret_cast<const unsigned char*>(&a);
        const auto* pb = reinterpret_cast<const unsigned char*>(&b);
#if defined(__SSE2__)
        __m128i diff = _mm_setzero_si128();
#pragma GCC unroll 8
        for (size_t k = 0; k < kChunks; ++k) {
            const __m128i x = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pa + At(k))),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(pb + At(k))));
            diff = _mm_or_si128(diff, _mm_and_si128(x, _mm_load_si128(reinterpret_cast<const __m128i*>(mask_[k]))));
        }
        return _mm_movemask_epi8(_mm_cmpeq_epi8(diff, _mm_setzero_si128())) == 0xFFFF;
#else
        unsigned char diff = 0;
        for (size_t k = 0; k < kChunks; ++k)
            for (size_t j = 0; j < 16; ++j) diff |= static_cast<unsigned char>((pa[At(k) + j] ^ pb[At(k) + j]) & mask_[k][j]);
        return diff == 0;
#endif
    }
};
// A field that Advance or EmitOne starts to read must be added to these lists. Otherwise a change
// to it goes unnoticed and further steps are owed under the old value.
#define SP_READ(T, f) std::pair<size_t, size_t>{offsetof(T, f), sizeof(T::f)}
// Not simulationSpeed, playOnAwake or useUnscaledTime: a tick reads them as it is taken.
const ReadBytes<ParticleSystem::MainModule> kMainRead{
    SP_READ(ParticleSystem::MainModule, duration),        SP_READ(ParticleSystem::MainModule, loop),
    SP_READ(ParticleSystem::MainModule, startDelay),      SP_READ(ParticleSystem::MainModule, startLifetime),
    SP_READ(ParticleSystem::MainModule, startSpeed),      SP_READ(ParticleSystem::MainModule, startSize),
    SP_READ(ParticleSystem::MainModule, startRotation),   SP_READ(ParticleSystem::MainModule, startColor),
    SP_READ(ParticleSystem::MainModule, gravityModifier), SP_READ(ParticleSystem::MainModule, simulationSpace),
    SP_READ(ParticleSystem::MainModule, maxParticles)};
const ReadBytes<ParticleSystem::ShapeModule> kShapeRead{
    SP_READ(ParticleSystem::ShapeModule, enabled), SP_READ(ParticleSystem::ShapeModule, shapeType),
    SP_READ(ParticleSystem::ShapeModule, radius), SP_READ(ParticleSystem::ShapeModule, angle),
    SP_READ(ParticleSystem::ShapeModule, scale)};
#undef SP_READ
}  // namespace

bool ParticleSystem::SettingsHold() const {
    // Whatever a step reads of its settings and pose, bit for bit.
    if (!kMainRead.Same(main, held_.main) || !kShapeRead.Same(shape, held_.shape)) return false;
    if (trails.enabled != held_.trails.enabled || !SameBits(trails.lifetime, held_.trails.lifetime) ||
        !SameBits(trails.minVertexDistance, held_.trails.minVertexDistance))
        return false;
    // Emission is compared by hand because the bytes of the bursts container do not show its
    // elements.
    const EmissionModule& e = emission;
    if (e.enabled != held_.emission.enabled || !SameBits(e.rateOverTime, held_.emission.rateOverTime) ||
        e.bursts.size() != held_.emission.bursts.size())
        return false;
    for (size_t i = 0; i < e.bursts.size(); ++i)
        if (!SameBits(e.bursts[i].time, held_.emission.bursts[i].time) || e.bursts[i].count != held_.emission.bursts[i].count)
            return false;
    return true;
}

inline bool ParticleSystem::PoseUnmoved() const {
    const Transform* t = transform();
    // Every change of a pose (its own or a parent's) takes a new stamp.
    return t && held_.frame.present && t->changeStamp() == held_.stamp;
}

// The stamp is the quick test. If it has moved, the pose may still hold the same values, as when
// an object is set back to where it was, so rotation and matrix are compared bit for bit.
bool ParticleSystem::PoseHolds() const {
    const Transform* t = transform();
    if (!t) return !held_.frame.present;
    if (PoseUnmoved()) return true;
    if (!held_.frame.present || !SameBits(t->rotation(), held_.frame.rotation)) return false;
    const Matrix4x4& m = t->localToWorldMatrix();
    for (int c = 0; c < 4; ++c)
        if (!SameBits(m[c], held_.frame.world[c])) return false;
    return true;
}

// Returns true when another entry may join the line. False means the settings had changed and
// everything owed has now been run under the old ones. A full line runs its oldest entries to make
// room.
inline bool ParticleSystem::OwingReady() {
    if (!SettingsHold()) {
        CatchUp();
        return false;
    }
    if (owed_.size() - owedHead_ >= kMaxOwedRuns) RunOldest(kOwedChunk);
    return true;
}

// On true the caller must record its action with Owe; on false it must act at once, with nothing
// left owed ahead of it. When the action reads a pose that has changed, a Pose entry goes in
// first, so earlier entries keep the pose they were made with.
bool ParticleSystem::ReadyToOwe(bool needsPose) {
    if (!owing() || !OwingReady()) return false;
    if (needsPose && !PoseHolds()) {
        held_.frame = TakeFrame();
        held_.stamp = transform() ? transform()->changeStamp() : 0;
        owedFrames_.push_back(held_.frame);
        // The size covers the waiting entries plus those already run but still in front, which
        // CloseOwed erases once enough have gathered.
        if (owed_.size() == owed_.capacity()) [[unlikely]] GrowOwed(owed_, kMaxOwedRuns + kOwedClose + 1);
        owed_.push_back({OwedKind::Pose, 0.0f, 0, static_cast<std::uint32_t>(owedFrames_.size() - 1)});
    }
    return true;
}

// Folds equal steps into one entry: 60 ticks of the same dt become a single run with a count of
// 60. Only the last entry may grow, as a step must not jump ahead of a later emit, play or pose. A
// full counter starts a new entry.
inline bool ParticleSystem::CountOneMoreStep(float dt) {
    if (!owing()) return false;
    OwedRun& last = owed_.back();
    if (last.kind != OwedKind::Steps || !SameBits(last.dt, dt) || last.count == 0xFFFFFFFFu) return false;
    ++last.count;
    return true;
}

void ParticleSystem::Owe(OwedRun run) {
    if (run.kind == OwedKind::Steps && CountOneMoreStep(run.dt)) return;
    // Tick reads this count to know that a system still marked Paused will leave that state once
    // the line is run.
    if (run.kind == OwedKind::Play || run.kind == OwedKind::Stop) ++owedPlayStops_;
    if (owed_.size() == owed_.capacity()) [[unlikely]] GrowOwed(owed_, kMaxOwedRuns + kOwedClose + 1);
    owed_.push_back(run);
}

void ParticleSystem::ClearOwed() {
    owed_.clear();
    owedEmits_.clear();
    owedFrames_.clear();
    owedHead_ = emitsHead_ = framesHead_ = 0;
    owedPlayStops_ = 0;
}

// Runs everything owed, in order, and leaves nothing owed. The public settings hold the old values
// while it runs and are swapped back at the end, so edits made since then survive.
void ParticleSystem::CatchUp() {
    if (!owing()) return;
    // The settings the work was owed with stand in while it runs.
    std::vector<OwedRun> runs;
    BlockList<OwedEmit> emits;
    BlockList<Frame> frames;
    // Taking the lists away first means the system already counts as owing nothing while the
    // entries run.
    runs.swap(owed_);
    emits.swap(owedEmits_);
    frames.swap(owedFrames_);
    const size_t head = owedHead_;
    replay_ = frames.At(framesHead_);
    owedHead_ = emitsHead_ = framesHead_ = 0;
    owedPlayStops_ = 0;
    std::swap(main, held_.main);
    std::swap(emission, held_.emission);
    std::swap(shape, held_.shape);
    std::swap(trails, held_.trails);
    // Entries before head were already run by RunOldest.
    for (size_t i = head; i < runs.size(); ++i) {
        const OwedRun& r = runs[i];
        switch (r.kind) {
            case OwedKind::Steps:
                for (std::uint32_t k = 0; k < r.count; ++k) Advance(r.dt);
                break;
            case OwedKind::Emit: {
                const OwedEmit& e = emits[r.arg];
                EmitNow(e.withParams ? &e.params : nullptr, static_cast<int>(r.count));
                break;
            }
            case OwedKind::Play: PlayNow(); break;
            case OwedKind::Stop: StopNow(static_cast<ParticleSystemStopBehavior>(r.arg)); break;
            case OwedKind::Pose: replay_ = frames.At(r.arg); break;
        }
    }
    // Cleared so that later emits and steps read the live transform again.
    replay_ = nullptr;
    std::swap(main, held_.main);
    std::swap(emission, held_.emission);
    std::swap(shape, held_.shape);
    std::swap(trails, held_.trails);
    runs.clear();
    emits.clear();
    frames.clear();
    // Hands the emptied buffers back so the next line reuses their memory.
    if (owed_.empty()) owed_.swap(runs);
    if (owedEmits_.empty()) owedEmits_.swap(emits);
    if (owedFrames_.empty()) owedFrames_.swap(frames);
}

// Runs only the first n waiting entries, in place, and leaves the rest owed. Unlike CatchUp it
// must therefore keep the heads and the play and stop count in step with what has gone.
void ParticleSystem::RunOldest(size_t n) {
    std::swap(main, held_.main);
    std::swap(emission, held_.emission);
    std::swap(shape, held_.shape);
    std::swap(trails, held_.trails);
    replay_ = owedFrames_.At(framesHead_);
    const size_t end = std::min(owed_.size(), owedHead_ + n);
    for (size_t i = owedHead_; i < end; ++i) {
        const OwedRun& r = owed_[i];
        switch (r.kind) {
            case OwedKind::Steps:
                for (std::uint32_t k = 0; k < r.count; ++k) Advance(r.dt);
                break;
            case OwedKind::Emit: {
                const OwedEmit& e = owedEmits_[r.arg];
                EmitNow(e.withParams ? &e.params : nullptr, static_cast<int>(r.count));
                // An emit's parameters are finished with once run, so the head moves past them.
                emitsHead_ = r.arg + 1;
                break;
            }
            case OwedKind::Play: PlayNow(); --owedPlayStops_; break;
            case OwedKind::Stop:
                StopNow(static_cast<ParticleSystemStopBehavior>(r.arg));
                --owedPlayStops_;
                break;
            case OwedKind::Pose:
                // The head stays on this pose instead of passing it, because the entries that
                // follow still use it.
                framesHead_ = r.arg;
                replay_ = owedFrames_.At(framesHead_);
                break;
        }
    }
    replay_ = nullptr;
    std::swap(main, held_.main);
    std::swap(emission, held_.emission);
    std::swap(shape, held_.shape);
    std::swap(trails, held_.trails);
    // The rest starts on the pose the run ended on.
    owedHead_ = end;
    // Erasing waits until enough entries have been run, or all of them, so the remainder is not
    // shifted on each call.
    if (owedHead_ >= kOwedClose || owedHead_ == owed_.size()) CloseOwed();
}

// Drops entries already run and renumbers the rest. If 16 frames go while framesHead_ is 20, it
// becomes 4, and a Pose entry pointing at 25 then points at 9.
void ParticleSystem::CloseOwed() {
    owed_.erase(owed_.begin(), owed_.begin() + static_cast<std::ptrdiff_t>(owedHead_));
    // Poses and emits go a block at a time; the places past them move down by what went.
    const auto frames = static_cast<std::uint32_t>(owedFrames_.DropFront(framesHead_));
    const auto emits = static_cast<std::uint32_t>(owedEmits_.DropFront(emitsHead_));
    owedHead_ = 0;
    framesHead_ -= frames;
    emitsHead_ -= emits;
    if (frames != 0 || emits != 0) {
        for (OwedRun& r : owed_) {
            if (r.kind == OwedKind::Pose) r.arg -= frames;
            else if (r.kind == OwedKind::Emit) r.arg -= emits;
        }
    }
}

size_t ParticleSystem::owedSteps() const {
    size_t n = 0;
    for (size_t i = owedHead_; i < owed_.size(); ++i)
        if (owed_[i].kind == OwedKind::Steps) n += owed_[i].count;
    return n;
}

// Records this frame's step instead of running it, after making sure that the line it joins still
// has the right settings and pose.
void ParticleSystem::Tick() {
    // Nothing owed can pause; a play or stop owed ends a pause.
    if (state_ == State::Paused && owedPlayStops_ == 0) return;
    // Speed and clock choice are resolved now and stored in dt, which is why changing them does
    // not force a catch-up.
    float dt = (main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * main.simulationSpeed;
    if (dt <= 0.0f) return;
    if (!owing()) {
        // Stopped and empty, a step only moves the clock.
        if (state_ != State::Playing && particles_.empty() && pending_.empty()) {
            clock_ += dt;
            return;
        }
        // The first step of a line takes the snapshot, then falls through to Owe below.
        Hold();
    } else if (StepNeedsPose() && !PoseUnmoved() && !PoseHolds()) {
        // A step on a new pose runs what is owed first: moving props step every frame, and a pose
        // kept for each would cost more than the steps.
        CatchUp();
        // Nothing is owed after the catch-up, so the second pass either returns early or opens a
        // new line on the present pose.
        Tick();
        return;
    } else if (!OwingReady()) {
        Tick();
        return;
    }
    // Mostly one more step of the same length as the run owed last.
    if (CountOneMoreStep(dt)) return;
    Owe({OwedKind::Steps, dt, 1, 0});
}

void ParticleSystem::Step(float dt) {
    CatchUp();
    Advance(dt);
}

// Takes one step: emission first, then ageing, then motion, which is queued or, with trails on,
// applied directly. The order lets particles born in this step take part in it.
void ParticleSystem::Advance(float dt) {
    if (dt <= 0.0f) return;
    clock_ += dt;
    if (state_ == State::Playing && emitting_) {
        float run = dt;
        // The delay uses up its part of the step: with 0.05 left and a dt of 0.1, emission runs
        // for the other 0.05.
        if (delayLeft_ > 0.0f) {
            float used = std::min(delayLeft_, run);
            delayLeft_ -= used;
            run -= used;
        }
        while (run > 0.0f && emitting_) {
            float dur = std::max(1e-4f, main.duration);
            // The step is cut at the end of the cycle. With a duration of 1, a time of 0.95 and
            // 0.1 to run, it emits for 0.05, restarts if looping, and emits for 0.05 of the next
            // cycle.
            float slice = std::min(run, dur - time_);
            float from = time_;
            time_ += slice;
            run -= slice;
            if (emission.enabled) {
                // The fraction carries over, so low rates still add up: a rate of 10 over 0.25 s
                // gives 2.5, which emits 2 and keeps 0.5, and the next such slice emits 3.
                emitDebt_ += emission.rateOverTime * slice;
                int n = static_cast<int>(emitDebt_);
                emitDebt_ -= static_cast<float>(n);
                for (int k = 0; k < n; ++k) EmitOne(nullptr);
                for (size_t b = 0; b < emission.bursts.size(); ++b) {
                    // Bursts added since the cycle began get a flag of their own, not yet fired.
                    if (b >= burstDone_.size()) burstDone_.resize(emission.bursts.size(), false);
                    const ParticleBurst& burst = emission.bursts[b];
                    // Both ends are inclusive, so a burst at time 0 fires in the first slice. The
                    // flag stops one that falls on the border of two slices from firing in both.
                    if (!burstDone_[b] && burst.time >= from && burst.time <= time_) {
                        burstDone_[b] = true;
                        for (int k = 0; k < burst.count; ++k) EmitOne(nullptr);
                    }
                }
            }
            // Frame deltas summed in float fall a hair short of the duration.
            if (time_ >= dur - 1e-5f) {
                if (main.loop) RestartCycle();
                else emitting_ = false;
            }
        }
    }
    // Nothing alive: nothing to move, and the gravity below would be worked out for no one.
    if (live() == 0) {
        particles_.clear();
        life_.clear();
        settledTo_.clear();
        holes_ = 0;
        pending_.clear();
        // This covers a one-shot that ended with no particle alive; the end of the step covers the
        // one whose last particle dies there.
        if (state_ == State::Playing && !emitting_) state_ = State::Stopped;
        return;
    }
    Vector3 g = kGravity * main.gravityModifier;
    // Local positions need gravity in local axes, or particles of a rotated system would fall
    // along its own y axis instead of the world's.
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local) {
        if (replay_) {
            if (replay_->present) g = Quat::Inverse(replay_->rotation) * g;
        } else if (transform()) {
            g = transform()->InverseTransformDirection(g);
        }
    }
    // One entry serves all particles, since gravity and dt are the same for each of them.
    const PendingStep step{g * dt, dt};
    const bool recordTrails = trails.enabled;
    if (recordTrails && trailPoints_.size() != live()) {
        // Trail lists are matched to particles by index, so holes are closed before the sizes are
        // made equal.
        CloseHoles();
        trailPoints_.resize(particles_.size());
        trailTimes_.resize(particles_.size());
    }
    // Trails need every position as it is passed.
    if (recordTrails || pending_.size() >= kMaxPending) Settle();
    const bool eager = recordTrails;
    // An eager step is left out of the queue because the loop below applies it directly; queueing
    // it as well would move particles twice.
    if (!eager) pending_.push_back(step);
    // Lists can outlast trails being switched off, and they must still be packed along with the
    // particles.
    const bool carryTrails = !trailPoints_.empty();
    const size_t count = particles_.size();
    // A value of count means no living particle has been found yet.
    size_t firstLive = count;
    bool died = false;
    if (!eager) {
        // Only the lifetimes move: each living one (NaN counts as living, as it never reaches zero)
        // takes dt off, each hole takes off +0, which leaves it exactly as it was.
        float* life = life_.data();
        size_t deaths = 0, i = 0;
#if defined(__SSE2__)
        const __m128 zero = _mm_setzero_ps(), step4 = _mm_set1_ps(dt);
        for (; i + 8 <= count; i += 8) {
            __m128 r0 = _mm_loadu_ps(life + i), r1 = _mm_loadu_ps(life + i + 4);
            // The "not less or equal" comparison is true for NaN, matching the scalar loop, whose
            // test skips only values at or below zero.
            __m128 living0 = _mm_cmpnle_ps(r0, zero), living1 = _mm_cmpnle_ps(r1, zero);
            __m128 after0 = _mm_sub_ps(r0, _mm_and_ps(living0, step4));
            __m128 after1 = _mm_sub_ps(r1, _mm_and_ps(living1, step4));
            _mm_storeu_ps(life + i, after0);
            _mm_storeu_ps(life + i + 4, after1);
            unsigned before = static_cast<unsigned>(_mm_movemask_ps(living0) | (_mm_movemask_ps(living1) << 4));
            unsigned still = static_cast<unsigned>(_mm_movemask_ps(_mm_cmpnle_ps(after0, zero)) |
                                                   (_mm_movemask_ps(_mm_cmpnle_ps(after1, zero)) << 4));
            // Counts those alive before and not after, so a hole from an earlier step is not
            // counted again.
            if (unsigned dying = before & ~still) deaths += static_cast<size_t>(std::popcount(dying));
            // Bit k stands for place i + k, so the lowest set bit is the first particle still
            // alive.
            if (firstLive == count && still) firstLive = i + static_cast<size_t>(std::countr_zero(still));
        }
#endif
        // Finishes the last few places, or does all of them where SSE2 is not available.
        for (; i < count; ++i) {
            if (life[i] <= 0.0f) continue;
            life[i] -= dt;
            if (life[i] <= 0.0f) ++deaths;
            else if (firstLive == count) firstLive = i;
        }
        holes_ += deaths;
        died = deaths != 0;
    }
    for (size_t i = 0; eager && i < count; ++i) {
        Particle& p = particles_[i];
        // A hole left by an earlier step.
        if (Dead(i)) continue;
        life_[i] -= dt;
        if (Dead(i)) {
            ++holes_;
            died = true;
            continue;
        }
        if (firstLive == count) firstLive = i;
        Move(p, step);
        auto& pts = trailPoints_[i];
        auto& ts = trailTimes_[i];
        // Trail points are stored in world space, so a trail stays behind when a local-space
        // system moves.
        Vector3 w = ToWorld(p.position);
        if (pts.empty() || Vec::Distance(pts.back(), w) >= trails.minVertexDistance) {
            pts.push_back(w);
            ts.push_back(clock_);
        }
        // Points run from oldest to newest, so the expired ones form a run at the front.
        size_t old = 0;
        while (old < ts.size() && clock_ - ts[old] > trails.lifetime) ++old;
        if (old) {
            ts.erase(ts.begin(), ts.begin() + static_cast<std::ptrdiff_t>(old));
            pts.erase(pts.begin(), pts.begin() + static_cast<std::ptrdiff_t>(old));
        }
    }
    // Settle emptied the queue earlier and this step was applied directly, so no particle has
    // motion outstanding.
    if (eager) std::fill(settledTo_.begin(), settledTo_.end(), NextStep());
    if (live() == 0) {
        particles_.clear();
        life_.clear();
        settledTo_.clear();
        trailPoints_.clear();
        trailTimes_.clear();
        holes_ = 0;
        // As in SetParticles, the base must move past the queued steps before they are cleared.
        pendingBase_ = NextStep();
        pending_.clear();
    } else {
        // Holes are tolerated until there are 64 and they fill half the places: 100 of 200 are
        // closed, 150 of 400 are not. With trail lists present, any death closes them at once.
        if ((died && carryTrails) || (holes_ >= 64 && holes_ * 2 >= count)) {
            CloseHoles();
            firstLive = 0;
        }
        // Steps that every live particle already has are dropped (the first needs the oldest).
        if (settledTo_[firstLive] > pendingBase_) {
            // Places keep the order of birth, so no later particle needs an older step than the
            // first living one. With a base of 40 and that one settled to 43, three steps can go.
            size_t drop = static_cast<size_t>(settledTo_[firstLive] - pendingBase_);
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(drop));
            pendingBase_ += drop;
        }
    }
    // A finished one-shot system stops once its last particle is gone.
    if (state_ == State::Playing && !emitting_ && live() == 0) state_ = State::Stopped;
}

int ParticleSystem::billboardLayer() const { return gameObject() ? gameObject()->layer() : 0; }

void ParticleSystem::CollectBillboards(std::vector<Billboard>& out) const {
    if (!isActiveAndEnabled()) return;
    CatchUpConst();
    SettleConst();
    // The x scale stands for all axes and applies only in local space; world-space sizes are used
    // as they are.
    float scale = transform() ? transform()->lossyScale().x : 1.0f;
    for (size_t i = 0; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        if (Dead(i)) continue;
        float age = p.startLifetime - life_[i];
        // Age as a fraction of the whole life: a lifetime of 2 with 0.5 left gives 0.75.
        float t = p.startLifetime > 0.0f ? Mathf::Clamp01(age / p.startLifetime) : 0.0f;
        Color c = p.startColor;
        if (colorOverLifetime.enabled) c *= colorOverLifetime.start + (colorOverLifetime.end - colorOverLifetime.start) * t;
        float size = p.startSize * (sizeOverLifetime.enabled ? sizeOverLifetime.size.Evaluate(t) : 1.0f);
        if (main.simulationSpace == ParticleSystemSimulationSpace::Local) size *= scale;
        out.push_back({ToWorld(p.position), size, p.rotation3D.z, c});
        // Trails may have been switched on since the last step, so a particle can still lack a
        // list.
        if (trails.enabled && i < trailPoints_.size()) {
            const auto& pts = trailPoints_[i];
            for (size_t k = 0; k < pts.size(); ++k) {
                // Trails fade and shrink towards the oldest point: three points give f of 0.25,
                // 0.5 and 0.75, so alpha is scaled by 0.15, 0.3 and 0.45.
                float f = static_cast<float>(k + 1) / static_cast<float>(pts.size() + 1);
                Color tc = c;
                tc.a *= f * 0.6f;
                out.push_back({pts[k], size * (0.3f + 0.5f * f), 0.0f, tc});
            }
        }
    }
}

}  // namespace eng
