// Fuzzes the profile file reader: any bytes give a profile or a clear error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/data/JsonRecord.h"
#include "profile/PlayerData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::JsonLimits limits;
    limits.maxBytes = 8u << 20;
    PlayerData p;
    std::string error;
    if (eng::Json::FromJson(text, p, &error, limits)) {
        // What was read must write back and read again.
        std::string again = eng::Json::ToJson(p);
        PlayerData q;
        if (!eng::Json::FromJson(again, q, &error, limits)) __builtin_trap();
    }
    return 0;
}
