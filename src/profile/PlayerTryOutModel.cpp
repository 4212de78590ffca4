/*
 * Hands out a daily number of try-outs, lists what was tried and puts the earlier selection back
 * afterwards. TryOutIdentifier goes through IncrementTryOutAmount, which asks IsTryOutAvailable
 * first, so attempts are renewed on demand and not by a timer. The count lives in this model, but
 * the day it belongs to is the time stamp in the profile's CooldownTimes. FinishCurrentTryOut
 * depends on the two identifiers that TryOutIdentifier stored.
 */
#include "profile/PlayerTryOutModel.h"

#include <unordered_set>

#include "app/IdentifierUtil.h"
#include "data/DataCharacterModel.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/data/DateTime.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"

const PlayerTryOutData* PlayerTryOutModel::GetById(const std::string& identifier) const {
    for (const auto& d : data)
        if (d.identifier == identifier) return &d;
    return nullptr;
}

void PlayerTryOutModel::ResetTryOutAttempts() {
    auto sheet = ProfileLinks::Sheet();
    if (!sheet || !sheet->Settings) return;
    std::optional<std::string> text = sheet->Settings->Get("tryout_attempts_per_day");
    int32_t attempts = 0;
    // A missing setting or one that is no number leaves the count as it was.
    if (text && DataSettingsModel::TryParseInt(*text, attempts)) TryoutsRemainingToday = attempts;
}

bool PlayerTryOutModel::IsTryOutAvailable() {
    PlayerData* profile = ProfileLinks::Profile();
    eng::DateTime stamp = profile ? profile->CooldownTimes.GetTimeStamp(kAttemptsCooldown) : eng::DateTime();
    // Zero ticks mean that no attempt was stamped yet, or that there is no profile to hold a
    // stamp.
    if (stamp.Ticks() == 0) ResetTryOutAttempts();
    if (TryoutsRemainingToday >= 1) return true;
    // Compares calendar days, not elapsed hours: a stamp of 23:50 counts as an earlier day at
    // 00:10. A clock set back to an earlier day renews nothing.
    if (eng::DateTime::Now().Date() > stamp.Date()) {
        ResetTryOutAttempts();
        return true;
    }
    if (ProfileLinks::DebugMessagesActive())
        eng::Log::Info("PlayerTryOutModel", "Tryouts: same or previous day since previous login");
    return false;
}

bool PlayerTryOutModel::IncrementTryOutAmount() {
    if (!IsTryOutAvailable()) return false;
    // The stamp may move to today only after the check above, which would otherwise no longer see
    // that a new day has begun.
    if (PlayerData* profile = ProfileLinks::Profile())
        profile->CooldownTimes.SetCooldown(kAttemptsCooldown, eng::DateTime::Now());
    TryoutsRemainingToday -= 1;
    return true;
}

bool PlayerTryOutModel::TryOutIdentifier(const std::string& currentSelectedIdentifier, const std::string& identifier) {
    if (!IncrementTryOutAmount()) return false;
    BeforeTryingOutIdentifier = currentSelectedIdentifier;
    CurrentTryingOutIdentifier = identifier;
    data.push_back(PlayerTryOutData{identifier});
    return true;
}

void PlayerTryOutModel::FinishCurrentTryOut() {
    std::string current = CurrentTryingOutIdentifier.value_or(std::string());
    std::string before = BeforeTryingOutIdentifier.value_or(std::string());
    auto sheet = ProfileLinks::Sheet();
    PlayerData* profile = ProfileLinks::Profile();
    if (sheet && profile) {
        // The tried identifier decides which selection is restored, and the earlier one must still
        // be in that table of the sheet. SelectSkin then brings its fixed partner back too.
        if (IdentifierUtil::IsCharacterId(current) && sheet->Characters &&
            sheet->Characters->GetCharacterByIdentifier(before))
            profile->CharacterSkinSelections.SelectSkin(before);
        if (IdentifierUtil::IsRideId(current) && sheet->Rides && sheet->Rides->GetRideByIdentifier(before))
            profile->RideSkinSelections.SelectSkin(before);
    }
    LatestTryingOutIdentifier = current;
    CurrentTryingOutIdentifier.reset();
}

PlayerTryOutModel PlayerTryOutModel::Merge(const PlayerTryOutModel& primary, const PlayerTryOutModel& secondary) {
    PlayerTryOutModel merged;
    merged.data = primary.data;
    merged.LatestTryingOutIdentifier = primary.LatestTryingOutIdentifier;
    merged.CurrentTryingOutIdentifier = primary.CurrentTryingOutIdentifier;
    merged.BeforeTryingOutIdentifier = primary.BeforeTryingOutIdentifier;
    merged.TryoutsRemainingToday = primary.TryoutsRemainingToday;
    merged.IsComingBackFromTryoutSession = false;
    std::unordered_set<std::string> tried;
    for (const auto& d : merged.data) tried.insert(d.identifier);
    for (const auto& s : secondary.data)
        if (tried.insert(s.identifier).second) merged.data.push_back(s);
    return merged;
}
