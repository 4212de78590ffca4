#pragma once
// Types, fields and methods by name, over RTTR: the scene loader creates components by type name
// and sets their fields; name-bound delegates call methods by name.

#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <rttr/type>

namespace eng {

class Component;

namespace Reflection {
// Ties a C++ type to its registered name so an object's dynamic type can be named.
void RegisterDynamicType(std::type_index index, std::string name);
template <typename T>
void RegisterDynamicType(std::string name) {
    RegisterDynamicType(std::type_index(typeid(T)), std::move(name));
}
// The registered type of the object's dynamic type, or an invalid type.
rttr::type DynamicType(const Component& c);
std::string TypeNameOf(const Component& c);
// Calls a method taking no arguments, or one string, by name; false when there is none.
bool InvokeByName(Component& c, std::string_view method, const std::vector<rttr::argument>& args);
}  // namespace Reflection

}  // namespace eng
