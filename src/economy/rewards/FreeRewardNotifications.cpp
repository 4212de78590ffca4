/*
 * Carries the promised free ride from the first start-up to its grant. Once the profile has
 * loaded, a missing record is written and the reminders are scheduled; an opened reminder reads
 * the ride back from that record and passes it to the reward engine, or parks it until an engine
 * wakes. MayGrant and MarkGranted belong on either side of the actual grant: the first checks the
 * ride against the record, the sheet and the profile, the second uses the promise up.
 */
#include "economy/rewards/FreeRewardNotifications.h"

#include "app/Constants.h"
#include "app/NotificationsHandler.h"
#include "data/DataManager.h"
#include "data/DataRideModel.h"
#include "data/DataSelectable.h"
#include "data/ParsedDataSheet.h"
#include "economy/rewards/RewardManager.h"
#include "engine/core/Log.h"
#include "engine/data/DateTime.h"
#include "engine/data/RemoteSettings.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"

namespace {
constexpr const char* kSource = "FreeRewardNotifications";
}

void FreeRewardNotifications::Install() {
    FreeRideNotificationHandler::onProfileLoaded = [] { OnProfileLoaded(); };
    FreeRideNotificationHandler::onFreeRideOpened = [](int id) { OnReminderOpened(id); };
}

// The trigger date is the start plus the first wait: if SecondsUntil gave 3600, it would lie 3600
// * TicksPerSecond ticks after nowTicks.
NotificationRewardDateData FreeRewardNotifications::MakeRecord(int64_t nowTicks, const std::string& ride) {
    NotificationRewardDateData d;
    d.firstStartupDate = nowTicks;
    d.triggerDeltaDateHour = eng::TimeSpan::TicksPerSecond *
                             FreeRideNotificationHandler::SecondsUntil(FreeRideNotificationHandler::C_NOTIFICATION_ID_ONE_HOUR);
    d.triggerDeltaDate = eng::TimeSpan::TicksPerDay;
    d.notificationTriggerDate = nowTicks + d.triggerDeltaDateHour;
    d.rewardRideIdentifier = ride;
    return d;
}

void FreeRewardNotifications::OnProfileLoaded() {
    // The profile is there before its default rides are unlocked: the ride to promise is picked
    // once the load has finished, so it is never one the player already has.
    DataManager* data = DataManager::Exists() ? DataManager::Instance() : nullptr;
    if (data && data->IsLoadingLocalPlayerData()) {
        static bool waiting = false;
        static eng::Event<>::Id subscription = 0;
        // A second call during the same load must not subscribe again, since the first
        // subscription will write the record.
        if (waiting) return;
        waiting = true;
        subscription = DataManager::OnUpdatedPlayerData().Subscribe([] {
            // Unsubscribing first makes this a one-time reaction; later player data updates don't
            // come back here. The id is static so that the lambda, which captures nothing, can
            // reach it.
            DataManager::OnUpdatedPlayerData().Unsubscribe(subscription);
            waiting = false;
            WriteRecordIfMissing();
        });
        return;
    }
    WriteRecordIfMissing();
}

void FreeRewardNotifications::WriteRecordIfMissing() {
    // The file's mere existence ends the set-up, so reminders are scheduled only on the start that
    // writes the record.
    if (NotificationRewardDataLoader::NotificationRewardDateDataExists()) {
        // Kept as it is: a damaged record gives no ride, and the player is not reminded again.
        std::string error;
        if (!NotificationRewardDataLoader::LoadData(&error))
            eng::Log::Error(kSource, "The free-ride record is unreadable: " + error);
        return;
    }
    const DataRide* ride = RewardManager::GetNextAvailableFreeRideReward();
    // With no ride left the record is still written, with an empty identifier, so later starts
    // find it and stop above.
    NotificationRewardDateData record = MakeRecord(eng::DateTime::UtcNow().Ticks(), ride ? ride->identifier : "");
    NotificationRewardDataLoader::SaveData(&record);
    // Checked after the save: a player whose first start falls while the switch is on has a
    // record, and turning it off later schedules nothing for them.
    if (eng::RemoteSettings::GetBool(Constants::C_DISABLEFREERIDENOTIFICATION_REMOTESETTINGS_KEY, false)) {
        eng::Log::Info(kSource, "Free-ride reminders are switched off remotely");
        return;
    }
    // Without a ride to give there is nothing to remind of.
    if (!ride) {
        eng::Log::Info(kSource, "No ride is left to give for free; no reminders");
        return;
    }
    FreeRideNotificationHandler::ScheduleNotifications();
}

void FreeRewardNotifications::OnReminderOpened(int notificationId) {
    if (!FreeRideNotificationHandler::IsFreeRideNotification(notificationId)) return;
    std::string error;
    std::optional<NotificationRewardDateData> record = NotificationRewardDataLoader::LoadData(&error);
    if (!record) {
        eng::Log::Error(kSource, "The free ride of notification " + std::to_string(notificationId) +
                                     " is not given: " + error);
        return;
    }
    if (RewardManager* manager = RewardManager::Exists() ? RewardManager::Instance() : nullptr) {
        manager->RewardPushNotification(record->rewardRideIdentifier);
        return;
    }
    // No engine exists yet, so the ride waits here for OnRewardManagerAwake; opening another
    // reminder before then replaces it.
    openedRide = record->rewardRideIdentifier;
}

void FreeRewardNotifications::OnRewardManagerAwake(RewardManager& manager) {
    if (!openedRide) return;
    // The parked ride is taken out before the call, so another engine waking later doesn't receive
    // it again.
    std::string ride = std::move(*openedRide);
    openedRide.reset();
    manager.RewardPushNotification(ride);
}

bool FreeRewardNotifications::MayGrant(const std::string& rideIdentifier) {
    auto refuse = [&](const std::string& why) {
        eng::Log::Error(kSource, "The free ride \"" + rideIdentifier + "\" is not given: " + why);
        return false;
    };
    if (rideIdentifier.empty()) return refuse("no ride is named");
    // MarkGranted saves asynchronously, so for a while the file may still name the ride; this
    // in-memory mark covers that gap.
    if (rideIdentifier == grantedRide) return refuse("it was given already");
    std::string error;
    std::optional<NotificationRewardDateData> record = NotificationRewardDataLoader::LoadData(&error);
    if (!record) return refuse(error);
    // Once the cleared record is on disk, a ride named by a reminder no longer matches it, which
    // also holds after a restart.
    if (record->rewardRideIdentifier != rideIdentifier) return refuse("the record names another ride");
    auto sheet = ProfileLinks::Sheet();
    if (!sheet || !sheet->Rides || !sheet->Rides->HasRide(rideIdentifier)) return refuse("no ride of the data sheet");
    PlayerData* profile = ProfileLinks::Profile();
    if (!profile) return refuse("no profile");
    if (profile->RideUnlocks.HasUnlocked(rideIdentifier)) return refuse("the player has it");
    return true;
}

// Remembers the ride first, so a repeat is refused even if the record can't be read. The file is
// kept with an empty identifier instead of being deleted, because its existence is what stops a
// new promise.
void FreeRewardNotifications::MarkGranted(const std::string& rideIdentifier) {
    grantedRide = rideIdentifier;
    std::optional<NotificationRewardDateData> record = NotificationRewardDataLoader::LoadData();
    if (!record) return;
    record->rewardRideIdentifier.clear();
    // Passing a local's address is fine here: SaveData turns the record into text or copies it
    // before returning.
    NotificationRewardDataLoader::SaveData(&*record);
}

void FreeRewardNotifications::Reset() {
    openedRide.reset();
    grantedRide.clear();
    NotificationRewardDataLoader::Reset();
}
