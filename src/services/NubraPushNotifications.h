#pragma once
// Collects the rewards that publisher push notifications deliver through the SDK, as pending keys
// "push_notification_<currency id>" handed out one at a time.

#include <optional>
#include <string>
#include <vector>

#include "app/Singleton.h"
#include "services/NubraRecords.h"

class NubraPushNotifications : public Singleton<NubraPushNotifications> {
public:
    static constexpr const char* kKeyPrefix = "push_notification_";

    std::vector<std::string> notificationRewardsCache;
    std::vector<std::string> poppedRewardsCache;

    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;

    // A null response stands for one that could not be read.
    void OnNubraPushNotificationReward(const nubra::PushNotificationRewardResponse* rewardResponse);
    // The oldest pending key, moved to the popped list; none when nothing is pending.
    std::optional<std::string> PopReward();
    void SendTestPushNotificationReward(int id);
    void LogReponse(const nubra::PushNotificationRewardResponse& rewardResponse);

private:
    int subscription_ = 0;
};
