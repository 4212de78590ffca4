#pragma once
// Values that clips give an object tree, gathered per channel so that states and layers can be blended
// before anything is written.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace eng {

class Transform;

struct PoseChannel {
    enum Kind : int { PositionX, PositionY, PositionZ, ScaleX, ScaleY, ScaleZ, Rotation, Property };
    Transform* target = nullptr;
    Kind kind = PositionX;
    std::string type;      // Property only: component type as clips name it
    std::string property;  // Property only
    static PoseChannel Of(Transform* t, Kind k) { return {t, k, {}, {}}; }
    static PoseChannel Prop(Transform* t, std::string type, std::string property) {
        return {t, Property, std::move(type), std::move(property)};
    }
    bool operator==(const PoseChannel&) const = default;
    // By target first, so that one transform's channels sit together.
    bool operator<(const PoseChannel& o) const {
        if (target != o.target) return std::less<Transform*>()(target, o.target);
        if (kind != o.kind) return kind < o.kind;
        if (type != o.type) return type < o.type;
        return property < o.property;
    }
};

class AnimationPose {
public:
    // Rotations are quaternions (x, y, z, w); every other channel uses x only.
    std::map<PoseChannel, Vector4> values;

    bool empty() const { return values.empty(); }
    void Set(const PoseChannel& c, const Vector4& v) { values[c] = v; }
    const Vector4* Find(const PoseChannel& c) const;

    // What the channel's target holds now; nothing when the target lacks the property.
    static std::optional<Vector4> Read(const PoseChannel& c);
    // Writes every channel; the axes of one transform are written together.
    void Apply() const;

    // a + (b - a) * w per channel (rotations by shortest-arc slerp).
    static Vector4 Mix(PoseChannel::Kind kind, const Vector4& a, const Vector4& b, float w);
    // Blends two poses; a channel missing from one side takes `fallback` there.
    using Fallback = std::function<Vector4(const PoseChannel&)>;
    static AnimationPose Lerp(const AnimationPose& a, const AnimationPose& b, float w, const Fallback& fallback);
    // Writes `layer` over this pose with weight w: channels this pose lacks start from `fallback`.
    void Override(const AnimationPose& layer, float w, const Fallback& fallback);
    // Adds `layer` minus its `reference` pose, scaled by w (rotations compose).
    void Add(const AnimationPose& layer, const AnimationPose& reference, float w, const Fallback& fallback);
};

}  // namespace eng
