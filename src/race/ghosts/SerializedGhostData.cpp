/*
 * Turns ghost bytes into JSON text and back. FromJson passes the text to Parse, which stops at the
 * first problem and names it, then logs that reason and hands it to the caller. The byte values
 * are range-checked but not interpreted; decoding them is left to RecordingContainerBinary.
 */
#include "race/ghosts/SerializedGhostData.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "race/ghosts/RecordingContainerBinary.h"

namespace {
constexpr const char* kSrc = "SerializedGhostData";

std::optional<SerializedGhostData> Parse(std::string_view text, std::string& why) {
    // Checked before parsing, so oversized text never gets expanded into a JSON tree.
    if (text.size() > SerializedGhostData::kMaxTextBytes) {
        why = "too large (" + std::to_string(text.size()) + " characters)";
        return std::nullopt;
    }
    // The last argument turns exceptions off; a syntax error comes back as a discarded value.
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        why = "not JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    auto it = j.find("Data");
    if (it == j.end() || !it->is_array()) {
        why = "no \"Data\" array";
        return std::nullopt;
    }
    if (it->size() > RecordingContainerBinary::kMaxBytes) {
        why = "too many bytes (" + std::to_string(it->size()) + ")";
        return std::nullopt;
    }
    SerializedGhostData out;
    out.Data.reserve(it->size());
    for (const auto& b : *it) {
        // The type test must come first, because get throws on a string or an object. 255 passes,
        // while 256, -1 and 12.0 are refused.
        if (!b.is_number_integer() || b.get<int64_t>() < 0 || b.get<int64_t>() > 255) {
            why = "\"Data\" holds " + b.dump(-1, ' ', true) + ", not a byte";
            return std::nullopt;
        }
        out.Data.push_back(static_cast<unsigned char>(b.get<int64_t>()));
    }
    return out;
}
}  // namespace

std::string SerializedGhostData::ToJson() const {
    nlohmann::json bytes = nlohmann::json::array();
    for (unsigned char b : Data) bytes.push_back(static_cast<int>(b));
    nlohmann::json j = nlohmann::json::object();
    j["Data"] = std::move(bytes);
    return j.dump();
}

std::optional<SerializedGhostData> SerializedGhostData::FromJson(std::string_view text, std::string* error) {
    std::string why;
    std::optional<SerializedGhostData> out = Parse(text, why);
    if (!out) {
        // The refused element may be a large nested value. Parse dumps it with non-ASCII
        // characters escaped, so this cut cannot split a UTF-8 sequence.
        if (why.size() > 200) why = why.substr(0, 200) + "...";
        eng::Log::Errorf(kSrc, "Unreadable ghost data: {}", why);
        if (error) *error = why;
    }
    return out;
}
