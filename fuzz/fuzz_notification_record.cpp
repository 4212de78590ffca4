// Fuzzes the free-ride notification record: any bytes give a record (its ride identifier bounded,
// written and read back the same) or a refusal with its reason, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzQuiet.h"
#include "economy/rewards/FreeRewardNotificationData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto record = NotificationRewardDataLoader::Parse(text, &error);
    if (!record) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (size > NotificationRewardDataLoader::kMaxFileBytes) __builtin_trap();
    if (record->rewardRideIdentifier.size() > NotificationRewardDataLoader::kMaxIdentifierLength) __builtin_trap();
    auto again = NotificationRewardDataLoader::Parse(eng::Json::ToJson(*record), &error);
    if (!again || !(*again == *record)) __builtin_trap();
    return 0;
}
