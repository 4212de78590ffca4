/*
 * Exercises the wallet and inventory helper against the SDK's desktop implementation, for reading
 * and for changing. When reading, settings or a stored player file decide what the SDK answers,
 * and the helper holds the last answer it accepted until it reads again. When changing, a request
 * goes to the SDK, which posts an update or an error message, and the helper shows new amounts
 * only after that. The expected numbers rest on the catalogue's starting amounts, such as 250
 * coins and 5 pearls.
 */
#include <limits>
#include <string>

#include "SdkDataFixture.h"
#include "engine/data/Random.h"
#include "services/NubraPlayerData.h"
#include "services/PlayerDataHelper.h"

using Tessel::PlayerData::Inventory;
using Tessel::PlayerData::PlayerDataHelper;
using Tessel::PlayerData::PlayerDataUpdateReasons;
using Tessel::PlayerData::Wallet;
using SdkPlayerData = SdkDataTest;

namespace {

// Collects what the desktop SDK has queued for NubraSDK, with a time argument so large that no
// delivery delay should hold a message back.
std::vector<platform::SdkMessage> Posted() { return platform::DesktopServicesSdk::TakeDue("NubraSDK", 1e12); }

bool PostedMessage(const std::vector<platform::SdkMessage>& messages, const std::string& method) {
    for (const auto& m : messages)
        if (m.method == method) return true;
    return false;
}

}  // namespace

// The setting is changed before the helper is built because the constructor already reads the
// player data. Refusing the wallet alone leaves the inventory unset too: the helper takes both or
// neither.
TEST_F(SdkPlayerData, QueriesWithoutDataAnswerTheirDefaults) {
    platform::DesktopSdkGameData::settings().answerWallet = false;
    PlayerDataHelper h(Nubra::Instance());
    EXPECT_FALSE(h.Wallet);
    EXPECT_FALSE(h.Inventory);
    EXPECT_EQ(h.GetCurrencyBalance(1), -1);
    EXPECT_EQ(h.GetItemAmount(101), -1);
    EXPECT_FALSE(h.InventoryHasItem(101));
    EXPECT_TRUE(h.GetGachas().empty());
}

TEST_F(SdkPlayerData, ReadsTheDesktopWalletAndInventory) {
    // Balances and stock start from the catalogue's initial values.
    PlayerDataHelper h(Nubra::Instance());
    ASSERT_TRUE(h.Wallet);
    ASSERT_EQ(h.Wallet->Currencies().size(), 3u);
    EXPECT_EQ(h.Wallet->Currencies()[0].Name(), "coins");
    EXPECT_EQ(h.GetCurrencyBalance(1), 250);
    EXPECT_EQ(h.GetCurrencyBalance(2), 5);
    EXPECT_EQ(h.GetCurrencyBalance(99), -1);
    EXPECT_EQ(h.GetItemAmount(101), 1);
    EXPECT_TRUE(h.InventoryHasItem(201));
    EXPECT_FALSE(h.InventoryHasItem(102));  // none held: not in the inventory
    EXPECT_EQ(h.GetItemAmount(102), -1);
    auto gachas = h.GetGachas();
    ASSERT_EQ(gachas.size(), 1u);
    EXPECT_EQ(gachas[0].Id(), 201);
    EXPECT_EQ(gachas[0].Content().size(), 3u);
    EXPECT_EQ(gachas[0].Amount(), 1);

    // A stored wallet is what the SDK answers.
    WriteData(platform::DesktopSdkGameData::kPlayerDataFile,
              R"({"wallet": {"1": 40, "3": 9}, "inventory": {"102": 2}})");
    // The helper keeps a snapshot, so the rewritten file is seen only after this call.
    EXPECT_TRUE(h.UpdatePlayerData());
    EXPECT_EQ(h.GetCurrencyBalance(1), 40);
    // Currency 2 is in the catalogue but not in the stored wallet, so it reads 0: neither its
    // starting 5 nor the -1 of an unknown id such as 99.
    EXPECT_EQ(h.GetCurrencyBalance(2), 0);
    EXPECT_EQ(h.GetItemAmount(102), 2);
    EXPECT_FALSE(h.InventoryHasItem(101));

    // A hand-edited balance past any range is the largest balance, on both sides of the signed limit.
    WriteData(platform::DesktopSdkGameData::kPlayerDataFile,
              R"({"wallet": {"1": 18446744073709551615, "3": 4294967296}, "inventory": {}})");
    EXPECT_TRUE(h.UpdatePlayerData());
    // The first value is 2^64-1 and fits no signed 64-bit integer; the second is 2^32 and does.
    // Cut down to 32 bits they would become -1, which reads as an unknown currency, and 0.
    // Clamping gives 2147483647 for both.
    EXPECT_EQ(h.GetCurrencyBalance(1), std::numeric_limits<int>::max());
    EXPECT_EQ(h.GetCurrencyBalance(3), std::numeric_limits<int>::max());
}

// The steps share one helper and build on each other: the balance of currency 1 goes from 250 to 7
// and then to -1, so their order matters.
TEST_F(SdkPlayerData, PartialOrOddAnswers) {
    auto& s = platform::DesktopSdkGameData::settings();
    PlayerDataHelper h(Nubra::Instance());
    ASSERT_EQ(h.GetCurrencyBalance(1), 250);

    // A wallet without an inventory changes nothing, not even the wallet.
    s.walletText = R"({"currencies": [{"id": 1, "currentBalance": 7}]})";
    s.answerInventory = false;
    EXPECT_FALSE(h.UpdatePlayerData());
    EXPECT_EQ(h.GetCurrencyBalance(1), 250);
    EXPECT_EQ(h.GetItemAmount(101), 1);

    // An inventory that parses to nothing empties the inventory; the wallet is replaced.
    s.answerInventory = true;
    s.inventoryText = "null";
    // The handler reads both parts afresh like UpdatePlayerData, and so picks up the wallet text
    // with balance 7 that was set before the refused read.
    EXPECT_TRUE(h.PlayerDataUpdatedHandler());
    EXPECT_EQ(h.GetCurrencyBalance(1), 7);
    ASSERT_TRUE(h.Inventory);
    EXPECT_TRUE(h.Inventory->Items().empty());
    EXPECT_EQ(h.GetItemAmount(101), -1);

    // Text that is not JSON, or JSON that is not an object, keeps everything.
    for (const char* bad : {"{\"items\": [", "[1]", "\"text\""}) {
        s.inventoryText = bad;
        // This wallet is valid but empty. Had it been applied beside the bad inventory, the
        // balance would turn from 7 into -1.
        s.walletText = R"({"currencies": []})";
        EXPECT_FALSE(h.UpdatePlayerData()) << bad;
        EXPECT_EQ(h.GetCurrencyBalance(1), 7) << bad;
    }

    // Malformed entries are left out; the rest is read.
    s.walletText =
        R"({"currencies": [{"id": 1, "currentBalance": "many"}, {"id": 2, "currentBalance": 3, "delta": -1}]})";
    s.inventoryText = R"({"items": [{"id": 5, "amount": 2, "value": 9, "delta": 4, "isGacha": true}], "offset": 12})";
    eng::LogCapture log;
    EXPECT_TRUE(h.UpdatePlayerData());
    EXPECT_TRUE(log.Contains("$.currencies[0]"));
    EXPECT_EQ(h.GetCurrencyBalance(1), -1);
    EXPECT_EQ(h.GetCurrencyBalance(2), 3);
    EXPECT_EQ(h.Wallet->Currencies()[0].Delta(), -1);
    EXPECT_EQ(h.Inventory->Items()[0].Value(), 9);
    EXPECT_EQ(h.GetGachas().size(), 1u);
}

TEST_F(SdkPlayerData, ChangeRequestsGoToTheSdkAndShowAfterItReports) {
    Nubra* n = MakeNubra(false, false);
    n->Initialize();
    PlayerDataHelper* h = Nubra::PlayerData();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->GetCurrencyBalance(3), 3);
    Deliver();
    platform::DesktopServicesSdk::ClearCalls();

    // A reason from the enum reaches the SDK as its text, here Item Bought, and optional arguments
    // left off arrive as null.
    Wallet::Add(3, 50, PlayerDataUpdateReasons::ItemBought, std::string("Store"));
    EXPECT_TRUE(Called("addCurrencyToWallet(3,50,Item Bought,Store,null,null)"));
    EXPECT_EQ(h->GetCurrencyBalance(3), 3);  // until the SDK reports the change
    Deliver();
    EXPECT_EQ(h->GetCurrencyBalance(3), 53);

    // 250 coins minus 200 leave 50. Item 101 starts at one, so subtracting one below means it is
    // no longer held.
    Wallet::Subtract(1, 200, std::string("Trade"), std::string("Shop"), std::string("swap"), std::string("tx-1"));
    Inventory::Add(102, 2, std::string("Gift"), std::nullopt);
    Inventory::Subtract(101, 1, std::string("Rush"), std::string("Race"));
    EXPECT_TRUE(Called("subtractCurrencyFromWallet(1,200,Trade,Shop,swap,tx-1)"));
    EXPECT_TRUE(Called("addItemToInventory(102,2,Gift,null,null,null)"));
    EXPECT_TRUE(Called("subtractItemFromInventory(101,1,Rush,Race,null,null)"));
    Deliver();
    EXPECT_EQ(h->GetCurrencyBalance(1), 50);
    EXPECT_EQ(h->GetItemAmount(102), 2);
    EXPECT_FALSE(h->InventoryHasItem(101));

    PlayerDataHelper::BuyBundle(301, PlayerDataUpdateReasons::IAP, std::string("Shop"));
    EXPECT_TRUE(Called("buyBundle(301,IAP,Shop,null,null)"));
    PlayerDataHelper::OpenGacha(201, PlayerDataUpdateReasons::OpenGacha, std::string("Menu"), std::string("daily"));
    EXPECT_TRUE(Called("openGacha(201,Open Gacha,Menu,daily)"));
}

TEST_F(SdkPlayerData, DesktopSdkRefusesImpossibleChanges) {
    auto& sdk = Nubra::Instance();
    struct Case {
        const char* method;
        int id, amount;
    } cases[] = {{"subtractCurrencyFromWallet", 2, 6},   // holds 5
                 {"subtractItemFromInventory", 102, 1},  // holds none
                 {"addCurrencyToWallet", 77, 1},         // not in the catalogue
                 {"addItemToInventory", 101, -3},
                 {"buyBundle", 999, 0},
                 {"openGacha", 101, 0}};  // not a gacha
    for (const auto& c : cases) {
        std::vector<platform::JavaValue> args{c.id};
        // Wallet and inventory methods take an amount between the id and the reason; buyBundle and
        // openGacha do not, so their 0 in the table is unused.
        if (std::string(c.method).find("Wallet") != std::string::npos ||
            std::string(c.method).find("Inventory") != std::string::npos)
            args.push_back(c.amount);
        args.push_back(std::string("Reason"));
        sdk.CallNativeMethod(c.method, args);
        auto posted = Posted();
        EXPECT_TRUE(PostedMessage(posted, "UserDataError")) << c.method;
        EXPECT_FALSE(PostedMessage(posted, "PlayerDataUpdated")) << c.method;
    }
    // Built after the loop, the helper reads what the SDK holds by then: the starting amounts,
    // unchanged by six refusals.
    PlayerDataHelper h(sdk);
    EXPECT_EQ(h.GetCurrencyBalance(2), 5);
    EXPECT_EQ(h.GetItemAmount(101), 1);
}

TEST_F(SdkPlayerData, DesktopBundlesAreAllOrNothing) {
    auto& sdk = Nubra::Instance();
    sdk.CallNativeMethod("buyBundle", {301, std::string("IAP")});
    auto first = Posted();
    ASSERT_TRUE(PostedMessage(first, "PlayerDataUpdated"));
    for (const auto& m : first)
        if (m.method == "PlayerDataUpdated") {
            auto payload = nlohmann::json::parse(*m.text);
            EXPECT_EQ(payload["reason"], "IAP");
            EXPECT_EQ(payload["currencies"].size(), 2u);  // pearls paid, coins granted
            EXPECT_EQ(payload["items"].size(), 1u);
        }
    PlayerDataHelper h(sdk);
    // The bundle costs 4 pearls (5 to 1) and grants 500 coins (250 to 750) and one more of item
    // 201 (1 to 2).
    EXPECT_EQ(h.GetCurrencyBalance(2), 1);
    EXPECT_EQ(h.GetCurrencyBalance(1), 750);
    EXPECT_EQ(h.GetItemAmount(201), 2);

    // One pearl left: the second purchase changes nothing.
    sdk.CallNativeMethod("buyBundle", {301, std::string("IAP")});
    EXPECT_TRUE(PostedMessage(Posted(), "UserDataError"));
    h.UpdatePlayerData();
    EXPECT_EQ(h.GetCurrencyBalance(2), 1);
    EXPECT_EQ(h.GetCurrencyBalance(1), 750);
    EXPECT_EQ(h.GetItemAmount(201), 2);
}

TEST_F(SdkPlayerData, DesktopGachaUsesUpTheBoxAndGrantsOneOutcome) {
    auto& sdk = Nubra::Instance();
    // The fixed seed makes the draw repeatable; the expectations accept whichever outcome it
    // picks.
    eng::Random::InitState(7);
    sdk.CallNativeMethod("openGacha", {201, std::string("Open Gacha")});
    EXPECT_TRUE(PostedMessage(Posted(), "PlayerDataUpdated"));
    PlayerDataHelper h(sdk);
    EXPECT_FALSE(h.InventoryHasItem(201));
    // Starting from 250 coins, one item 101 and 5 pearls, the box adds 150 coins, 2 items or 3
    // pearls. Each comparison counts as 0 or 1, so a sum of 1 also rules out two grants at once.
    int outcomes = (h.GetCurrencyBalance(1) == 400) + (h.GetItemAmount(101) == 3) + (h.GetCurrencyBalance(2) == 8);
    EXPECT_EQ(outcomes, 1);

    sdk.CallNativeMethod("openGacha", {201, std::string("Open Gacha")});
    EXPECT_TRUE(PostedMessage(Posted(), "UserDataError"));

    // A box without weighted contents is used up and reports that it held nothing.
    WriteData(platform::DesktopSdkGameData::kGameDataFile,
              R"({"items": [{"id": 5, "name": "dud", "initialValue": 1, "isGacha": true, "content": []}]})");
    // The stored player data is removed so that item 5 starts from the new catalogue's one box; a
    // kept file would not list it as held.
    std::filesystem::remove(folder_ / platform::DesktopSdkGameData::kPlayerDataFile);
    sdk.CallNativeMethod("openGacha", {5, std::string("Open Gacha")});
    EXPECT_TRUE(PostedMessage(Posted(), "PlayerDataEmptyGacha"));
    h.UpdatePlayerData();
    EXPECT_FALSE(h.InventoryHasItem(5));
}
