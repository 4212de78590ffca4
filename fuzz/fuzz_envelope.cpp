// libFuzzer target: the game server's reply envelope, read into a few content records.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/WebRequest.h"

namespace {
struct Entry {
    std::string name;
    int64_t score = 0;
    std::vector<float> times;
};
SP_JSON_FIELDS(Entry, name, score, times)
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto a = ParseResponse<StringResponse>(200, text);
    auto b = ParseResponse<IntResponse>(404, text);
    auto c = ParseResponse<std::vector<Entry>>(200, text);
    // An HTTP error status is never a success, whatever the envelope says.
    if (b.IsSuccess() || b.Error().empty()) __builtin_trap();
    // A success is a readable object whose error field, if any, is empty; cross-checked with a
    // second JSON reader. That one refuses malformed UTF-8, which ours passes through inside
    // strings, so bytes above 0x7F are made plain letters first (outside strings both refuse them).
    std::string ascii(text.substr(text.starts_with("\xEF\xBB\xBF") ? 3 : 0));  // ours skips a BOM
    for (char& ch : ascii)
        if (static_cast<unsigned char>(ch) >= 0x80) ch = 'a';
    for (bool ok : {a.IsSuccess(), c.IsSuccess()}) {
        if (!ok) continue;
        nlohmann::json j;
        try {
            j = nlohmann::json::parse(ascii);
        } catch (const nlohmann::json::out_of_range&) {
            continue;  // a number beyond a double: that reader refuses it, ours reads infinity
        } catch (const nlohmann::json::parse_error& e) {
            // Lone surrogate escapes: that reader refuses them, ours keeps them as the platform does.
            if (std::string_view(e.what()).find("surrogate") != std::string_view::npos) continue;
            __builtin_trap();
        }
        if (!j.is_object()) __builtin_trap();
        if (auto e = j.find("error"); e != j.end() && e->is_string() && !e->get<std::string>().empty())
            __builtin_trap();
    }
    return 0;
}
