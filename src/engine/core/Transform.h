#pragma once
// Position, rotation and scale of a SceneObject, and its place in the hierarchy.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class Scene;
}

namespace eng {

class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override;

    Transform* parent() const { return parent_; }
    // Moves under `parent` (nullptr: the scene root). With worldPositionStays the world pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Room for `count` children in all (a loader that knows how many come).
    void ReserveChildren(size_t count) { children_.reserve(count); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Finds a descendant by a "/"-separated path of names.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;

    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const {
        if (owed_) [[unlikely]] SettleOwed();
        return localRotation_;
    }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& r);
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return Quat::EulerAngles(localRotation()); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quat::Euler(e)); }

    Vector3 position() const {
        if (!parent_) return localPosition_;
        UpdateWorld();
        return Vector3(world_[3]);
    }
    Quaternion rotation() const {
        if (!parent_) return localRotation_;
        if (rotationStale_) ComputeRotation();
        return worldRotation_;
    }
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& r);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& r);
    Vector3 eulerAngles() const { return Quat::EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quat::Euler(e)); }

    Vector3 forward() const { return rotation() * Vec::Forward(); }
    Vector3 right() const { return rotation() * Vec::Right(); }
    Vector3 up() const { return rotation() * Vec::Up(); }
    void SetForward(const Vector3& f) { SetRotation(Quat::LookRotation(f)); }
    void SetUp(const Vector3& u) { SetRotation(Quat::FromToRotation(Vec::Up(), u)); }

    // The cached matrix: good until this transform or an ancestor next moves.
    const Matrix4x4& localToWorldMatrix() const {
        UpdateWorld();
        return world_;
    }
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quat::Inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& d, bool relativeToSelf = true);
    void Rotate(const Vector3& eulerDegrees, bool relativeToSelf = true);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& target, const Vector3& up = Vec::Up());
    void LookAt(const Transform* target, const Vector3& up = Vec::Up()) { LookAt(target->position(), up); }

    // Bumped whenever this transform or an ancestor moves (renderers and physics compare it).
    uint64_t changeStamp() const {
        uint64_t s = stamp_;
        for (const Transform* p = parent_; p; p = p->parent_) s = s < p->stamp_ ? p->stamp_ : s;
        return s;
    }
    // The latest stamp of any transform: unchanged means nothing anywhere moved. Also bumped by
    // object changes physics reads beside poses (layer, active state).
    static uint64_t GlobalStamp();
    static void BumpGlobalStamp();

    // Move notices for physics: `Watch` counts a collider or body on `t` into t and its ancestors;
    // a move of a transform with watchers below it calls the hook with that transform, and a bump of
    // the global stamp (layer, active state) calls it with null. One hook per process.
    using MoveHook = void (*)(Transform* moved);
    static void SetMoveHook(MoveHook hook);
    static void Watch(Transform* t, int delta);
    uint32_t watchers() const { return watchers_; }
    // A transform's move is told once a round (the physics starts one at each sync): true the
    // first time it is asked in the round, when everything below is still to be told too.
    bool TakeNotice();
    static void NewNoticeRound();
    // Rest notices: `WatchRest` counts a sleeping component on `t` into t and its ancestors; every
    // move of a transform with sleepers at or below it calls the rest hook with that transform.
    static void SetRestHook(MoveHook hook);
    static void WatchRest(Transform* t, int delta);
    uint32_t restWatchers() const { return restWatchers_; }

    // Reads true once this transform or an ancestor moved since the game last set it false; set and
    // read like a plain bool. Kept as stamps so that a move costs nothing for the descendants.
    class ChangedFlag {
    public:
        explicit ChangedFlag(const Transform* owner) : owner_(owner) {}
        ChangedFlag(const ChangedFlag&) = delete;
        ChangedFlag& operator=(const ChangedFlag& other) { return *this = static_cast<bool>(other); }
        ChangedFlag& operator=(bool value) {
            raised_ = value;
            if (!value) clearedAt_ = owner_->changeStamp();
            return *this;
        }
        operator bool() const { return raised_ || owner_->changeStamp() > clearedAt_; }

    private:
        friend class Transform;
        const Transform* owner_;
        uint64_t clearedAt_ = 0;
        bool raised_ = false;
    };
    ChangedFlag hasChanged{this};

    // Owed rotations (an animator's IK): the move is told now, with stamps and notices, and the new
    // local rotation arrives later; anything that reads or sets this transform's rotation or pose, or
    // works out a world pose below it, calls the hook first, which must deliver every owed rotation.
    using OwedHook = void (*)();
    static void SetOwedHook(OwedHook hook);
    void MarkOwed(bool owed);
    bool owed() const { return owed_; }
    // The owed rotation itself: told when it was owed, so no stamp or notice now.
    void SetOwedRotation(const Quaternion& r);
    // A child's local to world matrix from its parent's, to the bit as a transform works it out.
    static void ComposeChild(const Matrix4x4& parentWorld, const Vector3& position, const Quaternion& rotation,
                             const Vector3& scale, Matrix4x4& out);

protected:
    friend class SceneObject;
    friend class Engine;
    // Called after the local pose changed; RectTransform extends it.
    virtual void OnPoseChanged() {}
    void MarkChanged();
    void DetachFromParent();
    static void SetSceneRecursive(Transform* t, Scene* scene);

private:
    // World poses are cached and worked out on demand from the parent's, so a cache holds only under
    // ancestors whose caches hold: a stale transform has stale descendants (each cache apart), and
    // marking stops at a subtree already stale.
    void InvalidateWorld();
    // A set that leaves the pose as it was, bit for bit: told like any other, but the world
    // caches here and below still hold.
    void MarkSetUnchanged();
    void SettleOwed() const;
    // MarkChanged's body, inlined into the setters.
    void Mark();
    // The move and rest hooks of a transform with watchers at or below it.
    void TellWatchers();
    void UpdateWorld() const {
        if (worldStale_) ComputeWorld();
    }
    void ComputeWorld() const;
    void ComputeRotation() const;
    // Both caches stale (then so is everything below): one compare of the two flags side by side.
    bool BothStale() const {
        uint16_t both;
        std::memcpy(&both, &worldStale_, sizeof both);
        return both == kBothStale;
    }
    void MarkBothStale() const { std::memcpy(&worldStale_, &kBothStale, sizeof kBothStale); }
    static constexpr uint16_t kBothStale = 0x0101;
    static void AddWatchers(Transform* from, uint32_t n, bool add);
    static void AddRestWatchers(Transform* from, uint32_t n, bool add);

    // What a frame of moving objects reads and writes comes first, together.
    Transform* parent_ = nullptr;
    // worldStale_ and rotationStale_ stay side by side, in this order (BothStale reads them as one).
    // A new transform's identity caches hold for its pose (a root at the origin, unturned, unscaled),
    // so a transform that takes over another's children marks them when it is first moved.
    mutable bool worldStale_ = false;
    mutable bool rotationStale_ = false;
    bool owed_ = false;  // an owed rotation is still to arrive (MarkOwed)
    // Whether a move calls OnPoseChanged: false only where the type is known to be this plain one.
    bool poseHook_ = true;
    // localScale_ is exactly 1 on every axis: a product with it or a quotient by it is the number
    // itself, so the world matrix and the inverse transforms leave those out. Kept with every write.
    bool unitScale_ = true;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};
    uint64_t stamp_ = 0;
    uint32_t watchers_ = 0;      // colliders and bodies on this transform and below (Watch)
    uint32_t restWatchers_ = 0;  // sleepers on this transform and below (WatchRest)
    uint64_t noticeRound_ = 0;
    std::vector<Transform*> children_;
    mutable Matrix4x4 world_{1.0f};  // local to world
    mutable Quaternion worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace eng

// Templates of SceneObject and Component that need all three types complete.

namespace eng {

template <typename T>
void SceneObject::CollectInChildren(const SceneObject* o, bool includeInactive, std::vector<T*>& out,
                                    bool firstOnly) {
    if (!includeInactive && !o->activeInHierarchy()) return;
    for (auto& c : o->components_) {
        if (auto* p = dynamic_cast<T*>(c.get())) {
            out.push_back(p);
            if (firstOnly) return;
        }
    }
    for (Transform* child : o->transform_->children()) {
        CollectInChildren<T>(child->gameObject(), includeInactive, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <typename T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren<T>(this, includeInactive, out, true);
    return out.empty() ? nullptr : out.front();
}

template <typename T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren<T>(this, includeInactive, out, false);
    return out;
}

template <typename T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
    for (Transform* t = transform_; t; t = t->parent()) {
        SceneObject* o = t->gameObject();
        if (!includeInactive && !o->activeInHierarchy()) continue;
        if (auto* p = o->GetComponent<T>()) return p;
    }
    return nullptr;
}

}  // namespace eng

namespace eng {
template <typename T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}
}  // namespace eng
