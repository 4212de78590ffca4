/*
 * Keeps the counts of unsent gold, diamond and powerup changes right when an upload's answer is
 * late or lost. PrepareUpload marks a copy, notes the changes it carries and leaves the negated
 * mark on the device; Accept takes those changes off once the upload is answered. Reconcile
 * instead uses a server copy to tell whether an unanswered upload arrived, and restores accepted
 * changes that the copy lacks. Amounts are subtracted rather than zeroed, so changes made while
 * waiting stay counted.
 */
#include "profile/PlayerDataSyncLedger.h"

#include <algorithm>

#include "engine/core/Log.h"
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

void PlayerDataSyncLedger::Count(PlayerData& device, int sign, int gold, int diamonds,
                                 const std::vector<std::pair<std::string, int>>& powerups) {
    PlayerCurrencyData& c = device.Currencies.currencyData;
    // If 100 gold was uploaded and 20 more earned while waiting, 120 - 100 leaves 20. The sum is
    // widened to 64 bits before multiplying, so negating the smallest int can't overflow.
    c.diffGoldSinceUpdate = ClampDifference(int64_t{c.diffGoldSinceUpdate} + int64_t{sign} * gold);
    c.diffDiamondsSinceUpdate = ClampDifference(int64_t{c.diffDiamondsSinceUpdate} + int64_t{sign} * diamonds);
    for (const auto& [identifier, held] : powerups) {
        for (auto& record : device.Powerups.data) {
            // Only the first record of a type is changed, matching the uploads, which note only
            // the first record's count. A type the device has no record of is passed over.
            if (record.powerupType != identifier) continue;
            record.diffpowerupSinceUpdate =
                ClampDifference(int64_t{record.diffpowerupSinceUpdate} + int64_t{sign} * held);
            break;
        }
    }
}

void PlayerDataSyncLedger::Settle(PlayerData& device, int gold, int diamonds,
                                  const std::vector<std::pair<std::string, int>>& powerups) {
    Count(device, -1, gold, diamonds, powerups);
    // The current time replaces the negative mark, which ends the wait for an answer.
    StampNow(device);
}

void PlayerDataSyncLedger::Reconcile(PlayerData& device, const PlayerData& serverCopy,
                                     PlayerDataAcceptedUploads& accepted) {
    int64_t stamp = serverCopy.Currencies.currencyData.latestUpdateTimeUTC;
    // Uploads accepted under another login token say nothing about this login's server copy, so
    // they are dropped uncounted.
    if (accepted.token == device.LoginToken) {
        for (const PlayerDataUploadMark& upload : accepted.uploads) {
            // With a copy stamped 500 and accepted uploads 400 and 600, only the changes of 600
            // are added back.
            if (upload.mark <= stamp) continue;  // the copy is that upload or came after it
            eng::Log::Warn("PlayerDataSyncLedger",
                           fmt::format("The server's copy (stamp {}) is older than an upload it accepted (stamp {}); "
                                       "that upload's changes are counted again",
                                       stamp, upload.mark));
            Count(device, 1, upload.gold, upload.diamonds, upload.powerups);
        }
    }
    // Cleared in either case, so a second call can't add the same changes again.
    accepted.uploads.clear();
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
    // The amounts come from the server's copy, which still carries the change counts as they were
    // sent. This works even when the upload's own record is no longer at hand.
    Settle(device, server.diffGoldSinceUpdate, server.diffDiamondsSinceUpdate, powerups);
}

std::string PlayerDataSyncLedger::PrepareUpload(PlayerData& device, int64_t knownServerStamp,
                                                PlayerDataUploadMark& upload) {
    int64_t now = eng::DateTime::UtcNow().Ticks();
    // The cap limits how far a huge server stamp can push the mark.
    int64_t known = std::min(knownServerStamp, eng::DateTime::MaxTicks);
    // The mark must exceed both the last mark and the server's stamp, even if the clock stands
    // still or runs behind: now 1000, last 1000 and server 1005 give 1006. It is at least 1, so
    // its negation is always below zero.
    int64_t mark = std::max({now, lastMark + 1, known + 1, int64_t{1}});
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
    // Set only after the text is made, so the server gets the positive mark and the device keeps
    // the negative one. Preparing another upload replaces it, and the earlier upload's answer then
    // no longer matches.
    device.Currencies.currencyData.latestUpdateTimeUTC = -mark;
    return text;
}

void PlayerDataSyncLedger::Accept(PlayerData& device, const PlayerDataUploadMark& upload,
                                  PlayerDataAcceptedUploads& accepted) {
    // An answer to a replaced or already settled upload is ignored, so its changes are taken off
    // at most once.
    if (device.Currencies.currencyData.latestUpdateTimeUTC != -upload.mark) return;
    Settle(device, upload.gold, upload.diamonds, upload.powerups);
    // The list holds uploads of one login token only.
    if (accepted.token != device.LoginToken) accepted.uploads.clear();
    accepted.token = device.LoginToken;
    // Kept after settling because a server copy read later may still be older than this upload;
    // Reconcile then needs the amounts to restore them.
    accepted.uploads.push_back(upload);
}
