// Push-notification rewards, the banner wrapper behind the Java bridge, and the personalised-ads
// consent question.
#include <optional>
#include <string>

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "platform/DesktopBannerWrapper.h"
#include "services/IQZoneWrapperUtil.h"
#include "services/NubraHelper.h"
#include "services/NubraPushNotifications.h"

// Feeds reward responses to the push-notification component and checks which ones it queues, in
// what order they are popped and when a key may return. Some tests raise the OnReward event
// directly, others send JSON through the SDK's message dispatch, which ends in the same component.
// The fixture clears OnReward before it fetches the component and then runs a frame so that the
// component can subscribe; without that frame nothing would arrive. Two further tests use the
// plain services fixture for the ads consent question and for the banner calls over the Java
// bridge.
class PushRewards : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // Removes earlier subscribers first, so the component fetched next is the one that
        // answers.
        Nubra::Instance().OnReward.Clear();
        push = NubraPushNotifications::Instance();
        engine.RunFrames(1);  // started: subscribed
    }
    void TearDown() override {
        Nubra::Instance().OnReward.Clear();
        ServicesTest::TearDown();
    }
    // Builds a complete response whose currency id and action can vary. The message is left unset,
    // which is why the expected log line has nothing after "Message =".
    static nubra::PushNotificationRewardResponse Reward(int currencyId, const char* action = "reward") {
        nubra::PushNotificationRewardResponse r;
        r.name = "push";
        r.type = "notificationReward";
        r.action = action;
        // data and eventData are both optional, so each has to be created before the fields inside
        // can be set.
        auto& d = r.data.emplace().eventData.emplace();
        d.currencyName = "Diamonds";
        d.currencyId = currencyId;
        d.reward = 25;
        return r;
    }
    // Raises the event directly, skipping the JSON reading and the check of the type text.
    void Deliver(const nubra::PushNotificationRewardResponse& r) { Nubra::Instance().OnReward.Invoke(r); }

    // Not owned by the fixture. One test destroys its object, so TearDown must not touch this
    // pointer.
    NubraPushNotifications* push = nullptr;
};

// A currency gives one key however often its reward arrives, and a popped key is refused until the
// focus is lost. Delivering 5, 5, 7 leaves the keys for 5 and 7; after popping 5, another 5 is
// ignored until OnApplicationFocus(false).
TEST_F(PushRewards, OneKeyPerCurrencyUntilPoppedAndFocusLost) {
    ASSERT_NE(push, nullptr);
    Deliver(Reward(5));
    Deliver(Reward(5));
    Deliver(Reward(7));
    EXPECT_EQ(push->notificationRewardsCache, (std::vector<std::string>{"push_notification_5", "push_notification_7"}));
    EXPECT_EQ(push->PopReward(), "push_notification_5");
    Deliver(Reward(5));  // popped, focus not yet lost
    EXPECT_EQ(push->notificationRewardsCache, std::vector<std::string>{"push_notification_7"});
    // Gaining focus forgets nothing, so the reward delivered next is still refused and the list
    // stays at one key.
    push->OnApplicationFocus(true);
    Deliver(Reward(5));
    EXPECT_EQ(push->notificationRewardsCache.size(), 1u);
    push->OnApplicationFocus(false);
    EXPECT_TRUE(push->poppedRewardsCache.empty());
    Deliver(Reward(5));
    // The returning key goes to the end: 7 has waited all along and is popped before 5.
    EXPECT_EQ(push->notificationRewardsCache, (std::vector<std::string>{"push_notification_7", "push_notification_5"}));
    EXPECT_EQ(push->PopReward(), "push_notification_7");
    EXPECT_EQ(push->PopReward(), "push_notification_5");
    EXPECT_EQ(push->PopReward(), std::nullopt);
    // The last pop found an empty list and must not have recorded anything, so two popped keys
    // remain.
    EXPECT_EQ(push->poppedRewardsCache.size(), 2u);
}

// A response with another action and a null one are both turned down before anything is queued or
// the reward line is logged. A good response at the end proves that the reward line does appear
// when it should.
TEST_F(PushRewards, RefusedResponsesLeaveTheListsAlone) {
    eng::LogCapture log;
    Deliver(Reward(3, "open"));
    // Called directly because the event passes a reference and so can't deliver a null response.
    push->OnNubraPushNotificationReward(nullptr);
    EXPECT_TRUE(push->notificationRewardsCache.empty());
    EXPECT_TRUE(push->poppedRewardsCache.empty());
    EXPECT_TRUE(log.Contains("OnNubraPushNotificationReward got action response that wasn't reward! open"));
    EXPECT_TRUE(log.Contains("OnNubraPushNotificationReward has invalidresponse!"));
    EXPECT_FALSE(log.Contains("RewardResponse:"));
    Deliver(Reward(3));
    EXPECT_TRUE(log.Contains(
        "RewardResponse: Name = push. Message = . Type = notificationReward. Action = reward. EventData = { 3, Diamonds, 25 } "));
}

// Blanks around the type and its letter case don't matter, but the spelling does: an underscore
// makes it another type. The dispatch returns true for refused types too, so acceptance has to be
// read from the list.
TEST_F(PushRewards, ArrivesThroughTheSdkGenericResponse) {
    struct Case {
        const char* type;
        bool accepted;
    } cases[] = {{" NotificationReward ", true}, {"notification_reward", false}, {"purchase", false}};
    for (const auto& c : cases) {
        push->notificationRewardsCache.clear();
        nlohmann::ordered_json msg{{"name", "n"}, {"type", c.type}, {"action", "reward"}, {"message", "m"},
                                   {"data", {{"eventData", {{"currencyName", "Gold"}, {"currencyId", 2}, {"reward", 5}}}}}};
        EXPECT_TRUE(NubraTesselImplementationBase::DispatchMessage("OnResponseReceived", msg.dump()));
        EXPECT_EQ(push->notificationRewardsCache.size(), c.accepted ? 1u : 0u) << c.type;
        if (c.accepted) {
            EXPECT_EQ(push->PopReward(), "push_notification_2");
        }
        // Losing focus forgets the key popped in this row. All rows use currency 2, so a
        // remembered key could refuse a later row for the wrong reason.
        push->OnApplicationFocus(false);
    }
}

TEST_F(PushRewards, ARewardWithoutItsDataIsRefused) {
    // The three ways to lack the data: no field at all, an empty object and a null. Each piece
    // goes before the closing brace of the message.
    for (const char* data : {R"()", R"(,"data":{})", R"(,"data":null)"}) {
        // Created inside the loop, so a message logged for one form can't satisfy the check for
        // the next.
        eng::LogCapture log;
        std::string msg = std::string(R"({"type":"notificationReward","action":"reward")") + data + "}";
        EXPECT_TRUE(NubraTesselImplementationBase::DispatchMessage("OnResponseReceived", msg));
        EXPECT_TRUE(push->notificationRewardsCache.empty()) << msg;
        EXPECT_TRUE(log.Contains("OnNubraPushNotificationReward has invalidresponse!")) << msg;
    }
}

TEST_F(PushRewards, TestRewardAndUnsubscribeOnDestroy) {
    push->SendTestPushNotificationReward(9);
    EXPECT_EQ(push->PopReward(), "push_notification_9");
    size_t before = Nubra::Instance().OnReward.Count();
    // The component must remove its own handler when destroyed, or the event would go on calling a
    // dead object. The push pointer is not used after this.
    engine.DestroyImmediate(push->gameObject());
    EXPECT_EQ(Nubra::Instance().OnReward.Count(), before - 1);
}

// Needs the 2 for ads within the valid range of 0 to 3. Both -1 and 7 have that bit set, as 7 = 4
// + 2 + 1, but they are no valid decisions and so give no consent.
TEST_F(ServicesTest, PersonalisedAdsConsentNeedsTheAdsBit) {
    struct Case {
        int value;
        bool consent;
    } cases[] = {{-1, false}, {0, false}, {1, false}, {2, true}, {3, true}, {7, false}, {4, false}};
    for (const auto& c : cases) {
        Nubra::Instance().SavePrivValue(c.value);
        EXPECT_EQ(NubraHelper::UserHasGivenPersonalizedAdsConsent(), c.consent) << c.value;
    }
}

TEST_F(ServicesTest, BannerWrapperCallsTheActivityByName) {
    platform::DesktopBannerWrapper::Install();
    // The first argument ends up as consentAvailable and the second as gdprApplies. Giving them
    // different values shows that they aren't swapped on the way.
    IQZoneWrapperUtil::UpdateGDPR(false, true);
    EXPECT_FALSE(IQZoneWrapperUtil::HasBannerEnabled());
    IQZoneWrapperUtil::ShowBanner();
    EXPECT_TRUE(IQZoneWrapperUtil::HasBannerEnabled());
    IQZoneWrapperUtil::HideBanner();
    const auto& s = platform::DesktopBannerWrapper::state();
    // The record holds queries as well as commands, so both hasBannerEnabled calls appear in their
    // places.
    EXPECT_EQ(s.calls, (std::vector<std::string>{"setGDPRSettings(false,true)", "hasBannerEnabled", "showBanner",
                                                 "hasBannerEnabled", "hideBanner"}));
    EXPECT_FALSE(s.consentAvailable);
    EXPECT_TRUE(s.gdprApplies);
    EXPECT_FALSE(s.bannerShown);
    // Bridge failures reach the caller.
    platform::JavaBridge::UnregisterClass(platform::DesktopBannerWrapper::kActivityClass);
    EXPECT_THROW(IQZoneWrapperUtil::ShowBanner(), JavaBridgeError);
}
