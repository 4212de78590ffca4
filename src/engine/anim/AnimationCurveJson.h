#pragma once
// Animation curves as scene and template fields: a list of keys, each [time, value] or
// [time, value, inTangent, outTangent]; an empty list or null is a curve without keys.

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Reflection.h"

namespace eng {

template <>
struct JsonValue<AnimationCurve> {
    static bool Read(const JsonData& j, AnimationCurve& out, const FieldContext& ctx) {
        if (j.is_null()) {
            out = AnimationCurve();
            return true;
        }
        if (!j.is_array()) {
            ctx.Error("expected a list of curve keys [time, value(, in, out)], got " + detail::JsonKind(j));
            return false;
        }
        std::vector<Keyframe> keys;
        for (const auto& k : j) {
            float v[4] = {};
            int n = 0;
            if (!detail::ReadFloats(k, v, 2, 4, ctx, "a curve key [time, value(, in, out)]", &n)) return false;
            if (n == 3) {
                ctx.Error("a curve key has both tangents or neither");
                return false;
            }
            keys.emplace_back(v[0], v[1], v[2], v[3]);
        }
        out = AnimationCurve(std::move(keys));
        return true;
    }
};

}  // namespace eng
