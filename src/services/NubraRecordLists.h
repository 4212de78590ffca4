#pragma once
// Reads the SDK's record arrays one entry at a time, so that a malformed entry is reported and left
// out while the rest of the answer still loads.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/JsonRecord.h"

namespace Tessel {

// Parses a whole SDK answer with the engine's size and depth limits. Blank text and the literal null
// give a null tree; text that is not JSON gives false (logged under source).
bool ParseSdkJson(const std::string& text, nlohmann::ordered_json& out, const char* source);

// The array under key; null when missing or null (an absent list), and when of another kind (logged).
const nlohmann::ordered_json* ArrayMember(const nlohmann::ordered_json& object, const char* key, const char* source);

// One record per element of `array` (nothing when null), in order; an element that does not read as
// R is logged under source and left out.
template <typename R>
std::vector<R> ReadRecords(const nlohmann::ordered_json* array, const std::string& path, const char* source) {
    std::vector<R> out;
    if (!array || !array->is_array()) return out;
    out.reserve(array->size());
    for (size_t i = 0; i < array->size(); ++i) {
        R record{};
        std::string error;
        if (eng::Json::FromTree((*array)[i], record, &error)) out.push_back(std::move(record));
        else eng::Log::Warnf(source, "{}[{}] {}; entry skipped", path, i, error);
    }
    return out;
}

// A whole answer that is one record array (null or blank: an empty list). No text, bad JSON or another
// kind of value gives nullopt, the last two logged under source as "SDK <what> are not a JSON array".
template <typename R>
std::optional<std::vector<R>> ReadSdkArray(const std::optional<std::string>& text, const char* what,
                                           const char* source) {
    if (!text) return std::nullopt;
    nlohmann::ordered_json root;
    if (!ParseSdkJson(*text, root, source)) return std::nullopt;
    if (!root.is_array() && !root.is_null()) {
        eng::Log::Errorf(source, "SDK {} are not a JSON array", what);
        return std::nullopt;
    }
    return ReadRecords<R>(&root, "$", source);
}

}  // namespace Tessel
