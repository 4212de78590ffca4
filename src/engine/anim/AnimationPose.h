#pragma once
// Values that clips give an object tree, gathered per channel so that states and layers can be blended
// before anything is written.

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Transform;

struct PoseChannel {
    enum Kind : int { PositionX, PositionY, PositionZ, ScaleX, ScaleY, ScaleZ, Rotation, Property };
    Transform* target = nullptr;
    Kind kind = PositionX;
    // Property only: the component type and property name, interned (see InternProperty).
    int property = -1;
    static PoseChannel Of(Transform* t, Kind k) { return {t, k, -1}; }
    static PoseChannel Prop(Transform* t, std::string_view type, std::string_view property) {
        return {t, Property, InternProperty(type, property)};
    }
    static PoseChannel Prop(Transform* t, int property) { return {t, Property, property}; }
    // One number per (type, property) pair for the life of the program, so that a channel copies as
    // plain data; the names stay readable through typeName() and propertyName().
    static int InternProperty(std::string_view type, std::string_view property);
    const std::string& typeName() const;
    const std::string& propertyName() const;
    // Member by member, read as two words (a channel has no padding): no branch on the way.
    bool operator==(const PoseChannel& o) const {
        std::uint64_t a[2], b[2];
        std::memcpy(a, this, sizeof a);
        std::memcpy(b, &o, sizeof b);
        return ((a[0] ^ b[0]) | (a[1] ^ b[1])) == 0;
    }
    // By target first, so that one transform's channels sit together; properties by their names.
    bool operator<(const PoseChannel& o) const {
        if (target != o.target) return std::less<Transform*>()(target, o.target);
        if (kind != o.kind) return kind < o.kind;
        return property != o.property && PropertyLess(property, o.property);
    }

private:
    static bool PropertyLess(int a, int b);
};
static_assert(sizeof(PoseChannel) == 2 * sizeof(std::uint64_t) && std::is_trivially_copyable_v<PoseChannel>);

class AnimationPose {
public:
    struct Entry {
        PoseChannel channel;
        // Rotations are quaternions (x, y, z, w); every other channel uses x only.
        Vector4 value;
    };
    // In channel order, one entry per channel: a flat list that keeps its room from sample to sample.
    std::vector<Entry> values;

    bool empty() const { return values.empty(); }
    size_t size() const { return values.size(); }
    void clear() { values.clear(); }
    void Set(const PoseChannel& c, const Vector4& v);
    const Vector4* Find(const PoseChannel& c) const;
    // Adds without keeping the order; Sort() must follow before the pose is read.
    void Append(const PoseChannel& c, const Vector4& v) { values.push_back({c, v}); }
    // Puts appended entries in channel order; of one channel the last appended wins, as Set would.
    void Sort();

    // What the channel's target holds now; nothing when the target lacks the property.
    static std::optional<Vector4> Read(const PoseChannel& c);
    // Writes every channel; the axes of one transform are written together.
    void Apply() const;

    // a + (b - a) * w per channel (rotations by shortest-arc slerp).
    static Vector4 Mix(PoseChannel::Kind kind, const Vector4& a, const Vector4& b, float w);
    // Blends two poses into `out`; a channel missing from one side takes `fallback` there.
    using Fallback = std::function<Vector4(const PoseChannel&)>;
    static void Lerp(const AnimationPose& a, const AnimationPose& b, float w, const Fallback& fallback,
                     AnimationPose& out);
    static AnimationPose Lerp(const AnimationPose& a, const AnimationPose& b, float w, const Fallback& fallback) {
        AnimationPose out;
        Lerp(a, b, w, fallback, out);
        return out;
    }
    // Writes `layer` over this pose with weight w: channels this pose lacks start from `fallback`.
    void Override(const AnimationPose& layer, float w, const Fallback& fallback);
    // Adds `layer` minus its `reference` pose, scaled by w (rotations compose).
    void Add(const AnimationPose& layer, const AnimationPose& reference, float w, const Fallback& fallback);

private:
    // Merges `layer` into this pose: op(below, entry) gives each layer channel's new value.
    template <typename Op>
    void MergeLayer(const AnimationPose& layer, const Fallback& fallback, Op op);
    std::vector<Entry> scratch_;
};

}  // namespace eng
