/*
 * Feeds messages, as a name and an optional text, to
 * NubraTesselImplementationBase::DispatchMessage and checks which Nubra event comes out and with
 * what value. The tests subscribe handlers that write to locals, dispatch, then look at those
 * locals, the captured log or the desktop SDK's record of calls. The events live on the shared
 * Nubra instance, so handlers stay subscribed until they are removed by id or the fixture clears
 * them. The result of DispatchMessage tells whether the name is known, not whether an event was
 * raised.
 */
#include <optional>
#include <string>

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "services/NubraTesselImplementationBase.h"

using SdkMessages = ServicesTest;

TEST_F(SdkMessages, AdTypesFromMessageTexts) {
    // Matching ignores case and surrounding white space, so "  REWARDvideo \t" gives RewardVideo.
    // A text without a match, the empty one included, still raises the event, with Unknown.
    struct Case {
        const char* text;
        enumAdType expected;
    } cases[] = {{"rewardVideo", enumAdType::RewardVideo},
                 {"  REWARDvideo \t", enumAdType::RewardVideo},
                 {"Interstitial", enumAdType::Interstitial},
                 {"moreapps", enumAdType::MoreApps},
                 {"banner", enumAdType::Unknown},
                 {"", enumAdType::Unknown}};
    for (const auto& c : cases) {
        std::optional<enumAdType> got;
        int id = Nubra::Instance().OnAdAvailable.Subscribe([&](enumAdType t) { got = t; });
        eng::LogCapture log;
        ASSERT_TRUE(NubraTesselImplementationBase::DispatchMessage("AdAvailable", std::string(c.text)));
        // Must happen within the loop: the handler refers to this pass's `got`, and a later
        // dispatch would write to a dead local.
        Nubra::Instance().OnAdAvailable.Unsubscribe(id);
        ASSERT_TRUE(got) << c.text;
        EXPECT_EQ(*got, c.expected) << c.text;
        // The unknown-type line is written even while debug lines are off.
        EXPECT_EQ(log.Contains("AdAvailable event fired but type is unknown. Type: " + std::string(c.text)),
                  c.expected == enumAdType::Unknown)
            << c.text;
    }
}

TEST_F(SdkMessages, BoolTextsForPrivacyStatus) {
    // An empty `raised` means that no event is expected. "1" and "yes" are not accepted as bools
    // and are dropped, while an absent payload counts as false.
    struct Case {
        std::optional<std::string> text;
        std::optional<bool> raised;
    } cases[] = {{"true", true}, {" TRUE ", true}, {"False", false}, {std::nullopt, false}, {"1", std::nullopt},
                 {"yes", std::nullopt}};
    for (const auto& c : cases) {
        std::optional<bool> got;
        int id = Nubra::Instance().OnPrivacyPolicyStatus.Subscribe([&](bool b) { got = b; });
        NubraTesselImplementationBase::DispatchMessage("PrivacyPolicyStatus", c.text);
        Nubra::Instance().OnPrivacyPolicyStatus.Unsubscribe(id);
        // Comparing the optionals keeps "not raised" apart from "raised with false".
        EXPECT_EQ(got, c.raised) << c.text.value_or("<none>");
    }
}

TEST_F(SdkMessages, AcceptedStatusStartsTheSdkAndRefusalDoesNot) {
    NubraTesselImplementationBase::DispatchMessage("PrivacyPolicyStatus", std::string("false"));
    EXPECT_TRUE(platform::DesktopServicesSdk::Calls().empty());
    NubraTesselImplementationBase::DispatchMessage("PrivacyPolicyStatus", std::string("true"));
    const auto& calls = platform::DesktopServicesSdk::Calls();
    // Stops the test before the indexing below can run past the end. Further calls may follow the
    // first three without failing it.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "init(true)");
    // Searching from position 0 makes this a prefix test, so the arguments of registerDevice are
    // left open.
    EXPECT_EQ(calls[1].rfind("registerDevice", 0), 0u);
    EXPECT_EQ(calls[2], "requestPackages");
}

TEST_F(SdkMessages, BadPayloadsAreDroppedAndNamesAreExact) {
    int finished = 0, errors = 0;
    Nubra::Instance().OnAdFinished.Subscribe([&](const NubraAdFinishedResponse&) { ++finished; });
    Nubra::Instance().ErrorEvent("OnConfigError").Subscribe([&](const NubraErrorMessage&) { ++errors; });
    eng::LogCapture log;
    // The name is known, so the result is true although the payload cannot be read and no handler
    // runs.
    EXPECT_TRUE(NubraTesselImplementationBase::DispatchMessage("AdFinished", std::string("{not json")));
    EXPECT_TRUE(NubraTesselImplementationBase::DispatchMessage("AdFinished", std::nullopt));
    // Valid JSON is not enough: an array where an object is needed is dropped as well.
    EXPECT_TRUE(NubraTesselImplementationBase::DispatchMessage("ConfigError", std::string("[1,2]")));
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(NubraTesselImplementationBase::DispatchMessage(
        "ConfigError", std::string(R"({"id":4,"name":"n","message":"m"})")));
    // The same handler does run for a well-formed object, so the zero above comes from the bad
    // payload and not from a wrong event name.
    EXPECT_EQ(errors, 1);
    // Names are case-sensitive; the lock error really is spelled with a lower-case l.
    EXPECT_FALSE(NubraTesselImplementationBase::DispatchMessage("adstart", std::nullopt));
    EXPECT_FALSE(NubraTesselImplementationBase::DispatchMessage("UserDataLockError", std::nullopt));
    EXPECT_TRUE(NubraTesselImplementationBase::DispatchMessage("UserDatalockError", std::nullopt));
    // Pins the size of the name list, so adding or removing a message means changing this number
    // too.
    EXPECT_EQ(NubraTesselImplementationBase::MessageNames().size(), 70u);
}

TEST_F(SdkMessages, FailingHandlerDoesNotStopTheOthers) {
    int after = 0;
    // The exception has to be caught around the single handler and logged. Escaping from the
    // dispatch would fail the test, and being swallowed silently would fail the log check.
    Nubra::Instance().OnAdStarted.Subscribe([] { throw std::runtime_error("boom"); });
    Nubra::Instance().OnAdStarted.Subscribe([&] { ++after; });
    eng::LogCapture log;
    // This event takes no value, so the text sent along has no effect.
    NubraTesselImplementationBase::DispatchMessage("AdStart", std::string("ignored"));
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(SdkMessages, SameHandlerTwiceRunsTwiceAndOneUnsubscribeLeavesOne) {
    int calls = 0;
    auto h = [&] { ++calls; };
    auto& ev = Nubra::Instance().OnAdStarted;
    ev.Subscribe(h);
    // Subscribing an equal handler again makes a second subscription with its own id. The first
    // raise therefore counts 2, and after one id is removed the next raise adds 1, giving 3.
    int second = ev.Subscribe(h);
    NubraTesselImplementationBase::fireAdStartedEvent();
    EXPECT_EQ(calls, 2);
    ev.Unsubscribe(second);
    NubraTesselImplementationBase::fireAdStartedEvent();
    EXPECT_EQ(calls, 3);
}

TEST_F(SdkMessages, LoginNeedsItsFlagsAndNeverLogsTheSocialId) {
    struct Got {
        bool reset, guest;
        SdkText provider, id;
    };
    std::optional<Got> got;
    Nubra::Instance().OnLoginSuccessful.Subscribe(
        [&](bool r, SdkText p, SdkText i, bool g) { got = Got{r, g, p, i}; });
    eng::LogCapture log;
    // isGuest is missing, so the whole message is dropped instead of being raised with a default.
    NubraTesselImplementationBase::DispatchMessage("LoginSuccessful", std::string(R"({"resetData":false})"));
    EXPECT_FALSE(got);
    NubraTesselImplementationBase::DispatchMessage("LoginSuccessful", std::string(R"({"resetData":false,"isGuest":true})"));
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->guest);
    // Provider and id are optional, unlike the two flags, and arrive as empty values when the
    // payload lacks them.
    EXPECT_FALSE(got->provider);
    EXPECT_FALSE(got->id);
    NubraTesselImplementationBase::DispatchMessage(
        "LoginSuccessful", std::string(R"({"resetData":true,"isGuest":false,"socialId":"SECRET-ID-42"})"));
    EXPECT_EQ(got->id.value_or(""), "SECRET-ID-42");
    // The capture has been open since before the first dispatch, so this covers all three login
    // messages. The handler still receives the full id.
    EXPECT_FALSE(log.Contains("SECRET-ID-42"));
    NubraTesselImplementationBase::DispatchMessage("RewardTokenReceived", std::string(R"({"token":"TOK-SECRET"})"));
    EXPECT_FALSE(log.Contains("TOK-SECRET"));
}

TEST_F(SdkMessages, TextPayloadsAndServerTime) {
    SdkText items;
    Nubra::Instance().TextEvent("OnLiveEventUsedExternalItems").Subscribe([&](const SdkText& t) { items = t; });
    std::optional<long long> time;
    Nubra::Instance().OnServerTimeRequestSuccess.Subscribe([&](long long v) { time = v; });
    eng::LogCapture log;
    NubraTesselImplementationBase::DispatchMessage("LiveEventUsedExternalItems", std::string("a,b"));
    EXPECT_EQ(items.value_or(""), "a,b");
    EXPECT_TRUE(log.Contains("NubraSDK-Tessel Used items = a,b"));
    // The whole text must be a number: "12x" is dropped, not read as 12.
    NubraTesselImplementationBase::DispatchMessage("ServerTimeRequestSuccess", std::string("12x"));
    EXPECT_FALSE(time);
    // Negative and too large for 32 bits, so both the sign and the full width must survive the
    // parsing.
    NubraTesselImplementationBase::DispatchMessage("ServerTimeRequestSuccess", std::string("-1700000000000"));
    EXPECT_EQ(time.value_or(0), -1700000000000LL);
}

TEST_F(SdkMessages, HelperRefreshWaitsForInitialize) {
    int raised = 0;
    Nubra::Instance().NoPayloadEvent("OnUserDataAvailable").Subscribe([&] { ++raised; });
    // No SDK component has been made yet. The event is raised all the same, but there is no player
    // data helper to refresh.
    NubraTesselImplementationBase::DispatchMessage("UserDataAvailable", std::nullopt);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Nubra::PlayerData(), nullptr);
    Nubra* n = MakeNubra(false, false);
    n->Initialize();
    ASSERT_NE(Nubra::PlayerData(), nullptr);
    // Taken after Initialize, so that updates made during start-up do not count and the dispatch
    // alone must add one.
    int before = Nubra::PlayerData()->updates();
    NubraTesselImplementationBase::DispatchMessage("UserDataAvailable", std::nullopt);
    EXPECT_EQ(Nubra::PlayerData()->updates(), before + 1);
}

TEST_F(SdkMessages, NamedRaiseStepsRaiseTheEventOfTheirMessage) {
    auto& sdk = Nubra::Instance();
    int plain = 0;
    std::optional<std::string> text;
    std::optional<bool> flag;
    sdk.NoPayloadEvent("OnUserDataLockError").Subscribe([&] { ++plain; });
    sdk.NoPayloadEvent("OnTieredEventProgressOpen").Subscribe([&] { ++plain; });
    sdk.TextEvent("OnLiveEventUsedExternalItems").Subscribe([&](const SdkText& t) { text = t; });
    sdk.OnLiveEventMetRequirements.Subscribe([&](bool b) { flag = b; });
    // These steps are called directly, without a message name or text to parse, and must reach the
    // same events that the dispatcher raises.
    NubraTesselImplementationBase::fireUserDataLockError();
    NubraTesselImplementationBase::fireTieredEventProgressOpen();
    NubraTesselImplementationBase::fireLiveEventUsedExternalItems(std::string("item-7"));
    NubraTesselImplementationBase::fireLiveEventMetRequirements(false);
    EXPECT_EQ(plain, 2);
    EXPECT_EQ(text, std::optional<std::string>("item-7"));
    EXPECT_EQ(flag, std::optional<bool>(false));
    // Raising both values shows that the argument is passed on. The earlier false also differs
    // from the unset optional, so it proves that the event was raised.
    NubraTesselImplementationBase::fireLiveEventMetRequirements(true);
    EXPECT_EQ(flag, std::optional<bool>(true));
}
