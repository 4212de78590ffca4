#include "profile/PlayerDataSyncLedger.h"

#include <algorithm>

#include "engine/data/DateTime.h"
#include "engine/data/JsonRecord.h"
#include "profile/PlayerData.h"

int64_t PlayerDataSyncLedger::lastMark = 0;

namespace {

void StampNow(PlayerData& device) { device.Currencies.currencyData.latestUpdateTimeUTC = eng::DateTime::UtcNow().Ticks(); }

}  // namespace

bool PlayerDataSyncLedger::AwaitsAnswer(const PlayerData& device) {
    return device.Currencies.currencyData.latestUpdateTimeUTC < 0;
}

void PlayerDataSyncLedger::Settle(PlayerData& device, int gold, int diamonds,
                                  const std::vector<std::pair<std::string, int>>& powerups) {
    PlayerCurrencyData& c = device.Currencies.currencyData;
    c.diffGoldSinceUpdate = ClampDifference(int64_t{c.diffGoldSinceUpdate} - gold);
    c.diffDiamondsSinceUpdate = ClampDifference(int64_t{c.diffDiamondsSinceUpdate} - diamonds);
    for (const auto& [identifier, held] : powerups) {
        for (auto& record : device.Powerups.data) {
            if (record.powerupType != identifier) continue;
            record.diffpowerupSinceUpdate = ClampDifference(int64_t{record.diffpowerupSinceUpdate} - held);
            break;
        }
    }
    StampNow(device);
}

void PlayerDataSyncLedger::Reconcile(PlayerData& device, const PlayerData& serverCopy) {
    if (!AwaitsAnswer(device)) return;
    int64_t mark = -device.Currencies.currencyData.latestUpdateTimeUTC;
    const PlayerCurrencyData& server = serverCopy.Currencies.currencyData;
    if (server.latestUpdateTimeUTC != mark) {
        StampNow(device);  // that upload never became the server's copy
        return;
    }
    std::vector<std::pair<std::string, int>> powerups;
    for (const auto& record : serverCopy.Powerups.data) {
        if (record.powerupType.empty()) continue;
        bool seen = std::any_of(powerups.begin(), powerups.end(),
                                [&](const auto& p) { return p.first == record.powerupType; });
        if (!seen) powerups.emplace_back(record.powerupType, record.diffpowerupSinceUpdate);
    }
    Settle(device, server.diffGoldSinceUpdate, server.diffDiamondsSinceUpdate, powerups);
}

std::string PlayerDataSyncLedger::PrepareUpload(PlayerData& device, int64_t knownServerStamp,
                                                PlayerDataUploadMark& upload) {
    int64_t now = eng::DateTime::UtcNow().Ticks();
    int64_t mark = std::max({now, lastMark + 1, knownServerStamp + 1, int64_t{1}});
    lastMark = mark;
    upload = PlayerDataUploadMark{};
    upload.mark = mark;
    upload.gold = device.Currencies.currencyData.diffGoldSinceUpdate;
    upload.diamonds = device.Currencies.currencyData.diffDiamondsSinceUpdate;
    for (const auto& record : device.Powerups.data) {
        if (record.powerupType.empty()) continue;
        bool seen = std::any_of(upload.powerups.begin(), upload.powerups.end(),
                                [&](const auto& p) { return p.first == record.powerupType; });
        if (!seen) upload.powerups.emplace_back(record.powerupType, record.diffpowerupSinceUpdate);
    }
    PlayerData copy = device;
    copy.Currencies.currencyData.latestUpdateTimeUTC = mark;
    std::string text = eng::Json::ToJson(copy);
    device.Currencies.currencyData.latestUpdateTimeUTC = -mark;
    return text;
}

void PlayerDataSyncLedger::Accept(PlayerData& device, const PlayerDataUploadMark& upload) {
    if (device.Currencies.currencyData.latestUpdateTimeUTC != -upload.mark) return;
    Settle(device, upload.gold, upload.diamonds, upload.powerups);
}
