/*
 * Reads, writes and calls C++ objects through names: a string picks a type, a field or a method,
 * and JSON or variants carry the values. Declare fills one process-wide registry that finds the
 * same TypeInfo records by name, by C++ type and by component type id. Calls that take a Component
 * ask DynamicType for its record, then search that type and its bases breadth first. Each step to
 * a base also converts the object pointer, since a field or method needs a pointer to the type
 * that declares it. JSON errors travel up a chain of FieldContexts to the outermost one, which
 * lists or logs them.
 */
#include "engine/core/Reflection.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// Records are added but never removed, so a TypeInfo pointer handed out stays valid after the lock
// is released.
struct Registry {
    // Recursive because FindDynamicType, run with the lock held, calls Lineage, which locks again
    // in FindType. It guards the maps, not the contents of a record, which callers read without
    // it.
    std::recursive_mutex mutex;
    // Owns the records; the other two tables only point at them. The transparent std::less<> lets
    // a string_view be looked up without building a string.
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byCpp;
    // DynamicType's answers by component type id (Component::typeId), an unregistered type's its nearest
    // registered base; forgotten whenever a type is declared: what a type answers then may change.
    struct Answer {
        const TypeInfo* info = nullptr;
        // Tells a remembered null answer (no registered type fits) from an id nobody has asked
        // about.
        bool known = false;
    };
    std::vector<Answer> byTypeId;
};

// Built on first use, so types can be declared during static initialisation in whatever order it
// runs, and never deleted, so lookups still work while statics are being destroyed.
Registry& Reg() {
    static Registry* r = new Registry();
    return *r;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts are needed because std::tolower is undefined for a negative char.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string TypeLabel(const rttr::type& t) { return t.is_valid() ? t.get_name().to_string() : "?"; }

std::string VariantLabel(const rttr::variant& v) {
    if (!v.is_valid()) return "nothing";
    return TypeLabel(v.get_type());
}

// A method of the object's lineage, with the pointer adjusted to the type that declares it.
struct MethodMatch {
    // The overloads declared by one type, owner. When it is empty nothing was found, and owner and
    // self stay null.
    std::vector<rttr::method> candidates;
    const TypeInfo* owner = nullptr;
    void* self = nullptr;
};

// The search stops at the first type that declares the name, so overloads there hide those of its
// bases, much as in C++. A base that has no record is skipped together with whatever lies above
// it.
MethodMatch FindMethods(const TypeInfo& t, void* self, std::string_view name) {
    MethodMatch m;
    std::vector<std::pair<const TypeInfo*, void*>> todo{{&t, self}};
    while (!todo.empty()) {
        auto [info, p] = todo.front();
        todo.erase(todo.begin());
        for (const auto& meth : info->type.get_methods()) {
            // rttr also lists inherited methods. Taking one here would pair it with the derived
            // type's pointer and owner, so it is left for the step that reaches its own type.
            if (meth.get_declaring_type() != info->type) continue;
            if (meth.get_name() == rttr::string_view(name.data(), name.size())) m.candidates.push_back(meth);
        }
        if (!m.candidates.empty()) {
            m.owner = info;
            m.self = p;
            return m;
        }
        for (const auto& b : info->bases)
            if (const TypeInfo* bi = Reflection::FindType(b.cpp)) todo.emplace_back(bi, b.up(p));
    }
    return m;
}

// The overload is chosen by argument count alone, and the first with that count wins even if
// another would suit the argument types better. The match must have at least one candidate,
// because the count in the error is read from the first. found is set before anything can fail,
// which lets InvokeByName tell a failed call from a missing method.
InvokeResult CallMatch(const MethodMatch& m, std::string_view name, const std::vector<rttr::variant>& args) {
    InvokeResult r;
    r.found = true;
    const rttr::method* chosen = nullptr;
    for (const auto& c : m.candidates)
        if (c.get_parameter_infos().size() == args.size()) {
            chosen = &c;
            break;
        }
    if (!chosen) {
        size_t want = m.candidates.front().get_parameter_infos().size();
        r.error = fmt::format("{}.{} takes {} argument(s), {} given", m.owner->name, name, want, args.size());
        return r;
    }
    // Conversion changes a variant in place, so it works on copies; the caller's arguments stay as
    // given and the error can still name their original type.
    std::vector<rttr::variant> converted = args;
    std::vector<rttr::argument> argv;
    size_t i = 0;
    for (const auto& p : chosen->get_parameter_infos()) {
        rttr::variant& a = converted[i];
        rttr::type want = p.get_type();
        // The cast selects the convert overload that takes a target type. With a plain non-const
        // lvalue, the template overload that writes into its argument would be the better match.
        if (a.get_type() != want && !a.convert(static_cast<const rttr::type&>(want))) {
            r.error = fmt::format("{}.{}: argument {} must be {}, got {}", m.owner->name, name, i + 1, TypeLabel(want),
                                  VariantLabel(args[i]));
            return r;
        }
        ++i;
    }
    // An rttr argument refers to the variant instead of copying it, so these are made once all
    // conversions are done, and converted must live until the call returns.
    for (auto& a : converted) argv.emplace_back(a);
    rttr::instance inst = m.owner->instance(m.self);
    r.value = chosen->invoke_variadic(inst, argv);
    // A void method still yields a valid variant, of type void, so an invalid one means that the
    // call did not take place.
    r.ok = r.value.is_valid();
    if (!r.ok) r.error = fmt::format("{}.{} could not be called", m.owner->name, name);
    return r;
}

}  // namespace

// FieldContext -------------------------------------------------------------------------------

std::string FieldContext::Where() const {
    // The outermost context supplies the place and each inner one adds its type and field. A root
    // at "level 3" holding Enemy.weapon, which holds Weapon.damage, gives "level 3: Enemy.weapon:
    // Weapon.damage". describe is called only here, so a costly description is paid for only when
    // it is wanted.
    if (!outer) return describe ? describe() : where;
    std::string base = outer->Where();
    if (!base.empty()) base += ": ";
    base.append(typeName).append(".").append(fieldName);
    return base;
}

void FieldContext::Error(std::string message) const {
    std::string w = Where();
    std::string full = w.empty() ? std::move(message) : w + ": " + message;
    // Only the outermost context's list counts; without one there, the message goes to the log.
    const FieldContext* root = this;
    while (root->outer) root = root->outer;
    if (root->errors) {
        root->errors->push_back(std::move(full));
    } else {
        Log::Error("Reflection", full);
    }
}

SceneObject* FieldContext::Find(std::string_view path) const {
    // The outermost context decides how paths resolve: its own findObject if set, otherwise the
    // running engine, otherwise null.
    if (outer) return outer->Find(path);
    if (findObject) return findObject(path);
    if (Engine* e = Engine::Get()) return e->Find(path);
    return nullptr;
}

std::string detail::JsonKind(const JsonData& j) {
    switch (j.type()) {
        case JsonData::value_t::null: return "null";
        case JsonData::value_t::boolean: return "a boolean";
        case JsonData::value_t::number_integer:
        case JsonData::value_t::number_unsigned: return "an integer";
        case JsonData::value_t::number_float: return "a number";
        case JsonData::value_t::string: return "a string";
        case JsonData::value_t::array: return "an array";
        case JsonData::value_t::object: return "an object";
        default: return "an unknown value";
    }
}

bool detail::ReadFloats(const JsonData& j, float* out, int minCount, int maxCount, const FieldContext& ctx,
                        const char* what, int* countOut) {
    // The size is checked before anything is written, so out needs room for maxCount floats and no
    // more.
    if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount) {
        ctx.Error(std::string("expected ") + what + ", got " + JsonKind(j) +
                  (j.is_array() ? " of " + std::to_string(j.size()) : std::string()));
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        // Elements before the bad one are already in out: [1, "x", 3] stores 1 and then fails. On
        // false the caller must not use out, and countOut has not been set.
        if (!j[i].is_number()) {
            ctx.Error(std::string("expected ") + what + " of numbers, element " + std::to_string(i) + " is " +
                      JsonKind(j[i]));
            return false;
        }
        out[i] = j[i].get<float>();
    }
    if (countOut) *countOut = static_cast<int>(j.size());
    return true;
}

bool detail::ReadColorHex(const std::string& s, Color& out) {
    // Accepts #rrggbb and #rrggbbaa in either case. out is written only after every digit has
    // parsed, so a bad string leaves it alone.
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    // Alpha starts at 1 and keeps that value when the string has only six digits.
    float c[4] = {0, 0, 0, 1};
    // Runs once per digit pair: for 7 characters i goes from 0 to 2, for 9 characters from 0 to 3.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int v = 0;
        for (int k = 0; k < 2; ++k) {
            char ch = s[1 + i * 2 + static_cast<size_t>(k)];
            int d = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
                    : (ch >= 'a' && ch <= 'f')                   ? ch - 'a' + 10
                    : (ch >= 'A' && ch <= 'F')                   ? ch - 'A' + 10
                                                                 : -1;
            if (d < 0) return false;
            // The pair "80" gives 8, then 8 * 16 + 0 = 128, which is stored as 128 / 255, about
            // 0.502.
            v = v * 16 + d;
        }
        c[i] = static_cast<float>(v) / 255.0f;
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

// Registry -----------------------------------------------------------------------------------

TypeInfo& Reflection::Declare(std::type_index cpp, std::string_view name) {
    // Returns the one record of a C++ type, creating it on the first call. Declaring the type
    // again is harmless: the same record comes back, and a different name is logged and ignored.
    Registry& r = Reg();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    if (auto it = r.byCpp.find(cpp); it != r.byCpp.end()) {
        if (it->second->name != name)
            Log::Errorf("Reflection", "type '{}' registered again as '{}'", it->second->name, name);
        return *it->second;
    }
    auto it = r.byName.find(name);
    if (it != r.byName.end()) {
        Log::Errorf("Reflection", "two types registered under the name '{}'", name);
        // Keep the first; the second gets its own record under its C++ name so nothing dangles.
        auto info = std::make_unique<TypeInfo>();
        // The added C++ type name keeps the key unique, so a lookup by the plain name finds the
        // first type while a lookup by C++ type still finds this one.
        info->name = std::string(name) + "#" + cpp.name();
        info->cpp = cpp;
        TypeInfo* raw = info.get();
        r.byName.emplace(raw->name, std::move(info));
        r.byCpp[cpp] = raw;
        r.byTypeId.clear();
        return *raw;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = std::string(name);
    info->cpp = cpp;
    // Taken before ownership moves into the map, because the key, the other table and the return
    // value all need the record afterwards.
    TypeInfo* raw = info.get();
    r.byName.emplace(raw->name, std::move(info));
    r.byCpp[cpp] = raw;
    r.byTypeId.clear();
    return *raw;
}

const TypeInfo* Reflection::FindType(std::string_view name) {
    Registry& r = Reg();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* Reflection::FindType(std::type_index cpp) {
    Registry& r = Reg();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    auto it = r.byCpp.find(cpp);
    return it == r.byCpp.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Reflection::Lineage(const TypeInfo& t) {
    std::vector<const TypeInfo*> out{&t};
    // The list is also the queue: types appended here are visited later in the same loop, which
    // makes the order breadth first with t itself in front. The find keeps a base reached by two
    // routes from being listed twice. The limit of 64 is tested between types, so the last one
    // visited may take the list past it.
    for (size_t i = 0; i < out.size() && out.size() < 64; ++i)
        for (const auto& b : out[i]->bases)
            if (const TypeInfo* bi = FindType(b.cpp); bi && std::find(out.begin(), out.end(), bi) == out.end())
                out.push_back(bi);
    return out;
}

bool Reflection::IsA(const TypeInfo& t, std::string_view baseName) {
    // A type counts as its own base, since its lineage begins with itself.
    for (const TypeInfo* i : Lineage(t))
        if (i->name == baseName) return true;
    return false;
}

std::vector<const TypeInfo*> Reflection::AllTypes() {
    Registry& r = Reg();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    // Comes out sorted by name, the order of the map.
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : r.byName) out.push_back(t.get());
    return out;
}

namespace {
// The caller must hold the registry lock, as both maps are read directly. Returns null if no
// registered component type fits.
const TypeInfo* FindDynamicType(Registry& r, const Component& c) {
    std::type_index dyn(typeid(c));
    if (auto it = r.byCpp.find(dyn); it != r.byCpp.end()) return it->second;
    // An unregistered subclass: the registered component type with the longest lineage that it is.
    const TypeInfo* best = nullptr;
    // Lineage length stands for how derived a type is. For an unregistered subclass of Transform,
    // Component scores 1 and Transform 2, so Transform is chosen; on a tie the first by name
    // stays.
    size_t bestDepth = 0;
    Component* mc = const_cast<Component*>(&c);
    for (auto& [n, t] : r.byName) {
        // A null from fromComponent means that the object is not of that type.
        if (!t->isComponent || !t->fromComponent || !t->fromComponent(mc)) continue;
        size_t depth = Reflection::Lineage(*t).size();
        if (!best || depth > bestDepth) {
            best = t.get();
            bestDepth = depth;
        }
    }
    return best;
}
}  // namespace

const TypeInfo* Reflection::DynamicType(const Component& c) {
    Registry& r = Reg();
    // By type id, most asks (each field a template's copy sets, each delegate call) skip hashing the
    // type's name.
    const size_t id = static_cast<size_t>(c.typeId());
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    if (id < r.byTypeId.size() && r.byTypeId[id].known) return r.byTypeId[id].info;
    const TypeInfo* found = FindDynamicType(r, c);
    // Ids skipped by the resize stay unknown: going from 3 entries to id 7 makes 8, with 3 to 6
    // still to be worked out.
    if (id >= r.byTypeId.size()) r.byTypeId.resize(id + 1);
    // A null answer is remembered as well, so a component without a registered type costs the full
    // search only once between declarations.
    r.byTypeId[id] = {found, true};
    return found;
}

std::string Reflection::TypeNameOf(const Component& c) {
    // For an unregistered subclass this is the name of its nearest registered base; it is empty if
    // there is none.
    const TypeInfo* t = DynamicType(c);
    return t ? t->name : std::string();
}

void Reflection::RegisterDynamicType(std::type_index index, std::string name) { Declare(index, name); }

Component* Reflection::AddComponent(SceneObject& o, std::string_view typeName) {
    const TypeInfo* t = FindType(typeName);
    if (!t) {
        Log::Errorf("Reflection", "unknown component type '{}'", typeName);
        return nullptr;
    }
    // A record made by RegisterDynamicType alone holds just a name and a C++ type, so being known
    // by name is not enough to be created.
    if (!t->isComponent || !t->addTo) {
        Log::Errorf("Reflection", "type '{}' is not a component that can be created by name", typeName);
        return nullptr;
    }
    return t->addTo(o);
}

// Fields -------------------------------------------------------------------------------------

const FieldInfo* Reflection::FindField(const TypeInfo& t, std::string_view field, void** selfInOut) {
    // The type's own fields first: that is where a scene's fields mostly are, and needs no list.
    for (const auto& f : t.fields)
        if (f.name == field) return &f;
    // Then the bases, nearest first.
    std::vector<std::pair<const TypeInfo*, void*>> todo{{&t, selfInOut ? *selfInOut : nullptr}};
    // Step 0 is the type already searched above, so it only contributes its bases. The limit of 64
    // keeps the walk finite however the bases are linked.
    for (size_t i = 0; i < todo.size() && i < 64; ++i) {
        // Copied rather than referenced, because emplace_back below may move the vector's storage.
        auto [info, p] = todo[i];
        if (i > 0) {
            for (const auto& f : info->fields) {
                if (f.name == field) {
                    // The caller's pointer changes only when a base holds the field. For an own
                    // field it is already right, and for an unknown one it is left alone.
                    if (selfInOut) *selfInOut = p;
                    return &f;
                }
            }
        }
        // A null pointer is passed on as null without calling up, so a field can be looked up
        // without an object.
        for (const auto& b : info->bases)
            if (const TypeInfo* bi = FindType(b.cpp)) todo.emplace_back(bi, p ? b.up(p) : nullptr);
    }
    return nullptr;
}

namespace {
// A found field's value read from JSON, its errors reported under the type and field.
bool ReadFound(const TypeInfo& t, const FieldInfo* f, void* p, std::string_view field, const JsonData& value,
               const FieldContext& ctx) {
    // Reported on the outer context, as there is no field yet to add to the place; the message
    // names it instead.
    if (!f) {
        ctx.Error(fmt::format("unknown field '{}' on {}", field, t.name));
        return false;
    }
    FieldContext sub;
    sub.outer = &ctx;
    sub.typeName = t.name;
    sub.fieldName = field;
    // A reader may throw, as the JSON library does on a type mismatch. Turning that into a
    // reported error lets the caller carry on with the remaining fields.
    try {
        return f->read(p, value, sub);
    } catch (const std::exception& ex) {
        sub.Error(std::string("bad value: ") + ex.what());
        return false;
    }
}
}  // namespace

bool Reflection::SetFieldJson(const TypeInfo& t, void* self, std::string_view field, const JsonData& value,
                              const FieldContext& ctx) {
    // FindField moves p to the base that declares the field; read must get that pointer, not self.
    void* p = self;
    const FieldInfo* f = FindField(t, field, &p);
    return ReadFound(t, f, p, field, value, ctx);
}

Reflection::FieldPath Reflection::FindFieldPath(const TypeInfo& t, std::string_view field) {
    // Makes FindField's search reusable: the result holds the pointer conversions instead of a
    // converted pointer, so one path serves every object of type t. An own field needs no
    // conversions, and an unknown one leaves field null.
    FieldPath path;
    for (const auto& f : t.fields)
        if (f.name == field) {
            path.field = &f;
            return path;
        }
    // FindField's walk, each step keeping the one it came from.
    struct Step {
        const TypeInfo* info;
        size_t from;
        void* (*up)(void*);
    };
    std::vector<Step> todo{{&t, 0, nullptr}};
    for (size_t i = 0; i < todo.size() && i < 64; ++i) {
        const TypeInfo* info = todo[i].info;
        if (i > 0) {
            for (const auto& f : info->fields) {
                if (f.name != field) continue;
                path.field = &f;
                // Follows the steps back to the start, which collects the conversions last first.
                // For a field two bases up, at step 2 reached from step 1, it gathers 1 to 2, then
                // 0 to 1, and the reverse puts them in the order a pointer to t must take them.
                // Step 0 has no conversion, so the loop ends before it.
                for (size_t k = i; k > 0; k = todo[k].from) path.ups.push_back(todo[k].up);
                std::reverse(path.ups.begin(), path.ups.end());
                return path;
            }
        }
        for (const auto& b : info->bases)
            if (const TypeInfo* bi = FindType(b.cpp)) todo.push_back({bi, i, b.up});
    }
    return path;
}

bool Reflection::SetFieldJson(const TypeInfo& t, void* self, const FieldPath& path, std::string_view field,
                              const JsonData& value, const FieldContext& ctx) {
    // The path must have been found for this same t. Without a field no pointer is worked out, and
    // ReadFound reports the name as unknown.
    return ReadFound(t, path.field, path.field ? path.Self(self) : nullptr, field, value, ctx);
}

bool Reflection::SetFieldKept(const TypeInfo& t, void* self, const FieldPath& path, std::string_view field,
                              const KeptValue& value, const FieldContext& ctx) {
    // Neither the path nor the value is checked here: both must belong to this type and field,
    // with path.field set. The value was parsed earlier, so the context for messages is built only
    // if applying it throws, worded as ReadFound would word it.
    try {
        value.Apply(path.Self(self));
        return true;
    } catch (const std::exception& ex) {
        FieldContext sub;
        sub.outer = &ctx;
        sub.typeName = t.name;
        sub.fieldName = field;
        sub.Error(std::string("bad value: ") + ex.what());
        return false;
    }
}

namespace {
// A JSON object parsed once, to be written into many objects without reading the JSON again.
// Entries are applied in order, and if one throws, those before it remain written.
struct KeptRecord final : KeptValue {
    struct Entry {
        Reflection::FieldPath path;
        std::shared_ptr<const KeptValue> value;
    };
    std::vector<Entry> entries;
    void Apply(void* self) const override {
        for (const Entry& e : entries) e.value->Apply(e.path.Self(self));
    }
};
}  // namespace

// All or nothing: one unknown key, one field that has no keep function or one value it declines
// gives null for the whole record. No error is reported here, so null says only that the record
// cannot be kept, not why. An empty object gives a record that changes nothing.
std::shared_ptr<const KeptValue> Reflection::KeepRecordJson(const TypeInfo& t, const JsonData& j) {
    if (!j.is_object()) return nullptr;
    auto r = std::make_shared<KeptRecord>();
    r->entries.reserve(j.size());
    for (auto it = j.begin(); it != j.end(); ++it) {
        FieldPath path = FindFieldPath(t, it.key());
        if (!path.field || !path.field->keep) return nullptr;
        std::shared_ptr<const KeptValue> v = path.field->keep(it.value());
        if (!v) return nullptr;
        r->entries.push_back({std::move(path), std::move(v)});
    }
    return r;
}

bool Reflection::SetFieldJson(Component& c, std::string_view field, const JsonData& value, const FieldContext& ctx) {
    const TypeInfo* t = DynamicType(c);
    if (!t) {
        ctx.Error(fmt::format("component on '{}' has no registered type", c.name()));
        return false;
    }
    // fromComponent turns the Component pointer into one to the registered type; the two addresses
    // can differ when a class has several bases.
    return SetFieldJson(*t, t->fromComponent(&c), field, value, ctx);
}

// An empty variant stands for both an unregistered type and an unknown field, and neither is
// logged, unlike in SetField.
rttr::variant Reflection::GetField(const Component& c, std::string_view field) {
    const TypeInfo* t = DynamicType(c);
    if (!t) return {};
    void* p = t->fromComponent(const_cast<Component*>(&c));
    const FieldInfo* f = FindField(*t, field, &p);
    if (!f) return {};
    return f->get(p);
}

bool Reflection::SetField(Component& c, std::string_view field, const rttr::variant& value) {
    const TypeInfo* t = DynamicType(c);
    if (!t) return false;
    void* p = t->fromComponent(&c);
    const FieldInfo* f = FindField(*t, field, &p);
    if (!f) {
        Log::Errorf("Reflection", "unknown field '{}' on {}", field, t->name);
        return false;
    }
    // set returns false when it cannot take the variant's type.
    if (!f->set(p, value)) {
        Log::Errorf("Reflection", "{}.{} cannot take a value of type {}", t->name, field, VariantLabel(value));
        return false;
    }
    return true;
}

bool Reflection::ReadRecordJson(const TypeInfo& t, void* self, const JsonData& j, const FieldContext& ctx) {
    if (!j.is_object()) {
        ctx.Error(fmt::format("expected an object of {} fields, got {}", t.name, detail::JsonKind(j)));
        return false;
    }
    bool ok = true;
    // The call stands to the left of && so that it runs for each key even after a failure, and all
    // bad fields are reported in one pass. On false the good fields have still been written;
    // fields that the JSON does not mention keep their values.
    for (auto it = j.begin(); it != j.end(); ++it) ok = SetFieldJson(t, self, it.key(), it.value(), ctx) && ok;
    return ok;
}

// Methods ------------------------------------------------------------------------------------

bool Reflection::HasMethod(const Component& c, std::string_view method) {
    const TypeInfo* t = DynamicType(c);
    if (!t) return false;
    // Looks at the name only, so Invoke can still fail on the number or type of the arguments.
    return !FindMethods(*t, t->fromComponent(const_cast<Component*>(&c)), method).candidates.empty();
}

InvokeResult Reflection::Invoke(Component& c, std::string_view method, const std::vector<rttr::variant>& args) {
    // A missing type or method returns with an error text but without found, which only CallMatch
    // sets.
    InvokeResult r;
    const TypeInfo* t = DynamicType(c);
    if (!t) {
        r.error = fmt::format("component on '{}' has no registered type", c.name());
        return r;
    }
    MethodMatch m = FindMethods(*t, t->fromComponent(&c), method);
    if (m.candidates.empty()) {
        r.error = fmt::format("{} has no method '{}'", t->name, method);
        return r;
    }
    return CallMatch(m, method, args);
}

rttr::variant Reflection::VariantFromJson(const JsonData& j) {
    // Null, arrays and objects give an empty variant, so a method cannot be passed them this way.
    switch (j.type()) {
        case JsonData::value_t::boolean: return j.get<bool>();
        case JsonData::value_t::number_integer: {
            int64_t v = j.get<int64_t>();
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
            return v;
        }
        case JsonData::value_t::number_unsigned: {
            uint64_t v = j.get<uint64_t>();
            // Whole numbers become int whenever they fit and stay 64-bit otherwise: 7 is an int,
            // while 3000000000 is above 2147483647 and stays a uint64_t.
            if (v <= static_cast<uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(v);
            return v;
        }
        case JsonData::value_t::number_float: return j.get<double>();
        case JsonData::value_t::string: return j.get<std::string>();
        default: return {};
    }
}

bool Reflection::InvokeByName(Component& c, std::string_view method, const std::vector<rttr::variant>& args) {
    InvokeResult r = Invoke(c, method, args);
    // A missing method is not logged, so callers may send a name that the component does not
    // handle; a method that exists but could not be called is an error.
    if (r.found && !r.ok) Log::Error("Reflection", r.error);
    return r.ok;
}

Reflection::BoundMethod::BoundMethod(Component* target, std::string method, int paramCount)
    : target_(target), method_(std::move(method)), paramCount_(paramCount) {}

InvokeResult Reflection::BoundMethod::Invoke(const std::vector<rttr::variant>& args) const {
    // The target may have been destroyed since binding, so it is fetched anew for each call. The
    // method is looked up again by name too, and the overload then follows from the number of
    // arguments given, not from paramCount_.
    Component* c = target_.Get();
    if (!c) {
        InvokeResult r;
        r.error = fmt::format("the target of '{}' is gone", method_);
        return r;
    }
    return Reflection::Invoke(*c, method_, args);
}

namespace {
// Each failure is logged and returns an empty BoundMethod, so a wrong name shows up when binding
// and not at the first call.
Reflection::BoundMethod BindImpl(Component* target, std::string_view method, bool noArgs) {
    if (!target) {
        Log::Errorf("Reflection", "cannot bind '{}' to nothing", method);
        return {};
    }
    const TypeInfo* t = Reflection::DynamicType(*target);
    if (!t) {
        Log::Errorf("Reflection", "cannot bind '{}': the component on '{}' has no registered type", method,
                    target->name());
        return {};
    }
    MethodMatch m = FindMethods(*t, t->fromComponent(target), method);
    if (m.candidates.empty()) {
        Log::Errorf("Reflection", "cannot bind '{}': {} has no such method", method, t->name);
        return {};
    }
    for (const auto& c : m.candidates) {
        int n = static_cast<int>(c.get_parameter_infos().size());
        // With overloads of 2 and 0 parameters in that order, Bind passes over the first and takes
        // the second, while BindAny takes the first. Only the nearest type that declares the name
        // is considered, so a base's version without arguments does not help.
        if (!noArgs || n == 0) return Reflection::BoundMethod(target, std::string(method), n);
    }
    Log::Errorf("Reflection", "cannot bind {}.{}: it takes arguments", t->name, method);
    return {};
}
}  // namespace

Reflection::BoundMethod Reflection::Bind(Component* target, std::string_view method) {
    return BindImpl(target, method, true);
}

Reflection::BoundMethod Reflection::BindAny(Component* target, std::string_view method) {
    return BindImpl(target, method, false);
}

// Enums --------------------------------------------------------------------------------------

std::optional<int64_t> Reflection::EnumValue(const rttr::type& t, std::string_view name) {
    if (!t.is_enumeration()) return std::nullopt;
    rttr::enumeration e = t.get_enumeration();
    // The exact spelling is tried first, so two names that differ only in case can each still be
    // reached; only then is case ignored.
    rttr::variant v = e.name_to_value(rttr::string_view(name.data(), name.size()));
    if (!v.is_valid()) {
        for (const auto& n : e.get_names()) {
            if (EqualsIgnoreCase(std::string_view(n.data(), n.size()), name)) {
                v = e.name_to_value(n);
                break;
            }
        }
    }
    // An empty optional means no such name, which keeps it distinct from an enumerator whose value
    // is 0.
    if (!v.is_valid()) return std::nullopt;
    bool ok = false;
    int64_t i = v.to_int64(&ok);
    if (!ok) return std::nullopt;
    return i;
}

std::string Reflection::EnumName(const rttr::type& t, int64_t value) {
    if (!t.is_enumeration()) return {};
    rttr::enumeration e = t.get_enumeration();
    auto values = e.get_values();
    for (const auto& v : values) {
        bool ok = false;
        // ok is read after the conversion has set it; without it, the result of a failed
        // conversion could pass for a match.
        if (v.to_int64(&ok) == value && ok) return e.value_to_name(v).to_string();
    }
    // A value that no enumerator has gives an empty name.
    return {};
}

// Core types ---------------------------------------------------------------------------------

ENG_REFLECT {
    Reflect<Component>("Component").Property("enabled", &Component::enabled, &Component::SetEnabled);
    Reflect<Transform>("Transform")
        .Base<Component>()
        .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
        .Property("localRotation", &Transform::localRotation, &Transform::SetLocalRotation)
        .Property("localScale", &Transform::localScale, &Transform::SetLocalScale);
}

}  // namespace eng
