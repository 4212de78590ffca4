#include "profile/PlayerData.h"

#include "engine/core/Log.h"

namespace {
std::string RunningAppVersion();
}

PlayerData::PlayerData() { PlayerDataGameVersion = RunningAppVersion(); }

std::string PlayerData::NubraUserId() {
    if (!cachedNubraUserId.empty()) return cachedNubraUserId;
    std::string id = nubraUserIdProvider ? nubraUserIdProvider() : std::string();
    if (!id.empty()) cachedNubraUserId = id;
    return id;
}

std::string PlayerData::DeviceId() {
    if (!cachedDeviceId.empty()) return cachedDeviceId;
    std::string id = deviceIdProvider ? deviceIdProvider() : std::string();
    if (!id.empty()) cachedDeviceId = id;
    return id;
}

void PlayerData::SetLoginToken(const std::string& newToken) {
    LoginToken = newToken;
    if (savePlayerDataHook) {
        savePlayerDataHook(false);
    } else {
        eng::Log::Warn("PlayerData", "login token set before the save entry was installed; not saved");
    }
}

namespace {
std::string RunningAppVersion() {
#ifdef SP_APP_VERSION
    return SP_APP_VERSION;
#else
    return "1.0.0";
#endif
}
}  // namespace
