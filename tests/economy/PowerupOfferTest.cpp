// The powerup screen before a race: the slot offered free for a video, the grant only after a video
// watched to the end, the best time, and the diamond shortfall's two popups.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "OffersTestEnv.h"
#include "economy/offers/IAPInstantBuyCurrencyPopupView.h"
#include "economy/offers/IAPStoreView.h"
#include "economy/offers/PowerupViewController.h"
#include "data/DataCatalogueModels.h"
#include "data/DataSettingsModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/data/DateTime.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "services/NubraAds.h"

namespace {

using econtest::OffersTest;

class PowerupOffer : public OffersTest {
protected:
    void SetUp() override {
        OffersTest::SetUp();
        root = Place("Templates/Economy/OffersPowerups");
        ASSERT_NE(root, nullptr);
        screen = root->GetComponent<PowerupViewController>();
        // The two popups the race scene gives the screen.
        storePopup = engine->CreateObject("StoreOffer", canvas->transform())->AddComponent<IAPStoreView>();
        instantBuy = engine->CreateObject("InstantBuy", canvas->transform())->AddComponent<IAPInstantBuyCurrencyPopupView>();
        screen->storeIAPPopupView = eng::Ref<IAPStoreView>(storePopup);
        screen->instantBuyDiamondsView = eng::Ref<IAPInstantBuyCurrencyPopupView>(instantBuy);
    }
    void Appear() {
        screen->ViewWillAppear(false);
        root->SetActive(true);
        screen->ViewDidAppear(false);
    }
    int VideoButtons() const {
        int n = 0;
        for (size_t i = 0; i < screen->powerupContainers.size(); ++i) n += Shown(root, "Slot" + std::to_string(i) + "/Video");
        return n;
    }
    int Diamonds() { return Profile().Currencies.currencyData.diamondAmount; }

    eng::SceneObject* root = nullptr;
    PowerupViewController* screen = nullptr;
    IAPStoreView* storePopup = nullptr;
    IAPInstantBuyCurrencyPopupView* instantBuy = nullptr;
};

TEST_F(PowerupOffer, OneSlotIsFreeForAVideoWatchedToTheEnd) {
    Appear();
    EXPECT_EQ(screen->randomFreePowerup, PowerupViewController::kNotDrawn);
    screen->SetAdAvailable(false);
    EXPECT_EQ(screen->randomFreePowerup, PowerupViewController::kNotDrawn) << "no draw without a video";
    EXPECT_EQ(VideoButtons(), 0);

    screen->SetAdAvailable(true);
    int slot = screen->randomFreePowerup;
    ASSERT_GE(slot, 0);
    ASSERT_LT(slot, static_cast<int>(screen->powerupContainers.size()));
    EXPECT_EQ(VideoButtons(), 1);
    EXPECT_TRUE(Shown(root, "Slot" + std::to_string(slot) + "/Video"));
    const std::string id = screen->powerupContainers[static_cast<size_t>(slot)].powerupIdentifier;
    EXPECT_EQ(Profile().previousRandomPowerupIdentifier, id);

    // A video not watched to the end grants nothing; the block runs out by its timer.
    // Another video still runs, so this one is answered as not watched at once.
    int before = Profile().Powerups.GetPowerupCount(id);
    NubraAds::Show(enumAdType::RewardVideo, nullptr);
    screen->OnWatchVideoButtonClicked(slot);
    EXPECT_TRUE(screen->ignoreInput);
    EXPECT_TRUE(Shown(root, "InputBlock"));
    EXPECT_EQ(Profile().Powerups.GetPowerupCount(id), before);
    EXPECT_FALSE(screen->isVideoAvailable);
    EXPECT_TRUE(screen->ignoreInput);
    bool started = false;
    screen->onPowerupSelectedCallback = [&] { started = true; };
    screen->OnStartLevelButtonClicked();
    EXPECT_FALSE(started) << "start is ignored while the video's block runs";
    ASSERT_TRUE(RunUntil([&] { return !screen->ignoreInput; }, 2000));
    EXPECT_FALSE(Shown(root, "InputBlock"));

    // Watched to the end: the slot's powerup, for nothing.
    screen->SetAdAvailable(true);
    int diamonds = Diamonds();
    screen->OnVideoAnswer(true, slot);
    EXPECT_EQ(Profile().Powerups.GetPowerupCount(id), before + 1);
    EXPECT_EQ(Diamonds(), diamonds);
    EXPECT_TRUE(Shown(root, "Slot" + std::to_string(slot) + "/Ready"));
    EXPECT_FALSE(Shown(root, "Slot" + std::to_string(slot) + "/Buy"));
    // Later availability answers leave the screen as it is.
    screen->SetAdAvailable(false);
    EXPECT_TRUE(screen->isVideoAvailable);
}

// Showing the screen only reads the game's state: the profile in use stays, and no new-version free
// super turbo turns up in it while the screen waits for its video.
TEST_F(PowerupOffer, ShowingTheScreenKeepsTheProfileInUse) {
    const PlayerData* profile = &Profile();
    Appear();
    screen->SetAdAvailable(true);
    // Loads run on worker threads: frames for a while of real time, not only of game time.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
    while (std::chrono::steady_clock::now() < end && &Profile() == profile) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Frames(10);
    EXPECT_EQ(&Profile(), profile);
    EXPECT_EQ(Profile().Powerups.GetPowerupCount("PU_SuperTurbo"), 0);
    EXPECT_FALSE(Profile().HasUsedFreeTurboThisGameversion);
}

TEST_F(PowerupOffer, NoVideoSlotWhenTheSheetSwitchesItOff) {
    auto sheet = GameController::DataSheet();
    std::vector<DataSetting> rows = sheet->Settings->data;
    for (DataSetting& r : rows)
        if (r.key == "powerups_activate_random_rewarding_video") r.value = "false";
    sheet->Settings = std::make_shared<DataSettingsModel>(rows);
    Appear();
    EXPECT_EQ(screen->randomFreePowerup, PowerupViewController::kOfferOff);
    screen->SetAdAvailable(true);
    EXPECT_EQ(VideoButtons(), 0);
}

TEST_F(PowerupOffer, TheBestTimeOfTheSelectedLevel) {
    struct Case {
        const char* name;
        float time;  // 0: no record
        GameMode mode;
        bool shown;
        const char* text;
    } cases[] = {
        {"no record", 0.0f, GameMode::Normal, false, ""},
        {"a record", 83.25f, GameMode::Normal, true, "01:23.25"},
        {"the unlock time of an hour", 3600.0f, GameMode::Normal, true, "00:00.00"},
        {"the daily challenge", 83.25f, GameMode::DailyChallenge, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Profile().LevelScores.levelScores.clear();
        Profile().selectedLevelIndex = 2;
        if (c.time > 0) Profile().LevelScores.SetLevelScore(2, 100, c.time, false);
        GameController::Instance()->GameMode = c.mode;
        Appear();
        EXPECT_EQ(Shown(root, "BestTime"), c.shown);
        if (c.shown) {
            EXPECT_EQ(TextAt(root, "BestTime/Value"), c.text);
        }
    }
    GameController::Instance()->GameMode = GameMode::Normal;
}

// A player short of diamonds sees the limited diamond offer while it runs, else the instant-buy
// popup for the price; nothing is charged or granted. With enough, the powerup is bought.
TEST_F(PowerupOffer, ShortOfDiamondsTheLimitedOfferOrTheInstantBuy) {
    Appear();
    const std::string id = screen->powerupContainers[0].powerupIdentifier;
    const DataPowerup* row = GameController::DataSheet()->Powerups->GetPowerupByIdentifier(id);
    ASSERT_NE(row, nullptr);
    int price = PowerupViewController::SheetPriceOf(*row);
    struct Case {
        const char* name;
        int diamonds;
        bool offerRuns;
        bool store, instant, bought;
    } cases[] = {
        {"one short, offer running", price - 1, true, true, false, false},
        {"one short, no offer", price - 1, false, false, true, false},
        {"exactly the price, offer running", price, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Appear();
        storePopup->Hide();
        instantBuy->Hide();
        Profile().Currencies.currencyData.diamondAmount = c.diamonds;
        Profile().CooldownTimes.SetCooldown("limited_offer_diamonds",
                                            c.offerRuns ? eng::DateTime::UtcNow() : eng::DateTime::MinValue());
        int count = Profile().Powerups.GetPowerupCount(row->type);
        screen->OnBuyDiamondsButtonClicked(0);
        engine->RunFrames(1);  // the popups show from the next frame
        EXPECT_EQ(storePopup->IsShowing(), c.store);
        if (c.store) {
            EXPECT_EQ(storePopup->iap, "com.veloracoral.diamondpack2");
            EXPECT_EQ(storePopup->originLocation, "Powerup");
        }
        EXPECT_EQ(instantBuy->IsShowing(), c.instant);
        if (c.instant) {
            EXPECT_EQ(instantBuy->shownCost(), price);
        }
        EXPECT_EQ(Profile().Powerups.GetPowerupCount(row->type), count + (c.bought ? 1 : 0));
        EXPECT_EQ(Diamonds(), c.bought ? 0 : c.diamonds);
    }
}

}  // namespace
