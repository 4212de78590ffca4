#pragma once
// The free-ride notification's record ("NotificationData/NotificationData.json" in the data folder)
// and its loader: when the game first started, when the reminders fall and the ride they give.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/data/JsonRecord.h"

// Dates and spans are date-time ticks (UTC). notificationTriggerDate is when the first reminder
// falls; triggerDeltaDateHour is the wait until it, triggerDeltaDate the span between the daily ones.
struct NotificationRewardDateData {
    int64_t firstStartupDate = 0;
    int64_t notificationTriggerDate = 0;
    int64_t triggerDeltaDate = 0;
    int64_t triggerDeltaDateHour = 0;
    std::string rewardRideIdentifier;
    bool operator==(const NotificationRewardDateData&) const = default;
};
SP_JSON_FIELDS(NotificationRewardDateData, firstStartupDate, notificationTriggerDate, triggerDeltaDate,
               triggerDeltaDateHour, rewardRideIdentifier)

class NotificationRewardDataLoader {
public:
    static constexpr const char* filePath = "NotificationData.json";
    static constexpr const char* kNullOnLoad = "The NotificationRewardData was null in the load procces";
    static constexpr const char* kNullOnSave = "The NotificationRewardData was null in the save procces.";
    // The record is a few hundred bytes; a file far larger than that is not read.
    static constexpr size_t kMaxFileBytes = 16 * 1024;
    static constexpr size_t kMaxIdentifierLength = 128;

    // True while an asynchronous save of the record runs.
    static inline bool isSaving = false;

    // The stored record, or nullopt with the reason in `error`.
    static std::optional<NotificationRewardDateData> LoadData(std::string* error = nullptr);
    // The record in a text as the file holds it (bounded), or nullopt with the reason.
    static std::optional<NotificationRewardDateData> Parse(std::string_view text, std::string* error = nullptr);
    // Queued on the file store; a save asked for while one runs is written after it (the latest wins).
    static void SaveData(const NotificationRewardDateData* data);
    static bool NotificationRewardDateDataExists();
    static bool HasWaitingSave() { return waiting.has_value(); }
    // Forgets a waiting save and the saving flag (a new game run in the same process).
    static void Reset();

private:
    static constexpr const char* folderPath = "NotificationData/";
    static inline std::optional<NotificationRewardDateData> waiting;
};
