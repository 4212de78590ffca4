/*
 * Runs the lookup and selection rules of the sheet's tables against small JSON sheets written
 * inside the tests. Use builds the sheet and puts it in force through DataManager before a rule is
 * asked. What the rules need to know about the player, such as unlocked rides, stat levels or time
 * left on offers, comes from DataLinks callbacks that a test replaces. The fixture resets those
 * callbacks and the sheet around every test, so a test sets up only what it relies on.
 */
#include "DataFixture.h"

class DataCatalogueTest : public DataFixture {};

TEST_F(DataCatalogueTest, CharacterRowsFromTheSheet) {
    // The five rows differ in one or more optional columns, so each expectation below can be
    // traced to a column that is empty, absent, oddly cased or unknown. CH_Hidden is the only row
    // that is not available.
    auto sheet = Use(R"({"Characters":[
        {"identifier":"CH_A","characterName":"A","sex":"","packId":0,"available":true,"materialOverride":"neon"},
        {"identifier":"CH_B","sex":"female","packId":5,"available":true,"materialOverride":"NEON"},
        {"identifier":"CH_C","sex":"male","available":true,"materialOverride":"shiny"},
        {"identifier":"CH_D","sex":"FEMALE","available":true},
        {"identifier":"CH_Hidden","sex":"male","available":false}]})");
    const auto& c = *sheet->Characters;
    // An empty sex reads as male, and case does not matter: FEMALE in the fourth row gives
    // Sex::Female.
    EXPECT_EQ(c.characters[0].sex, Sex::Male);
    EXPECT_EQ(c.characters[1].sex, Sex::Female);
    EXPECT_EQ(c.characters[2].sex, Sex::Male);
    EXPECT_EQ(c.characters[3].sex, Sex::Female);
    // A packId of 0 means no pack and becomes -1, while 5 is kept as it is.
    EXPECT_EQ(c.characters[0].cellPackIndex, -1);
    EXPECT_EQ(c.characters[1].cellPackIndex, 5);
    // The override is matched without regard to case, and an unknown word such as shiny gives None
    // and does not fail the build.
    EXPECT_EQ(c.characters[0].materialOverride, MaterialOverrideType::NEON);
    EXPECT_EQ(c.characters[1].materialOverride, MaterialOverrideType::NEON);
    EXPECT_EQ(c.characters[2].materialOverride, MaterialOverrideType::None);
    eng::LogCapture log;
    // An unavailable row is left out of the model, so asking for it is the same as asking for an
    // unknown character: null and a logged error.
    EXPECT_EQ(c.GetCharacterByIdentifier("CH_Hidden"), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Unable to find character with identifier 'CH_Hidden'!"));
    // Without this the error from the lookup above would still be in the capture, and the check
    // for no lines would fail.
    log.Clear();
    // An identifier that does not look like a character's gives null quietly; the error is kept
    // for identifiers such as CH_Hidden.
    EXPECT_EQ(c.GetCharacterByIdentifier("RI_A"), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(c.AvailableCharacters().size(), 4u);
    EXPECT_EQ(*c.characters[0].GetTranslationKey(), "menu_charselect_item_CH_A_txt");
    EXPECT_EQ(c.GetSmallImagePath("CH_B"), "GUI/Characters/Small/CH_B");
}

TEST_F(DataCatalogueTest, RideLookupsHaveNoPrefixTest) {
    auto sheet = Use(R"({"Rides":[{"identifier":"Boat","available":true},
                                  {"identifier":"RI_Icon","available":true,"characterIconOverride":"CH_X"}]})");
    eng::LogCapture log;
    // Boat lacks the RI_ start and is still found. For the same reason CH_A is searched for like
    // any other name and ends in the logged error, where the character lookup would stay silent.
    EXPECT_NE(sheet->Rides->GetRideByIdentifier("Boat"), nullptr);
    EXPECT_EQ(sheet->Rides->GetRideByIdentifier("CH_A"), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Unable to find ride with identifier 'CH_A'!"));
    // The icon override takes the place of the ride's own identifier and also moves the path to
    // the character images.
    EXPECT_EQ(sheet->Rides->GetLargeImagePath("RI_Icon"), "GUI/Characters/Large/CH_X");
}

TEST_F(DataCatalogueTest, RecommendedStats) {
    // The first argument is what the player has, the second what is asked. For 25 the edge lies
    // between 19 and 20, yet 2 is not enough for 3, and asking for nothing is met by nothing.
    EXPECT_TRUE(DataRideModel::HasEnough(20, 25));
    EXPECT_FALSE(DataRideModel::HasEnough(19, 25));
    EXPECT_FALSE(DataRideModel::HasEnough(2, 3));
    EXPECT_TRUE(DataRideModel::HasEnough(0, 0));
    auto sheet = Use(R"({"Levels":[{"id":4,"characterBalance":4,"characterBoost":4,"characterSpecial":4,
                                    "rideAcceleration":25,"rideSpeed":0,"rideStrength":0}],
                         "Characters":[{"identifier":"CH_A","sex":"male","available":true}],
                         "Rides":[{"identifier":"RI_A","available":true}]})");
    // Level 4 asks for 4 in each character stat. Stat 3 answers 10 and the others 1, so the strict
    // call (true) fails on the stats at 1, while the lenient call (false) is carried by stat 3
    // alone.
    DataLinks::Get().characterStatLevel = [](const std::string&, int stat) { return stat == 3 ? 10 : 1; };
    EXPECT_FALSE(sheet->Characters->CheckRecommendedStats("CH_A", 4, true));
    EXPECT_TRUE(sheet->Characters->CheckRecommendedStats("CH_A", 4, false));
    // Stat 1 is matched with rideAcceleration. The other stats answer 0, which meets the level's
    // 0, so even the strict call passes.
    DataLinks::Get().rideStatLevel = [](const std::string&, int stat) { return stat == 1 ? 20 : 0; };
    EXPECT_TRUE(sheet->Rides->CheckRecommendedStats("RI_A", 4, true));  // 25 counts as 20
}

TEST_F(DataCatalogueTest, DailyChallengeRecommendationPicksALaterCandidate) {
    auto sheet = Use(R"({"Rides":[{"identifier":"RI_A","available":true},{"identifier":"RI_B","available":true},
                                  {"identifier":"RI_C","available":true},{"identifier":"RI_D","available":true}]})");
    const auto& r = *sheet->Rides;
    std::map<std::string, int> seen;
    // A fixed seed makes the 1000 draws the same on every run.
    DataRandom::Seed(1);
    for (int i = 0; i < 1000; ++i) seen[r.GetRecommendedRideForDailyChallenge("RI_B")->identifier]++;
    // The size is read before seen["RI_C"] because indexing a map adds a missing key. RI_C is one
    // of exactly two rides drawn, so it should come up about 500 times; 80 is some five standard
    // deviations (about 16) for 1000 even draws.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen["RI_C"], 500, 80);
    // Nothing follows RI_D, so it is given back itself. An unknown ride also gets RI_D while rides
    // are still locked.
    EXPECT_EQ(r.GetRecommendedRideForDailyChallenge("RI_D")->identifier, "RI_D");
    EXPECT_EQ(r.GetRecommendedRideForDailyChallenge("RI_None")->identifier, "RI_D");
    // With every ride unlocked no candidate remains, and an unknown ride then gives null, so
    // callers must be ready for that.
    DataLinks::Get().hasUnlockedRide = [](const std::string&) { return true; };
    EXPECT_EQ(r.GetRecommendedRideForDailyChallenge("RI_None"), nullptr);
}

TEST_F(DataCatalogueTest, FreeRideWalkNeverGivesTheLastRide) {
    // Pack membership is found in two steps: pack 1 names the reward key p, and that reward lists
    // RI_C among its prizes.
    auto sheet = Use(R"({"Levels":[{"id":1,"recommendedRide":"RI_A"}],
        "Rides":[{"identifier":"RI_A","available":true},{"identifier":"RI_B","available":true,"iap":"x"},
                 {"identifier":"RI_C","available":true},{"identifier":"RI_Last","available":true}],
        "Packs":[{"id":1,"packRewardKey":"p"}],"Rewards":[{"identifier":"p","otherPrizes":"RI_C"}]})");
    std::set<std::string> owned{"RI_A"};
    // The set is captured by reference, so clearing it further down changes the answers without
    // setting the link again.
    DataLinks::Get().hasUnlockedRide = [&](const std::string& id) { return owned.count(id) > 0; };
    // A owned, B sold for money, C in a pack: the walk reaches the last ride and gives nothing.
    EXPECT_EQ(sheet->Rides->GetNextAvailableFreeRideReward(), nullptr);
    // With nothing owned the answer is RI_A, the first ride in the table and also the one level 1
    // recommends.
    owned.clear();
    EXPECT_EQ(sheet->Rides->GetNextAvailableFreeRideReward()->identifier, "RI_A");
}

TEST_F(DataCatalogueTest, PackContentsAndMembership) {
    auto sheet = Use(R"({"Characters":[{"identifier":"CH_A","sex":"male","available":true},
                                       {"identifier":"CH_B","sex":"female","available":true}],
        "Rides":[{"identifier":"RI_A","available":true}],
        "Rewards":[{"identifier":"all","otherPrizes":"CH_ALL, RI_ALL"},
                   {"identifier":"three","goldAmount":500,"otherPrizes":"CH_A, RI_A"},
                   {"identifier":"a","otherPrizes":"RI_X"},{"identifier":"c","otherPrizes":"RI_Y"},
                   {"identifier":"neonpack","otherPrizes":"RI_A"}],
        "Packs":[{"id":1,"packRewardKey":"a","display":true},{"id":2,"packRewardKey":"","display":true},
                 {"id":3,"packRewardKey":"c","display":true,"category":"ride","genderSpecific":"female"},
                 {"id":4,"packRewardKey":"all","category":"Character","display":true},
                 {"id":5,"packRewardKey":"three","category":"character","display":true},
                 {"id":6,"packRewardKey":"neonpack"}]})");
    const auto& p = *sheet->IAPPacks;
    EXPECT_EQ(p.GetPackContentCount(4), 3);  // two characters and one ride
    // The 500 gold counts as one item, whatever the amount, beside CH_A and RI_A.
    EXPECT_EQ(p.GetPackContentCount(5), 3);
    eng::LogCapture log;
    EXPECT_EQ(p.GetPackContentCount(99), 0);
    EXPECT_TRUE(log.Contains("No pack was found for packid 99"));
    // RI_X belongs to pack 1, which is visited before the walk ends at pack 2.
    EXPECT_TRUE(p.ExistsInPack("RI_X"));
    EXPECT_FALSE(p.ExistsInPack("RI_Y"));  // the empty key of pack 2 ends the walk
    // Naming the pack looks at that pack directly, so the empty key of pack 2 has no effect here.
    EXPECT_TRUE(p.ExistsInPack(3, "RI_Y"));
    // Pack 6 has no material column; the word neon appears only in its reward key, and that is
    // what gives the override.
    EXPECT_EQ(p.GetMaterialOverride(6), MaterialOverrideType::NEON);
    EXPECT_EQ(p.GetMaterialOverride(1), MaterialOverrideType::None);
    EXPECT_EQ(DataIAPPackModel::PackTypeToString(static_cast<PackType>(4)), std::nullopt);
    // No types asked for means no packs, not all packs.
    EXPECT_TRUE(p.GetActivePacksIdsForTypes({}).empty());
    // Pack 4 is also displayed but spells its category with a capital C, and it is not listed.
    EXPECT_EQ(p.GetActivePacksIdsForTypes({PackType::Character}), std::vector<int>{5});

    std::string selected = "CH_B";
    DataLinks::Get().mainSelectedCharacter = [&] { return selected; };
    // Pack 3 is for female characters, so it shows for CH_B and disappears for CH_A. A selected
    // character that is not in the sheet does not hide it.
    EXPECT_EQ(p.GetActivePacksIdsForTypes({PackType::Ride}), std::vector<int>{3});
    selected = "CH_A";
    EXPECT_TRUE(p.GetActivePacksIdsForTypes({PackType::Ride}).empty());
    selected = "CH_Unknown";
    EXPECT_EQ(p.GetActivePacksIdsForTypes({PackType::Ride}), std::vector<int>{3});
}

TEST_F(DataCatalogueTest, LimitedOffersStartAnew) {
    auto sheet = Use(R"({"Packs":[{"id":1,"iap":"p1","limitedOfferKey":"offer_a"},{"id":2,"iap":"p2","limitedOfferKey":"offer_b"},
                                  {"id":3,"iap":"p3","limitedOfferKey":"offer_c"}],
                         "StoreItems":[{"id":1,"iap":"s1","limitedOfferKey":"offer_d","limitedOfferIap":"s1sale"}]})");
    std::map<std::string, double> left{{"offer_a", 1200}, {"offer_b", 1260}, {"offer_c", 0}, {"offer_d", -5}};
    std::vector<std::string> started;
    DataLinks& links = DataLinks::Get();
    links.cooldownSecondsLeft = [&](const std::string& k) { return left[k]; };
    links.setCooldownUtcNow = [&](const std::string& k) { started.push_back(k); };
    links.boughtOfferInThisGameVersion = [](const std::string& iap) { return iap == "p3"; };
    // The document has no cooldown table and so gives no such model; the test adds one by hand.
    sheet->CooldownTimes = std::make_shared<DataCooldownTimesModel>();
    sheet->CooldownTimes->StartTimeLimitedOffers(true, true);
    // With both flags set, offer_a restarts although 1200 seconds are left, offer_b with 1260 does
    // not, and offer_c is held back because p3 was bought. Packs come before store items.
    EXPECT_EQ(started, (std::vector<std::string>{"offer_a", "offer_d"}));
    started.clear();
    sheet->CooldownTimes->StartTimeLimitedOffers(false, false);
    // With both flags off, neither the time left nor the purchase holds an offer back, so all four
    // start.
    EXPECT_EQ(started.size(), 4u);
    // The lookup gives the item's regular iap, not the sale one.
    EXPECT_EQ(sheet->StoreItems->GetStoreIAPByLimitedOffeyKey("offer_d"), "s1");
    started.clear();
    // An active tutorial stops even the call that has just started all four offers.
    links.tutorialActive = [] { return true; };
    sheet->CooldownTimes->StartTimeLimitedOffers(false, false);
    EXPECT_TRUE(started.empty());
}

TEST_F(DataCatalogueTest, StatStepsAndCatalogueLookups) {
    auto sheet = Use(R"({"StatUpgrades":[{"upgradeStep":1,"goldCost":0},{"upgradeStep":2,"goldCost":300,"diamondCost":4,
                          "boost1":1.5,"boost1Visual":10,"boost2":2.5,"boost2Visual":3}],
                         "TrackPieces":[{"identifier":"Straight","visibleForUser":true,"amount":40}],
                         "Destructables":[{"identifier":"des_sign","score":75,"strengthToBreak":3}]})");
    EXPECT_EQ(sheet->StatUpgrades->GetGoldCostForUpgrade(2), 300);
    // Step 21 is not in the table. The largest int as its cost keeps a missing step from looking
    // free.
    EXPECT_EQ(sheet->StatUpgrades->GetGoldCostForUpgrade(21), INT32_MAX);
    EXPECT_EQ(sheet->StatUpgrades->GetDiamondCostForUpgrade(21), INT32_MAX);
    // This picks the boost columns of step 2: value2 comes from boost2, and descriptiveValue1 from
    // boost1Visual. Stat 4 has no columns and gives null.
    const auto* boost = sheet->StatUpgrades->GetStatUpgradeForLevel(2)->GetStatEffect(true, 2);
    EXPECT_FLOAT_EQ(boost->value2, 2.5f);
    EXPECT_FLOAT_EQ(boost->descriptiveValue1, 10.0f);
    EXPECT_EQ(sheet->StatUpgrades->GetStatUpgradeForLevel(2)->GetStatEffect(true, 4), nullptr);
    EXPECT_TRUE(sheet->TrackPieces->IsVisibleToUser("Straight"));
    // A piece that is not in the table counts as hidden, and an unknown destructable scores 0.
    EXPECT_FALSE(sheet->TrackPieces->IsVisibleToUser("Loop"));
    EXPECT_EQ(sheet->Destructables->GetScoreById("des_sign"), 75);
    EXPECT_EQ(sheet->Destructables->GetScoreById("des_none"), 0);
    EXPECT_EQ(DataDestructableModel::GetDestroyTextById("des_planks"), "des_planks");  // no language loaded
}
