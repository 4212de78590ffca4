/*
 * Keeps a pose as a flat list of channel values in channel order and blends such lists. A pose is
 * filled with Set, or with Append followed by Sort; Lerp, Override and Add then walk two lists in
 * step, which works only while both are sorted and hold a channel once. Read takes a channel's
 * present value from the object tree, and Apply writes a finished pose back to it. Property
 * channels carry a number from one table shared by the whole program, which turns it back into
 * names for ordering and access.
 */
#include "engine/anim/AnimationPose.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <utility>

#include "engine/anim/AnimatedProperty.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace eng {

namespace {
Quaternion ToQuat(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }
// Vector4 carries a quaternion as x, y, z, w while the Quaternion constructor takes w first, so
// these two conversions must stay mirror images.
Vector4 FromQuat(const Quaternion& q) { return Vector4(q.x, q.y, q.z, q.w); }

// An id is the position of its pair in names. Pairs are added but not taken out, so an id stays
// valid once given, and references to the names can be handed out.
struct PropertyTable {
    // A deque keeps the names where they are as the table grows.
    std::deque<std::pair<std::string, std::string>> names;
    std::map<std::pair<std::string, std::string>, int, std::less<>> ids;
};
PropertyTable& Properties() {
    static PropertyTable table;
    return table;
}
const std::string& NoName() {
    static const std::string none;
    return none;
}

bool ChannelLess(const AnimationPose::Entry& e, const PoseChannel& c) { return e.channel < c; }
}  // namespace

int PoseChannel::InternProperty(std::string_view type, std::string_view property) {
    PropertyTable& t = Properties();
    std::pair<std::string, std::string> key(type, property);
    auto it = t.ids.find(key);
    if (it != t.ids.end()) return it->second;
    int id = static_cast<int>(t.names.size());
    t.names.push_back(key);
    // The key is moved from here, so the copy into names has to come first.
    t.ids.emplace(std::move(key), id);
    return id;
}

const std::string& PoseChannel::typeName() const {
    const PropertyTable& t = Properties();
    // The id -1 that other kinds of channel carry, or one beyond the table, gives a shared
    // fallback name instead of an index out of range.
    return property >= 0 && static_cast<size_t>(property) < t.names.size() ? t.names[static_cast<size_t>(property)].first
                                                                            : NoName();
}

const std::string& PoseChannel::propertyName() const {
    const PropertyTable& t = Properties();
    return property >= 0 && static_cast<size_t>(property) < t.names.size() ? t.names[static_cast<size_t>(property)].second
                                                                            : NoName();
}

bool PoseChannel::PropertyLess(int a, int b) {
    const PropertyTable& t = Properties();
    auto name = [&](int i) -> const std::pair<std::string, std::string>& {
        static const std::pair<std::string, std::string> none;
        return i >= 0 && static_cast<size_t>(i) < t.names.size() ? t.names[static_cast<size_t>(i)] : none;
    };
    // Pairs compare by type name and then by property name, so the order does not depend on which
    // property was interned first: id 5 may well sort before id 2.
    return name(a) < name(b);
}

void AnimationPose::Set(const PoseChannel& c, const Vector4& v) {
    // A channel beyond the last goes straight to the end, so filling a pose in channel order needs
    // no search. An equal channel fails this test and is overwritten below.
    if (values.empty() || values.back().channel < c) {
        values.push_back({c, v});
        return;
    }
    auto it = std::lower_bound(values.begin(), values.end(), c, ChannelLess);
    if (it != values.end() && it->channel == c) it->value = v;
    else values.insert(it, {c, v});
}

const Vector4* AnimationPose::Find(const PoseChannel& c) const {
    // A binary search, so appended entries must have been sorted before. The pointer returned is
    // good until the list next changes.
    auto it = std::lower_bound(values.begin(), values.end(), c, ChannelLess);
    return it != values.end() && it->channel == c ? &it->value : nullptr;
}

void AnimationPose::Sort() {
    if (std::is_sorted(values.begin(), values.end(), [](const Entry& a, const Entry& b) { return a.channel < b.channel; })) {
        // Sorted, but a channel may still come twice in a row.
        auto dup = std::adjacent_find(values.begin(), values.end(),
                                      [](const Entry& a, const Entry& b) { return a.channel == b.channel; });
        if (dup == values.end()) return;
    }
    // Insertion sort: stable, in place (a frame allocates nothing) and quick on the nearly sorted
    // lists clips give, whose transforms mostly come in the order they were made.
    for (size_t i = 1; i < values.size(); ++i) {
        // The strict comparison leaves equal channels in the order they were appended, which the
        // step that keeps the last of a run depends on.
        if (!(values[i].channel < values[i - 1].channel)) continue;
        Entry e = values[i];
        size_t j = i;
        for (; j > 0 && e.channel < values[j - 1].channel; --j) values[j] = values[j - 1];
        values[j] = e;
    }
    // Keep the last of each run of one channel.
    size_t kept = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        // Skipping an entry whose successor has the same channel keeps the newest: A=1, A=2, B=3
        // becomes A=2, B=3. kept does not run ahead of i, so nothing is overwritten before it is
        // read.
        if (i + 1 < values.size() && values[i + 1].channel == values[i].channel) continue;
        values[kept++] = values[i];
    }
    values.resize(kept);
}

std::optional<Vector4> AnimationPose::Read(const PoseChannel& c) {
    Transform* t = c.target;
    if (!t) return std::nullopt;
    switch (c.kind) {
        case PoseChannel::PositionX:
        case PoseChannel::PositionY:
        case PoseChannel::PositionZ:
            // The kinds of one vector are consecutive, so the difference is the axis: PositionZ -
            // PositionX is 2, the z component.
            return Vector4(t->localPosition()[c.kind - PoseChannel::PositionX], 0.0f, 0.0f, 0.0f);
        case PoseChannel::ScaleX:
        case PoseChannel::ScaleY:
        case PoseChannel::ScaleZ:
            return Vector4(t->localScale()[c.kind - PoseChannel::ScaleX], 0.0f, 0.0f, 0.0f);
        case PoseChannel::Rotation: return FromQuat(t->localRotation());
        case PoseChannel::Property: {
            auto v = AnimatedProperty::Get(*t->gameObject(), c.typeName(), c.propertyName());
            if (!v) return std::nullopt;
            return Vector4(*v, 0.0f, 0.0f, 0.0f);
        }
    }
    return std::nullopt;
}

void AnimationPose::Apply() const {
    // Channels sort by target first, so one transform's axes arrive together: each run of one
    // target is gathered, then written. A value the transform already holds, bit for bit, is not set
    // again: a set tells the physics and the transform's children that it moved.
    const Entry* e = values.data();
    const Entry* const end = e + values.size();
    bool anyProperty = false;
    while (e != end) {
        Transform* const t = e->channel.target;
        if (!t) {
            ++e;
            continue;
        }
        // Gathered as plain floats: most runs are a rotation alone, and vectors would be made for nothing.
        static_assert(sizeof(Vector3) == sizeof(float[3]));
        float pos[3], scale[3];
        bool anyPos = false, anyScale = false;
        const Vector4* rot = nullptr;
        // A channel without a target is passed over without ending the run.
        for (; e != end && (e->channel.target == t || !e->channel.target); ++e) {
            const PoseChannel& c = e->channel;
            if (!c.target) continue;
            // These range tests rely on the order of the Kind enum: positions, then scales, then
            // Rotation and Property. A new kind put between them would be taken for an axis.
            if (c.kind <= PoseChannel::PositionZ) {
                // The vector starts from what the transform holds, so axes without a channel keep
                // their value: PositionY = 5 on (1, 2, 3) writes (1, 5, 3).
                if (!anyPos) std::memcpy(pos, &t->localPosition(), sizeof pos), anyPos = true;
                pos[c.kind - PoseChannel::PositionX] = e->value.x;
            } else if (c.kind <= PoseChannel::ScaleZ) {
                if (!anyScale) std::memcpy(scale, &t->localScale(), sizeof scale), anyScale = true;
                scale[c.kind - PoseChannel::ScaleX] = e->value.x;
            } else if (c.kind == PoseChannel::Rotation) {
                rot = &e->value;
            } else {
                anyProperty = true;
            }
        }
        if (anyPos) {
            const Vector3 p(pos[0], pos[1], pos[2]);
            if (!SameBits(p, t->localPosition())) t->SetLocalPosition(p);
        }
        if (anyScale) {
            const Vector3 s(scale[0], scale[1], scale[2]);
            if (!SameBits(s, t->localScale())) t->SetLocalScale(s);
        }
        if (rot) {
            // Blended or interpolated components need not have unit length, so the rotation is
            // normalized before it is compared and written.
            const Quaternion q = Quat::Normalize(ToQuat(*rot));
            if (!SameBits(q, t->localRotation())) t->SetLocalRotation(q);
        }
    }
    if (!anyProperty) return;
    // Properties last: switching an object off must not come between its transform writes.
    for (const Entry& p : values)
        if (p.channel.target && p.channel.kind == PoseChannel::Property)
            AnimatedProperty::Set(*p.channel.target->gameObject(), p.channel.typeName(), p.channel.propertyName(),
                                  p.value.x);
}

// The weight is not clamped: from 2 to 6, 0.25 gives 3 and 1.5 gives 8. Callers that need to stay
// between the two must clamp it themselves.
Vector4 AnimationPose::Mix(PoseChannel::Kind kind, const Vector4& a, const Vector4& b, float w) {
    if (kind == PoseChannel::Rotation) return FromQuat(Quat::SlerpUnclamped(ToQuat(a), ToQuat(b), w));
    return a + (b - a) * w;
}

void AnimationPose::Lerp(const AnimationPose& a, const AnimationPose& b, float w, const Fallback& fallback,
                         AnimationPose& out) {
    // Cleared before the inputs are read, so out must be a different pose from a and b.
    out.values.clear();
    // The larger size is the least the result can need; with channels on one side only the list
    // may still grow, as 3 and 2 unrelated channels give 5.
    out.values.reserve(std::max(a.values.size(), b.values.size()));
    auto ia = a.values.begin(), ib = b.values.begin();
    while (ia != a.values.end() || ib != b.values.end()) {
        // Takes the smaller channel of the two fronts, so out comes out sorted without a Sort(). A
        // list that has run out counts as lying behind the other.
        if (ib == b.values.end() || (ia != a.values.end() && ia->channel < ib->channel)) {
            out.values.push_back({ia->channel, Mix(ia->channel.kind, ia->value, fallback(ia->channel), w)});
            ++ia;
        } else if (ia == a.values.end() || ib->channel < ia->channel) {
            out.values.push_back({ib->channel, Mix(ib->channel.kind, fallback(ib->channel), ib->value, w)});
            ++ib;
        } else {
            out.values.push_back({ia->channel, Mix(ia->channel.kind, ia->value, ib->value, w)});
            ++ia;
            ++ib;
        }
    }
}

template <typename Op>
void AnimationPose::MergeLayer(const AnimationPose& layer, const Fallback& fallback, Op op) {
    // A layer that animates nothing (a state without a clip) leaves the pose below as it is.
    if (layer.values.empty()) return;
    // The swap at the end of the previous merge left that pose's old entries here; clearing drops
    // them but keeps the room.
    scratch_.clear();
    scratch_.reserve(values.size() + layer.values.size());
    auto below = values.begin();
    for (const Entry& e : layer.values) {
        while (below != values.end() && below->channel < e.channel) scratch_.push_back(*below++);
        if (below != values.end() && below->channel == e.channel) {
            scratch_.push_back({e.channel, op(below->value, e)});
            ++below;
        } else {
            // The pose below lacks this channel, so the operation starts from the fallback and the
            // channel becomes part of the pose.
            scratch_.push_back({e.channel, op(fallback(e.channel), e)});
        }
    }
    scratch_.insert(scratch_.end(), below, values.end());
    // Swapping instead of copying lets both lists keep their storage for the next merge.
    values.swap(scratch_);
}

void AnimationPose::Override(const AnimationPose& layer, float w, const Fallback& fallback) {
    MergeLayer(layer, fallback, [w](const Vector4& below, const Entry& e) { return Mix(e.channel.kind, below, e.value, w); });
}

void AnimationPose::Add(const AnimationPose& layer, const AnimationPose& reference, float w, const Fallback& fallback) {
    MergeLayer(layer, fallback, [&](const Vector4& below, const Entry& e) {
        const Vector4* r = reference.Find(e.channel);
        // Without a reference value the entry is its own reference, so the difference is zero and
        // the value below stays as it is.
        Vector4 ref = r ? *r : e.value;
        if (e.channel.kind == PoseChannel::Rotation) {
            // The difference in the bone's own frame, applied on top of what lies below.
            Quaternion delta = Quat::Normalize(Quat::Inverse(ToQuat(ref)) * ToQuat(e.value));
            // Going from identity to the difference by w scales its angle: 40 degrees at weight
            // 0.5 adds 20.
            Quaternion scaled = Quat::SlerpUnclamped(Quat::Identity(), delta, w);
            return FromQuat(Quat::Normalize(ToQuat(below) * scaled));
        }
        // With 10 below, a layer value of 5, a reference of 3 and weight 0.5, the result is 11.
        return below + (e.value - ref) * w;
    });
}

}  // namespace eng
