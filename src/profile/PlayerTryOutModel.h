#pragma once
// Characters and rides raced once without owning them: the day's attempts (counted per local
// calendar day) and the selection to restore when a try-out ends.

#include <optional>
#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"

struct PlayerTryOutData {
    std::string identifier;
};
SP_JSON_FIELDS(PlayerTryOutData, identifier)

class PlayerTryOutModel {
public:
    static constexpr const char* kAttemptsCooldown = "daily_tryout_attempts";

    std::vector<PlayerTryOutData> data;
    // Null until a try-out sets them.
    std::optional<std::string> BeforeTryingOutIdentifier;
    std::optional<std::string> CurrentTryingOutIdentifier;
    bool IsComingBackFromTryoutSession = false;
    // Not stored: the try-out that ended last.
    std::string LatestTryingOutIdentifier;
    int TryoutsRemainingToday = 0;

    const PlayerTryOutData* GetById(const std::string& identifier) const;
    bool DidTryOutId(const std::string& identifier) const { return GetById(identifier) != nullptr; }
    // Uses an attempt and remembers the selection to restore; neither selects nor saves.
    bool TryOutIdentifier(const std::string& currentSelectedIdentifier, const std::string& identifier);
    bool IncrementTryOutAmount();
    // Renews the attempts on a new local day; the first try-out of a new day is always allowed.
    bool IsTryOutAvailable();
    void ResetTryOutAttempts();
    void FinishCurrentTryOut();

    // The tried identifiers of both sides; the day's state and a running try-out are the device's.
    static PlayerTryOutModel Merge(const PlayerTryOutModel& primary, const PlayerTryOutModel& secondary);
};
SP_JSON_FIELDS(PlayerTryOutModel, data, BeforeTryingOutIdentifier, CurrentTryingOutIdentifier,
               IsComingBackFromTryoutSession, TryoutsRemainingToday)
