#pragma once
// Types, fields and methods by name, over RTTR. Scene files create components by type name and set
// their fields from JSON; name-bound delegates and SendMessage call methods by name.
//
// Registering a type (in its .cpp, once per type):
//
//   ENG_REFLECT {
//       eng::Reflect<Spinner>("Spinner")              // components: creatable by name from scene files
//           .Base<Graphic>()                          // inherit Graphic's fields and methods
//           .Field("speed", &Spinner::speed)          // public member: read/write by name and from JSON
//           .Property("color", &Spinner::color, &Spinner::SetColor)  // getter/setter pair
//           .Method("Play", &Spinner::Play)           // callable by name (SendMessage, delegates)
//           .Method("SetSpeed", &Spinner::SetSpeed);
//       eng::Reflection::Enum<SpinMode>("SpinMode", rttr::value("Once", SpinMode::Once),
//                                       rttr::value("Loop", SpinMode::Loop));
//       eng::Reflect<SpinSettings>("SpinSettings").Field("turns", &SpinSettings::turns);  // plain record
//   }
//
// Field values in JSON: bool, numbers (integers must be exact), strings, enums by name or number,
// vectors as [x, y(, z(, w))], colours as [r, g, b(, a)] or "#RRGGBB(AA)", quaternions as Euler
// degrees [x, y, z] or [x, y, z, w], Ref<T>/T* to objects and components as an object path within the
// file ("Canvas/Panel"; null for none), assets (std::shared_ptr<T>) as a resource path, std::vector of
// any of those, registered records as objects.
//
// Calling: Reflection::Invoke(component, "SetSpeed", {2.0f}) converts the arguments to the parameter
// types and reports a wrong count or type; Reflection::Bind(component, "Play") keeps a no-argument call.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>
#include <rttr/registration>
#include <rttr/type>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace eng {

class Component;
using JsonData = nlohmann::json;

#define ENG_REFLECT_CAT2(a, b) a##b
#define ENG_REFLECT_CAT(a, b) ENG_REFLECT_CAT2(a, b)
#define ENG_REFLECT_I(n)                                                                             \
    static void ENG_REFLECT_CAT(eng_reflect_fn_, n)();                                              \
    namespace {                                                                                     \
    [[maybe_unused]] const bool ENG_REFLECT_CAT(eng_reflect_reg_, n) =                              \
        (ENG_REFLECT_CAT(eng_reflect_fn_, n)(), true);                                              \
    }                                                                                               \
    static void ENG_REFLECT_CAT(eng_reflect_fn_, n)()
// A registration block run at start-up; any number per source file.
#define ENG_REFLECT ENG_REFLECT_I(__COUNTER__)

// Where JSON field values are resolved: object paths of the file being loaded, and the error list.
struct FieldContext {
    // Resolves an object path written in the file; empty: Engine::Find.
    std::function<SceneObject*(std::string_view path)> findObject;
    // Errors are appended here (and logged by whoever owns the list); null: logged at once.
    std::vector<std::string>* errors = nullptr;
    // Prefix for messages ("Scenes/Menu: Canvas/Button: Button.target").
    std::string where;
    // Makes the prefix when a message needs it, in place of `where` (a loader that names every
    // value it reads but reports few).
    std::function<std::string()> describe;
    // A context for one field read within `outer`: errors and paths go to the outer context, and
    // messages carry "Type.field" after the outer prefix. Nothing is built until a message is.
    const FieldContext* outer = nullptr;
    std::string_view typeName, fieldName;

    void Error(std::string message) const;
    SceneObject* Find(std::string_view path) const;
    std::string Where() const;
};

// Reads a JSON value into a C++ value; specialised per kind of type below. The primary template
// reads a registered plain record from a JSON object of its fields.
template <typename T, typename Enable = void>
struct JsonValue {
    static_assert(std::is_class_v<T>, "no JSON reading for this field type");
    static constexpr bool kRecord = true;
    static bool Read(const JsonData& j, T& out, const FieldContext& ctx);
};

// Maps an object of a copied tree to its copy (anything else to itself).
using ObjectRemap = std::function<Object*(Object*)>;

// Points references at the copies when a tree of objects is cloned; other values stay as they are.
template <typename T, typename Enable = void>
struct RemapValue {
    static void Apply(T&, const ObjectRemap&) {}
};
template <typename T>
struct RemapValue<Ref<T>> {
    static void Apply(Ref<T>& v, const ObjectRemap& remap) {
        if (T* p = v.Get()) v = Ref<T>(dynamic_cast<T*>(remap(p)));
    }
};
template <typename T>
struct RemapValue<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static void Apply(T*& v, const ObjectRemap& remap) {
        if (v) v = dynamic_cast<T*>(remap(v));
    }
};
template <typename T>
struct RemapValue<std::vector<T>> {
    static void Apply(std::vector<T>& v, const ObjectRemap& remap) {
        if constexpr (!std::is_same_v<T, bool>)
            for (auto& x : v) RemapValue<T>::Apply(x, remap);
    }
};

// A field value read from JSON once and kept in its own type, to be set again on other objects of
// the type without reading JSON (a template's later copies).
struct KeptValue {
    virtual ~KeptValue() = default;
    // Sets the value as reading the JSON would have (`self` is the field's owner).
    virtual void Apply(void* self) const = 0;
};

// One field of a registered type.
struct FieldInfo {
    std::string name;
    rttr::type type = rttr::type::get<void>();
    std::function<bool(void* self, const JsonData& value, const FieldContext& ctx)> read;
    std::function<rttr::variant(const void* self)> get;
    std::function<bool(void* self, const rttr::variant& value)> set;
    // Copies the value from another object of the type, references remapped (cloning).
    std::function<void(void* dst, const void* src, const ObjectRemap& remap)> copy;
    // Reads a value into a kept form; null when it must be read each time (its kind names objects or
    // assets, or this value is wrong: reading it reports something).
    std::function<std::shared_ptr<const KeptValue>(const JsonData& value)> keep;
};

// A registered type: name, RTTR type, bases, fields, and how to make one.
struct TypeInfo {
    std::string name;
    rttr::type type = rttr::type::get<void>();
    std::type_index cpp = std::type_index(typeid(void));
    bool isComponent = false;
    bool isTransform = false;
    struct BaseLink {
        std::type_index cpp;
        void* (*up)(void*);
        bool implicit;
    };
    std::vector<BaseLink> bases;
    std::vector<FieldInfo> fields;
    // Components: adds a new one to the object (transform kinds replace the transform).
    Component* (*addTo)(SceneObject&) = nullptr;
    // Components: the Component* as a pointer to this exact type, or null when it is not one.
    void* (*fromComponent)(Component*) = nullptr;
    // The RTTR instance for a pointer to this exact type.
    rttr::instance (*instance)(void*) = nullptr;
    // Records: reads fields of an object of this type.
    std::function<void*()> createRecord;
    std::function<void(void*)> destroyRecord;
};

// The result of calling a method by name.
struct InvokeResult {
    bool found = false;  // a method of that name exists on the object
    bool ok = false;     // it was called
    rttr::variant value;
    std::string error;
    explicit operator bool() const { return ok; }
};

namespace Reflection {
// Registry ---------------------------------------------------------------------------------
TypeInfo& Declare(std::type_index cpp, std::string_view name);
const TypeInfo* FindType(std::string_view name);
const TypeInfo* FindType(std::type_index cpp);
template <typename T>
const TypeInfo* FindType() {
    return FindType(std::type_index(typeid(T)));
}
// The registered type of the component's dynamic type (a registered base when the exact type
// is not registered itself), or null.
const TypeInfo* DynamicType(const Component& c);
std::string TypeNameOf(const Component& c);
// The type and its bases, most derived first.
std::vector<const TypeInfo*> Lineage(const TypeInfo& t);
bool IsA(const TypeInfo& t, std::string_view baseName);
std::vector<const TypeInfo*> AllTypes();

// Creates a component by registered type name on the object; null (logged) when unknown.
Component* AddComponent(SceneObject& o, std::string_view typeName);

// Fields -----------------------------------------------------------------------------------
const FieldInfo* FindField(const TypeInfo& t, std::string_view field, void** selfInOut = nullptr);
// Sets a field from JSON. False (reported through ctx) for an unknown field or a bad value.
bool SetFieldJson(Component& c, std::string_view field, const JsonData& value, const FieldContext& ctx = {});
bool SetFieldJson(const TypeInfo& t, void* self, std::string_view field, const JsonData& value,
                  const FieldContext& ctx = {});
rttr::variant GetField(const Component& c, std::string_view field);
// Sets a field from a value, converting between numbers, strings and enums where RTTR can.
bool SetField(Component& c, std::string_view field, const rttr::variant& value);
template <typename T>
bool ReadRecord(T& record, const JsonData& j, const FieldContext& ctx = {});
bool ReadRecordJson(const TypeInfo& t, void* self, const JsonData& j, const FieldContext& ctx);

// A field found by name: where it is declared, and the steps from the type's pointer up to that base.
struct FieldPath {
    const FieldInfo* field = nullptr;
    std::vector<void* (*)(void*)> ups;
    void* Self(void* p) const {
        for (auto up : ups) p = up(p);
        return p;
    }
};
// The field FindField finds, the same one.
FieldPath FindFieldPath(const TypeInfo& t, std::string_view field);
// Reads a field's value as SetFieldJson would, with the field already found.
bool SetFieldJson(const TypeInfo& t, void* self, const FieldPath& path, std::string_view field, const JsonData& value,
                  const FieldContext& ctx);
// Sets a kept value as SetFieldJson would have set the JSON it was read from.
bool SetFieldKept(const TypeInfo& t, void* self, const FieldPath& path, std::string_view field, const KeptValue& value,
                  const FieldContext& ctx);
// An object of a record's field values, each read and kept; null when any of them is not kept.
std::shared_ptr<const KeptValue> KeepRecordJson(const TypeInfo& t, const JsonData& j);

// Methods ----------------------------------------------------------------------------------
bool HasMethod(const Component& c, std::string_view method);
// Calls a method by name with arguments converted to its parameter types.
InvokeResult Invoke(Component& c, std::string_view method, const std::vector<rttr::variant>& args = {});
// A JSON scalar as a value for Invoke (bool, int or int64, double, string; null: nothing). Invoke
// converts it on to the parameter type (numbers, strings, enum names), so delegates written in files
// can carry their argument as JSON.
rttr::variant VariantFromJson(const JsonData& j);
// The old entry point: true when a method of that name was called.
bool InvokeByName(Component& c, std::string_view method, const std::vector<rttr::variant>& args);

// A method of one component kept for later calls; empty when the target is gone.
class BoundMethod {
public:
    BoundMethod() = default;
    BoundMethod(Component* target, std::string method, int paramCount);
    bool valid() const { return static_cast<bool>(target_); }
    int paramCount() const { return paramCount_; }
    const std::string& method() const { return method_; }
    Component* target() const { return target_.Get(); }
    InvokeResult Invoke(const std::vector<rttr::variant>& args = {}) const;
    void operator()() const { Invoke(); }

private:
    Ref<Component> target_;
    std::string method_;
    int paramCount_ = 0;
};
// Binds a method taking no arguments; an invalid binding (logged) when there is none.
BoundMethod Bind(Component* target, std::string_view method);
// Binds a method with any parameters (the caller passes them to Invoke).
BoundMethod BindAny(Component* target, std::string_view method);

// Enums ------------------------------------------------------------------------------------
template <typename E, typename... V>
void Enum(const char* name, V&&... values) {
    rttr::registration::enumeration<E>(name)(std::forward<V>(values)...);
}
// The enum value for a name (exact, then ignoring case).
std::optional<int64_t> EnumValue(const rttr::type& t, std::string_view name);
std::string EnumName(const rttr::type& t, int64_t value);

// Kept for code written against the first draft: ties a type to a name without fields.
void RegisterDynamicType(std::type_index index, std::string name);
template <typename T>
void RegisterDynamicType(std::string name) {
    RegisterDynamicType(std::type_index(typeid(T)), std::move(name));
}
}  // namespace Reflection

namespace detail {
template <typename M>
struct MemberFn;
template <typename R, typename C, typename... A>
struct MemberFn<R (C::*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
};
template <typename R, typename C, typename... A>
struct MemberFn<R (C::*)(A...) const> {
    using Ret = R;
    using Args = std::tuple<A...>;
};
template <typename R, typename C, typename... A>
struct MemberFn<R (C::*)(A...) noexcept> {
    using Ret = R;
    using Args = std::tuple<A...>;
};
template <typename R, typename C, typename... A>
struct MemberFn<R (C::*)(A...) const noexcept> {
    using Ret = R;
    using Args = std::tuple<A...>;
};
template <typename Tuple>
struct OnlyArg {
    using type = void;  // not exactly one argument
};
template <typename A>
struct OnlyArg<std::tuple<A>> {
    using type = A;
};
// True when RTTR accepts the getter/setter pair: T get() const with void set(T), T the same.
template <typename G, typename S, typename = void>
struct SameAccessorTypes : std::false_type {};
template <typename G, typename S>
struct SameAccessorTypes<G, S,
                         std::enable_if_t<std::is_member_function_pointer_v<G> && std::is_member_function_pointer_v<S>>>
    : std::bool_constant<std::is_void_v<typename MemberFn<S>::Ret> &&
                         std::tuple_size_v<typename MemberFn<G>::Args> == 0 &&
                         !std::is_void_v<typename OnlyArg<typename MemberFn<S>::Args>::type> &&
                         std::is_same_v<typename MemberFn<G>::Ret,
                                        typename OnlyArg<typename MemberFn<S>::Args>::type>> {};
}  // namespace detail

namespace detail {
// Values whose reading depends on the JSON alone: no objects, no assets, no loader.
template <typename T>
struct Keepable
    : std::bool_constant<std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
                         std::is_same_v<T, Quaternion>> {};
template <glm::length_t N>
struct Keepable<glm::vec<N, float, glm::defaultp>> : std::true_type {};
template <glm::length_t N>
struct Keepable<glm::vec<N, int, glm::defaultp>> : std::true_type {};
template <typename T>
struct Keepable<std::vector<T>> : Keepable<T> {};
// Registered records read field by field (the primary JsonValue).
template <typename T, typename = void>
struct IsRecord : std::false_type {};
template <typename T>
struct IsRecord<T, std::void_t<decltype(JsonValue<T>::kRecord)>> : std::true_type {};

// Reads a value with nothing to report; false when reading it would report something.
template <typename F>
bool ReadQuietly(const JsonData& j, F& out) {
    std::vector<std::string> said;
    bool named = false;
    FieldContext ctx;
    ctx.errors = &said;
    ctx.findObject = [&named](std::string_view) -> SceneObject* {
        named = true;
        return nullptr;
    };
    try {
        return JsonValue<F>::Read(j, out, ctx) && said.empty() && !named;
    } catch (const std::exception&) {
        return false;
    }
}
template <typename T, typename F>
struct KeptMember final : KeptValue {
    KeptMember(F T::*m, F v) : member(m), value(std::move(v)) {}
    void Apply(void* self) const override { static_cast<T*>(self)->*member = value; }
    F T::*member;
    F value;
};
template <typename T, typename F>
struct KeptMemberRecord final : KeptValue {
    KeptMemberRecord(F T::*m, std::shared_ptr<const KeptValue> r) : member(m), record(std::move(r)) {}
    void Apply(void* self) const override { record->Apply(&(static_cast<T*>(self)->*member)); }
    F T::*member;
    std::shared_ptr<const KeptValue> record;
};
template <typename T, typename F, typename S>
struct KeptSet final : KeptValue {
    KeptSet(S s, F v) : setter(s), value(std::move(v)) {}
    void Apply(void* self) const override {
        F v = value;  // the setter gets its own value, as when it is read
        (static_cast<T*>(self)->*setter)(v);
    }
    S setter;
    F value;
};
}  // namespace detail

// Registration builder: see the top of this file.
template <typename T>
class Reflect {
public:
    explicit Reflect(const char* name) : cls_(std::make_unique<rttr::registration::class_<T>>(name)) {
        info_ = &Reflection::Declare(std::type_index(typeid(T)), name);
        info_->type = rttr::type::get<T>();
        info_->instance = [](void* p) { return rttr::instance(*static_cast<T*>(p)); };
        if constexpr (std::is_base_of_v<Component, T>) {
            info_->isComponent = true;
            info_->isTransform = std::is_base_of_v<Transform, T>;
            info_->fromComponent = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
            if constexpr (!std::is_same_v<T, Component>) {
                info_->bases.clear();
                info_->bases.push_back({std::type_index(typeid(Component)),
                                        [](void* p) -> void* { return static_cast<Component*>(static_cast<T*>(p)); },
                                        true});
            }
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T> &&
                          !std::is_same_v<T, Component>) {
                if constexpr (std::is_base_of_v<Transform, T>) {
                    info_->addTo = [](SceneObject& o) -> Component* {
                        if (auto* t = dynamic_cast<T*>(o.transform())) return t;
                        return o.ReplaceTransform<T>();
                    };
                } else {
                    info_->addTo = [](SceneObject& o) -> Component* { return o.Attach(std::make_unique<T>()); };
                }
            }
        } else if constexpr (std::is_default_constructible_v<T> && std::is_destructible_v<T>) {
            info_->createRecord = [] { return static_cast<void*>(new T()); };
            info_->destroyRecord = [](void* p) { delete static_cast<T*>(p); };
        }
    }

    template <typename B>
    Reflect& Base() {
        static_assert(std::is_base_of_v<B, T>, "Base<B>() needs a base class");
        std::erase_if(info_->bases, [](const TypeInfo::BaseLink& l) { return l.implicit; });
        info_->bases.push_back(
            {std::type_index(typeid(B)), [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); }, false});
        return *this;
    }

    // A public member, of T or of a base of T.
    template <typename F, typename C>
    Reflect& Field(const char* name, F C::*baseMember) {
        static_assert(std::is_base_of_v<C, T>, "Field() needs a member of the type or of a base");
        F T::*member = static_cast<F T::*>(baseMember);
        cls_->property(name, member);
        FieldInfo f;
        f.name = name;
        f.type = rttr::type::get<F>();
        f.read = [member](void* self, const JsonData& j, const FieldContext& ctx) {
            return JsonValue<F>::Read(j, static_cast<T*>(self)->*member, ctx);
        };
        f.get = [member](const void* self) { return rttr::variant(static_cast<const T*>(self)->*member); };
        f.set = [member](void* self, const rttr::variant& v) {
            rttr::variant c = v;
            if (c.get_type() != rttr::type::get<F>() && !c.convert(rttr::type::get<F>())) return false;
            static_cast<T*>(self)->*member = c.get_value<F>();
            return true;
        };
        f.copy = [member](void* dst, const void* src, const ObjectRemap& remap) {
            F& d = static_cast<T*>(dst)->*member;
            d = static_cast<const T*>(src)->*member;
            RemapValue<F>::Apply(d, remap);
        };
        if constexpr (detail::Keepable<F>::value) {
            f.keep = [member](const JsonData& j) -> std::shared_ptr<const KeptValue> {
                F v{};
                if (!detail::ReadQuietly(j, v)) return nullptr;
                return std::make_shared<detail::KeptMember<T, F>>(member, std::move(v));
            };
        } else if constexpr (detail::IsRecord<F>::value) {
            // Read into the member field by field: the fields the value leaves out keep theirs.
            f.keep = [member](const JsonData& j) -> std::shared_ptr<const KeptValue> {
                const TypeInfo* t = Reflection::FindType<F>();
                auto r = t ? Reflection::KeepRecordJson(*t, j) : nullptr;
                if (!r) return nullptr;
                return std::make_shared<detail::KeptMemberRecord<T, F>>(member, std::move(r));
            };
        }
        info_->fields.push_back(std::move(f));
        return *this;
    }

    // A getter/setter pair (the getter may return by value or by const reference; the setter's
    // return value, if any, is ignored).
    template <typename G, typename S>
    Reflect& Property(const char* name, G getter, S setter) {
        using F = std::decay_t<std::invoke_result_t<G, const T&>>;
        // RTTR insists on identical getter and setter types; pairs it refuses are still fully
        // usable through this registry (JSON, by name, cloning).
        if constexpr (detail::SameAccessorTypes<G, S>::value) cls_->property(name, getter, setter);
        FieldInfo f;
        f.name = name;
        f.type = rttr::type::get<F>();
        f.read = [setter](void* self, const JsonData& j, const FieldContext& ctx) {
            F value{};
            if (!JsonValue<F>::Read(j, value, ctx)) return false;
            (static_cast<T*>(self)->*setter)(value);
            return true;
        };
        f.get = [getter](const void* self) { return rttr::variant(F((static_cast<const T*>(self)->*getter)())); };
        f.set = [setter](void* self, const rttr::variant& v) {
            rttr::variant c = v;
            if (c.get_type() != rttr::type::get<F>() && !c.convert(rttr::type::get<F>())) return false;
            (static_cast<T*>(self)->*setter)(c.get_value<F>());
            return true;
        };
        f.copy = [getter, setter](void* dst, const void* src, const ObjectRemap& remap) {
            F v = (static_cast<const T*>(src)->*getter)();
            RemapValue<F>::Apply(v, remap);
            (static_cast<T*>(dst)->*setter)(v);
        };
        if constexpr (detail::Keepable<F>::value || detail::IsRecord<F>::value) {
            f.keep = [setter](const JsonData& j) -> std::shared_ptr<const KeptValue> {
                F v{};
                if constexpr (detail::Keepable<F>::value) {
                    if (!detail::ReadQuietly(j, v)) return nullptr;
                } else {
                    const TypeInfo* t = Reflection::FindType<F>();
                    auto r = t ? Reflection::KeepRecordJson(*t, j) : nullptr;
                    if (!r) return nullptr;
                    r->Apply(&v);
                }
                return std::make_shared<detail::KeptSet<T, F, S>>(setter, std::move(v));
            };
        }
        info_->fields.push_back(std::move(f));
        return *this;
    }

    template <typename M>
    Reflect& Method(const char* name, M method) {
        cls_->method(name, method);
        return *this;
    }

private:
    std::unique_ptr<rttr::registration::class_<T>> cls_;
    TypeInfo* info_;
};

// JSON conversions -------------------------------------------------------------------------

namespace detail {
std::string JsonKind(const JsonData& j);
bool ReadFloats(const JsonData& j, float* out, int minCount, int maxCount, const FieldContext& ctx, const char* what,
                int* countOut = nullptr);
bool ReadColorHex(const std::string& s, Color& out);
template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {};
// Finds the object or component of type T at a path.
template <typename T>
T* ResolveObject(const JsonData& j, const FieldContext& ctx, bool& ok) {
    ok = true;
    if (j.is_null()) return nullptr;
    if (!j.is_string()) {
        ctx.Error("expected an object path (string) or null, got " + JsonKind(j));
        ok = false;
        return nullptr;
    }
    const std::string path = j.get<std::string>();
    SceneObject* o = ctx.Find(path);
    if (!o) {
        ctx.Error("unresolved reference '" + path + "'");
        ok = false;
        return nullptr;
    }
    if constexpr (std::is_base_of_v<T, SceneObject>) {
        return o;
    } else {
        T* c = o->GetComponent<T>();
        if (!c && !o->lacksOptionalComponent()) {
            ctx.Error("object '" + path + "' has no component of the referenced type");
            ok = false;
        }
        return c;
    }
}
}  // namespace detail

template <>
struct JsonValue<bool> {
    static bool Read(const JsonData& j, bool& out, const FieldContext& ctx) {
        if (!j.is_boolean()) {
            ctx.Error("expected true or false, got " + detail::JsonKind(j));
            return false;
        }
        out = j.get<bool>();
        return true;
    }
};

template <typename T>
struct JsonValue<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const JsonData& j, T& out, const FieldContext& ctx) {
        if (j.is_number_unsigned()) {
            auto v = j.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) {
                ctx.Error("integer " + j.dump() + " out of range");
                return false;
            }
            out = static_cast<T>(v);
            return true;
        }
        if (j.is_number_integer()) {
            auto v = j.get<int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                if (v < 0) {
                    ctx.Error("integer " + j.dump() + " must not be negative");
                    return false;
                }
                if (static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max())) {
                    ctx.Error("integer " + j.dump() + " out of range");
                    return false;
                }
            } else {
                if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                    v > static_cast<int64_t>(std::numeric_limits<T>::max())) {
                    ctx.Error("integer " + j.dump() + " out of range");
                    return false;
                }
            }
            out = static_cast<T>(v);
            return true;
        }
        ctx.Error("expected an integer, got " + detail::JsonKind(j));
        return false;
    }
};

template <typename T>
struct JsonValue<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(const JsonData& j, T& out, const FieldContext& ctx) {
        if (!j.is_number()) {
            ctx.Error("expected a number, got " + detail::JsonKind(j));
            return false;
        }
        out = j.get<T>();
        return true;
    }
};

template <>
struct JsonValue<std::string> {
    static bool Read(const JsonData& j, std::string& out, const FieldContext& ctx) {
        if (!j.is_string()) {
            ctx.Error("expected a string, got " + detail::JsonKind(j));
            return false;
        }
        out = j.get<std::string>();
        return true;
    }
};

template <typename E>
struct JsonValue<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(const JsonData& j, E& out, const FieldContext& ctx) {
        if (j.is_number_integer()) {
            out = static_cast<E>(j.get<int64_t>());
            return true;
        }
        if (j.is_string()) {
            auto v = Reflection::EnumValue(rttr::type::get<E>(), j.get<std::string>());
            if (!v) {
                ctx.Error("'" + j.get<std::string>() + "' is not a value of " +
                          std::string(rttr::type::get<E>().get_name().to_string()));
                return false;
            }
            out = static_cast<E>(*v);
            return true;
        }
        ctx.Error("expected an enum name or number, got " + detail::JsonKind(j));
        return false;
    }
};

template <glm::length_t N>
struct JsonValue<glm::vec<N, float, glm::defaultp>> {
    static bool Read(const JsonData& j, glm::vec<N, float, glm::defaultp>& out, const FieldContext& ctx) {
        if constexpr (N == 4) {
            // Vector4 is also the colour type: "#RRGGBB(AA)" and [r, g, b] (alpha 1) are accepted.
            if (j.is_string()) {
                Color c;
                if (!detail::ReadColorHex(j.get<std::string>(), c)) {
                    ctx.Error("bad colour '" + j.get<std::string>() + "' (use #RRGGBB or #RRGGBBAA)");
                    return false;
                }
                out = c;
                return true;
            }
            float v[4] = {0, 0, 0, 1};
            if (!detail::ReadFloats(j, v, 3, 4, ctx, "a colour or 4-vector")) return false;
            out = glm::vec4(v[0], v[1], v[2], v[3]);
            return true;
        } else {
            float v[N] = {};
            if (!detail::ReadFloats(j, v, N, N, ctx, "a vector")) return false;
            for (glm::length_t i = 0; i < N; ++i) out[i] = v[i];
            return true;
        }
    }
};

template <glm::length_t N>
struct JsonValue<glm::vec<N, int, glm::defaultp>> {
    static bool Read(const JsonData& j, glm::vec<N, int, glm::defaultp>& out, const FieldContext& ctx) {
        if (!j.is_array() || j.size() != static_cast<size_t>(N)) {
            ctx.Error("expected an array of " + std::to_string(N) + " integers, got " + detail::JsonKind(j));
            return false;
        }
        for (glm::length_t i = 0; i < N; ++i)
            if (!JsonValue<int>::Read(j[static_cast<size_t>(i)], out[i], ctx)) return false;
        return true;
    }
};

template <>
struct JsonValue<Quaternion> {
    static bool Read(const JsonData& j, Quaternion& out, const FieldContext& ctx) {
        float v[4] = {};
        int n = 0;
        if (!detail::ReadFloats(j, v, 3, 4, ctx, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]", &n))
            return false;
        out = n == 3 ? Quat::Euler(Vector3(v[0], v[1], v[2])) : Quaternion(v[3], v[0], v[1], v[2]);
        return true;
    }
};

template <typename T>
struct JsonValue<Ref<T>> {
    static bool Read(const JsonData& j, Ref<T>& out, const FieldContext& ctx) {
        bool ok = true;
        T* p = detail::ResolveObject<T>(j, ctx, ok);
        out = Ref<T>(p);
        return ok;
    }
};

template <typename T>
struct JsonValue<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static bool Read(const JsonData& j, T*& out, const FieldContext& ctx) {
        bool ok = true;
        out = detail::ResolveObject<T>(j, ctx, ok);
        return ok;
    }
};

// Assets: a resource path, loaded through the loader registered for T.
template <typename T>
struct JsonValue<std::shared_ptr<T>> {
    static bool Read(const JsonData& j, std::shared_ptr<T>& out, const FieldContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        if (!j.is_string()) {
            ctx.Error("expected a resource path (string) or null, got " + detail::JsonKind(j));
            return false;
        }
        out = Resources::Load<std::remove_const_t<T>>(j.get<std::string>());
        if (!out) {
            ctx.Error("missing asset '" + j.get<std::string>() + "'");
            return false;
        }
        return true;
    }
};

template <typename T>
struct JsonValue<std::vector<T>> {
    static bool Read(const JsonData& j, std::vector<T>& out, const FieldContext& ctx) {
        if (!j.is_array()) {
            ctx.Error("expected an array, got " + detail::JsonKind(j));
            return false;
        }
        std::vector<T> items(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                ok = JsonValue<bool>::Read(j[i], b, ctx) && ok;
                items[i] = b;
            } else {
                ok = JsonValue<T>::Read(j[i], items[i], ctx) && ok;
            }
        }
        out = std::move(items);
        return ok;
    }
};

template <typename T, typename Enable>
bool JsonValue<T, Enable>::Read(const JsonData& j, T& out, const FieldContext& ctx) {
    return Reflection::ReadRecord(out, j, ctx);
}

template <typename T>
bool Reflection::ReadRecord(T& record, const JsonData& j, const FieldContext& ctx) {
    const TypeInfo* t = FindType<T>();
    if (!t) {
        ctx.Error(std::string("type ") + typeid(T).name() + " is not registered for reflection");
        return false;
    }
    return ReadRecordJson(*t, &record, j, ctx);
}

}  // namespace eng
