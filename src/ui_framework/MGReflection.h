#pragma once
// Member walks and method lookups by name over the engine's reflection, for delegates and property references.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <rttr/type>

#include "engine/core/Reflection.h"

namespace MGGUI {

// An object reached by a walk: its registered type and the pointer adjusted to that type.
struct MGReflectedObject {
    const eng::TypeInfo* type = nullptr;
    void* self = nullptr;
    eng::Object* object = nullptr;  // the engine object, when it is one
    explicit operator bool() const { return type && self; }
    static MGReflectedObject Of(eng::Component* c);
    static MGReflectedObject Of(eng::Object* o);
};

class MGReflection {
public:
    // Lets walks step through members of type T* and eng::Ref<T> (and pass T as an argument).
    template <typename T>
    static void RegisterObjectType();

    // The engine object held by a member value (T* or Ref<T> of a registered kind), or null.
    static eng::Object* ObjectOf(const rttr::variant& v);
    // A value of pointer type `want` for the object, when that kind is registered and it is one.
    static rttr::variant MakePointer(eng::Object* o, const rttr::type& want);

    // The member (field or property) of that name on the type or its bases; selfInOut is adjusted.
    static const eng::FieldInfo* FindMember(const eng::TypeInfo& t, std::string_view name, void** selfInOut);
    // An instance method of that name, searched from the type up through its bases; a type with several
    // methods of the name is skipped. `owner`/`self` are set to the declaring level.
    static bool FindMethod(const MGReflectedObject& on, std::string_view name, std::optional<rttr::method>& out,
                           MGReflectedObject& owner);
    // Readable name of a type for messages.
    static std::string TypeLabel(const rttr::type& t);
    static std::string ShortName(const std::string& fullName);

private:
    struct Kind {
        rttr::type type;
        std::function<eng::Object*(const rttr::variant&)> get;
        std::function<rttr::variant(eng::Object*)> make;
    };
    static std::vector<Kind>& Kinds();
};

template <typename T>
void MGReflection::RegisterObjectType() {
    Kinds().push_back({rttr::type::get<T*>(),
                       [](const rttr::variant& v) -> eng::Object* {
                           return v.get_type() == rttr::type::get<T*>() ? v.get_value<T*>() : nullptr;
                       },
                       [](eng::Object* o) -> rttr::variant {
                           T* p = dynamic_cast<T*>(o);
                           return p ? rttr::variant(p) : rttr::variant();
                       }});
    Kinds().push_back({rttr::type::get<eng::Ref<T>>(),
                       [](const rttr::variant& v) -> eng::Object* {
                           return v.get_type() == rttr::type::get<eng::Ref<T>>() ? v.get_value<eng::Ref<T>>().Get()
                                                                                   : nullptr;
                       },
                       [](eng::Object* o) -> rttr::variant {
                           T* p = dynamic_cast<T*>(o);
                           return p ? rttr::variant(eng::Ref<T>(p)) : rttr::variant();
                       }});
}

}  // namespace MGGUI
