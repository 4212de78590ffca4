/*
 * Reads and writes single float values on a scene object, chosen by a type name and a property
 * name. "Transform" and "SceneObject" are handled by built-in code; other types go through a table
 * that Register fills. For those, an entry first finds the component on the target and then gets
 * or sets the value on it. Failure is reported by an empty optional or false, so callers can skip
 * a property that does not apply. Registration has to come before the first lookup of a pair.
 */
#include "engine/anim/AnimatedProperty.h"

#include <map>

#include "engine/core/Transform.h"

namespace eng::AnimatedProperty {

namespace {
// The three functions belong together: `get` and `set` receive the component that `find` returned,
// so they must expect that type. They are not called when `find` returns null.
struct Entry {
    Finder find;
    Getter get;
    Setter set;
};

// Built on first use, so Register can be called from another file's static initialisers, whatever
// order they run in.
std::map<std::pair<std::string, std::string>, Entry, std::less<>>& Table() {
    static std::map<std::pair<std::string, std::string>, Entry, std::less<>> table;
    return table;
}

// Matches exactly the prefix, a dot and one letter. With prefix "localScale" (10 characters),
// "localScale.y" has 12, a dot at index 10 and gives 1; "localScale.xy" is too long and gives -1.
// 'w' gives 3, which callers must reject for three-part vectors.
int Axis(std::string_view p, std::string_view prefix) {
    if (p.size() != prefix.size() + 2 || p.substr(0, prefix.size()) != prefix || p[prefix.size()] != '.') return -1;
    switch (p.back()) {
        case 'x': return 0;
        case 'y': return 1;
        case 'z': return 2;
        case 'w': return 3;
    }
    return -1;
}

std::optional<float> TransformGet(Transform& t, std::string_view p) {
    int a;
    if ((a = Axis(p, "localPosition")) >= 0 && a < 3) return t.localPosition()[a];
    if ((a = Axis(p, "localScale")) >= 0 && a < 3) return t.localScale()[a];
    if ((a = Axis(p, "localEulerAngles")) >= 0 && a < 3) return t.localEulerAngles()[a];
    if ((a = Axis(p, "localRotation")) >= 0) {
        const Quaternion& q = t.localRotation();
        float v[4] = {q.x, q.y, q.z, q.w};
        return v[a];
    }
    return std::nullopt;
}

// The setters take whole values, so each branch reads the current one, replaces a single axis and
// writes it back, keeping the other axes as read.
bool TransformSet(Transform& t, std::string_view p, float value) {
    int a;
    if ((a = Axis(p, "localPosition")) >= 0 && a < 3) {
        Vector3 v = t.localPosition();
        v[a] = value;
        t.SetLocalPosition(v);
        return true;
    }
    if ((a = Axis(p, "localScale")) >= 0 && a < 3) {
        Vector3 v = t.localScale();
        v[a] = value;
        t.SetLocalScale(v);
        return true;
    }
    if ((a = Axis(p, "localEulerAngles")) >= 0 && a < 3) {
        Vector3 v = t.localEulerAngles();
        v[a] = value;
        t.SetLocalEulerAngles(v);
        return true;
    }
    if ((a = Axis(p, "localRotation")) >= 0) {
        Quaternion q = t.localRotation();
        // Pointers to the named members let the axis number pick one without relying on their
        // order in Quaternion.
        float* c[4] = {&q.x, &q.y, &q.z, &q.w};
        *c[a] = value;
        t.SetLocalRotation(q);
        return true;
    }
    return false;
}
}  // namespace

// Registering the same pair again replaces the earlier entry. Entries under "Transform" or
// "SceneObject" are not reached, because those names are handled before the table is consulted.
void Register(std::string type, std::string property, Finder find, Getter get, Setter set) {
    Table()[{std::move(type), std::move(property)}] = Entry{std::move(find), std::move(get), std::move(set)};
}

// Judges names only, without a target, so Get and Set can still fail for a known pair when the
// object lacks the component.
bool IsKnown(std::string_view type, std::string_view property) {
    if (type == "Transform") return property.find('.') != std::string_view::npos;
    if (type == "SceneObject") return property == "m_IsActive";
    return Table().find(std::pair<std::string, std::string>(type, property)) != Table().end();
}

// Empty means that the name is unknown or the component is absent, which keeps both apart from a
// real value of 0.
std::optional<float> Get(SceneObject& target, std::string_view type, std::string_view property) {
    if (type == "Transform") return TransformGet(*target.transform(), property);
    if (type == "SceneObject") {
        if (property == "m_IsActive") return target.activeSelf() ? 1.0f : 0.0f;
        return std::nullopt;
    }
    auto it = Table().find(std::pair<std::string, std::string>(type, property));
    if (it == Table().end()) return std::nullopt;
    Component* c = it->second.find(target);
    if (!c) return std::nullopt;
    return it->second.get(*c);
}

bool Set(SceneObject& target, std::string_view type, std::string_view property, float value) {
    if (type == "Transform") return TransformSet(*target.transform(), property, value);
    if (type == "SceneObject") {
        if (property != "m_IsActive") return false;
        // A float has to become a switch: 0.5 still means inactive and 0.51 active, so a value
        // rising from 0 to 1 turns the object on just past halfway. The 1 and 0 that Get returns
        // map back to the same states.
        target.SetActive(value > 0.5f);
        return true;
    }
    auto it = Table().find(std::pair<std::string, std::string>(type, property));
    if (it == Table().end()) return false;
    Component* c = it->second.find(target);
    if (!c) return false;
    it->second.set(*c, value);
    return true;
}

}  // namespace eng::AnimatedProperty
