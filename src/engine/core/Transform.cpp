#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace eng {
namespace {
// Only ever grows, so the largest stamp along a chain of parents tells whether any of them moved.
uint64_t g_stamp = 0;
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
        if (parent->gameObject()->scene() != scene) SetSceneRecursive(this, parent->gameObject()->scene());
    } else if (scene) {
        scene->AddRoot(obj);
    }
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = Quat::Normalize(Quat::Inverse(parent_->rotation()) * wr);
            Vector3 ps = parent_->lossyScale();
            localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    MarkChanged();
    NotifyParentChanged(this);
    bool nowActive = obj->activeInHierarchy();
    if (wasActive != nowActive && obj->activeSelf()) obj->PropagateActive(nowActive);
}

void Transform::MarkChanged() {
    stamp_ = ++g_stamp;
    OnPoseChanged();
    InvalidateWorld();
}

void Transform::InvalidateWorld() {
    worldStale_ = true;
    // Always look at the children: a transform that replaced another starts stale above children
    // whose caches are still good.
    for (Transform* c : children_)
        if (!c->worldStale_) c->InvalidateWorld();
}

uint64_t Transform::changeStamp() const {
    uint64_t s = stamp_;
    for (const Transform* p = parent_; p; p = p->parent_) s = std::max(s, p->stamp_);
    return s;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkChanged();
}
void Transform::SetLocalRotation(const Quaternion& r) {
    localRotation_ = r;
    MarkChanged();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkChanged();
}

void Transform::UpdateWorld() const {
    if (!worldStale_) return;
    glm::mat3 r = glm::mat3_cast(localRotation_);
    r[0] *= localScale_.x;
    r[1] *= localScale_.y;
    r[2] *= localScale_.z;
    if (parent_) {
        parent_->UpdateWorld();
        const glm::mat4x3& pm = parent_->world_;
        for (int i = 0; i < 3; ++i) world_[i] = pm[0] * r[i].x + pm[1] * r[i].y + pm[2] * r[i].z;
        world_[3] = pm * Vector4(localPosition_, 1.0f);
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_ = glm::mat4x3(r[0], r[1], r[2], localPosition_);
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldStale_ = false;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    UpdateWorld();
    return Matrix4x4(Vector4(world_[0], 0.0f), Vector4(world_[1], 0.0f), Vector4(world_[2], 0.0f),
                     Vector4(world_[3], 1.0f));
}

Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    UpdateWorld();
    return world_[3];
}

Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    UpdateWorld();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    UpdateWorld();
    return worldScale_;
}

void Transform::SetPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkChanged();
}

void Transform::SetRotation(const Quaternion& r) {
    localRotation_ = parent_ ? Quat::Normalize(Quat::Inverse(parent_->rotation()) * r) : r;
    MarkChanged();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = parent_ ? Quat::Normalize(Quat::Inverse(parent_->rotation()) * r) : r;
    MarkChanged();
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    UpdateWorld();
    return world_ * Vector4(p, 1.0f);
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    Vector3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vector3 d = Quat::Inverse(localRotation_) * (local - localPosition_);
    return Vector3(localScale_.x != 0 ? d.x / localScale_.x : 0, localScale_.y != 0 ? d.y / localScale_.y : 0,
                   localScale_.z != 0 ? d.z / localScale_.z : 0);
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    UpdateWorld();
    return world_ * Vector4(v, 0.0f);
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    Vector3 local = parent_ ? parent_->InverseTransformVector(v) : v;
    Vector3 d = Quat::Inverse(localRotation_) * local;
    return Vector3(localScale_.x != 0 ? d.x / localScale_.x : 0, localScale_.y != 0 ? d.y / localScale_.y : 0,
                   localScale_.z != 0 ? d.z / localScale_.z : 0);
}

void Transform::Translate(const Vector3& d, bool relativeToSelf) {
    SetPosition(position() + (relativeToSelf ? TransformDirection(d) : d));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool relativeToSelf) {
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
