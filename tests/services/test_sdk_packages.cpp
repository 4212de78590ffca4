/*
 * Puts package and promotion lists into the data folder and checks what IAPPackages and Promotions
 * make of them. Promotions name their targets by numeric id and type, while a caller may also ask
 * by packageId, so package questions need the package catalogue too and both files should be
 * written before asking. A list that cannot be had or read gives no helper at all, whereas a
 * single malformed package costs only itself. Whether a promotion is still valid depends on the
 * current time, which a manual clock fixes for that test.
 */
#include <string>

#include "SdkDataFixture.h"
#include "engine/core/Log.h"
#include "engine/data/WallClock.h"
#include "services/NubraGameDataHelper.h"
#include "services/NubraPackages.h"
#include "services/NubraPromotions.h"

using namespace Tessel;
using SdkPackages = SdkDataTest;

namespace {

// Packages have numeric ids, but the ids and values of their items are texts; that is why the
// third package, with a text id, is malformed while item "101" is fine.
const char* kPackages = R"([
  {"id": 7, "packageId": "com.park.pearls", "discountLabel": "-20%",
   "items": [{"id": "2", "type": "CURRENCY", "value": "50"}, {"id": "101", "type": "ITEM", "value": "1"}]},
  {"id": 8, "packageId": "com.park.coins"},
  {"id": "nine", "packageId": "com.park.broken"}
])";

// 2026-06-01 00:00:00 UTC in the promotions' time base (Unix milliseconds).
constexpr long long kJune = 1780272000000LL;

std::string PromotionList(const std::string& entries) { return "[" + entries + "]"; }

}  // namespace

TEST_F(SdkPackages, PackagesAndTheirLookups) {
    WriteData(platform::DesktopSdkGameData::kPackagesFile, kPackages);
    eng::LogCapture log;
    auto packages = IAPPackages::GetPackages(Nubra::Instance());
    ASSERT_TRUE(packages);
    // The malformed third entry is reported and left out.
    ASSERT_EQ(packages->Packages.size(), 2u);
    EXPECT_TRUE(log.Contains("$[2]"));

    const IAPPackages::Package* pearls = packages->GetPackageByPackageId("com.park.pearls");
    ASSERT_NE(pearls, nullptr);
    EXPECT_EQ(pearls->Id(), 7);
    EXPECT_EQ(pearls->DiscountLabel(), "-20%");
    ASSERT_EQ(pearls->Items().size(), 2u);
    // Items are looked up by text and packages by number, matching the types in the catalogue.
    EXPECT_EQ(pearls->GetItemById("101")->Value(), "1");
    EXPECT_EQ(pearls->GetItemById("2")->Type(), "CURRENCY");
    EXPECT_EQ(pearls->GetItemById("3"), nullptr);
    EXPECT_EQ(packages->GetPackageById(8)->PackageId(), "com.park.coins");
    EXPECT_TRUE(packages->GetPackageById(8)->Items().empty());
    // The id "nine" is not converted to a number; its entry was dropped, so 9 is simply unknown.
    EXPECT_EQ(packages->GetPackageById(9), nullptr);
    EXPECT_EQ(packages->GetPackageByPackageId("COM.PARK.PEARLS"), nullptr);
}

TEST_F(SdkPackages, CataloguesWithoutAnswerOrValidJsonGiveNoHelper) {
    platform::DesktopSdkGameData::settings().answerPackages = false;
    platform::DesktopSdkGameData::settings().answerPromotions = false;
    EXPECT_FALSE(IAPPackages::GetPackages(Nubra::Instance()));
    EXPECT_FALSE(Promotions::GetPromotions(Nubra::Instance()));

    // The settings made above have to be undone, or the loop below would see unanswered requests
    // instead of unreadable text.
    platform::DesktopSdkGameData::Reset();
    // The first text is cut short; the second is valid JSON but an object where an array is
    // needed. Both are refused as a whole.
    for (const char* text : {"[{\"id\": 1", "{\"id\": 1}"}) {
        WriteData(platform::DesktopSdkGameData::kPackagesFile, text);
        WriteData(platform::DesktopSdkGameData::kPromotionsFile, text);
        eng::LogCapture log;
        EXPECT_FALSE(IAPPackages::GetPackages(Nubra::Instance())) << text;
        EXPECT_FALSE(Promotions::GetPromotions(Nubra::Instance())) << text;
        // Each of the two catalogues logs one error for the same text.
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 2u) << text;
    }
    // The literal null is an answer without promotions.
    WriteData(platform::DesktopSdkGameData::kPromotionsFile, "null");
    auto none = Promotions::GetPromotions(Nubra::Instance());
    // Callers can tell the two situations apart: an unanswered request gives no helper, a null
    // answer gives one with an empty list.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->Promotions.empty());
}

TEST_F(SdkPackages, PromotionsKeepEveryList) {
    WriteData(platform::DesktopSdkGameData::kPromotionsFile, PromotionList(R"(
      {"id": 3, "name": "summer", "amountPurchased": 1, "maxPurchase": 2, "label": "Hot!",
       "startDate": 1780000000000, "endDate": 1790000000000,
       "affectedEntities": [{"id": 30, "type": "BUNDLE"}],
       "extraEntities": [{"id": 1, "type": "CURRENCY", "amount": 100}],
       "priceOverride": [{"id": 2, "type": "CURRENCY", "amount": 3}],
       "gameAssets": [{"name": "bg", "locale": "en", "position": "top", "type": "image", "value": "a.png"}]},
      {"id": 4, "name": "bare"})"));
    auto promotions = Promotions::GetPromotions(Nubra::Instance());
    ASSERT_TRUE(promotions);
    ASSERT_EQ(promotions->Promotions.size(), 2u);
    const auto& summer = promotions->Promotions[0];
    EXPECT_EQ(summer.Label(), "Hot!");
    // These dates are far beyond the 32-bit limit of 2147483647, so the fields and anything
    // computed from them need 64 bits.
    EXPECT_EQ(summer.StartDate(), 1780000000000LL);
    EXPECT_EQ(summer.EndDate(), 1790000000000LL);
    // The amounts 100 and 3 differ so that a mix-up of the extra and the price list would be
    // noticed.
    EXPECT_EQ(summer.ExtraEntities().at(0).Amount(), 100);
    EXPECT_EQ(summer.PriceOverride().at(0).Amount(), 3);
    EXPECT_EQ(summer.GameAssets().at(0).Position(), "top");
    EXPECT_EQ(summer.GameAssets().at(0).Value(), "a.png");
    const auto& bare = promotions->Promotions[1];
    EXPECT_TRUE(bare.AffectedEntities().empty());
    EXPECT_TRUE(bare.ExtraEntities().empty());
    EXPECT_TRUE(bare.PriceOverride().empty());
    EXPECT_TRUE(bare.GameAssets().empty());
}

TEST_F(SdkPackages, GetNeedsTheTypeAndHasMatchesTheIdAlone) {
    WriteData(platform::DesktopSdkGameData::kPackagesFile, kPackages);
    WriteData(platform::DesktopSdkGameData::kPromotionsFile, PromotionList(R"(
      {"id": 1, "name": "pkg", "affectedEntities": [{"id": 7, "type": "PACKAGE"}]},
      {"id": 2, "name": "bundle", "affectedEntities": [{"id": 30, "type": "BUNDLE"}]},
      {"id": 3, "name": "lower", "affectedEntities": [{"id": 31, "type": "bundle"}]},
      {"id": 4, "name": "orphan", "affectedEntities": [{"id": 99, "type": "PACKAGE"}]})"));
    auto promotions = Promotions::GetPromotions(Nubra::Instance());
    ASSERT_TRUE(promotions);

    // Id 7 belongs to a promotion for a package. The Get call wants the type "BUNDLE" as well and
    // gives null, while the Has call is content with the id. A true answer from Has therefore does
    // not promise a pointer from Get, and callers must still test it.
    EXPECT_EQ(promotions->GetBundlePromotion(7), nullptr);
    EXPECT_TRUE(promotions->HasBundlePromotion(7));
    EXPECT_EQ(promotions->GetBundlePromotion(30)->Id(), 2);
    // The type is compared with its letter case, so "bundle" does not count for Get.
    EXPECT_EQ(promotions->GetBundlePromotion(31), nullptr);
    EXPECT_TRUE(promotions->HasBundlePromotion(31));
    // The product name is first turned into id 7 through the package catalogue, and that id then
    // leads to promotion 1.
    EXPECT_EQ(promotions->GetPackagePromotion("com.park.pearls")->Id(), 1);
    EXPECT_TRUE(promotions->HasPackagePromotion("com.park.pearls"));
    EXPECT_FALSE(promotions->HasPackagePromotion("com.park.coins"));
    // Package 99 is named by a promotion but the catalogue has no such product.
    EXPECT_EQ(promotions->GetPackagePromotion("com.park.unknown"), nullptr);
    EXPECT_FALSE(promotions->HasPackagePromotion("com.park.unknown"));
    // Promotion 4 does name 99, but asking by number also requires the package to be in the
    // catalogue.
    EXPECT_FALSE(promotions->HasPackagePromotion(99));
    EXPECT_TRUE(promotions->HasPackagePromotion(7));

    // Each package question reads the package catalogue anew.
    platform::DesktopServicesSdk::ClearCalls();
    promotions->HasPackagePromotion(7);
    promotions->HasPackagePromotion(7);
    size_t reads = 0;
    // The comparison adds 1 for a matching call and 0 otherwise.
    for (const auto& c : platform::DesktopServicesSdk::Calls()) reads += c == "getAllPackages";
    EXPECT_EQ(reads, 2u);

    auto fetched = IAPPackages::GetPackages(Nubra::Instance());
    EXPECT_TRUE(fetched->GetPackageById(7)->HasActivePromotion());
    EXPECT_FALSE(fetched->GetPackageById(8)->HasActivePromotion());
    // The same package object answered true just before, so the answer is fetched again when asked
    // and not stored in the package; without promotions to read it becomes false.
    platform::DesktopSdkGameData::settings().answerPromotions = false;
    EXPECT_FALSE(fetched->GetPackageById(7)->HasActivePromotion());
}

TEST_F(SdkPackages, ShopEntriesAndTabsAskByTheirType) {
    WriteData(platform::DesktopSdkGameData::kPackagesFile, kPackages);
    WriteData(platform::DesktopSdkGameData::kPromotionsFile, PromotionList(R"(
      {"id": 1, "affectedEntities": [{"id": 30, "type": "BUNDLE"}, {"id": 5, "type": "ITEM"}]},
      {"id": 2, "affectedEntities": [{"id": 7, "type": "PACKAGE"}]})"));
    WriteData(platform::DesktopSdkGameData::kGameDataFile, R"({"shop": [
      {"name": "bundles", "entries": [{"id": 30, "type": "Bundle"}, {"id": 30, "type": "BUNDLE"}]},
      {"name": "items first", "entries": [{"id": 5, "type": "ITEM"}, {"id": 8, "type": "PACKAGE"}]},
      {"name": "package", "entries": [{"id": 5, "type": "ITEM"}, {"id": 7, "type": "PACKAGE"}]},
      {"name": "empty"}]})");
    GameData::NubraGameDataHelper data(Nubra::Instance());
    auto promotions = Promotions::GetPromotions(Nubra::Instance());
    ASSERT_TRUE(promotions);
    const auto& tabs = data.Shop->Tabs();
    ASSERT_EQ(tabs.size(), 4u);

    EXPECT_FALSE(promotions->HasActiveEntryPromotion(tabs[0].Entries()[0]));  // "Bundle": other letter case
    EXPECT_TRUE(promotions->HasActiveEntryPromotion(tabs[0].Entries()[1]));
    EXPECT_FALSE(promotions->HasActiveEntryPromotion(tabs[1].Entries()[0]));  // "ITEM" is never asked about
    // One entry with a promotion is enough: the first entry of this tab has none by its type, the
    // second decides.
    EXPECT_TRUE(promotions->HasActiveTabPromotion(tabs[0]));
    // Item 5 has a promotion, but only the package entry (8, without one) counts.
    EXPECT_FALSE(promotions->HasActiveTabPromotion(tabs[1]));
    // The item in front is passed over and does not end the search, so package 7 behind it is
    // still found.
    EXPECT_TRUE(promotions->HasActiveTabPromotion(tabs[2]));
    EXPECT_FALSE(promotions->HasActiveTabPromotion(tabs[3]));
}

TEST_F(SdkPackages, ValidityFollowsTheEndDateAndThePurchaseLimit) {
    // Milliseconds are turned into ticks and added to the ticks of the Unix epoch. The clock must
    // stay in scope for the whole test, otherwise the results would depend on the real date.
    eng::ManualClock clock(eng::DateTime(eng::DateTime::UnixEpochTicks + kJune * eng::TimeSpan::TicksPerMillisecond));
    EXPECT_EQ(Promotions::NowUnixMilliseconds(), kJune);
    // The rows sit on both sides of each limit: an end one millisecond ahead is valid and an end
    // equal to now is not; 2 of 3 purchases is valid and 3 of 3 is not. A maximum of 0 switches
    // the purchase limit off, so 99 bought still passes.
    struct Case {
        long long start, end;
        int bought, max;
        bool valid;
    } cases[] = {
        {0, kJune + 1, 0, 0, true},
        {0, kJune, 0, 0, false},  // ends now: over
        {0, kJune - 1, 0, 0, false},
        {kJune + 86400000, kJune + 2 * 86400000, 0, 0, true},  // not started yet: the start is not tested
        {0, kJune + 1, 99, 0, true},                          // no limit
        {0, kJune + 1, 2, 3, true},
        {0, kJune + 1, 3, 3, false},
        {0, kJune + 1, 4, 3, false},
    };
    for (const auto& c : cases) {
        Promotions::Promotion::Fields f;
        f.startDate = c.start;
        f.endDate = c.end;
        f.amountPurchased = c.bought;
        f.maxPurchase = c.max;
        Promotions::Promotion p(f);
        // The end is printed relative to now, so the row with 3 of 3 purchases reports "1 3/3".
        EXPECT_EQ(p.IsValid(), c.valid) << c.end - kJune << " " << c.bought << "/" << c.max;
    }

    Promotions::Promotion::Fields f;
    f.endDate = kJune + 1000;
    f.maxPurchase = 1;
    Promotions::Promotion p(f);
    EXPECT_TRUE(p.IsValid());
    // Validity is worked out at the time of the call, so the new count takes effect at once: 1 of
    // 1 is used up.
    p.SetAmountPurchased(1);
    EXPECT_FALSE(p.IsValid());
    // Two seconds go one second past the end. The count is then set back to 0 so that only the
    // date can be the cause of the last result.
    clock.Advance(eng::TimeSpan::FromSeconds(2));
    p.SetAmountPurchased(0);
    EXPECT_FALSE(p.IsValid());
}
