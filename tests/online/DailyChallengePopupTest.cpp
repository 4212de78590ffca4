// The race-or-watch popup of a listed ghost: its prices as the settings state them, the video and
// diamond buttons, paying only once the ghost arrived, and the rewatch screen's ways on.

#include "OnlineFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "online/DailyChallengeController.h"
#include "online/screens/PopupReplayViewController.h"
#include "online/screens/ReplayPrice.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "ui_framework/MGNavigationController.h"

namespace {

// Each row runs one setting string through Parse. An empty string is free, a number is a diamond
// price, and "Ad" after a comma or alone offers the video. Anything below -1 is pulled up to -1
// and flagged as refused, so "-5" gives -1 with the label "-1", while "-1" itself is accepted.
// Text that is no number, such as "many", costs 0 but stays visible as the label.
TEST(ReplayPriceTest, SettingsReadAsPrices) {
    struct Case {
        const char* setting;
        bool free, hasAds, changes, refused;
        int diamonds;
        const char* label;
    } cases[] = {
        {"", true, false, false, false, 0, ""},
        {"15", false, false, true, false, 15, "15"},
        {"10,Ad", false, true, true, false, 10, "10"},
        {"-1", false, false, true, false, -1, "-1"},
        {"-5", false, false, true, true, -1, "-5"},
        {"many", false, false, true, false, 0, "many"},
        {"Ad", false, true, true, false, 0, "Ad"},
    };
    for (const Case& c : cases) {
        ReplayPrice p = ReplayPrice::Parse(c.setting);
        EXPECT_EQ(p.free, c.free) << c.setting;
        EXPECT_EQ(p.hasAds, c.hasAds) << c.setting;
        EXPECT_EQ(p.changesDiamonds, c.changes) << c.setting;
        EXPECT_EQ(p.refused, c.refused) << c.setting;
        // A free setting changes no price, so its diamonds and label are not compared; the 0 and
        // "" in that row are only fillers.
        if (c.changes) {
            EXPECT_EQ(p.diamonds, c.diamonds) << c.setting;
            EXPECT_EQ(p.label, c.label) << c.setting;
        }
    }
}

// Builds the popup by hand, with separate objects for its buttons and price labels, and records
// what its callbacks answer. Tests set prices and a balance, press a button, then read the records
// and the profile.
class DailyChallengePopup : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        popup = engine->CreateObject("Replay")->AddComponent<PopupReplayViewController>();
        // The loop walks over the addresses of the members, so each one gets an object of its own
        // and its active state can be checked apart from the others.
        for (auto* field : {&popup->raceWithDiamondsButtonObj, &popup->raceWithAdsButtonObj, &popup->raceFreeButtonObj,
                            &popup->observeWithDiamondsButtonObj, &popup->observeWithAdsButtonObj,
                            &popup->observeFreeButtonObj})
            *field = engine->CreateObject("Button");
        popup->raceDiamondsCostText = engine->CreateObject("RacePrice")->AddComponent<eng::Text>();
        popup->observeDiamondsCostText = engine->CreateObject("ObservePrice")->AddComponent<eng::Text>();
        // The first callback belongs to racing, the second to observing. Answers are appended
        // rather than overwritten, so a test sees how often a callback ran as well as what it
        // said.
        popup->SetButtonCallbacks([this](bool ok) { raced.push_back(ok); }, [this](bool ok) { observed.push_back(ok); });
    }
    // The popup takes in new settings in UpdateValues, so writing them without that call would
    // leave the old prices on its buttons.
    void Prices(const std::string& race, const std::string& observe) {
        SetSetting(PopupReplayViewController::kRaceSetting, race);
        SetSetting(PopupReplayViewController::kObserveSetting, observe);
        popup->UpdateValues();
    }
    int Diamonds() { return Profile().Currencies.currencyData.diamondAmount; }
    // Writes the balance straight into the profile that the popup pays from, so Diamonds() shows
    // exactly what a payment took.
    void SetDiamonds(int n) { Profile().Currencies.currencyData.diamondAmount = n; }

    PopupReplayViewController* popup = nullptr;
    std::vector<bool> raced, observed;
};

TEST_F(DailyChallengePopup, PricesSetTheButtonsAndLabels) {
    Prices("", "15");
    EXPECT_TRUE(popup->raceFreeButtonObj->activeSelf());
    EXPECT_FALSE(popup->observeFreeButtonObj->activeSelf());
    EXPECT_EQ(popup->raceDiamondsCost, 5);  // free keeps the price it had
    EXPECT_EQ(popup->observeDiamondsCost, 15);
    EXPECT_EQ(popup->observeDiamondsCostText->text(), "15");

    // The second round starts from the values of the first. Race goes from free to 10 with a
    // video, while observe turns free and therefore still holds its earlier 15.
    Prices("10,Ad", "");
    EXPECT_FALSE(popup->raceFreeButtonObj->activeSelf());
    EXPECT_TRUE(popup->raceHasAdsSetting);
    EXPECT_EQ(popup->raceDiamondsCost, 10);
    EXPECT_EQ(popup->raceDiamondsCostText->text(), "10");
    EXPECT_EQ(popup->observeDiamondsCost, 15);
    EXPECT_FALSE(popup->observeHasAdsSetting);
}

// Only the race setting carries "Ad", so an available video swaps the race buttons and leaves
// observe on diamonds.
TEST_F(DailyChallengePopup, AVideoReplacesTheDiamondsOnlyWhereTheSettingOffersOne) {
    Prices("10,Ad", "15");
    popup->setIsAdAvailable(true);
    EXPECT_TRUE(popup->raceWithAdsButtonObj->activeSelf());
    EXPECT_FALSE(popup->raceWithDiamondsButtonObj->activeSelf());
    EXPECT_FALSE(popup->observeWithAdsButtonObj->activeSelf());
    EXPECT_TRUE(popup->observeWithDiamondsButtonObj->activeSelf());

    // Hiding the button by hand makes a repeated refresh visible: if the setter did its work again
    // for an equal value, the button would come back on.
    popup->raceWithAdsButtonObj->SetActive(false);
    popup->setIsAdAvailable(true);  // the same value again changes nothing
    EXPECT_FALSE(popup->raceWithAdsButtonObj->activeSelf());

    popup->setIsAdAvailable(false);
    EXPECT_FALSE(popup->raceWithAdsButtonObj->activeSelf());
    EXPECT_TRUE(popup->raceWithDiamondsButtonObj->activeSelf());
}

// Payment has two steps. PayWithDiamonds checks the balance, answers the callback and marks the
// price as pending; TakePendingPayment does the subtraction, here 40 - 15 = 25. The mark is
// cleared on taking, so a second call succeeds without charging twice.
TEST_F(DailyChallengePopup, DiamondsAreTakenOnlyWhenTheGhostArrives) {
    Prices("15", "12");
    SetDiamonds(40);
    popup->PayWithDiamonds(true);
    ASSERT_EQ(raced, std::vector<bool>{true});
    EXPECT_EQ(Diamonds(), 40);
    EXPECT_TRUE(popup->HasPendingPayment());
    EXPECT_TRUE(popup->TakePendingPayment());
    EXPECT_EQ(Diamonds(), 25);
    EXPECT_FALSE(popup->HasPendingPayment());
    EXPECT_TRUE(popup->TakePendingPayment());  // nothing more to take
    EXPECT_EQ(Diamonds(), 25);

    // A ghost that never came costs nothing.
    popup->PayWithDiamonds(false);
    // Observing was affordable, since 25 covers 12, so the callback still answers true. Dropping
    // the mark afterwards keeps the balance at 25 instead of 13.
    ASSERT_EQ(observed, std::vector<bool>{true});
    popup->DropPendingPayment();
    EXPECT_TRUE(popup->TakePendingPayment());
    EXPECT_EQ(Diamonds(), 25);
}

// 9 diamonds do not cover 15. The callback still runs, with false, so the caller learns of the
// refusal, and no pending mark is left for a later TakePendingPayment to charge.
TEST_F(DailyChallengePopup, TooFewDiamondsAnswerFalseAndTakeNothing) {
    Prices("15", "");
    SetDiamonds(9);
    popup->PayWithDiamonds(true);
    EXPECT_EQ(raced, std::vector<bool>{false});
    EXPECT_FALSE(popup->HasPendingPayment());
    EXPECT_EQ(Diamonds(), 9);
}

// A balance of 40 is more than -1, so a plain comparison would let the payment through; the
// negative price has to be caught on its own. Unlike a balance that is too low, a switched-off
// button calls neither callback.
TEST_F(DailyChallengePopup, TheDiamondsButtonIsOffAtMinusOneAndBelow) {
    SetDiamonds(40);
    for (const char* setting : {"-1", "-20"}) {
        Prices(setting, setting);
        EXPECT_EQ(popup->raceDiamondsCost, -1) << setting;
        popup->PayWithDiamonds(true);
        popup->PayWithDiamonds(false);
        EXPECT_TRUE(raced.empty()) << setting;
        EXPECT_TRUE(observed.empty()) << setting;
        EXPECT_EQ(Diamonds(), 40) << setting;
    }
}

// Back empties the optional row, so a later opening cannot act on the ghost chosen before.
TEST_F(DailyChallengePopup, ClosingForgetsTheRow) {
    DailyChallengeCellData row;
    row.Name = "Marlin";
    row.StatBalance = 4;
    popup->SetStatData(row);
    ASSERT_TRUE(popup->cellData.has_value());
    popup->Back();
    EXPECT_FALSE(popup->cellData.has_value());
}

class RewatchScreen : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        screen = engine->CreateObject("Rewatch")->AddComponent<RewatchDailyChallengeViewController>();
    }
    RewatchDailyChallengeViewController* screen = nullptr;
};

// Without a try-out the game mode picks the first destination and the second stays None. A try-out
// overrides the mode: the way leads to the world map first, then to the character or ride
// selection, depending on whether the identifier starts with CH_ or RI_.
TEST_F(RewatchScreen, NextSetsTheWayBackIntoTheMenus) {
    struct Case {
        GameMode mode;
        std::optional<std::string> tryOut;
        NavigateToType first, second;
    } cases[] = {
        {GameMode::DailyChallenge, std::nullopt, NavigateToType::DailyChallenge, NavigateToType::None},
        {GameMode::Normal, std::nullopt, NavigateToType::Worldmap, NavigateToType::None},
        {GameMode::Bonus, std::nullopt, NavigateToType::None, NavigateToType::None},
        {GameMode::DailyChallenge, std::string("CH_Leo"), NavigateToType::Worldmap, NavigateToType::Select_Character},
        {GameMode::DailyChallenge, std::string("RI_Tube"), NavigateToType::Worldmap, NavigateToType::Select_Ride},
    };
    for (const Case& c : cases) {
        PlayerData& p = Profile();
        // The same profile serves all rows, so the second token and the flag are reset each time.
        // The first token is not: the Bonus row follows one that left Worldmap there, which shows
        // that None is really written.
        p.navigateToTokenTwo = NavigateToType::None;
        p.TryOuts.CurrentTryingOutIdentifier = c.tryOut;
        p.TryOuts.IsComingBackFromTryoutSession = false;
        GameController::Instance()->GameMode = c.mode;
        screen->SetNavigationTokens();
        EXPECT_EQ(p.navigateToToken, c.first) << static_cast<int>(c.mode);
        EXPECT_EQ(p.navigateToTokenTwo, c.second) << static_cast<int>(c.mode);
        EXPECT_EQ(p.TryOuts.IsComingBackFromTryoutSession, c.tryOut.has_value());
    }
}

TEST_F(RewatchScreen, RaceStartsTheSameChallengeForThePlayerWithoutCharging) {
    auto* nav = engine->CreateObject("Navigation")->AddComponent<MGGUI::MGNavigationController>();
    nav->rootViewController = screen;
    screen->SetNavigationController(nav);
    GameController* flow = GameController::Instance();
    // Observer mode and the Normal mode are the opposite of what the button should leave behind,
    // so both checks below can pass only if the click changed them.
    flow->SetObserverMode(true);
    flow->GameMode = GameMode::Normal;
    Profile().Currencies.currencyData.diamondAmount = 33;
    Profile().Currencies.currencyData.goldAmount = 500;
    screen->OnClickedRaceButton();
    EXPECT_FALSE(flow->IsObserving);
    EXPECT_EQ(flow->GameMode, GameMode::DailyChallenge);
    // The balances are read after some time has run, so a charge made later than the click itself
    // would show up too.
    Settle(0.3);
    EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, 33);
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 500);
}

}  // namespace
