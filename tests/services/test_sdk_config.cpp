// Configuration, packages, promotions, generic responses and images: what the SDK's answers raise.

#include <chrono>
#include <fstream>
#include <thread>

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Texture2D.h"
#include "platform/DesktopSdkConfig.h"
#include "support/LoopbackServer.h"
#include "services/JsonHelper.h"
#include "services/NubraPackages.h"
#include "services/NubraPromotions.h"
#include "services/NubraTesselImplementationBase.h"

namespace {

// The implementation with canned native answers for the three data calls.
class CannedSdk : public NubraAndroidTesselImplementation {
public:
    // A text left at nullopt stands for an SDK that gave no answer. The tests change these between
    // calls to see that the value is read again.
    SdkText config, packages, promotions;
    SdkText GetConfigAll() override { return config; }
    SdkText GetAllPackages() override { return packages; }
    SdkText GetAllPromotions() override { return promotions; }
};

// A small record used to check the typed reading of the configuration. It names just two fields,
// so others in the text, like "other" in the test, have to be ignored.
struct ConsentTexts {
    std::string title;
    int version = 0;
};
SP_JSON_FIELDS(ConsentTexts, title, version)

class Host : public eng::Component {};

// A 2x3 red PNG.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x03, 0x08, 0x06, 0x00, 0x00, 0x00, 0xb9, 0xea, 0xde, 0x81, 0x00, 0x00, 0x00, 0x11, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x84, 0x19, 0x30, 0x18, 0x00, 0xa1, 0x79, 0x0b,
    0xf5, 0x4d, 0xc4, 0x9a, 0x07, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Registers the picture under /icon.png alone; the web test asks for another path to get a failed
// transfer.
void LoopbackServerReplyPng(sptest::LoopbackServer& server) {
    sptest::LoopbackServer::Response r;
    // The length is given because the PNG contains zero bytes, and a plain C string would end at
    // the first of them.
    r.body.assign(reinterpret_cast<const char*>(kPng), sizeof kPng);
    r.contentType = "image/png";
    server.Reply("GET", "/icon.png", r);
}

}  // namespace

// Resets the desktop configuration and drops the handlers on the shared SDK object on both sides
// of a test. Many tests here count events, and a handler left over from another test would write
// into variables that no longer exist.
class SdkConfig : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        platform::DesktopSdkConfig::Reset();
        ClearEvents();
    }
    // Handlers here capture locals of the test: none may outlive it.
    void TearDown() override {
        ClearEvents();
        platform::DesktopSdkConfig::Reset();
        ServicesTest::TearDown();
    }
    static void ClearEvents() { Nubra::Instance().ClearHandlers(); }
};

// The text is parsed again at each call, so a changed version shows at once. Missing text and
// broken text both throw, and the caller must be ready for that.
TEST_F(SdkConfig, ConfigurationIsReadIntoARecordAtEveryCall) {
    CannedSdk sdk;
    sdk.config = R"({"title":"Hello","version":3,"other":[1]})";
    auto c = sdk.GetConfig<ConsentTexts>();
    EXPECT_EQ(c.title, "Hello");
    EXPECT_EQ(c.version, 3);
    sdk.config = R"({"version":4})";
    EXPECT_EQ(sdk.GetConfig<ConsentTexts>().version, 4);
    sdk.config = std::nullopt;
    EXPECT_THROW(sdk.GetConfig<ConsentTexts>(), JsonHelperError);
    sdk.config = "{oops";
    EXPECT_THROW(sdk.GetConfig<ConsentTexts>(), JsonHelperError);
}

// The lists are more forgiving than the configuration: missing text or JSON that isn't a list
// gives no list, and nothing is thrown. Fields absent from an entry don't drop it, so the package
// holding nothing but an id still counts.
TEST_F(SdkConfig, PackageAndPromotionLists) {
    CannedSdk sdk;
    EXPECT_FALSE(sdk.GetPackageList());
    EXPECT_FALSE(sdk.GetPromotionList());
    sdk.packages = R"([{"id":1,"packageId":"p1","discountLabel":"-20%"},{"id":2}])";
    sdk.promotions = R"([{"id":7,"affectedEntities":[{"id":1,"type":"PACKAGE"}]}])";
    auto packs = sdk.GetPackageList();
    ASSERT_TRUE(packs);
    ASSERT_EQ(packs->size(), 2u);
    EXPECT_EQ((*packs)[0].discountLabel, "-20%");
    auto promos = sdk.GetPromotionList();
    ASSERT_TRUE(promos);
    EXPECT_EQ((*promos)[0].affectedEntities[0].type, "PACKAGE");
    // Valid JSON, but an object where an array is needed. It stays in place for the next step,
    // where the package helper must still come back with both packages.
    sdk.promotions = R"({"not":"a list"})";
    EXPECT_FALSE(sdk.GetPromotionList());

    auto helper = sdk.GetPackages();
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->Packages.size(), 2u);
    sdk.promotions = std::nullopt;
    EXPECT_FALSE(sdk.GetPromotions());  // no promotions text: no helper, no failure
}

// A response raises the reward event only if its text is JSON, its type matches and its fields
// have the right kinds. The last row has the right type but a currency id written as text, and
// that refuses the whole response.
TEST_F(SdkConfig, NotificationRewardsFromGenericResponses) {
    struct Case {
        const char* name;
        SdkText text;
        bool raised;
    } cases[] = {
        {"mixed case with blanks",
         R"({"type":"  NotificationReward ","action":"reward","data":{"eventData":{"currencyName":"gold","currencyId":3,"reward":50}}})",
         true},
        {"underscore", R"({"type":"notification_reward","action":"reward"})", false},
        {"other type", R"({"type":"deeplink"})", false},
        {"no type", R"({"action":"reward"})", false},
        {"not json", "{", false},
        {"no text", std::nullopt, false},
        {"wrong field type", R"({"type":"notificationreward","data":{"eventData":{"currencyId":"3"}}})", false},
    };
    for (const auto& c : cases) {
        std::optional<nubra::PushNotificationRewardResponse> got;
        // The handler writes to a variable of this pass of the loop, so it is removed before that
        // variable goes away.
        int id = Nubra::Instance().OnReward.Subscribe([&](const auto& r) { got = r; });
        NubraTesselImplementationBase::DispatchMessage("OnResponseReceived", c.text);
        Nubra::Instance().OnReward.Unsubscribe(id);
        EXPECT_EQ(got.has_value(), c.raised) << c.name;
        if (got && c.raised) {
            EXPECT_EQ(got->action, "reward");
            EXPECT_EQ(got->data->eventData->currencyId, 3);
            EXPECT_EQ(got->data->eventData->reward, 50);
        }
    }
}

// All three fields must be there with the right kind: a number written as text is no number, and 1
// is no true.
TEST_F(SdkConfig, PromotionAmountBoughtNeedsAllThreeFields) {
    struct Case {
        // The two large ids check the range of int. 4294967303 is 2^32 + 7, so cutting it to 32
        // bits would give a believable 7; 18446744073709551615 is 2^64 - 1, which would become -1.
        // Both must be refused and not shortened.
        const char* text;
        bool raised;
    } cases[] = {{R"({"promotionId":7,"amountPurchased":2,"maxAmountReached":true})", true},
                 {R"({"promotionId":7,"amountPurchased":2})", false},
                 {R"({"promotionId":"7","amountPurchased":2,"maxAmountReached":true})", false},
                 {R"({"promotionId":7,"amountPurchased":2,"maxAmountReached":1})", false},
                 {R"({"promotionId":4294967303,"amountPurchased":2,"maxAmountReached":true})", false},
                 {R"({"promotionId":18446744073709551615,"amountPurchased":2,"maxAmountReached":true})", false},
                 {R"([7,2,true])", false}};
    for (const auto& c : cases) {
        std::optional<std::tuple<int, int, bool>> got;
        int id = Nubra::Instance().OnPromotionAmountBought.Subscribe(
            [&](int p, int a, bool m) { got = std::make_tuple(p, a, m); });
        NubraTesselImplementationBase::DispatchMessage("PromotionAmountBought", std::string(c.text));
        Nubra::Instance().OnPromotionAmountBought.Unsubscribe(id);
        EXPECT_EQ(got.has_value(), c.raised) << c.text;
        if (got) {
            EXPECT_EQ(*got, std::make_tuple(7, 2, true));
        }
    }
}

// A success needs a path and an image context that is an object; a failure needs a context and an
// error. Six messages go in and just the two complete ones come out.
TEST_F(SdkConfig, ImageReportsNeedTheirParts) {
    std::vector<std::string> events;
    Nubra::Instance().OnImageLoadSuccess.Subscribe([&](const std::string& path, const nubra::ImageContext& c) {
        events.push_back("ok " + path + " " + c.id + " " + c.imageType);
    });
    Nubra::Instance().OnImageLoadFailed.Subscribe([&](const nubra::ImageContext& c, const NubraErrorMessage& e) {
        events.push_back("failed " + c.id + " " + std::to_string(e.id) + " " + e.message);
    });
    // A reference to the static dispatch function, to shorten the calls below.
    auto& d = NubraTesselImplementationBase::DispatchMessage;
    d("ImageLoadSuccess", std::string(R"({"localPath":"/c/a.png","imageContext":{"imageType":"item","id":"5"}})"));
    d("ImageLoadSuccess", std::string(R"({"imageContext":{"id":"5"}})"));
    d("ImageLoadSuccess", std::string(R"({"localPath":"/c/a.png","imageContext":"5"})"));
    d("ImageLoadFailed", std::string(R"({"imageContext":{"id":"6"},"errorCode":{"id":404,"message":"gone"}})"));
    d("ImageLoadFailed", std::string(R"({"imageContext":{"id":"6"}})"));
    d("ImageLoadFailed", std::nullopt);
    EXPECT_EQ(events, (std::vector<std::string>{"ok /c/a.png 5 item", "failed 6 404 gone"}));
}

// Each message raises the event of the same name with "On" in front. The raised names are
// collected in one list, which checks the order and catches doubles as well.
TEST_F(SdkConfig, NoPayloadAndErrorEventsOfConfigAndPackages) {
    auto& s = Nubra::Instance();
    std::vector<std::string> raised;
    // The name is captured by value, since the loop variable changes with each pass while the
    // handlers run later.
    for (const char* e : {"OnConfigUpdated", "OnPackagesAvailable", "OnPackagesNotAvailable", "OnPromotionsAvailable",
                          "OnPromotionsNotAvailable", "OnImagePreloadingCompleted"})
        s.NoPayloadEvent(e).Subscribe([&raised, e] { raised.push_back(e); });
    s.ErrorEvent("OnConfigError").Subscribe([&](const NubraErrorMessage& m) { raised.push_back("error " + m.name); });
    eng::LogCapture log;
    for (const char* m : {"ConfigUpdated", "PackagesAvailable", "PackagesNotAvailable", "PromotionsAvailable",
                          "PromotionsNotAvailable", "ImagePreloadingCompleted"})
        EXPECT_TRUE(NubraTesselImplementationBase::DispatchMessage(m, std::nullopt)) << m;
    NubraTesselImplementationBase::DispatchMessage("ConfigError", std::string(R"({"id":2,"name":"net","message":"x"})"));
    // Text that can't be read as an error raises no event, so the list holds only "error net"; the
    // raw text is logged instead.
    NubraTesselImplementationBase::DispatchMessage("ConfigError", std::string("nope"));
    EXPECT_EQ(raised, (std::vector<std::string>{"OnConfigUpdated", "OnPackagesAvailable", "OnPackagesNotAvailable",
                                                "OnPromotionsAvailable", "OnPromotionsNotAvailable",
                                                "OnImagePreloadingCompleted", "error net"}));
    EXPECT_TRUE(log.Contains("NubraSDK-Tessel firePackagesAvailable"));
    EXPECT_TRUE(log.Contains("NubraSDK-Tessel Config Error with message: nope"));
    for (const char* e : {"OnConfigUpdated", "OnPackagesAvailable", "OnPackagesNotAvailable", "OnPromotionsAvailable",
                          "OnPromotionsNotAvailable", "OnImagePreloadingCompleted"})
        s.NoPayloadEvent(e).Clear();
    s.ErrorEvent("OnConfigError").Clear();
}

// Runs the desktop SDK for real: its settings decide which answer it sends, and the events arrive
// through the same messages a device would use.
TEST_F(SdkConfig, DesktopSdkAnnouncesThroughMessages) {
    auto& s = Nubra::Instance();
    for (bool available : {true, false}) {
        // Must be set before Initialize, during which the SDK asks for its packages.
        platform::DesktopSdkConfig::settings().packagesAvailable = available;
        int yes = 0, no = 0;
        int a = s.NoPayloadEvent("OnPackagesAvailable").Subscribe([&] { ++yes; });
        int b = s.NoPayloadEvent("OnPackagesNotAvailable").Subscribe([&] { ++no; });
        // Lets the SDK be initialized anew in each pass. The handlers subscribed just above
        // survive it, as the counts below depend on them.
        Nubra::ResetForTests();
        auto* n = MakeNubra(false, false);
        n->Initialize();  // starts the SDK, which asks for its packages
        Deliver();
        EXPECT_EQ(yes, available ? 1 : 0);
        EXPECT_EQ(no, available ? 0 : 1);
        s.NoPayloadEvent("OnPackagesAvailable").Unsubscribe(a);
        s.NoPayloadEvent("OnPackagesNotAvailable").Unsubscribe(b);
        engine.DestroyImmediate(n->gameObject());
    }
    Nubra::ResetForTests();
    MakeNubra(false, false)->Initialize();
    Deliver();
    std::optional<std::tuple<int, int, bool>> bought;
    s.OnPromotionAmountBought.Subscribe([&](int p, int a, bool m) { bought = std::make_tuple(p, a, m); });
    int rewards = 0;
    s.OnReward.Subscribe([&](const auto& r) { if (r.data && r.data->eventData) rewards += r.data->eventData->reward; });
    // The two reports are seen by the handlers after the Deliver that follows, so the results are
    // checked after it.
    platform::DesktopSdkConfig::ReportPromotionBought(7, 2, true);
    platform::DesktopSdkConfig::ReportNotificationReward("gold", 1, 25);
    Deliver();
    EXPECT_EQ(bought, std::make_tuple(7, 2, true));
    EXPECT_EQ(rewards, 25);
}

// The texture is first made with the requested 8x8 and takes the picture's own size once loaded,
// here 2x3. A missing file still raises the event, with the texture left at 8x8.
TEST_F(SdkConfig, LoadImageFillsATextureOnALaterFrame) {
    std::string path = (folder_ / "icon.png").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(kPng), sizeof kPng);
    struct Case {
        const char* name;
        std::string path;
        int width, height;
    } cases[] = {{"file", path, 2, 3},
                 {"file address", "file://" + path, 2, 3},
                 {"missing file keeps the made texture", (folder_ / "none.png").string(), 8, 8}};
    for (const auto& c : cases) {
        std::vector<std::pair<std::shared_ptr<eng::Texture2D>, std::string>> loaded;
        int id = Nubra::Instance().OnImageLoaded.Subscribe(
            [&](std::shared_ptr<eng::Texture2D> t, const std::string& p) { loaded.emplace_back(t, p); });
        auto* host = engine.CreateObject("host")->AddComponent<Host>();
        Nubra::Instance().LoadImage(host, c.path, 8, 8);
        // LoadImage must return before the event is raised, so a caller can rely on nothing
        // happening inside the call.
        EXPECT_TRUE(loaded.empty()) << c.name;
        engine.RunFrames(3);
        Nubra::Instance().OnImageLoaded.Unsubscribe(id);
        ASSERT_EQ(loaded.size(), 1u) << c.name;
        ASSERT_TRUE(loaded[0].first);
        EXPECT_EQ(loaded[0].first->width(), c.width) << c.name;
        EXPECT_EQ(loaded[0].first->height(), c.height) << c.name;
        EXPECT_EQ(loaded[0].second, c.path);
    }
}

// The component passed to LoadImage carries the load: once its object is destroyed, not even the
// event for a missing file may come.
TEST_F(SdkConfig, LoadImageOnADestroyedComponentRaisesNothing) {
    int loaded = 0;
    Nubra::Instance().OnImageLoaded.Subscribe([&](auto, const std::string&) { ++loaded; });
    auto* obj = engine.CreateObject("host");
    Nubra::Instance().LoadImage(obj->AddComponent<Host>(), (folder_ / "x.png").string(), 4, 4);
    engine.DestroyImmediate(obj);
    engine.RunFrames(3);
    EXPECT_EQ(loaded, 0);
}

// Compares the recorded native calls as text, so swapped arguments would show. An absent text is
// sent as null and keeps its place between its neighbours.
TEST_F(SdkConfig, NativeCallsSendTheirArgumentsInOrder) {
    auto& s = Nubra::Instance();
    platform::DesktopServicesSdk::ClearCalls();
    s.AddCurrencyToWallet(2, 50, "Item Bought", "shop", std::nullopt, "t-1");
    s.RequestImage("https://x/a.png", 7, "item");
    s.UserLogout(true);
    s.ShowPromotionScreen(3);
    EXPECT_EQ(platform::DesktopServicesSdk::Calls(),
              (std::vector<std::string>{"addCurrencyToWallet(2,50,Item Bought,shop,null,t-1)",
                                        "requestImage(https://x/a.png,7,item)", "userLogout(true)",
                                        "showPromotionScreen(3)"}));
}

// The native side answers with text that is turned into numbers, flags and lists here. Unreadable
// answers give 0, false or no list, and nothing is thrown.
TEST_F(SdkConfig, AnswersReadAsNumbersFlagsAndRecords) {
    // Methods the desktop SDK leaves unanswered; canned here.
    std::string start, loggedIn;
    SdkText tiered;
    // The handlers refer to the locals above, so changing a local changes the next answer. They
    // must be removed before the test ends, which the last loop does.
    platform::DesktopServicesSdk::SetHandler("getLiveEventStartDate",
                                             [&](auto&) { return platform::JavaValue(start); });
    platform::DesktopServicesSdk::SetHandler("isLoggedIn", [&](auto&) { return platform::JavaValue(loggedIn); });
    platform::DesktopServicesSdk::SetHandler("getAllTieredEvents", [&](auto&) {
        return tiered ? platform::JavaValue(*tiered) : platform::JavaValue{};
    });
    auto& s = Nubra::Instance();
    struct NumberCase {
        const char* text;
        int64_t value;
    } numbers[] = {{" -12 ", -12}, {"+1700000000000", 1700000000000LL}, {"12x", 0}, {"", 0}};
    for (const auto& c : numbers) {
        start = c.text;
        EXPECT_EQ(s.GetLiveEventStartDate(), c.value) << c.text;
    }
    struct FlagCase {
        const char* text;
        bool value;
    } flags[] = {{"True", true}, {" FALSE", false}, {"1", false}};
    for (const auto& c : flags) {
        loggedIn = c.text;
        EXPECT_EQ(s.IsLoggedIn(), c.value) << c.text;
    }
    EXPECT_FALSE(s.GetAllTieredEvents());
    tiered = R"([{"id":4,"name":"t","tiers":[{"id":1}]}])";
    auto events = s.GetAllTieredEvents();
    ASSERT_TRUE(events);
    EXPECT_EQ((*events)[0].tiers[0].id, 1);
    // Cut-off JSON gives no list, the same as the null answer checked first.
    tiered = "[{";
    EXPECT_FALSE(s.GetAllTieredEvents());
    for (const char* m : {"getLiveEventStartDate", "isLoggedIn", "getAllTieredEvents"})
        platform::DesktopServicesSdk::SetHandler(m, nullptr);
}

// The same outcome as for files, over a local server: the picture brings its 2x3 size, and a path
// the server has no picture for keeps the 8x8 texture but still raises the event.
TEST_F(SdkConfig, LoadImageFromAWebAddress) {
    sptest::LoopbackServer server;
    LoopbackServerReplyPng(server);
    struct Case {
        const char* path;
        int width, height;
    } cases[] = {{"/icon.png", 2, 3}, {"/missing.png", 8, 8}};
    for (const auto& c : cases) {
        std::shared_ptr<eng::Texture2D> loaded;
        int id = Nubra::Instance().OnImageLoaded.Subscribe(
            [&](std::shared_ptr<eng::Texture2D> t, const std::string&) { loaded = t; });
        auto* host = engine.CreateObject("host")->AddComponent<Host>();
        Nubra::Instance().LoadImage(host, server.Url(c.path), 8, 8);
        // The transfer runs on real time: frames with short sleeps, bounded.
        for (int i = 0; i < 500 && !loaded; ++i) {
            engine.Frame(1.0f / 60);
            // Game frames alone would finish before the network does. 500 passes of 5 ms allow at
            // least 2.5 s, and the loop ends as soon as the texture arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        Nubra::Instance().OnImageLoaded.Unsubscribe(id);
        ASSERT_TRUE(loaded) << c.path;
        EXPECT_EQ(loaded->width(), c.width) << c.path;
        EXPECT_EQ(loaded->height(), c.height) << c.path;
    }
}

// With the game's own screens in use, a stored decision without the 2 for ads, so 0 or 1, keeps
// videos away from the SDK. An undecided -1 still goes through, as do 2 and 3.
TEST_F(SdkConfig, VideosWithoutTheAdsBitGoToTheConsentScreen) {
    auto& s = Nubra::Instance();
    struct Case {
        int priv;
        bool native;
    } cases[] = {{0, false}, {1, false}, {-1, true}, {2, true}, {3, true}};
    for (const auto& c : cases) {
        // Set again in each pass, because the end of the pass switches it off.
        Nubra::UseTesselConsentScreen = true;
        s.SavePrivValue(c.priv);
        platform::DesktopServicesSdk::ClearCalls();
        int available = 0;
        // The comparison adds 1 for a reward video and 0 for other kinds.
        int id = s.OnAdAvailable.Subscribe([&](enumAdType t) { available += t == enumAdType::RewardVideo; });
        // Both calls are made before counting. When the SDK is bypassed, the pair raises the
        // available event exactly once.
        s.RequestRewardVideo(std::nullopt, std::nullopt);
        s.PlayVideo(std::nullopt, std::nullopt);
        s.OnAdAvailable.Unsubscribe(id);
        int requests = 0, plays = 0;
        for (const auto& call : platform::DesktopServicesSdk::Calls()) {
            // Matched by their beginning, because the recorded text goes on with the arguments.
            requests += call.rfind("requestRewardVideo", 0) == 0;
            plays += call.rfind("playVideo", 0) == 0;
        }
        EXPECT_EQ(requests, c.native ? 1 : 0) << c.priv;
        EXPECT_EQ(plays, c.native ? 1 : 0) << c.priv;
        EXPECT_EQ(available, c.native ? 0 : 1) << c.priv;  // answered at once, without the SDK
        // Without the game's consent screens the value does not matter.
        Nubra::UseTesselConsentScreen = false;
        // Cleared again so that the total of 1 below stands for this PlayVideo alone, even for the
        // values 0 and 1 that were held back before.
        platform::DesktopServicesSdk::ClearCalls();
        s.PlayVideo(std::nullopt, std::nullopt);
        EXPECT_EQ(platform::DesktopServicesSdk::Calls().size(), 1u) << c.priv;
    }
}
