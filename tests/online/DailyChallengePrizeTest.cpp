// The daily challenge's prize displays: the prize table's rank ranges and amounts, its list of the
// current league's rows below the header's three, the header pictures and the first-prize display.

#include "OnlineFixture.h"
#include "data/DataDailyChallengeModels.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "online/DailyChallengeController.h"
#include "online/screens/DailyChallengePrizeScreens.h"
#include "online/screens/DailyChallengeRewardTableViewCell.h"
#include "online/screens/DailyChallengeRewardTableViewHandler.h"

namespace {

// Builds one line of the prize table. RewardObject repeats the diamonds, gold and xp of the row,
// while the character or ride prizes stay in the male and female strings and its own identifier is
// empty.
DataDailyChallengeReward Row(const std::string& league, int min, int max, int diamonds, int gold = 0, int xp = 0,
                             const std::string& male = "", const std::string& female = "") {
    DataDailyChallengeReward r;
    r.league = league;
    r.minimumRank = min;
    r.maximumRank = max;
    r.diamondAmount = diamonds;
    r.goldAmount = gold;
    r.xpAmount = xp;
    r.maleRewards = male;
    r.femaleRewards = female;
    r.RewardObject = DataReward(diamonds, gold, xp, 0, "");
    return r;
}

// Puts a prize table of the test's own into the data sheet and points the prize displays at a
// chosen league.
class DailyChallengePrize : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        // League is static and outlives a test, so without this line a test would begin in
        // whatever league the one before it left.
        DailyChallengeController::League = DailyChallengeLeague::Bronze;
    }
    // Replaces the whole table. A list that is already loaded shows the new rows only after its
    // next ReloadData.
    void SetRewardRows(std::vector<DataDailyChallengeReward> rows) {
        OwnSheet()->DailyChallengeRewards = std::make_shared<DataDailyChallengeRewardModel>(std::move(rows));
    }
    // Nine rows, with the leagues mixed on purpose: a list that skipped the first three rows of
    // the table, rather than of its league, would show wrong ones. The last row has no upper rank,
    // written as -1, and a gold amount of -1.
    std::vector<DataDailyChallengeReward> BronzeAndSilver() {
        return {Row("Bronze", 1, 1, 100), Row("Bronze", 2, 2, 50), Row("Bronze", 3, 3, 25),
                Row("Silver", 1, 1, 300), Row("Silver", 2, 2, 200), Row("Silver", 3, 3, 100),
                Row("Bronze", 4, 10, 10, 500, 0, "CH_Leo", "CH_Mia"), Row("Silver", 4, 10, 40),
                Row("Bronze", 51, -1, 0, -1, 20)};
    }
    DailyChallengeRewardTableViewHandler* Handler() {
        return engine->CreateObject("PrizeList")->AddComponent<DailyChallengeRewardTableViewHandler>();
    }
    // The list picks the male or female prize by the profile's selected gender, so the expected
    // value is looked up instead of assumed.
    bool Male() { return Profile().CharacterSkinSelections.GetSelectedGender() == Sex::Male; }
};

// A maximum of -1 means the range has no end and reads as "51 +". Equal bounds shrink to a single
// number, so 4 to 4 is "4" and not "4 - 4".
TEST_F(DailyChallengePrize, RankRangesReadAsTheRowsShowThem) {
    struct Case {
        int min, max;
        const char* text;
    } cases[] = {{51, -1, "51 +"}, {4, 10, "4 - 10"}, {4, 4, "4"}, {1, -1, "1 +"}};
    for (const Case& c : cases) EXPECT_EQ(RankRangeText(c.min, c.max), c.text) << c.min << ".." << c.max;
}

// Bronze has five rows, and the three that belong to the header are left out, so ranks 4 to 10 and
// 51 upwards remain. Silver has four and keeps one.
TEST_F(DailyChallengePrize, ListHoldsTheLeaguesRowsAfterItsFirstThree) {
    SetRewardRows(BronzeAndSilver());
    auto* list = Handler();
    list->ReloadData();
    ASSERT_EQ(list->cellData.size(), 2u);
    EXPECT_EQ(list->cellData[0].MinimumRank, 4);
    EXPECT_EQ(list->cellData[0].MaximumRank, 10);
    EXPECT_EQ(list->cellData[0].DiamondAmount, 10);
    EXPECT_EQ(list->cellData[0].GoldAmount, 500);
    EXPECT_EQ(list->cellData[0].Other, Male() ? "CH_Leo" : "CH_Mia");
    EXPECT_EQ(list->cellData[1].MinimumRank, 51);
    EXPECT_EQ(list->cellData[1].MaximumRank, -1);
    EXPECT_EQ(list->cellData[1].XPAmount, 20);

    // The league is read again on each reload, and the list is rebuilt rather than extended: two
    // Bronze rows give way to one Silver row, then to none.
    DailyChallengeController::League = DailyChallengeLeague::Silver;
    list->ReloadData();
    ASSERT_EQ(list->cellData.size(), 1u);
    EXPECT_EQ(list->cellData[0].DiamondAmount, 40);

    DailyChallengeController::League = DailyChallengeLeague::Gold;  // no rows at all
    list->ReloadData();
    EXPECT_TRUE(list->cellData.empty());
}

// Exactly three rows is the boundary: all of them go to the header, and the list has to end up
// empty.
TEST_F(DailyChallengePrize, ALeagueWithOnlyItsHeaderRowsListsNothing) {
    SetRewardRows({Row("Bronze", 1, 1, 100), Row("Bronze", 2, 2, 50), Row("Bronze", 3, 3, 25)});
    auto* list = Handler();
    list->ReloadData();
    EXPECT_TRUE(list->cellData.empty());
}

TEST_F(DailyChallengePrize, EveryReloadCountsTheTableAgain) {
    SetRewardRows(BronzeAndSilver());
    auto* list = Handler();
    list->ReloadData();
    // numberOfCells counts the whole table, other leagues and header rows included, so it is 9
    // while the list holds 2.
    EXPECT_EQ(list->numberOfCells, 9);
    ASSERT_EQ(list->cellData.size(), 2u);

    // A newer sheet with a further row: it is listed, not cut off at the first count.
    auto longer = BronzeAndSilver();
    longer.push_back(Row("Bronze", 11, 50, 5));
    SetRewardRows(longer);
    list->ReloadData();
    EXPECT_EQ(list->numberOfCells, 10);
    ASSERT_EQ(list->cellData.size(), 3u);
    // Rows keep the order of the table and are not sorted by rank: 11 to 50 was appended last and
    // so comes after 51 upwards.
    EXPECT_EQ(list->cellData[2].MinimumRank, 11);

    // A shorter one is never read past its end.
    SetRewardRows({Row("Bronze", 1, 1, 1), Row("Bronze", 2, 2, 1), Row("Bronze", 3, 3, 1), Row("Bronze", 4, -1, 1)});
    // The table shrinks from ten rows to four. A count kept from the reload before would run six
    // rows past the end.
    list->ReloadData();
    EXPECT_EQ(list->numberOfCells, 4);
    ASSERT_EQ(list->cellData.size(), 1u);
    EXPECT_EQ(list->cellData[0].MinimumRank, 4);
}

// Fills one cell twice. An amount of 0 or -1 hides its box, so only the 15 diamonds show at first.
TEST_F(DailyChallengePrize, RowShowsOnlyTheAmountsItPays) {
    auto* cell = engine->CreateObject("Row")->AddComponent<DailyChallengeRewardTableViewCell>();
    cell->backgroundImage = cell->gameObject()->AddComponent<eng::Image>();
    cell->evenBackgroundColor = eng::Color(1, 0, 0, 1);
    cell->oddBackgroundColor = eng::Color(0, 0, 1, 1);
    cell->rankText = engine->CreateObject("Rank")->AddComponent<eng::Text>();
    // Pointers to the cell's own boxes, so the loop fills the members themselves and not copies.
    DailyChallengeRewardTableViewCell::PrizeContainer* boxes[] = {&cell->diamondPrize, &cell->goldPrize, &cell->xpPrize,
                                                                  &cell->otherPrize};
    for (auto* box : boxes) {
        box->ParentObject = engine->CreateObject("Box");
        box->ValueText = engine->CreateObject("Value")->AddComponent<eng::Text>();
        box->MainImage = engine->CreateObject("Image")->AddComponent<eng::Image>();
    }
    DailyChallengeRewardCellData data;
    data.MinimumRank = 4;
    data.MaximumRank = 10;
    data.DiamondAmount = 15;
    data.GoldAmount = 0;
    data.XPAmount = -1;
    cell->SetData(1, data);
    EXPECT_EQ(cell->rankText->text(), "4 - 10");
    EXPECT_TRUE(cell->diamondPrize.ParentObject->activeSelf());
    EXPECT_EQ(cell->diamondPrize.ValueText->text(), "15");
    EXPECT_FALSE(cell->goldPrize.ParentObject->activeSelf());
    EXPECT_FALSE(cell->xpPrize.ParentObject->activeSelf());
    // Other has not been set yet, so its box is hidden as well.
    EXPECT_FALSE(cell->otherPrize.ParentObject->activeSelf());
    // The index given to SetData picks the background: 1 takes the odd colour, 2 below the even
    // one.
    EXPECT_EQ(cell->backgroundImage->color(), cell->oddBackgroundColor);

    data.Other = "PW_Wheel";  // no character or ride: shown, with no picture
    // The same cell is filled again, as happens when rows are reused, so a box hidden by the first
    // call has to be switched back on.
    cell->SetData(2, data);
    EXPECT_TRUE(cell->otherPrize.ParentObject->activeSelf());
    EXPECT_EQ(cell->otherPrize.MainImage->sprite(), nullptr);
    EXPECT_EQ(cell->backgroundImage->color(), cell->evenBackgroundColor);
}

// Bronze and Silver have pictures of their own; Gold and the leagues above it share the gold one.
// The sprites are empty but separate objects, so comparing pointers is enough to tell them apart.
TEST_F(DailyChallengePrize, PrizeTableHeaderFollowsTheLeague) {
    auto* popup = engine->CreateObject("Prizes")->AddComponent<DailyChallengeRewardsPopupViewController>();
    popup->headerImageObject = engine->CreateObject("Header")->AddComponent<eng::Image>();
    popup->bronzeHeaderSprite = std::make_shared<eng::Sprite>();
    popup->silverHeaderSprite = std::make_shared<eng::Sprite>();
    popup->goldHeaderSprite = std::make_shared<eng::Sprite>();
    struct Case {
        DailyChallengeLeague league;
        std::shared_ptr<eng::Sprite> header;
    } cases[] = {{DailyChallengeLeague::Bronze, popup->bronzeHeaderSprite},
                 {DailyChallengeLeague::Silver, popup->silverHeaderSprite},
                 {DailyChallengeLeague::Gold, popup->goldHeaderSprite},
                 {DailyChallengeLeague::Diamond, popup->goldHeaderSprite},
                 {DailyChallengeLeague::Expert, popup->goldHeaderSprite}};
    for (const Case& c : cases) {
        DailyChallengeController::League = c.league;
        popup->UpdateHeader();
        EXPECT_EQ(popup->headerImageObject->sprite(), c.header) << static_cast<int>(c.league);
    }
}

TEST_F(DailyChallengePrize, PrizeObjectShowsTheDiamondsAndNoPictureForOtherKinds) {
    DailyPrizeObject prize;
    prize.prizeText = engine->CreateObject("Amount")->AddComponent<eng::Text>();
    prize.prizeImageCharacter = engine->CreateObject("Character")->AddComponent<eng::Image>();
    prize.prizeImageRide = engine->CreateObject("Ride")->AddComponent<eng::Image>();
    prize.SetHeaderPrize(nullptr);  // a missing reward leaves the display as it was
    EXPECT_TRUE(prize.prizeImageCharacter->gameObject()->activeSelf());
    // An identifier that is neither a character nor a ride still shows its 250 diamonds, but both
    // picture objects are switched off.
    DataReward wheel(250, 0, 0, 0, "PW_Spin");
    prize.SetHeaderPrize(&wheel);
    EXPECT_EQ(prize.prizeText->text(), "250");
    EXPECT_FALSE(prize.prizeImageCharacter->gameObject()->activeSelf());
    EXPECT_FALSE(prize.prizeImageRide->gameObject()->activeSelf());
}

TEST_F(DailyChallengePrize, PrizeObjectLoadsTheCharacterPrizesPicture) {
    // The picture has to be loadable, so the identifier comes from the sheet's own characters
    // instead of a fixed name. The check before it stops the test early when there is none, since
    // front() on an empty list is undefined.
    auto sheet = DataManager::DataSheet();
    ASSERT_TRUE(sheet && sheet->Characters && !sheet->Characters->AvailableCharacters().empty());
    const std::string id = sheet->Characters->AvailableCharacters().front()->identifier;
    DailyPrizeObject prize;
    prize.prizeImageCharacter = engine->CreateObject("Character")->AddComponent<eng::Image>();
    prize.prizeImageRide = engine->CreateObject("Ride")->AddComponent<eng::Image>();
    DataReward character(100, 0, 0, 0, id);
    prize.SetHeaderPrize(&character);
    eng::Image* picture = prize.prizeImageCharacter.Get();
    // The picture arrives some time after SetHeaderPrize returns, so the test waits up to five
    // seconds for it. A new object starts out active, so the wait only means something because the
    // picture is hidden until its sprite is there; the sprite check below confirms that.
    ASSERT_TRUE(RunRealUntil([&] { return picture->gameObject()->activeSelf(); }, 5.0));
    EXPECT_NE(picture->sprite(), nullptr);
    EXPECT_FALSE(prize.prizeImageRide->gameObject()->activeSelf());
}

}  // namespace
