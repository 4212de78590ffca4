#pragma once
// A bounded reader of MS-NRBF object graphs: the records a standard writer produces for classes,
// strings, nulls and single-dimension arrays. Every object lands in a table by id; references are
// resolved by the caller. Anything else (method calls, multi-dimension arrays) is refused.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nrbf {

using Bytes = std::vector<unsigned char>;

struct Value {
    enum class Kind { Null, Single, Integer, Other, Ref } kind = Kind::Null;
    float single = 0.0f;
    int64_t integer = 0;
    int32_t ref = 0;
};

struct Object {
    enum class Kind { Class, Array, String } kind = Kind::Class;
    std::string name;  // the class name, or the string's text
    std::vector<std::pair<std::string, Value>> members;
    std::vector<Value> elements;

    const Value* Member(const std::string& member) const;
};

struct Graph {
    int32_t rootId = 0;
    std::map<int32_t, Object> objects;

    const Object* Find(int32_t id) const;
};

struct Limits {
    size_t maxBytes;
    size_t maxElements;   // per array, and objects in all
    size_t maxStringBytes;
};

// The graph, or none with the reason in error.
std::optional<Graph> Read(const Bytes& bytes, const Limits& limits, std::string& error);

}  // namespace nrbf
