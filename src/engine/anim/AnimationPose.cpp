#include "engine/anim/AnimationPose.h"

#include "engine/anim/AnimatedProperty.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace eng {

namespace {
Quaternion ToQuat(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }
Vector4 FromQuat(const Quaternion& q) { return Vector4(q.x, q.y, q.z, q.w); }
}  // namespace

const Vector4* AnimationPose::Find(const PoseChannel& c) const {
    auto it = values.find(c);
    return it == values.end() ? nullptr : &it->second;
}

std::optional<Vector4> AnimationPose::Read(const PoseChannel& c) {
    Transform* t = c.target;
    if (!t) return std::nullopt;
    switch (c.kind) {
        case PoseChannel::PositionX:
        case PoseChannel::PositionY:
        case PoseChannel::PositionZ:
            return Vector4(t->localPosition()[c.kind - PoseChannel::PositionX], 0.0f, 0.0f, 0.0f);
        case PoseChannel::ScaleX:
        case PoseChannel::ScaleY:
        case PoseChannel::ScaleZ:
            return Vector4(t->localScale()[c.kind - PoseChannel::ScaleX], 0.0f, 0.0f, 0.0f);
        case PoseChannel::Rotation: return FromQuat(t->localRotation());
        case PoseChannel::Property: {
            auto v = AnimatedProperty::Get(*t->gameObject(), c.type, c.property);
            if (!v) return std::nullopt;
            return Vector4(*v, 0.0f, 0.0f, 0.0f);
        }
    }
    return std::nullopt;
}

void AnimationPose::Apply() const {
    // Channels sort by target first, so one transform's axes arrive together.
    Transform* cur = nullptr;
    Vector3 pos{0.0f}, scale{1.0f};
    std::optional<Quaternion> rot;
    bool anyPos = false, anyScale = false;
    auto flush = [&] {
        if (!cur) return;
        if (anyPos) cur->SetLocalPosition(pos);
        if (anyScale) cur->SetLocalScale(scale);
        if (rot) cur->SetLocalRotation(*rot);
    };
    for (const auto& [c, v] : values) {
        if (!c.target) continue;
        if (c.target != cur) {
            flush();
            cur = c.target;
            pos = cur->localPosition();
            scale = cur->localScale();
            rot.reset();
            anyPos = anyScale = false;
        }
        if (c.kind <= PoseChannel::PositionZ) {
            pos[c.kind - PoseChannel::PositionX] = v.x;
            anyPos = true;
        } else if (c.kind <= PoseChannel::ScaleZ) {
            scale[c.kind - PoseChannel::ScaleX] = v.x;
            anyScale = true;
        } else if (c.kind == PoseChannel::Rotation) {
            rot = Quat::Normalize(ToQuat(v));
        }
    }
    flush();
    // Properties last: switching an object off must not come between its transform writes.
    for (const auto& [c, v] : values)
        if (c.target && c.kind == PoseChannel::Property) AnimatedProperty::Set(*c.target->gameObject(), c.type, c.property, v.x);
}

Vector4 AnimationPose::Mix(PoseChannel::Kind kind, const Vector4& a, const Vector4& b, float w) {
    if (kind == PoseChannel::Rotation) return FromQuat(Quat::SlerpUnclamped(ToQuat(a), ToQuat(b), w));
    return a + (b - a) * w;
}

AnimationPose AnimationPose::Lerp(const AnimationPose& a, const AnimationPose& b, float w, const Fallback& fallback) {
    AnimationPose out;
    for (const auto& [c, va] : a.values) {
        const Vector4* vb = b.Find(c);
        out.values[c] = Mix(c.kind, va, vb ? *vb : fallback(c), w);
    }
    for (const auto& [c, vb] : b.values)
        if (!a.Find(c)) out.values[c] = Mix(c.kind, fallback(c), vb, w);
    return out;
}

void AnimationPose::Override(const AnimationPose& layer, float w, const Fallback& fallback) {
    for (const auto& [c, v] : layer.values) {
        auto it = values.find(c);
        Vector4 below = it != values.end() ? it->second : fallback(c);
        values[c] = Mix(c.kind, below, v, w);
    }
}

void AnimationPose::Add(const AnimationPose& layer, const AnimationPose& reference, float w, const Fallback& fallback) {
    for (const auto& [c, v] : layer.values) {
        auto it = values.find(c);
        Vector4 below = it != values.end() ? it->second : fallback(c);
        const Vector4* r = reference.Find(c);
        Vector4 ref = r ? *r : v;
        if (c.kind == PoseChannel::Rotation) {
            // The difference in the bone's own frame, applied on top of what lies below.
            Quaternion delta = Quat::Normalize(Quat::Inverse(ToQuat(ref)) * ToQuat(v));
            Quaternion scaled = Quat::SlerpUnclamped(Quat::Identity(), delta, w);
            values[c] = FromQuat(Quat::Normalize(ToQuat(below) * scaled));
        } else {
            values[c] = below + (v - ref) * w;
        }
    }
}

}  // namespace eng
