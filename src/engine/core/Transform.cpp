#include "engine/core/Transform.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace eng {
namespace {
// Only ever grows, so the largest stamp along a chain of parents tells whether any of them moved.
uint64_t g_stamp = 0;
Transform::MoveHook g_moveHook = nullptr;
Transform::MoveHook g_restHook = nullptr;
Transform::OwedHook g_owedHook = nullptr;
uint64_t g_noticeRound = 1;

// Exactly 1 on every axis. No other number compares equal to 1.0f, so its bits tell, without the
// unordered compares' flag juggling.
inline bool UnitScale(const Vector3& s) {
    uint32_t b[3];
    std::memcpy(b, &s, sizeof b);
    return ((b[0] ^ 0x3f800000u) | (b[1] ^ 0x3f800000u) | (b[2] ^ 0x3f800000u)) == 0;
}

// p * q as the library works it out, each lane the same products and sums in the same order:
// w = ((pw qw - px qx) - py qy) - pz qz, x = ((pw qx + px qw) + py qz) - pz qy, and so on. Worked
// in lanes w, x, y, z, so that w, the one lane that subtracts where the others add, is lane 0.
inline Quaternion QuatProduct(const Quaternion& p, const Quaternion& q) {
#if defined(__SSE2__)
    const __m128 P = _mm_loadu_ps(&p.x), Q = _mm_loadu_ps(&q.x);  // x y z w
    const __m128 t1 = _mm_mul_ps(_mm_shuffle_ps(P, P, _MM_SHUFFLE(3, 3, 3, 3)), _mm_shuffle_ps(Q, Q, _MM_SHUFFLE(2, 1, 0, 3)));
    const __m128 t2 = _mm_mul_ps(_mm_shuffle_ps(P, P, _MM_SHUFFLE(2, 1, 0, 0)), _mm_shuffle_ps(Q, Q, _MM_SHUFFLE(3, 3, 3, 0)));
    const __m128 t3 = _mm_mul_ps(_mm_shuffle_ps(P, P, _MM_SHUFFLE(0, 2, 1, 1)), _mm_shuffle_ps(Q, Q, _MM_SHUFFLE(1, 0, 2, 1)));
    const __m128 t4 = _mm_mul_ps(_mm_shuffle_ps(P, P, _MM_SHUFFLE(1, 0, 2, 2)), _mm_shuffle_ps(Q, Q, _MM_SHUFFLE(0, 2, 1, 2)));
    const __m128 s1 = _mm_move_ss(_mm_add_ps(t1, t2), _mm_sub_ps(t1, t2));
    const __m128 s2 = _mm_move_ss(_mm_add_ps(s1, t3), _mm_sub_ps(s1, t3));
    const __m128 r = _mm_sub_ps(s2, t4);  // w x y z
    Quaternion out;
    _mm_storeu_ps(&out.x, _mm_shuffle_ps(r, r, _MM_SHUFFLE(0, 3, 2, 1)));
    return out;
#else
    return p * q;
#endif
}
}

inline __attribute__((always_inline)) void Transform::Mark() {
    stamp_ = ++g_stamp;
    if (poseHook_) [[unlikely]] OnPoseChanged();
    // Stale here means stale all the way down, so only a cache that holds needs the walk.
    if (!BothStale()) InvalidateWorld();
    if ((watchers_ | restWatchers_) != 0) [[unlikely]] TellWatchers();
}

void Transform::TellWatchers() {
    if (watchers_ && g_moveHook && TakeNotice()) g_moveHook(this);
    if (restWatchers_ && g_restHook) g_restHook(this);
}

Transform::~Transform() {
    if (owed_) SettleOwed();
}

void Transform::SetOwedHook(OwedHook hook) { g_owedHook = hook; }

void Transform::SettleOwed() const {
    if (g_owedHook) g_owedHook();
    // Whatever the hook did, this transform owes nothing more.
    const_cast<Transform*>(this)->owed_ = false;
}

void Transform::MarkOwed(bool owed) {
    owed_ = owed;
    Mark();
}

void Transform::SetOwedRotation(const Quaternion& r) {
    owed_ = false;
    localRotation_ = r;
    // Nothing here or below can have worked out a world pose since the move was told (that would
    // have settled it first), so the caches are still stale.
    MarkBothStale();
}

bool Transform::TakeNotice() {
    if (noticeRound_ == g_noticeRound) return false;
    noticeRound_ = g_noticeRound;
    return true;
}

void Transform::NewNoticeRound() { ++g_noticeRound; }

void Transform::AddWatchers(Transform* from, uint32_t n, bool add) {
    for (Transform* p = from; p; p = p->parent_) p->watchers_ = add ? p->watchers_ + n : p->watchers_ - n;
}

void Transform::SetMoveHook(MoveHook hook) { g_moveHook = hook; }

void Transform::AddRestWatchers(Transform* from, uint32_t n, bool add) {
    for (Transform* p = from; p; p = p->parent_) p->restWatchers_ = add ? p->restWatchers_ + n : p->restWatchers_ - n;
}

void Transform::SetRestHook(MoveHook hook) { g_restHook = hook; }

void Transform::WatchRest(Transform* t, int delta) {
    if (t && delta) AddRestWatchers(t, static_cast<uint32_t>(delta > 0 ? delta : -delta), delta > 0);
}

void Transform::Watch(Transform* t, int delta) {
    if (t && delta) AddWatchers(t, static_cast<uint32_t>(delta > 0 ? delta : -delta), delta > 0);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Errorf("Transform", "child index {} out of range on '{}'", index, name());
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    if (Scene* s = gameObject()->scene()) {
        auto& r = s->roots_;
        auto it = std::find(r.begin(), r.end(), gameObject());
        return static_cast<int>(it - r.begin());
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    std::vector<Transform*>* list = parent_ ? &parent_->children_ : nullptr;
    if (list) {
        auto it = std::find(list->begin(), list->end(), this);
        if (it == list->end()) return;
        list->erase(it);
        index = std::clamp(index, 0, static_cast<int>(list->size()));
        list->insert(list->begin() + index, this);
    } else if (Scene* s = gameObject()->scene()) {
        s->RemoveRoot(gameObject());
        s->AddRoot(gameObject(), index);
    }
    if (parent_) parent_->MarkChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* ch : cur->children_) {
            if (ch->gameObject()->name() == part) {
                next = ch;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

void Transform::DetachFromParent() {
    if (parent_) {
        if (watchers_) AddWatchers(parent_, watchers_, false);
        if (restWatchers_) AddRestWatchers(parent_, restWatchers_, false);
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
        parent_ = nullptr;
    } else if (Scene* s = gameObject()->scene()) {
        s->RemoveRoot(gameObject());
    }
}

void Transform::SetSceneRecursive(Transform* t, Scene* scene) {
    t->gameObject()->scene_ = scene;
    for (Transform* c : t->children()) SetSceneRecursive(c, scene);
}

namespace {
void NotifyParentChanged(Transform* t) {
    for (auto& c : t->gameObject()->components()) c->OnTransformParentChanged();
    for (Transform* ch : t->children()) NotifyParentChanged(ch);
}
}  // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (owed_) SettleOwed();
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Errorf("Transform", "cannot parent '{}' under its own descendant '{}'", name(), parent->name());
        return;
    }
    SceneObject* obj = gameObject();
    bool wasActive = obj->activeInHierarchy();
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    Scene* scene = obj->scene();
    DetachFromParent();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
        if (watchers_) AddWatchers(parent, watchers_, true);
        if (restWatchers_) AddRestWatchers(parent, restWatchers_, true);
        if (parent->gameObject()->scene() != scene) SetSceneRecursive(this, parent->gameObject()->scene());
    } else if (scene) {
        scene->AddRoot(obj);
    }
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = Quat::Normalize(QuatProduct(Quat::Inverse(parent_->rotation()), wr));
            Vector3 ps = parent_->lossyScale();
            localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
        unitScale_ = UnitScale(localScale_);
    }
    MarkChanged();
    NotifyParentChanged(this);
    bool nowActive = obj->activeInHierarchy();
    if (wasActive != nowActive && obj->activeSelf()) obj->PropagateActive(nowActive);
}

void Transform::MarkChanged() { Mark(); }

void Transform::InvalidateWorld() {
    MarkBothStale();
    for (Transform* c : children_)
        if (!c->BothStale()) c->InvalidateWorld();
}

uint64_t Transform::GlobalStamp() { return g_stamp; }
void Transform::BumpGlobalStamp() {
    ++g_stamp;
    if (g_moveHook) g_moveHook(nullptr);
}

void Transform::MarkSetUnchanged() {
    stamp_ = ++g_stamp;
    if (poseHook_) OnPoseChanged();
    TellWatchers();
}

void Transform::SetLocalPosition(const Vector3& p) {
    if (owed_) [[unlikely]] SettleOwed();
    localPosition_ = p;
    Mark();
}
void Transform::SetLocalRotation(const Quaternion& r) {
    if (owed_) [[unlikely]] SettleOwed();
    localRotation_ = r;
    Mark();
}
void Transform::SetLocalScale(const Vector3& s) {
    if (owed_) [[unlikely]] SettleOwed();
    localScale_ = s;
    unitScale_ = UnitScale(s);
    Mark();
}

namespace {
// m * (p, 1) for an affine matrix, one way everywhere, so that a child's position and its
// parent's TransformPoint of the child's local position agree to the bit.
inline Vector4 ApplyPoint(const Matrix4x4& m, const Vector3& p) { return m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3]; }
inline Vector4 ApplyVector(const Matrix4x4& m, const Vector3& v) { return m[0] * v.x + m[1] * v.y + m[2] * v.z; }

// parent * [c0 c1 c2 p]: the same products and sums, in the same order, as ApplyVector and
// ApplyPoint, four lanes at a time (so the same bits); this is most of a moving hierarchy's frame.
inline void ComposeWorld(const Matrix4x4& pm, const Vector3& c0, const Vector3& c1, const Vector3& c2, const Vector3& p,
                         Matrix4x4& out) {
#if defined(__SSE2__)
    const __m128 m0 = _mm_loadu_ps(&pm[0][0]), m1 = _mm_loadu_ps(&pm[1][0]);
    const __m128 m2 = _mm_loadu_ps(&pm[2][0]), m3 = _mm_loadu_ps(&pm[3][0]);
    auto apply = [&](const Vector3& v) {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(m0, _mm_set1_ps(v.x)), _mm_mul_ps(m1, _mm_set1_ps(v.y))),
                          _mm_mul_ps(m2, _mm_set1_ps(v.z)));
    };
    _mm_storeu_ps(&out[0][0], apply(c0));
    _mm_storeu_ps(&out[1][0], apply(c1));
    _mm_storeu_ps(&out[2][0], apply(c2));
    _mm_storeu_ps(&out[3][0], _mm_add_ps(apply(p), m3));
#else
    out[0] = ApplyVector(pm, c0);
    out[1] = ApplyVector(pm, c1);
    out[2] = ApplyVector(pm, c2);
    out[3] = ApplyPoint(pm, p);
#endif
}
}  // namespace

namespace {
// Rotation and scale of one level: the columns of R * S.
inline void LocalColumns(const Quaternion& q, const Vector3& s, bool unit, Vector3& c0, Vector3& c1, Vector3& c2) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    c0 = Vector3(1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy));
    c1 = Vector3(2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx));
    c2 = Vector3(2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy));
    // Most objects have unit scale, and a product with 1 is the number itself.
    if (!unit) {
        c0 *= s.x;
        c1 *= s.y;
        c2 *= s.z;
    }
}

#if defined(__SSE2__)
template <int I>
inline __m128 Lane(__m128 v) {
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(I, I, I, I));
}

// LocalColumns and ComposeWorld in one, four lanes at a time: the diagonal 1 - 2 (yy + zz) ..., the
// sums 2 (xy + wz) ... and differences 2 (xy - wz) ... of the other terms, each lane the same
// operations as the plain columns, then each column's terms broadcast into the parent's columns.
inline void ComposeLocal(const Matrix4x4& pm, const Quaternion& q, const Vector3& s, bool unit, const Vector3& p,
                         Matrix4x4& out) {
    const __m128 Q = _mm_loadu_ps(&q.x);  // x y z w
    const __m128 sq = _mm_mul_ps(Q, Q);   // xx yy zz
    const __m128 cross = _mm_mul_ps(_mm_shuffle_ps(Q, Q, _MM_SHUFFLE(3, 1, 0, 0)),
                                    _mm_shuffle_ps(Q, Q, _MM_SHUFFLE(3, 2, 2, 1)));  // xy xz yz
    const __m128 wq = _mm_mul_ps(_mm_shuffle_ps(Q, Q, _MM_SHUFFLE(3, 3, 3, 3)),
                                 _mm_shuffle_ps(Q, Q, _MM_SHUFFLE(3, 0, 1, 2)));  // wz wy wx
    const __m128 one = _mm_set1_ps(1.0f), two = _mm_set1_ps(2.0f);
    const __m128 diagSum = _mm_add_ps(_mm_shuffle_ps(sq, sq, _MM_SHUFFLE(3, 0, 0, 1)),
                                      _mm_shuffle_ps(sq, sq, _MM_SHUFFLE(3, 1, 2, 2)));  // yy+zz xx+zz xx+yy
    __m128 diag = _mm_sub_ps(one, _mm_mul_ps(two, diagSum));       // c0.x c1.y c2.z
    __m128 plus = _mm_mul_ps(two, _mm_add_ps(cross, wq));          // c0.y c2.x c1.z
    __m128 minus = _mm_mul_ps(two, _mm_sub_ps(cross, wq));         // c1.x c0.z c2.y
    // Most objects have unit scale, and a product with 1 is the number itself.
    if (!unit) {
        diag = _mm_mul_ps(diag, _mm_set_ps(0.0f, s.z, s.y, s.x));
        plus = _mm_mul_ps(plus, _mm_set_ps(0.0f, s.y, s.z, s.x));
        minus = _mm_mul_ps(minus, _mm_set_ps(0.0f, s.z, s.x, s.y));
    }
    const __m128 m0 = _mm_loadu_ps(&pm[0][0]), m1 = _mm_loadu_ps(&pm[1][0]);
    const __m128 m2 = _mm_loadu_ps(&pm[2][0]), m3 = _mm_loadu_ps(&pm[3][0]);
    auto apply = [&](__m128 x, __m128 y, __m128 z) {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(m0, x), _mm_mul_ps(m1, y)), _mm_mul_ps(m2, z));
    };
    _mm_storeu_ps(&out[0][0], apply(Lane<0>(diag), Lane<0>(plus), Lane<1>(minus)));
    _mm_storeu_ps(&out[1][0], apply(Lane<0>(minus), Lane<1>(diag), Lane<2>(plus)));
    _mm_storeu_ps(&out[2][0], apply(Lane<1>(plus), Lane<2>(minus), Lane<2>(diag)));
    _mm_storeu_ps(&out[3][0], _mm_add_ps(apply(_mm_set1_ps(p.x), _mm_set1_ps(p.y), _mm_set1_ps(p.z)), m3));
}
#else
inline void ComposeLocal(const Matrix4x4& pm, const Quaternion& q, const Vector3& s, bool unit, const Vector3& p,
                         Matrix4x4& out) {
    Vector3 c0, c1, c2;
    LocalColumns(q, s, unit, c0, c1, c2);
    ComposeWorld(pm, c0, c1, c2, p, out);
}
#endif
}  // namespace

void Transform::ComposeChild(const Matrix4x4& parentWorld, const Vector3& position, const Quaternion& rotation,
                             const Vector3& scale, Matrix4x4& out) {
    ComposeLocal(parentWorld, rotation, scale, UnitScale(scale), position, out);
}

void Transform::ComputeWorld() const {
    if (owed_) [[unlikely]] SettleOwed();
    if (parent_) {
        parent_->UpdateWorld();
        ComposeLocal(parent_->world_, localRotation_, localScale_, unitScale_, localPosition_, world_);
    } else {
        Vector3 c0, c1, c2;
        LocalColumns(localRotation_, localScale_, unitScale_, c0, c1, c2);
        world_[0] = Vector4(c0, 0.0f);
        world_[1] = Vector4(c1, 0.0f);
        world_[2] = Vector4(c2, 0.0f);
        world_[3] = Vector4(localPosition_, 1.0f);
    }
    worldStale_ = false;
}

// Kept apart from the matrix: most moves are followed by reading positions, not rotations.
void Transform::ComputeRotation() const {
    if (owed_) [[unlikely]] SettleOwed();
    if (parent_) {
        if (parent_->rotationStale_) parent_->ComputeRotation();
        worldRotation_ = QuatProduct(parent_->worldRotation_, localRotation_);
    } else {
        worldRotation_ = localRotation_;
    }
    rotationStale_ = false;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::lossyScale() const {
    Vector3 sc = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_)
        if (!p->unitScale_) sc *= p->localScale_;
    return sc;
}

// A world set through parents (a body written back, a bone posed) often lands on the local pose the
// transform already has; the local sets stay plain, as moving hierarchies call them most.
void Transform::SetPosition(const Vector3& p) {
    if (owed_) [[unlikely]] SettleOwed();
    if (!parent_) return SetLocalPosition(p);
    const Vector3 lp = parent_->InverseTransformPoint(p);
    if (SameBits(lp, localPosition_)) return MarkSetUnchanged();
    SetLocalPosition(lp);
}

void Transform::SetRotation(const Quaternion& r) {
    if (owed_) [[unlikely]] SettleOwed();
    if (!parent_) return SetLocalRotation(r);
    const Quaternion lr = Quat::Normalize(QuatProduct(Quat::Inverse(parent_->rotation()), r));
    if (SameBits(lr, localRotation_)) return MarkSetUnchanged();
    SetLocalRotation(lr);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
    if (owed_) [[unlikely]] SettleOwed();
    if (!parent_) {
        localPosition_ = p;
        localRotation_ = r;
        return Mark();
    }
    const Vector3 lp = parent_->InverseTransformPoint(p);
    const Quaternion lr = Quat::Normalize(QuatProduct(Quat::Inverse(parent_->rotation()), r));
    if (SameBits(lp, localPosition_) && SameBits(lr, localRotation_)) return MarkSetUnchanged();
    localPosition_ = lp;
    localRotation_ = lr;
    Mark();
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    UpdateWorld();
    return Vector3(ApplyPoint(world_, p));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    if (owed_) [[unlikely]] SettleOwed();
    Vector3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vector3 d = Quat::Inverse(localRotation_) * (local - localPosition_);
    if (unitScale_) return d;
    return Vector3(localScale_.x != 0 ? d.x / localScale_.x : 0, localScale_.y != 0 ? d.y / localScale_.y : 0,
                   localScale_.z != 0 ? d.z / localScale_.z : 0);
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    UpdateWorld();
    return Vector3(ApplyVector(world_, v));
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    if (owed_) [[unlikely]] SettleOwed();
    Vector3 local = parent_ ? parent_->InverseTransformVector(v) : v;
    Vector3 d = Quat::Inverse(localRotation_) * local;
    if (unitScale_) return d;
    return Vector3(localScale_.x != 0 ? d.x / localScale_.x : 0, localScale_.y != 0 ? d.y / localScale_.y : 0,
                   localScale_.z != 0 ? d.z / localScale_.z : 0);
}

void Transform::Translate(const Vector3& d, bool relativeToSelf) {
    SetPosition(position() + (relativeToSelf ? TransformDirection(d) : d));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool relativeToSelf) {
    if (owed_) [[unlikely]] SettleOwed();
    Quaternion q = Quat::Euler(eulerDegrees);
    if (relativeToSelf) {
        SetLocalRotation(Quat::Normalize(localRotation_ * q));
    } else {
        Quaternion r = rotation();
        SetRotation(Quat::Normalize(r * (Quat::Inverse(r) * q * r)));
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = Quat::AngleAxis(degrees, axis);
    Vector3 p = position();
    SetPositionAndRotation(point + q * (p - point), Quat::Normalize(q * rotation()));
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    Vector3 d = target - position();
    if (Vec::SqrMagnitude(d) < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, up));
}

}  // namespace eng
