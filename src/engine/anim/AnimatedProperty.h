#pragma once
// Float properties of components by type and property name, for clips and tweens.
// Transform properties are built in: localPosition.x, localEulerAngles.y, localScale.z,
// localRotation.w and the like; "SceneObject" "m_IsActive" switches the object.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/SceneObject.h"

namespace eng {

namespace AnimatedProperty {

using Getter = std::function<float(Component&)>;
using Setter = std::function<void(Component&, float)>;
using Finder = std::function<Component*(SceneObject&)>;

void Register(std::string type, std::string property, Finder find, Getter get, Setter set);

// Registers a float property of component type T under `type`.
template <typename T>
void Register(std::string type, std::string property, std::function<float(T&)> get,
              std::function<void(T&, float)> set) {
    Register(
        std::move(type), std::move(property), [](SceneObject& o) -> Component* { return o.GetComponent<T>(); },
        [get](Component& c) { return get(static_cast<T&>(c)); },
        [set](Component& c, float v) { set(static_cast<T&>(c), v); });
}

bool IsKnown(std::string_view type, std::string_view property);
std::optional<float> Get(SceneObject& target, std::string_view type, std::string_view property);
// False when the object lacks the component or the property is unknown.
bool Set(SceneObject& target, std::string_view type, std::string_view property, float value);

}  // namespace AnimatedProperty

}  // namespace eng
