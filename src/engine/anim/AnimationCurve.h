#pragma once
// A float over time from keys with in/out tangents, evaluated as cubic Hermite segments.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// Numbers as the platform gives them.
enum class WrapMode { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    Keyframe() = default;
    Keyframe(float t, float v, float in = 0.0f, float out = 0.0f) : time(t), value(v), inTangent(in), outTangent(out) {}
    bool operator==(const Keyframe&) const = default;
};

// Where one time falls among a curve's keys: the same for every curve with the same key times and
// wrap modes, so that a clip works it out once for all of them.
struct CurveSpan {
    enum Where : unsigned char { Before, After, Inside };
    Where where = Before;
    // The time lay outside the keys and was wrapped: only curves with the same wrap modes share it.
    bool wrapped = false;
    unsigned segment = 0;
    // The segment's Hermite weights, the tangent ones already times the segment's length.
    float h00 = 0.0f, h10dt = 0.0f, h01 = 0.0f, h11dt = 0.0f;
};

class AnimationCurve {
public:
    AnimationCurve() { ++edits_; }
    AnimationCurve(std::vector<Keyframe> keys);
    AnimationCurve(const AnimationCurve& o);
    AnimationCurve(AnimationCurve&& o) noexcept;
    AnimationCurve& operator=(const AnimationCurve& o);
    AnimationCurve& operator=(AnimationCurve&& o) noexcept;

    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float v);

    // 0 with no keys; outside the keys per the wrap modes.
    float Evaluate(float time) const;

    // Evaluate in two halves, for a curve that spans(): Locate finds where `time` falls, and EvaluateAt
    // gives what Evaluate gives there, for this curve or any other that spans() with the same key
    // times (SameTimes) and, if the span was wrapped, the same wrap modes.
    bool spans() const { return keys_.size() >= 2 && !constant_; }
    void Locate(float time, CurveSpan& out) const;
    [[gnu::always_inline]] float EvaluateAt(const CurveSpan& span) const {
        if (span.where != CurveSpan::Inside) [[unlikely]]
            return span.where == CurveSpan::Before ? keys_.front().value : keys_.back().value;
        return EvaluateInside(span);
    }
    // EvaluateAt for a span Inside.
    [[gnu::always_inline]] float EvaluateInside(const CurveSpan& span) const {
        const Keyframe& k0 = keys_[span.segment];
        const Keyframe& k1 = keys_[span.segment + 1];
        // An infinite tangent holds the value: a stepped key.
        if (stepped_ && (std::isinf(k0.outTangent) || std::isinf(k1.inTangent))) return k0.value;
        return span.h00 * k0.value + span.h10dt * k0.outTangent + span.h01 * k1.value + span.h11dt * k1.inTangent;
    }
    bool SameTimes(const AnimationCurve& other) const;
    bool SameWraps(const AnimationCurve& other) const {
        return preWrapMode == other.preWrapMode && postWrapMode == other.postWrapMode;
    }
    // Changes with the keys (not the wrap modes); a copy keeps it, as it keeps them.
    std::uint64_t revision() const { return revision_; }
    // Counts every curve made, assigned or given other keys anywhere: unchanged, no curve's keys or
    // revision changed.
    static std::uint64_t edits() { return edits_; }

    const std::vector<Keyframe>& keys() const { return keys_; }
    void SetKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int i) const { return keys_[static_cast<std::size_t>(i)]; }
    // Inserts in time order; -1 when a key already sits at that time.
    int AddKey(float time, float value);
    int AddKey(const Keyframe& key);
    // Replaces key i; returns its index after re-sorting, -1 when another key has that time.
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);
    // Tangents from the neighbours (weight 0: Catmull-Rom-like slopes).
    void SmoothTangents(int index, float weight);

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;
    float firstTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
    float lastTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

private:
    void LocateInside(float t, CurveSpan& out) const;
    // Works out again, after any change to the keys, whether every evaluation gives one value.
    void KeysChanged();
    void TakeState(const AnimationCurve& o);
    std::vector<Keyframe> keys_;
    // Sampling mostly moves forward in time: the segment last used is tried first, then the next.
    mutable std::size_t cursor_ = 0;
    // Every evaluation gives exactly `constantValue_` (see KeysChanged for when that holds bit for bit).
    bool constant_ = false;
    float constantValue_ = 0.0f;
    // A number of its own for every change of keys (0: never set).
    std::uint64_t revision_ = 0;
    // Some key has an infinite tangent.
    bool stepped_ = false;
    static inline std::uint64_t edits_ = 0;
};

// Scene files read curves through engine/anim/AnimationCurveJson.h. Declared here so that a curve
// field reflected without that header fails to compile instead of being read as an unknown record.
template <typename T, typename Enable>
struct JsonValue;
template <>
struct JsonValue<AnimationCurve, void>;

}  // namespace eng
