#pragma once
// Curves on transform and float properties of an object tree, loaded from JSON assets.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/AnimationPose.h"
#include "engine/core/Math.h"

namespace eng {

class SceneObject;
class Transform;

struct CurveBinding {
    std::string path;      // child path from the animated object; empty: the object itself
    std::string type;      // "Transform", "SceneObject" or a registered component type
    std::string property;  // e.g. "localPosition.y"
    AnimationCurve curve;
};

// Calls a method by name on the animated object when the clip passes its time.
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    std::string stringParameter;
};

class AnimationClip {
public:
    std::string name;
    float frameRate = 60.0f;
    WrapMode wrapMode = WrapMode::Default;
    std::vector<CurveBinding> curves;
    std::vector<AnimationEvent> events;

    // The last key time of all curves unless set.
    float length() const;
    void SetLength(float l) { length_ = l; }
    bool isLooping() const { return wrapMode == WrapMode::Loop || wrapMode == WrapMode::PingPong; }

    void SetCurve(std::string path, std::string type, std::string property, AnimationCurve curve);
    // Writes every curve's value at `time` onto the tree under `root`.
    void SampleAnimation(SceneObject& root, float time) const;
    // Adds every curve's value at `time` to `out` without writing. Rotation curves that give only some
    // axes take the others from `rotationBase` of their transform (asked only then).
    // It refers to the caller's callable, which outlives the call: nothing is made or copied per sample.
    class RotationBase {
    public:
        template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, RotationBase>>>
        RotationBase(const F& f)
            : callable_(&f), call_([](const void* c, Transform* t) -> Quaternion { return (*static_cast<const F*>(c))(t); }) {}
        Quaternion operator()(Transform* t) const { return call_(callable_, t); }

    private:
        const void* callable_;
        Quaternion (*call_)(const void*, Transform*);
    };
    void Sample(SceneObject& root, float time, AnimationPose& out, const RotationBase& rotationBase) const;
    // Sends the events whose time lies in (from, to] (either direction) to `root`; with a loop length,
    // once for every loop crossed.
    void FireEvents(SceneObject& root, float from, float to, float loopLength) const;

    // {"name", "length"?, "frameRate"?, "wrapMode": "Once|Loop|PingPong|ClampForever",
    //  "curves": [{"path", "type", "property", "keys": [{"time","value","inTangent","outTangent"}]}],
    //  "events": [{"time", "function", "parameter"}]}. Null (logged) on malformed input.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& j, const std::string& source = "clip");
    static std::shared_ptr<AnimationClip> Parse(const std::string& text, const std::string& source = "clip");
    static std::shared_ptr<AnimationClip> LoadFile(const std::string& path);

private:
    // What each curve writes, worked out from its type and property names once rather than every sample.
    struct Slot {
        enum Kind : std::int8_t { Skip, Position, Scale, Euler, Rotation, Property, CheckProperty };
        Kind kind = Skip;
        std::int8_t axis = 0;
        std::int8_t value = -1;  // a transform axis: its place among the transform's values
        int property = -1;  // Property: the interned channel name
    };
    // A run of curves on one path, and where its transform is looked up from: the animated object
    // itself, a search of the whole path, or an earlier group's transform (the path after `skip`).
    struct Group {
        static constexpr std::int32_t kRoot = -1, kSearch = -2;
        std::uint32_t first = 0;
        std::int32_t from = kSearch;
        std::uint32_t skip = 0;
        // The names Find walks from there, one a step (a trailing '/' ends the walk, as Find reads it):
        // the plan's steps [firstStep, endStep).
        std::uint32_t firstStep = 0, endStep = 0;
    };
    // All of it follows from the curve list's names alone, whatever tree is sampled.
    struct Plan {
        std::vector<Slot> slots;
        std::vector<Group> groups;
        std::vector<std::uint32_t> curveGroup;
        std::vector<std::string> steps;
    };
    const Plan& GetPlan() const;

    // A plan bound to the transforms one sample found: for each transform, in the order the pose lists
    // them, which curve gives each of its values. A later sample that finds the very same transforms
    // writes the pose straight from it, with the same values in the same order as the full walk.
    struct BoundTarget {
        Transform* target = nullptr;
        std::uint32_t has = 0;
        std::uint32_t curve[13] = {};
        // A whole rotation whose four curves give one value at every time: normalised once.
        bool fixedRotation = false;
        Quaternion rotation;
    };
    // What a curve's keys were when the spans were made, and the span it is evaluated from.
    struct CurveUse {
        static constexpr std::uint32_t kFixed = 0xFFFFFFFFu;  // one value at every time
        std::uint64_t revision = 0;
        std::uint32_t span = kFixed;
        float value = 0.0f;  // kFixed: that value
    };
    struct Binding {
        std::uint64_t plan = 0;  // planId_ when bound; 0: empty
        std::vector<Transform*> targets;
        std::vector<BoundTarget> emits;
        size_t entries = 0;  // the pose entries a sample writes
        // Curves with the same key times share where a time falls (one Locate for all of them):
        // `uses` per curve, `spanCurves` the curve each span is located on. Empty: to be made.
        std::vector<CurveUse> uses;
        std::vector<std::uint32_t> spanCurves;
        // AnimationCurve::edits() when the uses were last found to hold.
        std::uint64_t edits = 0;
        // The pose a sample writes, laid out with the spans: every entry in order, the values that
        // never change already in; each op fills in one entry from its curves (a rotation from four,
        // normalised). Empty layout: some rotation is partial or Euler, so the emits are walked.
        struct Op {
            // Each value (one, or x, y, z, w of a rotation): its curve and span, or its fixed value.
            struct Lane {
                // The curve itself: the binding holds only while the curve list is the one planned.
                const AnimationCurve* curve = nullptr;
                std::uint32_t span = CurveUse::kFixed;
                float value = 0.0f;
            };
            std::uint32_t entry = 0;
            bool rotation = false;
            Lane lanes[4];
        };
        std::vector<AnimationPose::Entry> layout;
        std::vector<Op> ops;
    };
    void Bind(const std::vector<Transform*>& targets, Binding& out) const;
    // The spans as the curves' keys stand now (made again when a curve's keys changed).
    void MakeSpans(Binding& b) const;
    bool SpansHold(Binding& b) const;
    mutable std::vector<CurveSpan> spanScratch_;

    float length_ = -1.0f;
    mutable Plan plan_;
    // The curve list the plan was made for: a curve added or dropped makes it again.
    mutable const CurveBinding* planFor_ = nullptr;
    mutable size_t planCount_ = 0;
    // The transform order of the last sample's writes, where the next one starts sorting.
    mutable std::vector<std::uint32_t> orderHint_;
    // Plans made so far by any clip, so that a binding tells the plan it was made for.
    mutable std::uint64_t planId_ = 0;
    // Only curves on transforms can be written from a binding (properties go through the full walk).
    mutable bool transformOnly_ = false;
    // A few animated trees at a time (riders sharing a clip) each keep theirs.
    static constexpr size_t kBindings = 4;
    mutable Binding bindings_[kBindings];
    mutable size_t nextBinding_ = 0;
    // A sample inside a sample (a rotation base that samples) leaves the bindings alone.
    mutable int sampling_ = 0;
};

}  // namespace eng
