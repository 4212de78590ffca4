/*
 * Turns reward messages from the SDK into pending keys that the game takes one by one. The handler
 * subscribed in Start checks a message, builds its key and queues it unless the key is already
 * pending or popped. PopReward moves a key from the pending list to the popped list, and losing
 * focus empties the popped one. OnDestroy ends the subscription.
 */
#include "services/NubraPushNotifications.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "services/Nubra.h"

namespace {
constexpr const char* kSource = "NubraPushNotifications";

bool Contains(const std::vector<std::string>& list, const std::string& key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}
}  // namespace

void NubraPushNotifications::Start() {
    // The SDK object exists for the whole run (Nubra::Instance is never null).
    subscription_ = Nubra::Instance().OnReward.Subscribe(
        [ref = eng::Ref<NubraPushNotifications>(this)](const nubra::PushNotificationRewardResponse& r) {
            // The handler holds a Ref instead of a bare this, so an event that arrives when the
            // object is gone does nothing.
            if (auto* self = ref.Get()) self->OnNubraPushNotificationReward(&r);
        });
}

void NubraPushNotifications::OnDestroy() {
    // Replaces the singleton's quit handling on purpose: the lists simply go with the object.
    if (subscription_) Nubra::Instance().OnReward.Unsubscribe(subscription_);
    // Zero marks "not subscribed", so a second call does not unsubscribe again.
    subscription_ = 0;
}

// Once the popped keys are forgotten, the same currency can be rewarded again. Pending keys stay,
// so a reward not yet taken outlasts a switch to another app.
void NubraPushNotifications::OnApplicationFocus(bool focused) {
    if (!focused) poppedRewardsCache.clear();
}

void NubraPushNotifications::OnNubraPushNotificationReward(const nubra::PushNotificationRewardResponse* r) {
    // Both optional levels are tested here because the key below is read through them without
    // another check.
    if (!r || !r->data || !r->data->eventData) {
        eng::Log::Error(kSource, "OnNubraPushNotificationReward has invalidresponse!");
        return;
    }
    if (r->action != "reward") {
        eng::Log::Error(kSource, "OnNubraPushNotificationReward got action response that wasn't reward! " + r->action);
        return;
    }
    LogReponse(*r);
    std::string key = kKeyPrefix + std::to_string(r->data->eventData->currencyId);
    // Currency 5 gives "push_notification_5". The key carries no amount, so a second message for
    // currency 5 adds nothing while the first is in either list.
    if (Contains(poppedRewardsCache, key) || Contains(notificationRewardsCache, key)) return;
    notificationRewardsCache.push_back(std::move(key));
}

std::optional<std::string> NubraPushNotifications::PopReward() {
    if (notificationRewardsCache.empty()) return std::nullopt;
    // Copied before the erase, which destroys the element that front refers to.
    std::string key = notificationRewardsCache.front();
    notificationRewardsCache.erase(notificationRewardsCache.begin());
    poppedRewardsCache.push_back(key);
    return key;
}

void NubraPushNotifications::SendTestPushNotificationReward(int id) {
    nubra::PushNotificationRewardResponse r;
    r.action = "reward";
    // Each emplace fills one optional level and returns it, so the response passes the handler's
    // checks. It takes the same path as a real message, duplicate test included.
    r.data.emplace().eventData.emplace().currencyId = id;
    OnNubraPushNotificationReward(&r);
}

void NubraPushNotifications::LogReponse(const nubra::PushNotificationRewardResponse& r) {
    if (!r.data || !r.data->eventData) return;
    const auto& d = *r.data->eventData;
    eng::Log::Info(kSource, "RewardResponse: Name = " + r.name + ". Message = " + r.message + ". Type = " + r.type +
                                ". Action = " + r.action + ". EventData = { " + std::to_string(d.currencyId) + ", " +
                                d.currencyName + ", " + std::to_string(d.reward) + " } ");
}

