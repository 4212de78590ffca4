/*
 * Finds members and methods by name and moves engine objects in and out of rttr variants.
 * MGReflectedObject::Of pairs an object with its registered type, and FindMethod starts from that
 * pair and climbs through the bases. ObjectOf and MakePointer share one table of pointer kinds,
 * which the registrations at the end fill; until those have run, both come back empty.
 */
#include "ui_framework/MGReflection.h"

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "ui_framework/MGEffectsGroup.h"
#include "ui_framework/MGNavigationController.h"
#include "ui_framework/MGTweenFab.h"
#include "ui_framework/MGViewController.h"
#include "ui_framework/UITweener.h"

namespace MGGUI {

std::vector<MGReflection::Kind>& MGReflection::Kinds() {
    static std::vector<Kind> kinds;
    return kinds;
}

MGReflectedObject MGReflectedObject::Of(eng::Component* c) {
    MGReflectedObject r;
    if (!c) return r;
    r.object = c;
    r.type = eng::Reflection::DynamicType(*c);
    // Without fromComponent, self stays null and the result tests false, although object is set.
    if (r.type && r.type->fromComponent) r.self = r.type->fromComponent(c);
    return r;
}

MGReflectedObject MGReflectedObject::Of(eng::Object* o) {
    if (auto* c = dynamic_cast<eng::Component*>(o)) return Of(c);
    // An object that is not a component keeps type and self null, so FindMethod refuses it.
    MGReflectedObject r;
    r.object = o;
    return r;
}

eng::Object* MGReflection::ObjectOf(const rttr::variant& v) {
    // Types are compared exactly, so a pointer to an unregistered derived class gives null.
    for (const Kind& k : Kinds())
        if (k.type == v.get_type()) return k.get(v);
    return nullptr;
}

rttr::variant MGReflection::MakePointer(eng::Object* o, const rttr::type& want) {
    for (const Kind& k : Kinds())
        if (k.type == want) return k.make(o);
    return {};
}

const eng::FieldInfo* MGReflection::FindMember(const eng::TypeInfo& t, std::string_view name, void** selfInOut) {
    return eng::Reflection::FindField(t, name, selfInOut);
}

bool MGReflection::FindMethod(const MGReflectedObject& on, std::string_view name, std::optional<rttr::method>& out,
                              MGReflectedObject& owner) {
    if (!on) return false;
    std::vector<std::pair<const eng::TypeInfo*, void*>> todo{{on.type, on.self}};
    // Breadth first, so nearer levels win over distant ones; the limit of 64 entries bounds the
    // walk.
    for (size_t i = 0; i < todo.size() && i < 64; ++i) {
        auto [info, p] = todo[i];
        std::vector<rttr::method> found;
        for (const auto& m : info->type.get_methods()) {
            // get_methods also returns inherited methods. They are left to their own level, where
            // up() has adjusted the pointer to match.
            if (m.get_declaring_type() != info->type) continue;
            if (m.get_name() == rttr::string_view(name.data(), name.size())) found.push_back(m);
        }
        if (found.size() == 1) {
            out.emplace(found.front());
            owner.type = info;
            owner.self = p;
            owner.object = on.object;
            return true;
        }
        // Several methods of the name are ambiguous here: go on with the bases.
        for (const auto& b : info->bases)
            if (const eng::TypeInfo* bi = eng::Reflection::FindType(b.cpp)) todo.emplace_back(bi, p ? b.up(p) : nullptr);
    }
    return false;
}

std::string MGReflection::TypeLabel(const rttr::type& t) {
    if (!t.is_valid()) return "void";
    return t.get_name().to_string();
}

std::string MGReflection::ShortName(const std::string& fullName) {
    // "A.B.Clip" gives "Clip"; a name without a dot is returned whole.
    auto dot = fullName.rfind('.');
    return dot == std::string::npos ? fullName : fullName.substr(dot + 1);
}

ENG_REFLECT {
    MGReflection::RegisterObjectType<eng::Component>();
    MGReflection::RegisterObjectType<eng::SceneObject>();
    MGReflection::RegisterObjectType<eng::Object>();
    MGReflection::RegisterObjectType<MGBaseViewController>();
    MGReflection::RegisterObjectType<MGViewController>();
    MGReflection::RegisterObjectType<MGNavigationController>();
    MGReflection::RegisterObjectType<MGEffectsGroup>();
    MGReflection::RegisterObjectType<MGTweenFab>();
    MGReflection::RegisterObjectType<UITweener>();
}

}  // namespace MGGUI
