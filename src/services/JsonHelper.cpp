/*
 * Implements the payload's key and value store, its conversion to a JSON tree, and the sorting of
 * JSON keys. Outside text enters through ParseTree, and failures leave through Fail, which logs
 * before it throws. SortJSONAlphabetically chains parsing, the recursive sort and the writing back
 * to text.
 */
#include "services/JsonHelper.h"

#include <charconv>
#include <map>

namespace {

constexpr const char* kSource = "JsonHelper";

// Names just the kinds that DictToJSONObject refuses, for its log line; a new refused kind reads
// "unknown" until it is added here.
const char* KindName(const SdkValue& v) {
    if (std::holds_alternative<long long>(v)) return "64-bit integer";
    if (std::holds_alternative<char>(v)) return "character";
    if (std::holds_alternative<eng::DateTime>(v)) return "date-time";
    return "unknown";
}

// A float's shortest decimal form, so 0.1f reaches the SDK as 0.1 and not as its double expansion.
double FloatAsDouble(float f) {
    char buf[32];
    // The shortest form of a float fits well within 32 characters, so the result needs no check.
    // The text "0.1" reads back as the double 0.1, where a plain cast would give about
    // 0.10000000149.
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

}  // namespace

SdkPayload& SdkPayload::Add(const std::string& key, SdkValue value) {
    // Replacing keeps the entry's place: adding a, b and then a again leaves the order a, b, with
    // the new value under a.
    if (SdkValue* existing = Find(key)) {
        *existing = std::move(value);
    } else {
        entries_.emplace_back(key, std::move(value));
    }
    return *this;
}

// Searches the entries one by one; the pointer refers to the stored value itself, so it must not
// outlive the payload.
const SdkValue* SdkPayload::Find(const std::string& key) const {
    for (const auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

SdkValue* SdkPayload::Find(const std::string& key) {
    for (auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

void JsonHelper::Fail(const std::string& message) {
    eng::Log::Warn(kSource, std::string(kReadFailed) + message);
    throw JsonHelperError();
}

bool JsonHelper::IsNullLiteral(std::string_view text) {
    eng::JsonReader r(text);
    // The text has to be null as a whole; anything else returns false and is left to the ordinary
    // read, which reports its own errors.
    if (!r.Start() || r.Peek() != eng::JsonReader::Kind::Null) return false;
    return r.ReadNull() && r.Finish();
}

eng::Json::Tree JsonHelper::ParseTree(const SdkText& jsonString) {
    if (!jsonString) Fail("no JSON text");
    eng::Json::Tree tree;
    std::string error;
    if (!eng::Json::Parse(*jsonString, tree, &error)) Fail(error);
    return tree;
}

eng::Json::Tree JsonHelper::DictToJSONObject(const SdkPayload& dict) {
    eng::Json::Tree out = eng::Json::Tree::object();
    for (const auto& [key, value] : dict.entries()) {
        // The lambda names key and value as explicit references because capturing structured
        // bindings directly is not accepted by every compiler.
        std::visit(
            [&, &key = key, &value = value](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>) {
                    out[key] = "";
                } else if constexpr (std::is_same_v<V, SdkPayloadPtr>) {
                    out[key] = v ? DictToJSONObject(*v) : eng::Json::Tree("");
                } else if constexpr (std::is_same_v<V, eng::Json::Tree>) {
                    out[key] = v;
                } else if constexpr (std::is_same_v<V, std::vector<std::string>> ||
                                     std::is_same_v<V, std::vector<bool>> || std::is_same_v<V, std::vector<float>> ||
                                     std::is_same_v<V, std::vector<int>>) {
                    // Stored as text, not as a JSON array: the integers 1 and 2 become the string
                    // "[1,2]".
                    out[key] = getJSONFromObject(v);
                } else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, bool> ||
                                     std::is_same_v<V, int> || std::is_same_v<V, double>) {
                    out[key] = v;
                } else if constexpr (std::is_same_v<V, float>) {
                    out[key] = FloatAsDouble(v);
                } else {
                    eng::Log::Errorf(kSource,
                                     "DictToJSONObject: key \"{}\" has a value of type {}; accepted are text, flag, "
                                     "float, integer, JSON node and nested map. The key is left out.",
                                     key, KindName(value));
                }
            },
            value);
    }
    return out;
}

std::string JsonHelper::SortJSONAlphabetically(const SdkText& jsonString) {
    return eng::Json::Dump(SortJsonNodesAlphabetically(ParseTree(jsonString)));
}

// Takes the node by value so that children can be moved out instead of copied. Plain values come
// back unchanged, and {"b":1,"a":{"d":2,"c":3}} becomes {"a":{"c":3,"d":2},"b":1}.
eng::Json::Tree JsonHelper::SortJsonNodesAlphabetically(eng::Json::Tree node) {
    if (node.is_array()) {
        for (auto& element : node) element = SortJsonNodesAlphabetically(std::move(element));
        return node;
    }
    if (!node.is_object()) return node;
    // A tree holds each key once (the parser keeps the last value), so the map loses nothing.
    std::map<std::string, eng::Json::Tree> ordered;
    // The map compares keys byte by byte, so uppercase letters come before lowercase ones: "Z"
    // sorts ahead of "a".
    for (auto it = node.begin(); it != node.end(); ++it)
        ordered.emplace(it.key(), SortJsonNodesAlphabetically(std::move(it.value())));
    eng::Json::Tree sorted = eng::Json::Tree::object();
    for (auto& [k, v] : ordered) sorted[k] = std::move(v);
    return sorted;
}
