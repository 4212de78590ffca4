#pragma once
// A Java-bridge-like call interface: native plug-ins are reached by class name, static methods,
// static fields and instance methods by name, with loosely typed arguments. On the desktop the
// "classes" are C++ objects registered under their Java names.

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform {

using JavaValue = std::variant<std::monostate, bool, int, long long, float, std::string>;

class JavaObject {
public:
    virtual ~JavaObject() = default;
    // Unknown methods answer an empty value; the call is still recorded by the implementation.
    virtual JavaValue Call(const std::string& method, const std::vector<JavaValue>& args) = 0;
};

class JavaClass {
public:
    virtual ~JavaClass() = default;
    virtual JavaValue CallStatic(const std::string& method, const std::vector<JavaValue>& args) = 0;
    // A static field holding an object (null when unset).
    virtual std::shared_ptr<JavaObject> GetStaticObject(const std::string& field) = 0;
};

class JavaBridge {
public:
    static void RegisterClass(const std::string& className, std::shared_ptr<JavaClass> cls);
    static void UnregisterClass(const std::string& className);
    // Null when no class of that name exists (the Java side would throw ClassNotFound).
    static std::shared_ptr<JavaClass> FindClass(const std::string& className);
};

// Argument helpers for implementations.
int AsInt(const JavaValue& v, int fallback = 0);
bool AsBool(const JavaValue& v, bool fallback = false);
std::string AsString(const JavaValue& v);

}  // namespace platform
