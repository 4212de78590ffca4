/*
 * Does the untyped half of reading SDK answers: text to JSON tree, and tree to array member. The
 * record templates in the header build on the results.
 */
#include "services/NubraRecordLists.h"

#include "engine/data/JsonTree.h"

namespace Tessel {

bool ParseSdkJson(const std::string& text, nlohmann::ordered_json& out, const char* source) {
    // Also true for an empty string. Blank text is caught before the parser, which would report it
    // as an error.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        out = nullptr;
        return true;
    }
    std::string error;
    if (eng::Json::Parse(text, out, &error)) return true;
    eng::Log::Errorf(source, "SDK answer is not valid JSON: {}", error);
    return false;
}

const nlohmann::ordered_json* ArrayMember(const nlohmann::ordered_json& object, const char* key, const char* source) {
    // A parent that is not an object gives null without a log entry.
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    if (!it->is_array()) {
        eng::Log::Warnf(source, "$.{}: expected an array; read as empty", key);
        return nullptr;
    }
    // Points into the caller's tree, so that tree must outlive its use.
    return &*it;
}

}  // namespace Tessel
