// The desktop SDK answers login, server time and its own screens as a device's SDK would.
#include <optional>
#include <string>

#include "ServicesFixture.h"
#include "platform/DesktopSdkAccount.h"
#include "services/NubraTesselImplementationBase.h"

namespace {

// Checks that the desktop SDK answers login, logout, server time and content requests with the
// events a game waits for. A test subscribes to the events, makes the request and then calls
// Deliver, after which the answers are checked. The account state is reset before a new SDK
// component is initialized, so a test starts logged out.
class DesktopAccount : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        platform::DesktopSdkAccount::Reset();
        MakeNubra(false, false)->Initialize();
    }
};

TEST_F(DesktopAccount, GuestAndSocialLoginThenLogout) {
    auto& sdk = Nubra::Instance();
    struct Login {
        bool resetData, isGuest;
        SdkText provider, socialId;
    };
    std::optional<Login> got;
    // The event passes reset, provider, id and guest, while Login holds reset, guest, provider and
    // id, so the values are reordered here.
    sdk.OnLoginSuccessful.Subscribe(
        [&](bool reset, SdkText provider, SdkText id, bool guest) { got = Login{reset, guest, provider, id}; });
    EXPECT_FALSE(sdk.IsLoggedIn());
    sdk.UserPlayAsGuest();
    Deliver();
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->isGuest);
    // A guest has neither provider nor social id: both texts are absent, which is not the same as
    // empty.
    EXPECT_FALSE(got->provider);
    EXPECT_FALSE(got->socialId);
    EXPECT_TRUE(sdk.IsLoggedIn());

    // Cleared so that the check after the next Deliver can't pass on the guest's answer.
    got.reset();
    // The order is social id, provider, token. SetUserId, used further down, takes the provider
    // first.
    sdk.UserLogin(std::string("fb-123"), std::string("facebook"), std::string("secret-token"));
    Deliver();
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->isGuest);
    EXPECT_EQ(got->provider, std::optional<std::string>("facebook"));
    EXPECT_EQ(got->socialId, std::optional<std::string>("fb-123"));

    bool loggedOut = false;
    sdk.NoPayloadEvent("OnLogoutSuccessful").Subscribe([&] { loggedOut = true; });
    sdk.UserLogout(false);
    Deliver();
    EXPECT_TRUE(loggedOut);
    EXPECT_FALSE(sdk.IsLoggedIn());
}

// A missing social id must end in the error event, and the player must stay logged out.
TEST_F(DesktopAccount, LoginWithoutSocialIdFails) {
    auto& sdk = Nubra::Instance();
    std::optional<NubraErrorMessage> error;
    sdk.ErrorEvent("OnLoginFailed").Subscribe([&](const NubraErrorMessage& e) { error = e; });
    sdk.UserLogin(std::nullopt, std::string("facebook"), std::nullopt);
    Deliver();
    EXPECT_TRUE(error);
    EXPECT_FALSE(sdk.IsLoggedIn());
}

TEST_F(DesktopAccount, EveryRequestIsAnswered) {
    auto& sdk = Nubra::Instance();
    std::optional<long long> serverTime;
    sdk.OnServerTimeRequestSuccess.Subscribe([&](long long t) { serverTime = t; });
    int answers = 0;
    // These events are the answers to five of the six requests below and share one counter. The
    // sixth, the server time, carries a value and is checked by itself.
    for (const char* e : {"OnDailyBonusNotAvailable", "OnSplashScreenNotAvailable", "OnLiveEventNotAvailable",
                          "OnTieredEventsNotAvailable", "OnUserDataAvailable"})
        sdk.NoPayloadEvent(e).Subscribe([&] { ++answers; });
    sdk.RequestServerTime();
    sdk.RequestDailyBonus();
    sdk.RequestSplashScreen(std::nullopt);
    sdk.RequestLiveEvent();
    sdk.RequestTieredEvents();
    sdk.RequestUserData();
    Deliver();
    ASSERT_TRUE(serverTime);
    // The bound tells the units apart: a present-day time in seconds is about 1.7 billion, far
    // below it.
    EXPECT_GT(*serverTime, 1'500'000'000'000LL);  // Unix milliseconds
    EXPECT_EQ(answers, 5);
    auto tiered = sdk.GetAllTieredEvents();
    // The list must exist and be empty: "no events" is a proper answer, unlike a missing one.
    ASSERT_TRUE(tiered);
    EXPECT_TRUE(tiered->empty());

    sdk.SetUserId(std::string("google"), std::string("user-9"));
    EXPECT_EQ(sdk.GetUserId(), std::optional<std::string>("user-9"));
    EXPECT_EQ(sdk.GetUserProvider(), std::optional<std::string>("google"));
}

}  // namespace
