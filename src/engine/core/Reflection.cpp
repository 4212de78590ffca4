#include "engine/core/Reflection.h"

#include <mutex>
#include <unordered_map>

#include <rttr/registration>

#include "engine/core/Component.h"

namespace eng {
namespace {
struct Registry {
    std::mutex mutex;
    std::unordered_map<std::type_index, std::string> names;
};
Registry& Reg() {
    static Registry r;
    return r;
}
}  // namespace

void Reflection::RegisterDynamicType(std::type_index index, std::string name) {
    std::lock_guard<std::mutex> lock(Reg().mutex);
    Reg().names[index] = std::move(name);
}

rttr::type Reflection::DynamicType(const Component& c) {
    std::string name;
    {
        std::lock_guard<std::mutex> lock(Reg().mutex);
        auto it = Reg().names.find(std::type_index(typeid(c)));
        if (it == Reg().names.end()) return rttr::type::get_by_name("");
        name = it->second;
    }
    return rttr::type::get_by_name(name);
}

std::string Reflection::TypeNameOf(const Component& c) {
    std::lock_guard<std::mutex> lock(Reg().mutex);
    auto it = Reg().names.find(std::type_index(typeid(c)));
    return it == Reg().names.end() ? std::string() : it->second;
}

bool Reflection::InvokeByName(Component& c, std::string_view method, const std::vector<rttr::argument>& args) {
    rttr::type t = DynamicType(c);
    if (!t.is_valid()) return false;
    rttr::method m = t.get_method(rttr::string_view(method.data(), method.size()));
    if (!m.is_valid()) return false;
    rttr::instance inst(c);
    rttr::variant r;
    if (args.empty()) {
        r = m.invoke(inst);
    } else if (args.size() == 1) {
        r = m.invoke(inst, args[0]);
    } else {
        r = m.invoke_variadic(inst, args);
    }
    return true;
}

}  // namespace eng
