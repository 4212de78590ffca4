// libFuzzer target: the game server's reply envelope, read into a few content records.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/WebRequest.h"
#include "engine/core/Log.h"

namespace {
struct Entry {
    std::string name;
    int64_t score = 0;
    std::vector<float> times;
};
SP_JSON_FIELDS(Entry, name, score, times)
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        eng::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto a = ParseResponse<StringResponse>(200, text);
    auto b = ParseResponse<IntResponse>(404, text);
    auto c = ParseResponse<std::vector<Entry>>(200, text);
    // A reply is either a success with no error text, or carries one.
    if (a.IsSuccess() != a.Error().empty()) __builtin_trap();
    if (b.IsSuccess() && b.responseCode >= 400) __builtin_trap();
    (void)c;
    return 0;
}
