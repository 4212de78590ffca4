#pragma once
// The race's track components as the tracks see them: parts that reset for a retry, and the
// checkpoint kinds whose poses the track manager caches. The race's classes implement these.

#include "engine/core/Reflection.h"

class IResettable {
public:
    virtual ~IResettable() = default;
    // Returns the part to its state at the start of an attempt.
    virtual void ResetComponent() = 0;
};

enum class CheckPointKind { CheckPoint = 0, StartLine = 1, FinishLine = 2 };

class ICheckPoint {
public:
    virtual ~ICheckPoint() = default;
    virtual CheckPointKind Kind() const = 0;
};

// A reference to the component of an object that implements interface I, written in scene and
// template files as the object's path.
template <typename I>
struct InterfaceRef {
    eng::Ref<eng::Component> component;
    I* Get() const { return dynamic_cast<I*>(component.Get()); }
    bool operator==(const InterfaceRef& o) const { return component == o.component; }
};

namespace eng {
template <typename I>
struct JsonValue<InterfaceRef<I>> {
    static bool Read(const JsonData& j, InterfaceRef<I>& out, const FieldContext& ctx) {
        out.component.Reset();
        if (j.is_null()) return true;
        if (!j.is_string()) {
            ctx.Error("expected an object path (string) or null, got " + detail::JsonKind(j));
            return false;
        }
        SceneObject* o = ctx.Find(j.get<std::string>());
        if (!o) {
            ctx.Error("unresolved reference '" + j.get<std::string>() + "'");
            return false;
        }
        for (auto& c : o->components())
            if (dynamic_cast<I*>(c.get())) {
                out.component = Ref<Component>(c.get());
                return true;
            }
        ctx.Error("object '" + j.get<std::string>() + "' has no component of the referenced kind");
        return false;
    }
};
template <typename I>
struct RemapValue<InterfaceRef<I>> {
    static void Apply(InterfaceRef<I>& v, const ObjectRemap& remap) { RemapValue<Ref<Component>>::Apply(v.component, remap); }
};
}  // namespace eng
