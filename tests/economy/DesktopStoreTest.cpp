// The desktop store stand-in on its own: products by id and type, one answer per initialisation,
// purchases and their failures, deliveries answered Pending or Complete, unconfirmed purchases kept
// in "store_pending.json" and delivered again after every initialisation, the settings file, the
// call log, and the crash points.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "economy/store/IAPPurchaseRecord.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Files.h"
#include "platform/DesktopStore.h"
#include "platform/DeviceFolders.h"

namespace {

using platform::DesktopStore;
using platform::PurchaseProcessingResult;

// Records what the store reports, in order of arrival, and gives every delivery the same answer.
// The default, Pending, leaves a purchase with the store until a test confirms it.
class Listener : public platform::StoreListener {
public:
    void OnInitializeFailed(platform::InitializationFailureReason error) override { failures.push_back(error); }
    PurchaseProcessingResult ProcessPurchase(const platform::Product& p) override {
        // A copy is kept, so a test can still compare the transaction id after the store has been
        // restarted.
        delivered.push_back(p);
        return answer;
    }
    void OnPurchaseFailed(const platform::Product& p, platform::PurchaseFailureReason reason) override {
        purchaseFailures.emplace_back(p.definition.id, reason);
    }
    void OnInitialized(std::shared_ptr<platform::StoreController> c, std::shared_ptr<platform::ExtensionProvider>) override {
        // Null until an initialisation succeeds, so a purchase or a confirmation needs a
        // successful Init first.
        controller = std::move(c);
        ++initialized;
    }
    PurchaseProcessingResult answer = PurchaseProcessingResult::Pending;
    std::vector<platform::InitializationFailureReason> failures;
    std::vector<platform::Product> delivered;
    std::vector<std::pair<std::string, platform::PurchaseFailureReason>> purchaseFailures;
    std::shared_ptr<platform::StoreController> controller;
    // A count and not a flag, so that a second answer to one initialisation would show.
    int initialized = 0;
};

// Gives each test its own data folder and engine. The store's settings and crash state are static,
// which is why Restart and TearDown install it again instead of dropping an object.
class Store : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("sp_store_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        platform::SetDataFolder(dir.string());
        Restart();
    }
    void TearDown() override {
        // The handler may hold references to a test's local variables, so it goes before anything
        // else here can call it.
        DesktopStore::SetCrashHandler(nullptr);
        engine.reset();
        DesktopStore::Install();
        // Cleared after the install, so no hook on file replacement is carried into the next test.
        eng::Files::SetBeforeReplaceHook({});
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A new run of the "device": a fresh engine and store over the same data folder.
    void Restart() {
        // The old engine must be gone before the new one is made; assigning directly would
        // construct the second while the first still lives.
        engine.reset();
        engine = std::make_unique<eng::Engine>();
        DesktopStore::Install();
        // Set after Install, which starts the settings afresh. The delays are short but not zero,
        // so an answer still comes some frames after the call.
        DesktopStore::settings().initializationDelaySeconds = 0.1;
        DesktopStore::settings().purchaseDelaySeconds = 0.2;
        listener = std::make_shared<Listener>();
    }
    // Four registrations for three products: the superhero is added twice with different types, to
    // show which one wins, and the last product has no price in the settings.
    platform::ConfigurationBuilder Catalogue() {
        platform::ConfigurationBuilder b;
        b.AddProduct("com.veloracoral.diamondpack2", platform::ProductType::Consumable)
            .AddProduct("com.veloracoral.superhero", platform::ProductType::NonConsumable)
            .AddProduct("com.veloracoral.superhero", platform::ProductType::Consumable)
            .AddProduct("com.example.unpriced", platform::ProductType::NonConsumable);
        return b;
    }
    // True means the store answered, not that it succeeded, since failures count as answers too.
    // Waiting for the schedule to empty as well lets redelivered purchases arrive before this
    // returns.
    bool Init() {
        int before = listener->initialized + static_cast<int>(listener->failures.size());
        platform::StorePurchasing::Initialize(listener, Catalogue());
        return engine->RunUntil([&] {
            return listener->initialized + static_cast<int>(listener->failures.size()) > before &&
                   DesktopStore::ScheduledCount() == 0;
        }, 600);
    }
    // Ends on a delivery or a failure, so a test has to look at the listener's lists to learn
    // which it was. The count is taken before the purchase so that earlier results do not end the
    // wait.
    bool Buy(const std::string& id) {
        size_t before = listener->delivered.size() + listener->purchaseFailures.size();
        listener->controller->InitiatePurchase(id);
        return engine->RunUntil([&] { return listener->delivered.size() + listener->purchaseFailures.size() > before; }, 600);
    }
    // Reads the log from disk at each call. The file outlives Restart, so the counts cover the
    // whole test and not just the current run.
    std::vector<nlohmann::json> Calls(const std::string& call) {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / DesktopStore::kLogFile);
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded() && j.value("call", "") == call) out.push_back(j);
        }
        return out;
    }
    std::string Read(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }

    std::filesystem::path dir;
    std::unique_ptr<eng::Engine> engine;
    std::shared_ptr<Listener> listener;
};

TEST_F(Store, ProductsAreRegisteredOnceAndAnsweredOnceLater) {
    platform::StorePurchasing::Initialize(listener, Catalogue());
    EXPECT_EQ(listener->initialized, 0);  // later, on the main thread
    // Three frames are too few to use up the 0.1 second delay, so no answer may have come yet.
    engine->RunFrames(3);
    EXPECT_EQ(listener->initialized, 0);
    ASSERT_TRUE(engine->RunUntil([&] { return listener->initialized > 0; }, 60));
    // One more second, ten times the delay, gives a wrong second answer time to show up.
    engine->RunSeconds(1.0);
    EXPECT_EQ(listener->initialized, 1);
    std::vector<platform::Product> products = listener->controller->products();
    // The repeated superhero adds nothing, which leaves the diamond pack at 0, the superhero at 1
    // and the unpriced product at 2.
    ASSERT_EQ(products.size(), 3u);
    EXPECT_EQ(products[1].definition.id, "com.veloracoral.superhero");
    EXPECT_EQ(products[1].definition.type, platform::ProductType::NonConsumable);  // the first registration
    EXPECT_EQ(products[0].metadata.localizedPriceString, "$0.99");
    EXPECT_DOUBLE_EQ(products[0].metadata.localizedPrice, 0.99);
    EXPECT_EQ(products[0].metadata.localizedDescription, "80 diamonds");
    EXPECT_TRUE(products[0].availableToPurchase);
    EXPECT_FALSE(products[2].availableToPurchase);  // the settings give it no price
    auto init = Calls("initialize");
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0]["products"].size(), 3u);
    EXPECT_EQ(init[0]["products"][1]["type"], "NonConsumable");
}

TEST_F(Store, InitialisationFailures) {
    // Init is still true in both passes, because a reported failure ends its wait.
    for (auto reason : {platform::InitializationFailureReason::PurchasingUnavailable,
                        platform::InitializationFailureReason::AppNotKnown}) {
        DesktopStore::settings().initializationFailure = reason;
        ASSERT_TRUE(Init());
        ASSERT_FALSE(listener->failures.empty());
        EXPECT_EQ(listener->failures.back(), reason);
    }
    EXPECT_EQ(listener->initialized, 0);
    // The forced failure is lifted first, so that the empty product list alone decides the next
    // answer.
    DesktopStore::settings().initializationFailure.reset();
    DesktopStore::settings().products.clear();
    ASSERT_TRUE(Init());
    EXPECT_EQ(listener->failures.back(), platform::InitializationFailureReason::NoProductsAvailable);
    auto fails = Calls("fail");
    // Two forced failures and the one from the empty list; the log keeps their order, so the last
    // is at index 2.
    ASSERT_EQ(fails.size(), 3u);
    EXPECT_EQ(fails[2]["during"], "initialize");
    EXPECT_EQ(fails[2]["reason"], "NoProductsAvailable");
}

TEST_F(Store, PurchasesAreKeptUntilConfirmedAndDeliveredAgainAfterEachStart) {
    ASSERT_TRUE(Init());
    ASSERT_TRUE(Buy("com.veloracoral.diamondpack2"));
    ASSERT_EQ(listener->delivered.size(), 1u);
    platform::Product p = listener->delivered[0];
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(p.transactionID.rfind("DESKTOP.", 0), 0u);
    // The record the delivery carries lists the purchase.
    std::string why;
    // The receipt has to parse as a purchase record, and a purchase made for the first time
    // carries its own transaction id as the original one too.
    auto record = IAPPurchaseRecord::Parse(p.receipt, &why);
    ASSERT_TRUE(record) << why;
    ASSERT_EQ(record->purchases.size(), 1u);
    EXPECT_EQ(record->purchases[0].productId, "com.veloracoral.diamondpack2");
    EXPECT_EQ(record->purchases[0].transactionId, p.transactionID);
    EXPECT_EQ(record->purchases[0].originalTransactionId, p.transactionID);
    EXPECT_FALSE(record->purchases[0].purchaseToken.empty());
    // Answered Pending: kept on disk, delivered again after every start, also after a restart.
    ASSERT_EQ(DesktopStore::Pending().size(), 1u);
    // A second initialisation in the same run also delivers the held purchase again. The same
    // transaction id shows it is the old purchase and not a new one.
    ASSERT_TRUE(Init());
    ASSERT_EQ(listener->delivered.size(), 2u);
    EXPECT_EQ(listener->delivered[1].transactionID, p.transactionID);
    Restart();
    ASSERT_TRUE(Init());
    // Restart made a new listener with empty lists, so the count is 1 here and not 3.
    ASSERT_EQ(listener->delivered.size(), 1u);
    EXPECT_EQ(listener->delivered[0].transactionID, p.transactionID);
    // The same product cannot be bought again while it waits.
    ASSERT_TRUE(Buy("com.veloracoral.diamondpack2"));
    // The refusal arrives through OnPurchaseFailed, so Buy returned true although nothing was
    // delivered.
    EXPECT_EQ(listener->purchaseFailures.back().second, platform::PurchaseFailureReason::ExistingPurchasePending);
    listener->controller->ConfirmPendingPurchase(listener->delivered[0]);
    EXPECT_TRUE(DesktopStore::Pending().empty());
    // Confirming the last held purchase leaves an empty array in the file instead of deleting it.
    EXPECT_EQ(Read(DesktopStore::kPendingFile), "[]");
    ASSERT_TRUE(Init());
    // Still the one delivery from after the restart: a confirmed purchase does not come back with
    // the next initialisation.
    EXPECT_EQ(listener->delivered.size(), 1u);
    // A delivery answered Complete is settled at once.
    listener->answer = PurchaseProcessingResult::Complete;
    ASSERT_TRUE(Buy("com.veloracoral.diamondpack2"));
    EXPECT_TRUE(DesktopStore::Pending().empty());
    auto deliveries = Calls("deliver");
    // The four are the first purchase, its redelivery by the second Init, its redelivery after the
    // restart, and the purchase answered Complete. Index 1 is therefore a restored one and index 3
    // the last.
    ASSERT_EQ(deliveries.size(), 4u);
    EXPECT_EQ(deliveries[1]["restored"], true);
    EXPECT_EQ(deliveries[3]["answer"], "Complete");
    auto confirms = Calls("confirm");
    // Only the explicit confirmation is logged as one; the delivery answered Complete adds no
    // entry.
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_EQ(confirms[0]["transactionId"], p.transactionID);
    // The refused attempt is logged too, between the first purchase and the last.
    EXPECT_EQ(Calls("purchase").size(), 3u);
}

TEST_F(Store, PurchaseFailuresFromTheSettings) {
    ASSERT_TRUE(Init());
    // This failure belongs to one product id and leaves the others as they are.
    DesktopStore::settings().productFailures["com.veloracoral.superhero"] = platform::PurchaseFailureReason::PaymentDeclined;
    ASSERT_TRUE(Buy("com.veloracoral.superhero"));
    ASSERT_TRUE(Buy("com.example.unpriced"));
    ASSERT_TRUE(Buy("com.example.unregistered"));
    // Set only now, because it needs no product id; the three purchases before it have to fail for
    // their own reasons.
    DesktopStore::settings().purchaseFailure = platform::PurchaseFailureReason::SignatureInvalid;
    ASSERT_TRUE(Buy("com.veloracoral.diamondpack2"));
    using R = platform::PurchaseFailureReason;
    // The unpriced product is registered and the other is not, yet both give ProductUnavailable.
    // The list is in the order of the purchases.
    std::vector<std::pair<std::string, R>> expected = {{"com.veloracoral.superhero", R::PaymentDeclined},
                                                       {"com.example.unpriced", R::ProductUnavailable},
                                                       {"com.example.unregistered", R::ProductUnavailable},
                                                       {"com.veloracoral.diamondpack2", R::SignatureInvalid}};
    EXPECT_EQ(listener->purchaseFailures, expected);
    EXPECT_TRUE(listener->delivered.empty());
    auto fails = Calls("fail");
    ASSERT_EQ(fails.size(), 4u);
    EXPECT_EQ(fails[0]["reason"], "PaymentDeclined");
    EXPECT_EQ(fails[0]["productId"], "com.veloracoral.superhero");
}

TEST_F(Store, TheSettingsFile) {
    Write(DesktopStore::kSettingsFile,
          R"({"purchaseFailure": "UserCancelled", "purchaseDelaySeconds": 2, "crash": "deliver",
              "products": {"com.veloracoral.diamondpack2": {"price": "0,99 €", "decimalPrice": 0.99}}})");
    // SetUp installed the store before this file existed, so it takes another install to read it.
    DesktopStore::Install();
    const auto& s = DesktopStore::settings();
    EXPECT_EQ(s.purchaseFailure, platform::PurchaseFailureReason::UserCancelled);
    EXPECT_DOUBLE_EQ(s.purchaseDelaySeconds, 2.0);
    EXPECT_EQ(s.crash, DesktopStore::CrashPoint::Deliver);
    EXPECT_EQ(s.products.at("com.veloracoral.diamondpack2").price, "0,99 €");
    EXPECT_EQ(s.products.at("com.veloracoral.diamondpack2").description, "80 diamonds");  // merged by id
    // The entry changes a product that is already among the defaults, so the number stays at 16.
    // Had the file replaced the list, one would be left.
    EXPECT_EQ(s.products.size(), 16u);
    // An unusable file is ignored, and says why.
    Write(DesktopStore::kSettingsFile, R"({"crash": "sometimes"})");
    // The capture must exist before the install, which is when the error is logged.
    eng::LogCapture log;
    DesktopStore::Install();
    // The crash point from the earlier file is gone as well: a refused file leaves the defaults,
    // not the settings of the install before it.
    EXPECT_EQ(DesktopStore::settings().crash, DesktopStore::CrashPoint::None);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "store_settings.json is unusable and ignored"));
    struct Row {
        const char* json;
        const char* error;
    } rows[] = {{"[]", "not a JSON object"},
                {R"({"purchaseFailure": "Angry"})", "names no purchase failure reason"},
                {R"({"initializationFailure": 3})", "is not a text"},
                {R"({"purchaseDelaySeconds": -1})", "from 0 to 3600"},
                {R"({"products": {"x": {"decimalPrice": "cheap"}}})", "no usable \"decimalPrice\""},
                {R"({"productFailures": {"x": "Nope"}})", "names no purchase failure reason"}};
    for (const Row& r : rows) {
        // Fresh settings for each row, so that no row depends on what another one left behind.
        DesktopStore::Settings into;
        std::string error;
        EXPECT_FALSE(DesktopStore::ApplySettings(r.json, into, &error)) << r.json;
        EXPECT_NE(error.find(r.error), std::string::npos) << r.json << ": " << error;
    }
}

TEST_F(Store, ThePendingFileIsOutsideData) {
    // Tells a file that is unusable as a whole from one with bad entries. Text that is not a JSON
    // array gives no list and one error, while in an array each bad entry is dropped with an error
    // of its own: the row with five bad entries gives an empty list and 5 errors. Of two entries
    // with the same transaction id the first is kept.
    struct Row {
        const char* text;
        int entries;  // -1: the file is unusable
        int errors;
    } rows[] = {
        {"", -1, 1},
        {"{nope", -1, 1},
        {R"({"productId": "a"})", -1, 1},
        {"[]", 0, 0},
        {R"([{"productId":"a","transactionId":"t1"},{"productId":"b","transactionId":"t2","purchaseTime":5}])", 2, 0},
        {R"([{"productId":"a"},{"transactionId":"t"},{"productId":"","transactionId":"t"},3,null])", 0, 5},
        {R"([{"productId":"a","transactionId":"t1"},{"productId":"b","transactionId":"t1"}])", 1, 1},
        {R"([{"productId":"a","transactionId":"t","purchaseTime":-3}])", 0, 1},
        {R"([{"productId":"a","transactionId":"t","purchaseToken":7}])", 0, 1},
        {R"([[[[[[[[[[[]]]]]]]]]]])", -1, 1},
    };
    for (const Row& r : rows) {
        std::vector<std::string> errors;
        auto parsed = DesktopStore::ParsePending(r.text, &errors);
        // An unusable file becomes -1, so it cannot be mistaken for a valid file that holds no
        // purchases.
        EXPECT_EQ(parsed ? static_cast<int>(parsed->size()) : -1, r.entries) << r.text;
        EXPECT_EQ(static_cast<int>(errors.size()), r.errors) << r.text;
    }
    // One character over the limit costs the entry but not the file, so the result is an empty
    // list and not a missing one.
    std::string longId(DesktopStore::kMaxTextLength + 1, 'x');
    auto parsed = DesktopStore::ParsePending(R"([{"productId":")" + longId + R"(","transactionId":"t"}])", nullptr);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->empty());
    std::string many = "[";
    // The ids t0, t1 and so on all differ, so the rule against duplicates drops none and only the
    // limit can shorten the list.
    for (size_t i = 0; i < DesktopStore::kMaxPendingEntries + 5; ++i)
        many += (i ? "," : "") + std::string(R"({"productId":"a","transactionId":"t)") + std::to_string(i) + "\"}";
    many += "]";
    // Five entries too many are cut off; the file is not refused for them.
    EXPECT_EQ(DesktopStore::ParsePending(many, nullptr)->size(), DesktopStore::kMaxPendingEntries);
    // A damaged file is kept aside once, so no purchase is lost with it; the store keeps what it could
    // read, and the file left in place holds just that, so the next start copies nothing again.
    struct Damaged {
        const char* text;
        size_t kept;
    } damaged[] = {
        {"{broken", 0},
        {R"([{"productId":"a","transactionId":"t1"},{"productId":"b"}])", 1},
    };
    for (const Damaged& d : damaged) {
        SCOPED_TRACE(d.text);
        // Empties the folder so that the copy set aside for the first text is not counted for the
        // second.
        for (auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
        auto asides = [&] {
            std::vector<std::string> names;
            // Only the start of the copy's name is fixed here, so the search goes by prefix.
            for (auto& e : std::filesystem::directory_iterator(dir))
                if (e.path().filename().string().rfind("store_pending_unreadable_", 0) == 0)
                    names.push_back(e.path().filename().string());
            return names;
        };
        Write(DesktopStore::kPendingFile, d.text);
        Restart();
        {
            eng::LogCapture log;
            // The capture began after Restart and still sees the error, so the file is read when
            // the purchases are first asked for and not during the install.
            EXPECT_EQ(DesktopStore::Pending().size(), d.kept);
            EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "is unreadable in part or whole"));
        }
        auto first = asides();
        ASSERT_EQ(first.size(), 1u);
        // The copy has to match the damaged text exactly, including the parts the store could not
        // use.
        EXPECT_EQ(Read(first[0]), d.text);
        auto rewritten = DesktopStore::ParsePending(Read(DesktopStore::kPendingFile), nullptr);
        ASSERT_TRUE(rewritten);
        // None for the broken text; one for the array, whose second entry has no transaction id.
        EXPECT_EQ(rewritten->size(), d.kept);
        Restart();
        eng::LogCapture log;
        EXPECT_EQ(DesktopStore::Pending().size(), d.kept);
        EXPECT_FALSE(log.Contains(eng::LogLevel::Error, "is unreadable in part or whole"));
        // The second start finds the rewritten file readable, so there is no error and no further
        // copy.
        EXPECT_EQ(asides(), first);
    }
}

// Each crash point ends the run there; afterwards the store answers nothing and no file is replaced.
TEST_F(Store, CrashPoints) {
    // At Deliver the run ends before the game is told, yet the purchase is already held by the
    // store. At AfterConfirm it has been let go, so a restart must not find it.
    struct Case {
        DesktopStore::CrashPoint point;
        bool delivered;       // the game saw the purchase
        bool stillPending;    // the store still holds it after the crash
    } cases[] = {{DesktopStore::CrashPoint::Deliver, false, true},
                 {DesktopStore::CrashPoint::BeforeProfileWrite, true, true},
                 {DesktopStore::CrashPoint::AfterProfileWrite, true, true},
                 {DesktopStore::CrashPoint::AfterConfirm, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(DesktopStore::ToString(c.point));
        Restart();
        std::vector<DesktopStore::CrashPoint> crashes;
        // The handler notes the point and returns, so the test process lives on to look at the
        // store after its crash.
        DesktopStore::SetCrashHandler([&](DesktopStore::CrashPoint p) { crashes.push_back(p); });
        // Set after Restart, whose install would clear it, and before the purchase that runs into
        // it.
        DesktopStore::settings().crash = c.point;
        ASSERT_TRUE(Init());
        // Buy is not used here: at the Deliver point no answer comes, and it would wait until its
        // limit. One second is well past the 0.2 second delay.
        listener->controller->InitiatePurchase("com.veloracoral.diamondpack2");
        engine->RunSeconds(1.0);
        EXPECT_EQ(!listener->delivered.empty(), c.delivered);
        if (c.point == DesktopStore::CrashPoint::BeforeProfileWrite) {
            std::string path;
            ASSERT_TRUE(eng::Files::DataPath("Player/PlayerData.txt", path));
            // No game runs in this test, so the test does the profile write itself. The write must
            // report failure, as the run ends before the file is replaced.
            EXPECT_FALSE(eng::Files::WriteText(path, "{}"));  // the game's profile write is where it ends
        }
        // Relies on the order of the enum: only the last two points are reached through a
        // confirmation. At Deliver the list is empty and at(0) would throw.
        if (c.point >= DesktopStore::CrashPoint::AfterProfileWrite)
            listener->controller->ConfirmPendingPurchase(listener->delivered.at(0));
        // Exactly one crash, so the handler is not called again by later steps of the same run.
        ASSERT_EQ(crashes, std::vector<DesktopStore::CrashPoint>{c.point});
        EXPECT_TRUE(DesktopStore::Crashed());
        std::string path;
        ASSERT_TRUE(eng::Files::DataPath("anything.txt", path));
        EXPECT_FALSE(eng::Files::WriteText(path, "x"));
        // The crashed store must not even log the new attempt, so the number of lines stays the
        // same.
        size_t lines = Calls("purchase").size();
        listener->controller->InitiatePurchase("com.veloracoral.diamondpack2");
        engine->RunSeconds(1.0);
        EXPECT_EQ(Calls("purchase").size(), lines);
        // Installing the store again ends the crashed state. The handler is dropped before the
        // list it refers to goes out of scope.
        Restart();
        DesktopStore::SetCrashHandler(nullptr);
        EXPECT_EQ(DesktopStore::Pending().size(), c.stillPending ? 1u : 0u);
        EXPECT_FALSE(DesktopStore::Crashed());
        // A purchase still held would make the next pass fail with ExistingPurchasePending, and
        // old log lines would mix with its own.
        std::filesystem::remove(dir / DesktopStore::kPendingFile);
        std::filesystem::remove(dir / DesktopStore::kLogFile);
    }
}

}  // namespace
