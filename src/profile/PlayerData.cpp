/*
 * Gives a new profile the running app's version, asks for the two SDK ids through the installed
 * providers, and saves the profile when its login token is set.
 */
#include "profile/PlayerData.h"

#include "engine/core/Log.h"
#include "engine/data/Application.h"
#include "profile/ProfileLinks.h"

PlayerData::PlayerData() { PlayerDataGameVersion = eng::Application::version(); }

std::string PlayerData::NubraUserId() {
    if (!cachedNubraUserId.empty()) return cachedNubraUserId;
    // Without an installed provider the id is empty and stays uncached, so a call made before
    // start-up finishes doesn't block a later answer.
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
    ProfileLinks::SavePlayerData(false, nullptr);
}
