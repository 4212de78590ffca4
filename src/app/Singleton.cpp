/*
 * Keeps a list of reset callbacks behind a mutex and replays it on request, and turns a type's
 * mangled name into readable text, falling back to the raw name.
 */
#include "app/Singleton.h"

namespace {
std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace

void SingletonRegistry::Register(std::function<void()> reset) {
    std::lock_guard<std::mutex> guard(RegistryMutex());
    Resets().push_back(std::move(reset));
}

void SingletonRegistry::ResetAll() {
    std::vector<std::function<void()>> copy;
    {
        std::lock_guard<std::mutex> guard(RegistryMutex());
        copy = Resets();
    }
    // Runs on a copy with the lock released, so a callback that registers another one does not
    // deadlock on the non-recursive mutex.
    for (auto& r : copy) r();
}

std::string singleton_detail::TypeName(const std::type_info& info) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : info.name();
    std::free(demangled);
    return name;
}
