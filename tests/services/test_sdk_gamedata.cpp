/*
 * Writes catalogue text into the data folder, builds a NubraGameDataHelper on it and checks the
 * lists, lookups and image paths that come out. The helper loads while it is being constructed, so
 * the file and the SDK settings have to be in place before that line; later changes show only
 * after a refresh. Image results come back as messages, which the tests take from the desktop SDK
 * and dispatch themselves before they look at the outcome. Subscriptions sit on the shared Nubra
 * instance while their callbacks write to locals, so they are removed before those locals go away.
 */
#include <fstream>
#include <string>

#include "SdkDataFixture.h"
#include "engine/core/Log.h"
#include "services/NubraGameDataHelper.h"

using Tessel::GameData::NubraGameDataHelper;
using GameDataHelper = SdkDataTest;

namespace {

// Two items named "chest", the first not a gacha; "Gold" and "gold" differ only in case.
const char* kCatalogue = R"({
  "currencies": [
    {"id": 1, "name": "gold", "initialValue": 100, "type": 0, "imageUrl": "img/gold.png",
     "displayName": "Gold", "displayDescription": "Shiny"},
    {"id": 2, "name": "Gold", "type": 1, "imageUrl": ""}
  ],
  "items": [
    {"id": 10, "name": "chest", "type": 3, "isGacha": false,
     "content": [{"id": 1, "type": "CURRENCY", "amount": 5, "weight": 1, "position": 0}]},
    {"id": 11, "name": "chest", "type": 3, "isGacha": true,
     "content": [{"id": 1, "type": "CURRENCY", "amount": 50, "weight": 70, "position": 0, "imageUrl": "a"},
                 {"id": 10, "type": "ITEM", "amount": 1, "weight": 30, "position": 1, "imageUrl": "b"}]},
    {"id": 12, "name": "empty_box", "isGacha": true, "content": []},
    {"id": 13, "isGacha": true}
  ],
  "bundles": [
    {"id": 30, "name": "starter", "prices": [{"currencyId": 2, "value": 4}, {"currencyId": 1, "value": 900}],
     "items": [{"id": 1, "type": "CURRENCY", "amount": 500}, {"id": 11, "type": "ITEM", "amount": 1}],
     "displayName": "Starter"},
    {"id": 31, "name": "bare"}
  ],
  "shop": [
    {"name": "Featured", "imageEntries": [{"name": "banner", "imageUrl": "img/banner.png"}],
     "entries": [{"id": 30, "type": "BUNDLE", "label": "Best", "position": 2,
                  "imageEntries": [{"name": "icon", "imageUrl": "img/icon.png"}]},
                 {"id": 1, "type": "PACKAGE", "label": "", "position": 3}]},
    {"name": "Empty"}
  ]
})";

// The log is searched for this wording, so rewording the message in the helper breaks the reload
// test for the "null" and "blank" rows.
const char* kNoDataLine =
    "Nubra GameData not created, Instance.GetNubraGameDataFromsdk() did not return any data.";

}  // namespace

TEST_F(GameDataHelper, ReadsEveryCatalogueInOrder) {
    WriteData(platform::DesktopSdkGameData::kGameDataFile, kCatalogue);
    NubraGameDataHelper h(Nubra::Instance());

    // Sizes are asserted rather than expected because the lines after them index into the list; a
    // short list must end the test here instead of being read past its end.
    ASSERT_EQ(h.Currencies.size(), 2u);
    const auto& gold = h.Currencies[0];
    EXPECT_EQ(gold.Id(), 1);
    EXPECT_EQ(gold.Name(), "gold");
    EXPECT_EQ(gold.ImageUrl(), "img/gold.png");
    EXPECT_EQ(gold.DisplayName(), "Gold");
    EXPECT_EQ(gold.DisplayDescription(), "Shiny");
    EXPECT_TRUE(gold.HasImage());
    // The second currency does have an imageUrl key, but its text is empty, and that counts as
    // having no image.
    EXPECT_FALSE(h.Currencies[1].HasImage());
    EXPECT_EQ(h.Currencies[1].Type(), 1);

    // Item 13 carries only an id and the gacha flag and still makes four: a missing name, type or
    // content is no reason to drop an entry.
    ASSERT_EQ(h.Items.size(), 4u);
    const auto& gacha = h.Items[1];
    EXPECT_TRUE(gacha.IsGacha());
    ASSERT_EQ(gacha.Content().size(), 2u);
    EXPECT_EQ(gacha.Content()[0].Weight(), 70);
    EXPECT_EQ(gacha.Content()[0].Amount(), 50);
    EXPECT_EQ(gacha.Content()[1].Type(), "ITEM");
    EXPECT_EQ(gacha.Content()[1].Weight(), 30);
    EXPECT_EQ(gacha.Content()[1].Position(), 1);
    EXPECT_EQ(gacha.Content()[1].ImageUrl(), "b");
    // Contents are kept whatever the gacha flag says; an empty or missing list gives an empty one.
    EXPECT_EQ(h.Items[0].Content().size(), 1u);
    EXPECT_TRUE(h.Items[2].Content().empty());
    EXPECT_TRUE(h.Items[3].Content().empty());

    ASSERT_EQ(h.Bundles.size(), 2u);
    const auto& starter = h.Bundles[0];
    // Prices stay in file order. Currency 2 is listed first, so currency 1 with its 900 is found
    // at index 1; sorting by currency id would swap them.
    ASSERT_EQ(starter.Prices().size(), 2u);
    EXPECT_EQ(starter.Prices()[1].CurrencyId(), 1);
    EXPECT_EQ(starter.Prices()[1].Value(), 900);
    ASSERT_EQ(starter.Items().size(), 2u);
    EXPECT_EQ(starter.Items()[0].Amount(), 500);
    EXPECT_EQ(starter.Items()[1].Type(), "ITEM");
    // Bundle 31 has just an id and a name, and its absent arrays read as empty lists, so callers
    // can loop over them without a test.
    EXPECT_TRUE(h.Bundles[1].Prices().empty());
    EXPECT_TRUE(h.Bundles[1].Items().empty());

    ASSERT_TRUE(h.Shop);
    ASSERT_EQ(h.Shop->Tabs().size(), 2u);
    const auto& featured = h.Shop->Tabs()[0];
    EXPECT_EQ(featured.Name(), "Featured");
    ASSERT_EQ(featured.ImageEntries().size(), 1u);
    EXPECT_EQ(featured.ImageEntries()[0].ImageUrl(), "img/banner.png");
    ASSERT_EQ(featured.Entries().size(), 2u);
    EXPECT_EQ(featured.Entries()[0].Type(), "BUNDLE");
    EXPECT_EQ(featured.Entries()[0].Label(), "Best");
    // The position is the number stored in the entry and not its place in the list: this entry is
    // at index 0 and says 2.
    EXPECT_EQ(featured.Entries()[0].Position(), 2);
    ASSERT_EQ(featured.Entries()[0].ImageEntries().size(), 1u);
    EXPECT_EQ(featured.Entries()[0].ImageEntries()[0].Name(), "icon");
    EXPECT_TRUE(h.Shop->Tabs()[1].Entries().empty());
}

TEST_F(GameDataHelper, LookupsTakeTheFirstExactMatch) {
    WriteData(platform::DesktopSdkGameData::kGameDataFile, kCatalogue);
    NubraGameDataHelper h(Nubra::Instance());

    // Both chests match the name. GetItem stops at the first, id 10, while GetGacha passes over it
    // because its flag is false and goes on to id 11.
    ASSERT_NE(h.GetItem("chest"), nullptr);
    EXPECT_EQ(h.GetItem("chest")->Id(), 10);
    ASSERT_NE(h.GetGacha("chest"), nullptr);
    EXPECT_EQ(h.GetGacha("chest")->Id(), 11);
    // Id 10 exists, but as an ordinary item, so the gacha lookup by id gives null just as for an
    // unknown id.
    EXPECT_EQ(h.GetGacha(10), nullptr);
    EXPECT_EQ(h.GetGacha(11)->Name(), "chest");

    // A lookup that ignored letter case would stop at "gold", id 1, which comes first in the list;
    // getting id 2 shows that case counts.
    EXPECT_EQ(h.GetCurrency("Gold")->Id(), 2);
    EXPECT_EQ(h.GetCurrency("gold")->Id(), 1);
    EXPECT_EQ(h.GetCurrency("GOLD"), nullptr);
    EXPECT_EQ(h.GetCurrency(2)->Name(), "Gold");
    EXPECT_EQ(h.GetCurrency(9), nullptr);
    EXPECT_EQ(h.GetBundle("starter")->Id(), 30);
    EXPECT_EQ(h.GetBundle(31)->Name(), "bare");
    // "Starter" is the display name of bundle 30, whose name is "starter". Display names are not
    // searched.
    EXPECT_EQ(h.GetBundle("Starter"), nullptr);
    // Item 13 has no name: a lookup by the empty name finds nothing.
    EXPECT_EQ(h.GetItem(""), nullptr);
    // Item 13 is a gacha, so the flag cannot be what hides it here; it is the empty name that
    // finds nothing.
    EXPECT_EQ(h.GetGacha(""), nullptr);

    // Of ids 10 to 13 only 10 lacks the flag, which leaves 11, 12 and 13 in catalogue order, the
    // ones without contents included.
    auto gachas = h.GetAllGachas();
    ASSERT_EQ(gachas.size(), 3u);
    EXPECT_EQ(gachas[0].Id(), 11);
    EXPECT_EQ(gachas[2].Id(), 13);
}

TEST_F(GameDataHelper, MalformedEntriesAreReportedAndSkipped) {
    // Five entries are bad in different ways: a text id, a bare number in place of an object, a
    // text flag, a fractional weight inside a content list and a numeric type inside a shop entry.
    // The last two show that a fault deep inside costs the whole item or tab. An unknown key, as
    // on "good", does no harm.
    WriteData(platform::DesktopSdkGameData::kGameDataFile, R"({
      "currencies": [{"id": "one", "name": "bad"}, 7, {"id": 2, "name": "good", "unknownKey": [1]}],
      "items": [{"id": 1, "name": "box", "isGacha": "yes"},
                {"id": 2, "name": "crate", "isGacha": true, "content": [{"id": 1, "weight": 2.5}]},
                {"id": 3, "name": "tube"}],
      "bundles": {"id": 3},
      "shop": [{"name": "Tab", "entries": [{"id": 1, "type": 5}]}, {"name": "Ok", "entries": [{"id": 2}]}]
    })");
    // The capture has to start before the helper is built, because the reports are written during
    // construction.
    eng::LogCapture log;
    NubraGameDataHelper h(Nubra::Instance());

    ASSERT_EQ(h.Currencies.size(), 1u);
    EXPECT_EQ(h.Currencies[0].Name(), "good");
    ASSERT_EQ(h.Items.size(), 1u);
    EXPECT_EQ(h.Items[0].Name(), "tube");
    // An object where an array belongs gives an empty list and one message about the list itself,
    // which is not counted among the skipped entries below.
    EXPECT_TRUE(h.Bundles.empty());
    ASSERT_EQ(h.Shop->Tabs().size(), 1u);
    EXPECT_EQ(h.Shop->Tabs()[0].Name(), "Ok");

    size_t skipped = 0;
    for (const auto& line : log.Lines())
        if (line.message.find("entry skipped") != std::string::npos) ++skipped;
    // Two currencies, two items and one tab make five.
    EXPECT_EQ(skipped, 5u);
    // The index in a path is the place in the source array, not in the resulting list: "tube" ends
    // up as Items[0] although it was third in the text.
    for (const char* where : {"$.currencies[0]", "$.currencies[1]", "$.items[0]", "$.items[1]", "$.shop[0]"})
        EXPECT_TRUE(log.Contains(where)) << where;
    EXPECT_TRUE(log.Contains("$.bundles: expected an array"));
}

TEST_F(GameDataHelper, ReloadReplacesListsAndKeepsThemOnUnusableAnswers) {
    WriteData(platform::DesktopSdkGameData::kGameDataFile, kCatalogue);
    NubraGameDataHelper h(Nubra::Instance());
    ASSERT_EQ(h.Bundles.size(), 2u);

    // Missing arrays empty their lists; a missing shop gives a shop without tabs.
    WriteData(platform::DesktopSdkGameData::kGameDataFile, R"({"currencies": [{"id": 5, "name": "pearl"}]})");
    // One readable array is enough for a load to count as successful, even though the other lists
    // are emptied by it.
    EXPECT_TRUE(h.RefreshData(Nubra::Instance()));
    EXPECT_EQ(h.Currencies.size(), 1u);
    EXPECT_TRUE(h.Items.empty());
    EXPECT_TRUE(h.Bundles.empty());
    ASSERT_TRUE(h.Shop);
    EXPECT_TRUE(h.Shop->Tabs().empty());

    // The rows run one after another on the same helper, so the "pearl" list from the last good
    // load has to survive every one of them, not just the first.
    struct Case {
        const char* name;
        const char* text;  // null: the SDK answers nothing
        bool infoLine;
    } cases[] = {{"no answer", nullptr, false},
                 {"null", "null", true},
                 {"blank", "  \n", true},
                 {"not JSON", "{\"currencies\": [", false},
                 {"not an object", "[1, 2]", false}};
    for (const auto& c : cases) {
        // In the "no answer" row the file is not rewritten and still holds the pearl catalogue;
        // this setting alone keeps the load from succeeding.
        platform::DesktopSdkGameData::settings().answerGameData = c.text != nullptr;
        if (c.text) WriteData(platform::DesktopSdkGameData::kGameDataFile, c.text);
        for (bool viaFacade : {false, true}) {
            // A new capture for each load keeps the line written by the direct load from being
            // counted against the facade's reload that follows it.
            eng::LogCapture log;
            bool loaded = viaFacade ? h.UpdateNubraGameData() : h.RefreshData(Nubra::Instance());
            EXPECT_FALSE(loaded) << c.name;
            ASSERT_EQ(h.Currencies.size(), 1u) << c.name;
            EXPECT_EQ(h.Currencies[0].Name(), "pearl") << c.name;
            // Only the direct loads write the information line; the facade's reload stays quiet.
            EXPECT_EQ(log.Contains(kNoDataLine), c.infoLine && !viaFacade)
                << c.name;
        }
    }
}

TEST_F(GameDataHelper, FirstLoadWithoutDataLeavesTheShopAbsent) {
    // Without any answer there is no shop object at all, unlike an answer that merely lacks a
    // shop. Code reading Shop must therefore test it first, while the lists and lookups can be
    // used as they are.
    platform::DesktopSdkGameData::settings().answerGameData = false;
    NubraGameDataHelper h(Nubra::Instance());
    EXPECT_FALSE(h.Shop);
    EXPECT_TRUE(h.Currencies.empty());
    EXPECT_EQ(h.GetCurrency(1), nullptr);
    EXPECT_TRUE(h.GetAllGachas().empty());
}

TEST_F(GameDataHelper, ImagePathRequestsTheDownloadUntilTheSdkHasIt) {
    std::string picture = (folder_ / "coin.png").string();
    {
        // The unnamed stream is destroyed at the end of this statement, which closes the file, so
        // the bytes are on disk before the address is used.
        std::ofstream(picture, std::ios::binary) << "PNG bytes";
    }
    std::string url = "file://" + picture;
    WriteData(platform::DesktopSdkGameData::kGameDataFile,
              R"({"currencies": [{"id": 4, "name": "coin", "imageUrl": ")" + url + R"("}]})");
    NubraGameDataHelper h(Nubra::Instance());
    ASSERT_EQ(h.Currencies.size(), 1u);

    std::optional<std::string> reported;
    // The context carries the id as text, "4", although the catalogue has the number 4.
    int sub = Nubra::Instance().OnImageLoadSuccess.Subscribe(
        [&](const std::string& path, const nubra::ImageContext& ctx) {
            reported = path;
            EXPECT_EQ(ctx.imageType, "currency");
            EXPECT_EQ(ctx.id, "4");
        });
    // The first call finds no local path, returns nothing and asks for the image under its
    // address, id and kind, as the two recorded calls show.
    EXPECT_FALSE(h.Currencies[0].GetImagePath());
    EXPECT_TRUE(Called("getImagePath(" + url + ")"));
    EXPECT_TRUE(Called("requestImage(" + url + ",4,currency)"));

    // The waiting messages are passed on by hand; by the end of this loop the success callback
    // must have run.
    for (auto& m : platform::DesktopServicesSdk::TakeDue("NubraSDK", 1e9))
        NubraTesselImplementationBase::DispatchMessage(m.method, m.text);
    Nubra::Instance().OnImageLoadSuccess.Unsubscribe(sub);
    ASSERT_TRUE(reported);

    // The earlier request is still among the recorded calls and would make the last check fail if
    // it were not cleared.
    platform::DesktopServicesSdk::ClearCalls();
    auto path = h.Currencies[0].GetImagePath();
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, *reported);
    EXPECT_FALSE(Called("requestImage(" + url + ",4,currency)"));
}

TEST_F(GameDataHelper, ImageThatIsNotLocalFailsWithAReport) {
    std::optional<std::string> failedUrl;
    int sub = Nubra::Instance().OnImageLoadFailed.Subscribe(
        [&](const nubra::ImageContext& ctx, const NubraErrorMessage&) { failedUrl = ctx.imageUrl; });
    WriteData(platform::DesktopSdkGameData::kGameDataFile,
              R"({"bundles": [{"id": 8, "name": "b", "imageUrl": "https://cdn.example/b.png"}]})");
    NubraGameDataHelper h(Nubra::Instance());
    // The call itself only returns an empty result; the reason for it arrives through the failure
    // event.
    EXPECT_FALSE(h.Bundles.at(0).GetImagePath());
    EXPECT_TRUE(Called("requestImage(https://cdn.example/b.png,8,bundle)"));
    for (auto& m : platform::DesktopServicesSdk::TakeDue("NubraSDK", 1e9))
        NubraTesselImplementationBase::DispatchMessage(m.method, m.text);
    Nubra::Instance().OnImageLoadFailed.Unsubscribe(sub);
    // An optional without a value never equals a text, so this also fails when no report came.
    EXPECT_EQ(failedUrl, "https://cdn.example/b.png");
}

TEST_F(GameDataHelper, ImageAddressThatIsNotUtf8FailsWithAReport) {
    int failures = 0;
    int sub = Nubra::Instance().OnImageLoadFailed.Subscribe(
        [&](const nubra::ImageContext&, const NubraErrorMessage&) { ++failures; });
    // The byte 0xFF cannot occur in UTF-8. A raw string would keep the backslash as text, so
    // ordinary escapes are used here; the hex escape ends at the dot because that is not a hex
    // digit.
    WriteData(platform::DesktopSdkGameData::kGameDataFile,
              "{\"bundles\": [{\"id\": 8, \"name\": \"b\", \"imageUrl\": \"/no/such/b\xff.png\"}]}");
    NubraGameDataHelper h(Nubra::Instance());
    // The bad byte does not cost the bundle its place in the list; the trouble shows only once the
    // image is asked for.
    ASSERT_EQ(h.Bundles.size(), 1u);
    EXPECT_FALSE(h.Bundles.at(0).GetImagePath());
    for (auto& m : platform::DesktopServicesSdk::TakeDue("NubraSDK", 1e9))
        NubraTesselImplementationBase::DispatchMessage(m.method, m.text);
    Nubra::Instance().OnImageLoadFailed.Unsubscribe(sub);
    EXPECT_EQ(failures, 1);
}

TEST_F(GameDataHelper, FacadeRefreshesOnGameDataAndPromotionMessages) {
    Nubra* n = MakeNubra(false, false);
    n->Initialize();
    ASSERT_NE(Nubra::GameData(), nullptr);
    // The desktop SDK's own catalogue, written to the data folder for editing.
    EXPECT_TRUE(std::filesystem::exists(folder_ / platform::DesktopSdkGameData::kGameDataFile));
    // Nothing was written before Initialize, so this count and the chest below depend on the
    // content of the built-in catalogue and change with it.
    EXPECT_EQ(Nubra::GameData()->Currencies.size(), 3u);
    EXPECT_NE(Nubra::GameData()->GetGacha("lagoon_chest"), nullptr);

    // The message name doubles as the currency name, so the second round cannot pass on data left
    // over from the first.
    for (const char* message : {"NubraGameDataAvailable", "PromotionsAvailable"}) {
        WriteData(platform::DesktopSdkGameData::kGameDataFile,
                  std::string(R"({"currencies": [{"id": 9, "name": ")") + message + R"("}]})");
        int raised = 0;
        auto& ev = Nubra::Instance().NoPayloadEvent(std::string("On") + message);
        int sub = ev.Subscribe([&] {
            ++raised;
            // The view is already fresh when the game hears of it.
            EXPECT_EQ(Nubra::GameData()->GetCurrency(message)->Id(), 9);
        });
        NubraTesselImplementationBase::DispatchMessage(message, std::nullopt);
        // The callback refers to variables of this round, so it has to go before the round ends.
        ev.Unsubscribe(sub);
        EXPECT_EQ(Nubra::GameData()->GetCurrency(9)->Name(), message);
        EXPECT_EQ(raised, 1) << message;
    }
}
