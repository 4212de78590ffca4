// The offers as a player sees them, drawn by OpenGL under Xvfb into screenshots/economy/: the main
// menu's offer bar with two running pack offers (OfferBar.png), the pack popup a bar button opens
// (PackOffer.png), the social-connect rewards popup (SocialRewards.png), and the race's powerup
// screen (Powerups.png) and special offer (SpecialOffer.png) over the menu. Skips without a display.
#include <gtest/gtest.h>

#include "economy/BootTestEnv.h"
#include "app/PopupUtil.h"
#include "economy/offers/IAPPackView.h"
#include "economy/offers/PowerupViewController.h"
#include "economy/offers/RaceEconomyLinks.h"
#include "economy/offers/ResultsOfferScreen.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "economy/offers/LimitedTimeOfferView.h"
#include "profile/PlayerData.h"
#include "support/Screenshots.h"
#include "support/UiTestUtil.h"
#include "ui_framework/MGNavigationController.h"

namespace {

// Plays through the offer screens in one started game and saves a picture of each, checking the
// layout beside it. The profile is written before the start, since the menu and the offers take
// their state from it. Every screen is then opened, given time to settle, captured, and closed or
// hidden before the next, because they share the menu's canvas or lie over it. Menu popups are
// opened by a tap or through PopupUtil, while the race's two screens are placed over the menu by
// ShowOverMenu.
std::string Shot(const std::string& name) { return test::ShotPath("economy", name); }

class OffersScreenshot : public econtest::GameBoot {
protected:
    // The display is started once for the whole suite; each test then asks whether it came up.
    static void SetUpTestSuite() { test::ShotDisplay::Start(); }
    static void TearDownTestSuite() { test::ShotDisplay::Stop(); }
    void SetUp() override {
        // A skip here returns before the game is set up, but TearDown still runs, so closing the
        // window and GameBoot's own clean-up must cope with a game that never started.
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; the offers are not looked at";
        GameBoot::SetUp();
    }
    void TearDown() override {
        // The window was opened on the engine, so it closes before GameBoot takes the engine down.
        shots.Close();
        GameBoot::TearDown();
    }
    bool Capture(const std::string& png) { return shots.Capture(*engine, png); }
    // The condition is never true, so the full time passes and animations and loading can finish.
    void Wait(double seconds) { RunRealUntil([] { return false; }, seconds); }
    // An object by its path, also an inactive one.
    eng::SceneObject* Obj(const std::string& path) {
        // Only the root is looked up through the engine; the rest of the path goes through its
        // transform. "MenuCanvas/OfferBar/Pack1" becomes the root "MenuCanvas" and the child path
        // "OfferBar/Pack1", and a path without a slash is the root itself.
        size_t slash = path.find('/');
        eng::SceneObject* root = engine->Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        eng::Transform* t = root->transform()->Find(path.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
    }
    // An object under an inactive parent counts as inactive, and so does one that does not exist.
    // A check that something is not active therefore also passes when its path is misspelt.
    bool Active(const std::string& path) {
        eng::SceneObject* o = Obj(path);
        return o && o->activeInHierarchy();
    }
    // A race screen's template shown over the menu, as its scene pushes it.
    template <typename T>
    T* ShowOverMenu(const char* templatePath) {
        // The canvas is used without a check, so the menu must be up before this is called.
        eng::SceneObject* o = eng::Templates::Instantiate(templatePath, engine->Find("MenuCanvas")->transform());
        if (!o) return nullptr;
        T* screen = o->GetComponent<T>();
        // The screen gets its first call while still inactive, so it can prepare before it is
        // drawn, and the second once it is active, as in a push.
        screen->ViewWillAppear(false);
        o->SetActive(true);
        screen->ViewDidAppear(false);
        return screen;
    }

    test::ShotWindow shots;
};

TEST_F(OffersScreenshot, TheOffersAreSeen) {
    WriteReturningPlayer([](PlayerData& p) {
        // The daily login counts as just taken, so that it does not come up over the menu being
        // pictured.
        p.CooldownTimes.SetCooldown("dailylogin", eng::DateTime::Now());
        p.CooldownTimes.SetCooldownUtcNow("limited_offer_pack_1");
        p.CooldownTimes.SetCooldownUtcNow("limited_offer_pack_2");
        p.CooldownTimes.SetCooldownUtcNow("facebook_tease");  // the tease waits for this test
        p.Currencies.currencyData.goldAmount = 1250;
        p.Currencies.currencyData.diamondAmount = 40;
        p.selectedLevelIndex = 1;
        // Level 1 is also the selected level, so this score gives the powerup screen the best time
        // it is later expected to show.
        p.LevelScores.SetLevelScore(1, 1200, 72.48f, false);
    });
    Boot(true);
    RaceEconomyLinks::Install();
    if (!shots.Open(*engine)) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    ASSERT_TRUE(RunRealUntil([&] { return InMenu() && Obj("MenuCanvas/OfferBar"); }, 60));
    // The splash would otherwise still cover the menu in the first picture.
    ASSERT_TRUE(WaitForSplashGone());
    // The main menu shows the bar when it has appeared (the menus are not part of this program).
    Obj("MenuCanvas/OfferBar")->GetComponent<LimitedTimeOfferView>()->ShowButtons();
    Wait(1.0);

    ASSERT_TRUE(Active("MenuCanvas/OfferBar/Pack1/Face"));
    ASSERT_TRUE(Active("MenuCanvas/OfferBar/Pack2/Face"));
    EXPECT_FALSE(Active("MenuCanvas/OfferBar/Fallback"));
    std::string bar = Shot("OfferBar.png");
    ASSERT_TRUE(Capture(bar));
    // Each pair names a text and the box it belongs to.
    test::ExpectScreenLooksRight(bar, {{"MenuCanvas/OfferBar/Pack1/Face/Timer/Value", "MenuCanvas/OfferBar/Pack1/Face/Timer"}});
    // An empty timer would not spoil the layout, so its text is checked separately.
    EXPECT_FALSE(Obj("MenuCanvas/OfferBar/Pack1/Face/Timer/Value")->GetComponent<eng::Text>()->text().empty());
    // The bar lies over the menu, so both of its buttons are held against six of the menu's own
    // parts, twelve comparisons in all.
    for (const char* other : {"MenuCanvas/MainMenu/WorldMapButton", "MenuCanvas/MainMenu/DailyRaceButton",
                              "MenuCanvas/MainMenu/EditorButton", "MenuCanvas/MainMenu/SettingsButton",
                              "MenuCanvas/MainMenu/Logo/Title", "MenuCanvas/TopBar/Diamonds"})
        for (const char* button : {"MenuCanvas/OfferBar/Pack1", "MenuCanvas/OfferBar/Pack2"})
            EXPECT_TRUE(test::Apart(button, other)) << "see " << bar;
    EXPECT_TRUE(test::Apart("MenuCanvas/OfferBar/Pack1", "MenuCanvas/OfferBar/Pack2"));

    // A real tap on the button's face, so the way from input to popup is tested along with the
    // popup.
    ASSERT_TRUE(test::TapObject(*engine, "MenuCanvas/OfferBar/Pack1/Face"));
    ASSERT_TRUE(RunRealUntil([&] { return Active("MenuCanvas/PackOffer/Panel"); }, 10));
    Wait(1.0);
    std::string pack = Shot("PackOffer.png");
    ASSERT_TRUE(Capture(pack));
    test::ExpectScreenLooksRight(pack, {{"MenuCanvas/PackOffer/Panel/Title", "MenuCanvas/PackOffer/Panel/Header"},
                {"MenuCanvas/PackOffer/Panel/Timer/Value", "MenuCanvas/PackOffer/Panel/Timer"}});
    EXPECT_TRUE(test::Apart("MenuCanvas/PackOffer/Panel/Discount", "MenuCanvas/PackOffer/Panel/Buttons"));
    EXPECT_TRUE(test::Apart("MenuCanvas/PackOffer/Panel/Timer", "MenuCanvas/PackOffer/Panel/Buttons"));
    Obj("MenuCanvas/PackOffer")->GetComponent<IAPPackView>()->OnCloseRequest();
    Wait(0.5);

    PopupUtil::Show("FacebookConnectRewardPreview", true, [] {}, [] {});
    // A showing popup sits in the popup scene's container.
    const std::string s = "PopupCanvas/Container/FacebookConnectRewardPreview/";
    // The second reward is waited for because the picture and the spacing check below need both
    // items.
    ASSERT_TRUE(RunRealUntil([&] { return Active(s + "Rewards/Item1"); }, 10));
    Wait(1.0);
    std::string social = Shot("SocialRewards.png");
    ASSERT_TRUE(Capture(social));
    test::ExpectScreenLooksRight(social, {{s + "Title", s + "Header"}, {s + "Yes/Label", s + "Yes"}, {s + "No/Label", s + "No"}});
    EXPECT_TRUE(test::Apart(s + "Rewards/Item0", s + "Rewards/Item1"));
    PopupUtil::CloseAll(false);
    Wait(0.5);

    auto* powerups = ShowOverMenu<PowerupViewController>("Templates/Economy/OffersPowerups");
    ASSERT_NE(powerups, nullptr);
    // Told directly that an ad is there, so the picture does not depend on an ad being loaded.
    powerups->SetAdAvailable(true);
    Wait(1.0);
    std::string pu = Shot("Powerups.png");
    ASSERT_TRUE(Capture(pu));
    const std::string p = "MenuCanvas/Powerups/";
    test::ExpectScreenLooksRight(pu, {{p + "Title", p + "Header"}, {p + "Start/Label", p + "Start"}, {p + "BestTime/Value", p + "BestTime"}});
    EXPECT_TRUE(Active(p + "BestTime"));
    EXPECT_TRUE(test::Apart(p + "BestTime", p + "Start"));
    for (int i = 0; i < 2; ++i) {
        std::string slot = p + "Slot" + std::to_string(i);
        EXPECT_TRUE(test::TextFits(slot + "/Title", slot, 4.0f)) << "see " << pu;
    }
    // ShowOverMenu leaves its screen on the canvas, so this one is hidden before the special offer
    // is shown.
    powerups->gameObject()->SetActive(false);

    auto* offer = ShowOverMenu<ResultsSpecialOfferViewController>("Templates/Economy/OffersResultsOffer");
    ASSERT_NE(offer, nullptr);
    offer->UpdateGiftPanelAds(true);
    Wait(1.5);  // the riders' and rides' pictures load
    std::string special = Shot("SpecialOffer.png");
    ASSERT_TRUE(Capture(special));
    const std::string o = "MenuCanvas/SpecialOffer/";
    test::ExpectScreenLooksRight(special, {{o + "Title", o + "Header"}, {o + "Next/Label", o + "Next"}});
    // The balances sit between the header and the Next button and must touch neither.
    EXPECT_TRUE(test::Apart(o + "Balances", o + "Next")) << "see " << special;
    EXPECT_TRUE(test::Apart(o + "Balances", o + "Header")) << "see " << special;
    for (int i = 0; i < 3; ++i) {
        std::string gift = o + "Gift" + std::to_string(i);
        EXPECT_TRUE(Active(gift)) << gift;
        EXPECT_TRUE(test::TextFits(gift + "/Title", gift, 4.0f)) << "see " << special;
    }
}

}  // namespace
