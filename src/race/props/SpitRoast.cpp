#include "race/props/SpitRoast.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "race/GameController.h"
#include "race/LevelManager.h"
#include "race/UpdatableManager.h"
#include "race/ghosts/GhostPlayer.h"
#include "race/rider/Character.h"
#include "race/rider/PhysicalPlayer.h"

void SpitRoast::Start() {
    if (::Character* c = character.Get()) c->OnHitHead();
}

void SpitRoast::OnUpdate(float deltaTime) {
    if (eng::Rigidbody* h = hips.Get()) h->SetIsKinematic(true);
    eng::Vector3 r = angularVelocity * deltaTime;
    float theta = eng::Vec::Magnitude(r);
    if (theta == 0.0f) return;
    eng::Vector3 axis = r / theta * std::sin(theta * 0.5f);
    eng::Quaternion q(std::cos(theta * 0.5f), axis.x, axis.y, axis.z);
    transform()->SetLocalRotation(q * transform()->localRotation());
}

eng::Quaternion SpitRoast_02::Turn(float degrees) {
    if (!turnKept_ || std::memcmp(&degrees, &turnDegrees_, sizeof degrees) != 0 ||
        std::memcmp(&Axis, &turnAxis_, sizeof Axis) != 0) {
        turn_ = eng::Quat::AngleAxis(degrees, Axis);
        turnDegrees_ = degrees;
        turnAxis_ = Axis;
        turnKept_ = true;
    }
    return turn_;
}

namespace {
// Where this frame's riders are (the player's and the ghosts'), worked out once a frame.
struct Riders {
    const eng::Engine* engine = nullptr;
    long frame = -1;
    // False where props must always turn at once (no race on, the editor, watching a ghost race).
    bool race = false;
    std::vector<eng::Vector3> at;
    // The box around them grown by the rest distance: a prop outside it is far from all of them.
    eng::Vector3 low{0.0f}, high{0.0f};
};

Riders g_riders;

// Once a frame, apart from the test every prop makes.
[[gnu::noinline]] const Riders& LookUpRiders() {
    Riders& r = g_riders;
    eng::Engine* engine = eng::Engine::Get();
    r.engine = engine;
    r.frame = eng::Time::frameCount();
    r.at.clear();
    LevelManager* level = LevelManager::Exists() ? LevelManager::Instance() : nullptr;
    PhysicalPlayer* player = level ? level->PhysicalPlayer.Get() : nullptr;
    bool observing = GameController::Exists() && GameController::Instance()->IsObserving;
    r.race = engine && player && !level->IsLevelEditor && !observing;
    if (!r.race) return r;
    auto add = [&r](const eng::Transform* t) {
        if (eng::Vector3 p = t->position(); r.at.empty() || r.at.back() != p) r.at.push_back(p);
    };
    add(player->transform());
    if (eng::Rigidbody* body = player->Rigidbody.Get()) add(body->transform());
    engine->ForEachEnabled<GhostPlayer>([&](GhostPlayer* g) {
        add(g->transform());
        if (eng::Rigidbody* body = g->Rigidbody_.Get()) add(body->transform());
    });
    r.low = r.high = r.at.front();
    for (const eng::Vector3& p : r.at) {
        r.low = glm::min(r.low, p);
        r.high = glm::max(r.high, p);
    }
    r.low -= eng::Vector3(SpitRoast_02::kRestDistance);
    r.high += eng::Vector3(SpitRoast_02::kRestDistance);
    return r;
}

inline bool FarFromRiders(const eng::Vector3& p, const Riders& riders) {
    if (p.x < riders.low.x || p.y < riders.low.y || p.z < riders.low.z || p.x > riders.high.x || p.y > riders.high.y ||
        p.z > riders.high.z)
        return true;
    for (const eng::Vector3& r : riders.at)
        if (eng::Vec::SqrMagnitude(p - r) <= SpitRoast_02::kRestDistance * SpitRoast_02::kRestDistance) return false;
    return true;
}

inline const Riders& ThisFramesRiders() {
    const Riders& r = g_riders;
    if (r.engine == eng::Engine::Get() && r.frame == eng::Time::frameCount()) return r;
    return LookUpRiders();
}

// Props owing turns, looked at before each camera draws (a window only: headless draws nothing).
std::vector<eng::Ref<SpitRoast_02>> g_resting;

bool MaySee(const eng::Camera& cam, const eng::Vector3& p) {
    const eng::Transform* ct = cam.transform();
    if (!ct) return true;
    eng::Vector3 d = p - ct->position();
    float dist = eng::Vec::Magnitude(d);
    const float reach = SpitRoast_02::kRestReach;
    if (dist <= reach + cam.nearClipPlane()) return true;
    if (dist - reach > cam.farClipPlane()) return false;
    if (cam.orthographic() || cam.hasCustomProjection()) return true;
    // A cone around the view's corners, widened by the prop's reach and a margin.
    float tanHalf = std::tan(cam.fieldOfView() * 0.5f * eng::Mathf::Deg2Rad);
    float aspect = cam.aspect();
    float halfDiagonal = std::atan(tanHalf * std::sqrt(1.0f + aspect * aspect));
    float cosine = std::clamp(eng::Vec::Dot(d, ct->forward()) / dist, -1.0f, 1.0f);
    return std::acos(cosine) <= halfDiagonal + std::asin(std::min(1.0f, reach / dist)) + 0.1f;
}

}  // namespace

// The owed turns replayed: glm's quaternion product and Quat::Normalize, the same products and sums
// in the same order in each lane (a - b as a + -b, which IEEE makes the same number).
namespace replay {
#if defined(__SSE2__)
using Q = __m128;  // lanes w, x, y, z
inline Q Load(const eng::Quaternion& q) { return _mm_setr_ps(q.w, q.x, q.y, q.z); }
inline eng::Quaternion Store(Q v) {
    alignas(16) float f[4];
    _mm_store_ps(f, v);
    return eng::Quaternion(f[0], f[1], f[2], f[3]);
}
#define SP_SHUF(v, a, b, c, d) _mm_shuffle_ps(v, v, _MM_SHUFFLE(d, c, b, a))
inline Q NegW() { return _mm_castsi128_ps(_mm_setr_epi32(static_cast<int>(0x80000000u), 0, 0, 0)); }
// A product with one side fixed over many steps: that side's lanes are shuffled once. The first
// lane's minus goes onto the fixed factor, which IEEE makes the same product: (-a) b = a (-b) = -(a b).
struct Left {
    Q a, b, c, d;
};
struct Right {
    Q a, b, c, d;
};
inline Left LeftOf(Q p) {
    return {SP_SHUF(p, 0, 0, 0, 0), _mm_xor_ps(SP_SHUF(p, 1, 1, 2, 3), NegW()), _mm_xor_ps(SP_SHUF(p, 2, 2, 3, 1), NegW()),
            SP_SHUF(p, 3, 3, 1, 2)};
}
inline Right RightOf(Q q) {
    return {q, _mm_xor_ps(SP_SHUF(q, 1, 0, 0, 0), NegW()), _mm_xor_ps(SP_SHUF(q, 2, 3, 1, 2), NegW()), SP_SHUF(q, 3, 2, 3, 1)};
}
// w = pw qw - px qx - py qy - pz qz;  x = pw qx + px qw + py qz - pz qy;
// y = pw qy + py qw + pz qx - px qz;  z = pw qz + pz qw + px qy - py qx
inline Q Mul(const Left& p, Q q) {
    Q a = _mm_mul_ps(p.a, q);
    Q b = _mm_mul_ps(p.b, SP_SHUF(q, 1, 0, 0, 0));
    Q c = _mm_mul_ps(p.c, SP_SHUF(q, 2, 3, 1, 2));
    Q d = _mm_mul_ps(p.d, SP_SHUF(q, 3, 2, 3, 1));
    return _mm_sub_ps(_mm_add_ps(_mm_add_ps(a, b), c), d);
}
inline Q Mul(Q p, const Right& q) {
    Q a = _mm_mul_ps(SP_SHUF(p, 0, 0, 0, 0), q.a);
    Q b = _mm_mul_ps(SP_SHUF(p, 1, 1, 2, 3), q.b);
    Q c = _mm_mul_ps(SP_SHUF(p, 2, 2, 3, 1), q.c);
    Q d = _mm_mul_ps(SP_SHUF(p, 3, 3, 1, 2), q.d);
    return _mm_sub_ps(_mm_add_ps(_mm_add_ps(a, b), c), d);
}
inline Q Normalize(Q q) {
    // Quat::Dot's order: x x + y y + z z + w w.
    Q sq = _mm_mul_ps(q, q);
    float dot = _mm_cvtss_f32(SP_SHUF(sq, 1, 1, 1, 1)) + _mm_cvtss_f32(SP_SHUF(sq, 2, 2, 2, 2));
    dot = dot + _mm_cvtss_f32(SP_SHUF(sq, 3, 3, 3, 3));
    dot = dot + _mm_cvtss_f32(sq);
    float m = std::sqrt(dot);
    if (m < std::numeric_limits<float>::epsilon()) return Load(eng::Quat::Identity());
    return _mm_div_ps(q, _mm_set1_ps(m));
}
#undef SP_SHUF
#else
using Q = eng::Quaternion;
inline Q Load(const eng::Quaternion& q) { return q; }
inline eng::Quaternion Store(Q v) { return v; }
struct Left {
    Q q;
};
struct Right {
    Q q;
};
inline Left LeftOf(Q p) { return {p}; }
inline Right RightOf(Q q) { return {q}; }
inline Q Mul(const Left& p, Q q) { return p.q * q; }
inline Q Mul(Q p, const Right& q) { return p * q.q; }
inline Q Normalize(Q q) { return eng::Quat::Normalize(q); }
#endif
}  // namespace replay

void SpitRoast_02::CatchUpSeen(eng::Camera* cam) {
    eng::Engine* engine = eng::Engine::Get();
    if (!engine || engine->headless() || !cam || g_resting.empty()) return;
    std::erase_if(g_resting, [cam](const eng::Ref<SpitRoast_02>& r) {
        SpitRoast_02* s = r.Get();
        if (!s) return true;
        if (s->resting()) {
            // A prop's meshes are on its own layer (the background camera draws only the scenery's).
            if (!cam->DrawsLayer(s->gameObject()->layer()) || !MaySee(*cam, s->transform()->position())) return false;
            s->CatchUp();
        }
        s->listed_ = false;
        return true;
    });
}

bool SpitRoast_02::MayRest(uint64_t stamp) {
    if (!mayRest_) return false;
    const Riders& riders = ThisFramesRiders();
    if (!riders.race) return false;
    if (!solidsLookedFor_) {
        // Something solid that turns with the prop (a paddle, a body) meets more than the riders.
        solidsLookedFor_ = true;
        for (eng::Collider* c : gameObject()->GetComponentsInChildren<eng::Collider>(true))
            if (!c->isTrigger()) mayRest_ = false;
        if (gameObject()->GetComponentInChildren<eng::Rigidbody>(true)) mayRest_ = false;
        if (!mayRest_) return false;
    }
    // A turn leaves the prop where it is: its place is looked up again only after some other move.
    if (stamp != placeStamp_) {
        place_ = transform()->position();
        placeStamp_ = stamp;
    }
    return FarFromRiders(place_, riders);
}

void SpitRoast_02::Owe(const eng::Quaternion& turn) {
    // A frame time that keeps changing (a window's clock) makes a run a frame: the list stays short.
    if (owed_.size() >= kMaxOwedRuns) CatchUp();
    eng::Transform* t = transform();
    if (owed_.empty()) {
        hasRestParent_ = t->parent() != nullptr;
        if (hasRestParent_) restParent_ = t->parent()->rotation();
        restStamp_ = t->changeStamp();
        static bool watching = false;
        if (!watching) {
            watching = true;
            eng::Camera::onPreRenderAny().Subscribe(&CatchUpSeen);
        }
        if (eng::Engine* e = eng::Engine::Get(); e && !e->headless() && !listed_) {
            g_resting.emplace_back(this);
            listed_ = true;
        }
    }
    OwedTurns& last = owed_.empty() ? owed_.emplace_back(OwedTurns{turn, 0, Space}) : owed_.back();
    if (last.space == Space && std::memcmp(&last.turn, &turn, sizeof turn) == 0)
        ++last.frames;
    else
        owed_.push_back({turn, 1, Space});
}

namespace {
// One run of equal turns from a start: what each owed frame makes of the rotation.
struct RunKind {
    ::Space space;
    bool hasParent;
    eng::Quaternion parent, turn, start;
    bool operator==(const RunKind& o) const {
        return space == o.space && hasParent == o.hasParent && std::memcmp(&parent, &o.parent, sizeof parent) == 0 &&
               std::memcmp(&turn, &o.turn, sizeof turn) == 0 && std::memcmp(&start, &o.start, sizeof start) == 0;
    }
};

struct Stepper {
    explicit Stepper(const RunKind& k)
        : self(k.space == ::Space::Self),
          hasParent(k.hasParent),
          parent(replay::LeftOf(replay::Load(k.parent))),
          parentInverse(replay::LeftOf(replay::Load(eng::Quat::Inverse(k.parent)))),
          turnLeft(replay::LeftOf(replay::Load(k.turn))),
          turnRight(replay::RightOf(replay::Load(k.turn))) {}
    // n frames as OnUpdate works each out: in world space through the parent's rotation.
    replay::Q Steps(replay::Q local, uint32_t n) const {
        if (self) {
            for (uint32_t i = 0; i < n; ++i) local = replay::Mul(local, turnRight);
        } else if (!hasParent) {
            for (uint32_t i = 0; i < n; ++i) local = replay::Mul(turnLeft, local);
        } else {
            for (uint32_t i = 0; i < n; ++i)
                local = replay::Normalize(replay::Mul(parentInverse, replay::Mul(turnLeft, replay::Mul(parent, local))));
        }
        return local;
    }
    bool self, hasParent;
    replay::Left parent, parentInverse, turnLeft;
    replay::Right turnRight;
};

// Props placed alike (the same start, parent and turn) rest from the same frame and come near one
// by one: each run is worked out once, and a prop owing n frames takes the rotation after n steps.
class SharedRuns {
public:
    eng::Quaternion After(const RunKind& kind, uint32_t frames) {
        Run& run = Find(kind);
        const Stepper step(kind);
        if (frames >= run.frames) {
            replay::Q q = replay::Load(run.at);
            // Up to each kept point in one go.
            for (uint32_t n = run.frames; n < frames;) {
                const auto next = static_cast<uint32_t>(std::min<uint64_t>(frames, (uint64_t{n} / kEvery + 1) * kEvery));
                q = step.Steps(q, next - n);
                n = next;
                if (n % kEvery == 0) run.kept.push_back(replay::Store(q));
            }
            run.frames = frames;
            run.at = replay::Store(q);
            return run.at;
        }
        replay::Q q = replay::Load(run.kept[frames / kEvery]);
        q = step.Steps(q, frames % kEvery);
        return replay::Store(q);
    }

private:
    static constexpr uint32_t kEvery = 64;
    static constexpr size_t kRuns = 32;
    struct Run {
        RunKind kind;
        uint32_t frames = 0;          // the furthest worked out
        eng::Quaternion at;           // the rotation after `frames` steps
        std::vector<eng::Quaternion> kept;  // after 0, kEvery, 2 kEvery... steps
    };
    Run& Find(const RunKind& kind) {
        for (size_t i = 0; i < runs_.size(); ++i) {
            if (runs_[i].kind == kind) {
                // The most used stay at the front, where the oldest leave from the back.
                if (i > 0) std::swap(runs_[i], runs_[i - 1]);
                return runs_[i > 0 ? i - 1 : 0];
            }
        }
        if (runs_.size() >= kRuns) runs_.pop_back();
        runs_.push_back(Run{kind, 0, kind.start, {kind.start}});
        return runs_.back();
    }
    std::vector<Run> runs_;
};

SharedRuns g_sharedRuns;
}  // namespace

namespace {
// The turn's inputs as a sleeper keeps them: the rate and axis as the four floats they are in the
// prop (RPS then Axis), compared in one go.
struct SpinInputs {
    alignas(16) float rateAxis[4];
    ::Space space;
};
// The rate and the axis after it, as one load reads them from the prop.
inline const float* RateAxis(const SpitRoast_02& s) { return &s.RPS; }
inline bool RateAxisInOne(const SpitRoast_02& s) {
    return reinterpret_cast<const char*>(&s.Axis) == reinterpret_cast<const char*>(&s.RPS) + sizeof(float);
}
inline SpinInputs InputsOf(const SpitRoast_02& s) {
    SpinInputs in{{s.RPS, s.Axis.x, s.Axis.y, s.Axis.z}, s.Space};
    return in;
}
inline bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool SameInputs(const SpinInputs& kept, const SpitRoast_02& s) {
#if defined(__SSE2__)
    const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i*>(RateAxis(s)));
    const __m128i then = _mm_load_si128(reinterpret_cast<const __m128i*>(kept.rateAxis));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(now, then)) == 0xFFFF && kept.space == s.Space;
#else
    return std::memcmp(kept.rateAxis, RateAxis(s), sizeof kept.rateAxis) == 0 && kept.space == s.Space;
#endif
}

// The sleeping props, with what their rest stands on beside them (the fan-out's start looks at every
// one each frame), in the order of their places along one axis (the one they spread most along),
// those with no number there last: the ones beyond the riders' box along it are told apart without
// a look at their places. A prop leaves the list as it wakes, which it does before it is disabled
// or destroyed.
struct Sleeper {
    // The turn's inputs when it fell asleep (the frame's turn was the owed one then): while they
    // stay the same bits, so does the turn, and the fields need no more than a compare.
    SpinInputs inputs;
    // The place, and a float after it (the box test loads four).
    eng::Vector3 place;
    float deltaTime;
    SpitRoast_02* prop;
    const UpdatableManager* manager;
    // Another fan-out or frame time than the first sleeper of the list had.
    bool unlike;
};
std::vector<Sleeper> g_sleepers;
// The fan-out and frame time of the list's first sleeper, and how many sleepers differ from them:
// while none does, a pass of that fan-out at that frame time needs neither in each sleeper's test.
const UpdatableManager* g_alikeManager = nullptr;
float g_alikeDeltaTime = 0.0f;
size_t g_unlike = 0;
void RemoveSleeper(std::vector<Sleeper>::iterator it) {
    if (it->unlike) --g_unlike;
    g_sleepers.erase(it);
}
// The axis the list is in the order of, and how far the places put in since it was chosen reach
// along each axis.
int g_axis = 0;
eng::Vector3 g_spreadLow{std::numeric_limits<float>::infinity()}, g_spreadHigh{-std::numeric_limits<float>::infinity()};
inline bool Before(const Sleeper& a, const Sleeper& b) {
    const float pa = a.place[g_axis], pb = b.place[g_axis];
    const bool an = std::isnan(pa), bn = std::isnan(pb);
    return an != bn ? bn : (!an && pa < pb);
}
void AddSleeper(Sleeper r) {
    if (g_sleepers.empty()) {
        g_alikeManager = r.manager;
        g_alikeDeltaTime = r.deltaTime;
        g_unlike = 0;
    }
    r.unlike = r.manager != g_alikeManager || !SameBits(r.deltaTime, g_alikeDeltaTime);
    if (r.unlike) ++g_unlike;
    g_spreadLow = glm::min(g_spreadLow, r.place);
    g_spreadHigh = glm::max(g_spreadHigh, r.place);
    const eng::Vector3 spread = g_spreadHigh - g_spreadLow;
    int widest = g_axis;
    for (int a = 0; a < 3; ++a)
        if (spread[a] > 1.5f * spread[widest]) widest = a;
    if (widest != g_axis) {
        g_axis = widest;
        std::sort(g_sleepers.begin(), g_sleepers.end(), Before);
    }
    g_sleepers.insert(std::upper_bound(g_sleepers.begin(), g_sleepers.end(), r, Before), r);
}
}  // namespace

void SpitRoast_02::Sleep(float deltaTime) {
    UpdatableManager* m = UpdatableManager::Exists() ? UpdatableManager::Instance() : nullptr;
    if (!m || asleep_) return;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        eng::Transform::SetRestHook(&MovedWhileAsleep);
    }
    // The rate and axis are compared as four floats in a row.
    if (!RateAxisInOne(*this)) return;
    m->AddPassHook(&KeepSleeping);
    m->Sleep(this);
    if (!m->Asleep(this)) return;
    asleep_ = true;
    sleepPass_ = m->passes();
    sleepManager_ = m;
    eng::Transform::WatchRest(transform(), 1);
    AddSleeper({InputsOf(*this), place_, deltaTime, this, m, false});
}

void SpitRoast_02::Wake() {
    if (!asleep_) return;
    asleep_ = false;
    eng::Transform::WatchRest(transform(), -1);
    auto it = std::find_if(g_sleepers.begin(), g_sleepers.end(), [this](const Sleeper& r) { return r.prop == this; });
    if (it != g_sleepers.end()) RemoveSleeper(it);
    UpdatableManager* m = sleepManager_.Get();
    sleepManager_ = nullptr;
    if (!m) return;
    // Each fan-out that passed its place while it slept owed one more frame of the last turn.
    const bool passed = m->Wake(this);
    const uint64_t slept = m->passes() - sleepPass_ - (passed ? 0 : 1);
    if (!owed_.empty()) owed_.back().frames += static_cast<uint32_t>(slept);
}

SpitRoast_02::~SpitRoast_02() {
    // Disabling woke it; should it still be listed, only the list may still be touched.
    if (!asleep_) return;
    auto it = std::find_if(g_sleepers.begin(), g_sleepers.end(), [this](const Sleeper& r) { return r.prop == this; });
    if (it != g_sleepers.end()) RemoveSleeper(it);
}

namespace {
// Outside the box on some axis (a NaN coordinate is inside on its axis, as the plain compares say).
struct RidersBox {
#if defined(__SSE2__)
    RidersBox(const eng::Vector3& lo, const eng::Vector3& hi)
        : low(_mm_setr_ps(lo.x, lo.y, lo.z, -std::numeric_limits<float>::infinity())),
          high(_mm_setr_ps(hi.x, hi.y, hi.z, std::numeric_limits<float>::infinity())) {}
    // The place and the float after it in one load: the fourth lane never counts as outside.
    bool Outside(const float* placeThenOne) const {
        const __m128 p = _mm_loadu_ps(placeThenOne);
        return _mm_movemask_ps(_mm_or_ps(_mm_cmplt_ps(p, low), _mm_cmpgt_ps(p, high))) != 0;
    }
    __m128 low, high;
#else
    RidersBox(const eng::Vector3& lo, const eng::Vector3& hi) : low(lo), high(hi) {}
    bool Outside(const float* p) const {
        return (p[0] < low.x) | (p[1] < low.y) | (p[2] < low.z) | (p[0] > high.x) | (p[1] > high.y) | (p[2] > high.z);
    }
    eng::Vector3 low, high;
#endif
};
std::vector<SpitRoast_02*> g_waking;
}  // namespace

void SpitRoast_02::KeepSleeping(UpdatableManager& manager, float deltaTime) {
    if (g_sleepers.empty()) return;
    const Riders& riders = ThisFramesRiders();
    // The test OnUpdate makes before it owes a frame more (the move test is the rest notice). Each
    // prop's test reads only itself and the riders, so the ones to wake are woken after the pass.
    g_waking.clear();
    if (!riders.race) {
        // No race on: every prop turns at once.
        for (const Sleeper& r : g_sleepers)
            if (r.manager == &manager) g_waking.push_back(r.prop);
        for (SpitRoast_02* s : g_waking) s->Wake();
        return;
    }
    const RidersBox box(riders.low, riders.high);
    // What is owed for a prop whose own test did not settle it: far from every rider (outside the
    // box, or by the full test), the last owed turn again.
    auto turnsOn = [&](const Sleeper& r, bool outside) {
        SpitRoast_02* s = r.prop;
        const float degrees = s->RPS * deltaTime * 360.0f;
        return (outside || FarFromRiders(r.place, riders)) && s->owed_.back().space == s->Space &&
               std::memcmp(&degrees, &s->turnDegrees_, sizeof degrees) == 0 &&
               std::memcmp(&s->Axis, &s->turnAxis_, sizeof s->Axis) == 0;
    };
    // Places along the list's axis before the box's low side or past its high side are outside it;
    // the rest (and those with no number along it) take the box test.
    const int axis = g_axis;
    const float low = riders.low[axis], high = riders.high[axis];
    const Sleeper* const all = g_sleepers.data();
    const Sleeper* const numbered =
        std::partition_point(all, all + g_sleepers.size(), [axis](const Sleeper& r) { return !std::isnan(r.place[axis]); });
    const Sleeper* const lo = std::partition_point(all, numbered, [&](const Sleeper& r) { return r.place[axis] < low; });
    const Sleeper* const hi = std::partition_point(lo, numbered, [&](const Sleeper& r) { return !(r.place[axis] > high); });
    const Sleeper* const end = all + g_sleepers.size();
    const UpdatableManager* const mine = &manager;
    const Sleeper* const runs[4][2] = {{all, lo}, {lo, hi}, {hi, numbered}, {numbered, end}};
    auto pass = [&]<bool kAlike>() {
        for (int run = 0; run < 4; ++run) {
            const bool boxTest = run % 2 == 1;
            for (const Sleeper* r = runs[run][0]; r != runs[run][1]; ++r) {
                if (!kAlike && r->manager != mine) continue;
                const bool outside = !boxTest || box.Outside(&r->place.x);
                // The frame time and the turn's fields as they were when it fell asleep: the same turn again.
                if (outside && (kAlike || SameBits(deltaTime, r->deltaTime)) && SameInputs(r->inputs, *r->prop)) continue;
                if (turnsOn(*r, outside)) continue;
                g_waking.push_back(r->prop);
            }
        }
    };
    if (g_unlike == 0 && g_alikeManager == mine && SameBits(deltaTime, g_alikeDeltaTime))
        pass.template operator()<true>();
    else
        pass.template operator()<false>();
    for (SpitRoast_02* s : g_waking) s->Wake();  // each leaves the list
}

void SpitRoast_02::MovedWhileAsleep(eng::Transform* moved) {
    for (size_t i = 0; i < g_sleepers.size();) {
        SpitRoast_02* s = g_sleepers[i].prop;
        if (s->transform()->IsChildOf(moved))
            s->Wake();
        else
            ++i;
    }
}

void SpitRoast_02::CatchUp() {
    Wake();
    if (owed_.empty()) return;
    eng::Transform* t = transform();
    const eng::Quaternion start = t->localRotation();
    if (owed_.size() == 1) {
        const OwedTurns& run = owed_.front();
        eng::Quaternion local = g_sharedRuns.After({run.space, hasRestParent_, restParent_, run.turn, start}, run.frames);
        owed_.clear();
        Write(local);
        return;
    }
    // The parent's rotation of the owed frames stayed restParent_ while the turns were owed.
    replay::Q local = replay::Load(start);
    for (const OwedTurns& run : owed_) {
        const Stepper step({run.space, hasRestParent_, restParent_, run.turn, start});
        local = step.Steps(local, run.frames);
    }
    owed_.clear();
    Write(replay::Store(local));
}

void SpitRoast_02::Write(const eng::Quaternion& local) {
    eng::Transform* t = transform();
    bool placeKnown = placeStamp_ == t->changeStamp();
    t->SetLocalRotation(local);
    if (placeKnown) placeStamp_ = t->changeStamp();
}

void SpitRoast_02::OnUpdate(float deltaTime) {
    // Called while asleep (a second entry, or by hand): first the frames it slept through.
    Wake();
    float degrees = RPS * deltaTime * 360.0f;
    eng::Transform* t = transform();
    uint64_t stamp = t->changeStamp();
    if (!owed_.empty()) {
        if (stamp == restStamp_) {
            // Unmoved since it came to rest (its place still stands), far from the riders, and the
            // last owed frame's angle, axis and space again: one more of that turn.
            const Riders& riders = ThisFramesRiders();
            if (riders.race && FarFromRiders(place_, riders) && owed_.back().space == Space &&
                std::memcmp(&degrees, &turnDegrees_, sizeof degrees) == 0 && std::memcmp(&Axis, &turnAxis_, sizeof Axis) == 0) {
                ++owed_.back().frames;
                if (mayRest_) Sleep(deltaTime);
                return;
            }
        } else {
            // A move of the prop or a parent comes after the turns owed so far.
            CatchUp();
            stamp = t->changeStamp();
        }
    }
    if (MayRest(stamp)) {
        // The last owed frame's angle, axis and space again: one more of its turn.
        if (!owed_.empty() && owed_.back().space == Space && std::memcmp(&degrees, &turnDegrees_, sizeof degrees) == 0 &&
            std::memcmp(&Axis, &turnAxis_, sizeof Axis) == 0)
            ++owed_.back().frames;
        else
            Owe(Turn(degrees));
        return;
    }
    // Awake since the top: only owed turns are left to apply.
    if (!owed_.empty()) CatchUp();
    bool placeKnown = placeStamp_ == t->changeStamp();
    if (Space == ::Space::Self)
        t->SetLocalRotation(t->localRotation() * Turn(degrees));
    else
        t->SetRotation(Turn(degrees) * t->rotation());
    if (placeKnown) placeStamp_ = t->changeStamp();
}

void VelocityBasedSpitRoast::Awake() {
    if (!vehilceTransform) vehilceTransform = transform()->parent();
    if (eng::Transform* v = vehilceTransform.Get()) previousPosition = v->position();
}

void VelocityBasedSpitRoast::OnUpdate(float deltaTime) {
    SpitRoast_02::OnUpdate(deltaTime);
    physicalPlayer = LevelManager::Exists() ? LevelManager::Instance()->PhysicalPlayer.Get() : nullptr;
    eng::Transform* vehicle = vehilceTransform.Get();
    if (!vehicle) return;
    PhysicalPlayer* rider = physicalPlayer.Get();
    eng::Rigidbody* body = rider ? rider->Rigidbody.Get() : nullptr;
    if (!rider || !body) {
        // A frame of length 0 (paused) measures nothing: the rate stays as it was.
        if (deltaTime > 0.0f)
            projectedVelocity = eng::Vec::Dot((vehicle->position() - previousPosition) / deltaTime, vehicle->forward());
        previousPosition = vehicle->position();
    } else {
        projectedVelocity = eng::Vec::Dot(body->velocity(), vehicle->forward());
    }
    RPS = eng::Mathf::Lerp(-maxRPS, maxRPS, (maxRPSVelocity + projectedVelocity) / (2.0f * maxRPSVelocity));
}

ENG_REFLECT {
    eng::Reflection::Enum<Space>("Space", rttr::value("World", Space::World), rttr::value("Self", Space::Self));
    eng::Reflect<SpitRoast>("SpitRoast")
        .Field("angularVelocity", &SpitRoast::angularVelocity)
        .Field("character", &SpitRoast::character)
        .Field("hips", &SpitRoast::hips);
    eng::Reflect<SpitRoast_02>("SpitRoast_02")
        .Field("RPS", &SpitRoast_02::RPS)
        .Field("Axis", &SpitRoast_02::Axis)
        .Field("Space", &SpitRoast_02::Space);
    eng::Reflect<VelocityBasedSpitRoast>("VelocityBasedSpitRoast")
        .Base<SpitRoast_02>()
        .Field("maxRPS", &VelocityBasedSpitRoast::maxRPS)
        .Field("maxRPSVelocity", &VelocityBasedSpitRoast::maxRPSVelocity)
        .Field("vehilceTransform", &VelocityBasedSpitRoast::vehilceTransform);
}
