// The settings and promotion screens as a player reaches them in the started game: the main menu's
// settings button, the music slider dragged to silence and saved; under Xvfb the settings, rate-the-app
// and app-promotion screens are drawn and written to screenshots/menus/.

#include "MenuRoadEnv.h"
#include "economy/BootTestEnv.h"
#include "economy/offers/RaceEconomyLinks.h"
#include "economy/rewards/RewardManager.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "data/DataSettingsModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/data/Application.h"
#include "menus/MenusLinks.h"
#include "menus/promo/PromoScreenShower.h"
#include "menus/promo/RateAppPromoViewController.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "support/Screenshots.h"
#include "support/UiTestUtil.h"
#include "ui_framework/MGNavigationController.h"

namespace {

// Drives the started game by taps and drags on its own screens, then reads the outcome from the
// live profile, the audio mixer and the saved profile. A test first calls BootGame, waits for
// MenuReady, and only then opens a screen, since OpenSettings taps a button of the main menu.
// State changes take frames to come through, so the checks that depend on them poll with
// RunRealUntil up to a limit. The screenshot fixture adds a display for the suite and a capture
// window, and sends its promotion screens straight to the reward queue instead of asking the
// chooser.
constexpr const char* kSettings = "MenuCanvas/Settings";

class PeripheryRoadSettings : public menuroad::MenuRoad {
protected:
    // The profile is written before the boot because the game reads it on its way up; changing
    // these values afterwards would test a different path. Only the screenshot test asks for a
    // window.
    void BootGame(bool window = false) {
        WriteReturningPlayer([](PlayerData& p) {
            p.CooldownTimes.SetCooldown("dailylogin", eng::DateTime::Now());
            p.Currencies.currencyData.goldAmount = 1250;
            p.Currencies.currencyData.diamondAmount = 40;
        });
        BootMenus(window);
    }
    void TearDown() override {
        menuroad::MenuRoad::TearDown();
        // The mixer is shared by the whole process, so the level a slider left behind would
        // otherwise carry over into the next test.
        eng::AudioMixer::Default().ClearFloat(eng::AudioMixer::kMusicVolume);
        eng::AudioMixer::Default().ClearFloat(eng::AudioMixer::kSfxVolume);
    }
    // A failed tap returns at once without waiting. Waiting for Settled as well as for the name
    // keeps later taps and position readings off a screen that is still moving.
    bool OpenSettings() {
        return Tap("MenuCanvas/MainMenu/SettingsButton") &&
               RunRealUntil([&] { return Top() == "Settings" && Settled(); }, 20);
    }
};

TEST_F(PeripheryRoadSettings, PeripheryRoadTheMusicSliderDraggedToZeroSavesMusicVolumeZero) {
    BootGame();
    ASSERT_TRUE(MenuReady());
    ASSERT_TRUE(OpenSettings());
    // From the main menu the top bar's back serves the screen; its own stays hidden.
    EXPECT_FALSE(engine->Find("MenuCanvas")->transform()->Find("Settings/Back")->gameObject()->activeSelf());
    const std::string slider = std::string(kSettings) + "/Card/Music/Slider";
    eng::Vector2 handle;
    eng::Rect track;
    ASSERT_TRUE(test::ScreenCenterOf(slider + "/Handle", handle));
    ASSERT_TRUE(test::ScreenRectOf(slider, track));
    // The finger ends 40 units left of the track's left edge, so the slider has to clamp to its
    // minimum; that is why the volume can be compared with exactly 0. The height stays that of the
    // handle.
    test::DragFinger(*engine, handle, eng::Vector2(track.x - 40.0f, handle.y), 8);
    ASSERT_TRUE(RunRealUntil([] { return GameController::PlayerData()->musicVolume == 0.0f; }, 5))
        << "music " << GameController::PlayerData()->musicVolume;
    float dB = 0.0f;
    ASSERT_TRUE(eng::AudioMixer::Default().GetFloat(eng::AudioMixer::kMusicVolume, dB));
    // A decibel scale has no finite value for a volume of zero, so silence is checked as the fixed
    // level of -80 dB.
    EXPECT_FLOAT_EQ(dB, -80.0f);
    // Guards against the music slider writing to the effects volume too.
    EXPECT_EQ(GameController::PlayerData()->sfxVolume, 1.0f);
    // Leaving the screen saves the profile.
    ASSERT_TRUE(Tap("MenuCanvas/TopBar/BackButton/Button"));
    ASSERT_TRUE(RunRealUntil([&] { return Top() == "MainMenu" && Settled(); }, 20));
    // The live profile held zero before the screen was left; this asks for the stored copy, which
    // may not be there yet, hence the null check and the polling.
    EXPECT_TRUE(RunRealUntil([&] {
        auto saved = SavedProfile();
        return saved && saved->musicVolume == 0.0f;
    }, 10));
}

// The chooser in the started game: the rating request comes through the reward queue one second after the
// choice, and its Rate button marks the player as having rated and opens the game's store page.
TEST_F(PeripheryRoadSettings, PeripheryRoadTheRatingRequestComesOneSecondAfterItIsChosen) {
    BootGame();
    ASSERT_TRUE(MenuReady());
    auto sheet = GameController::DataSheet();
    // Works on a copy of the loaded rows and changes one value, so the other settings keep what
    // the data sheet gave them. The key must already be among the rows, as nothing is added here.
    std::vector<DataSetting> rows = sheet->Settings->data;
    for (auto& r : rows)
        if (r.key == "promotypes_order_per_level") r.value = "RATE, DAILYCHALLENGE";
    sheet->Settings = std::make_shared<DataSettingsModel>(rows);
    // Without this flag, a player with too few races gets Unkown from the chooser and no request
    // would follow.
    GameController::Instance()->playerHasRacedEnoughLevelsToShowAds = true;
    PlayerData* p = GameController::PlayerData();
    p->PromotypeToShowIndex = 0;
    auto* chooser = engine->Find("PromoScreenShower")->GetComponent<PromoScreenShower>();
    ASSERT_NE(chooser, nullptr);
    RewardManager* rewards = RewardManager::Instance();
    // Read before the chooser is called, so the measured time cannot come out shorter than the
    // delay itself.
    const float chosenAt = eng::Time::time();
    ASSERT_EQ(chooser->DeterminePromoPopup(p->PromotypeToShowIndex, 0), PromoType::Rate);
    // The stored position moves past the chosen entry: RATE was at 0, so the next walk begins at
    // 1.
    EXPECT_EQ(p->PromotypeToShowIndex, 1);
    ASSERT_TRUE(RunRealUntil([&] { return rewards->RewardScreenIsShowing(); }, 5));
    EXPECT_GE(eng::Time::time() - chosenAt, 1.0f);
    eng::SceneObject* screen = engine->Find("RewardManager")->transform()->Find("RateAppPromo")->gameObject();
    ASSERT_TRUE(RunRealUntil([&] { return screen->activeInHierarchy(); }, 5));
    RunRealUntil([] { return false; }, 1.0);  // the buttons answer once the screen has come in
    std::vector<std::string> opened;
    eng::Application::SetOpenUrlHook([&](const std::string& url) { opened.push_back(url); });
    ASSERT_TRUE(Tap("RewardManager/RateAppPromo/Card/Rate"));
    ASSERT_TRUE(RunRealUntil([&] { return !rewards->RewardScreenIsShowing(); }, 10));
    // The hook writes into a vector local to this test, so it is taken out once the screen has
    // closed.
    eng::Application::SetOpenUrlHook(nullptr);
    // Comparing the whole list also proves that the page was opened exactly once.
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.slidepark.game"});
    EXPECT_TRUE(p->DidUserRateApp);
    EXPECT_TRUE(RunRealUntil([&] {
        auto saved = SavedProfile();
        return saved && saved->DidUserRateApp;
    }, 10));
    // Never again once rated.
    EXPECT_EQ(chooser->DeterminePromoPopup(p->PromotypeToShowIndex, 0), PromoType::DailychallengePromo);
}

// ----------------------------------------------------------------- screenshots
class PeripheryScreenshot : public PeripheryRoadSettings {
protected:
    // The display is started once for the suite and shared by its tests.
    static void SetUpTestSuite() { test::ShotDisplay::Start(); }
    static void TearDownTestSuite() { test::ShotDisplay::Stop(); }
    void SetUp() override {
        // Skipping here leaves before the base set-up, yet GoogleTest still calls TearDown, so
        // whatever is added there has to cope with a game that was never set up.
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; the screens are not looked at";
        PeripheryRoadSettings::SetUp();
    }
    void TearDown() override {
        // The window draws from the engine, so it is closed before the base class tears the game
        // down.
        shots.Close();
        PeripheryRoadSettings::TearDown();
    }
    // Returns false only when the capture itself fails. A black, flat or grey picture fails the
    // test through EXPECT, but the remaining pictures are still taken.
    bool Shot(const std::string& name) {
        std::string png = test::ShotPath("menus", name);
        if (!shots.Capture(*engine, png)) return false;
        EXPECT_TRUE(test::NotBlackNorFlat(png)) << png;
        EXPECT_GT(test::Look(png).colourful, 0.15f) << "grey: " << png;
        return true;
    }
    // A tease through the reward queue, as the promo chooser grants it; true once its screen rests.
    bool Tease(RewardSource source, const std::string& screen) {
        RewardManager* rewards = RewardManager::Instance();
        if (!rewards) return false;
        rewards->Reward(source, "", "", "", nullptr, 0);
        // Looked up once, before the wait. If the screen does not exist the wait runs to its
        // limit, and the message below then says missing instead of found.
        eng::Transform* t = engine->Find("RewardManager")->transform()->Find(screen);
        bool shown = RunRealUntil([&] { return t && t->gameObject()->activeInHierarchy() && rewards->RewardScreenIsShowing(); }, 10);
        EXPECT_TRUE(shown) << screen << (t ? " found" : " missing") << ", queue showing " << rewards->RewardScreenIsShowing();
        // The condition never holds, so this simply runs the game for the full limit.
        if (shown) RunRealUntil([] { return false; }, 1.0);  // the screen fades in
        return shown;
    }
    // Waits until the queue shows nothing, so that the next Tease starts from an empty one. It
    // relies on an earlier Tease having found the manager.
    bool TapAway(const std::string& screen) {
        RewardManager* rewards = RewardManager::Instance();
        return test::TapObject(*engine, "RewardManager/" + screen + "/Card/NoThanks") &&
               RunRealUntil([&] { return !rewards->RewardScreenIsShowing(); }, 10);
    }
    test::ShotWindow shots;
};

TEST_F(PeripheryScreenshot, SettingsRateAppAndAppPromoScreenshots) {
    BootGame(true);
    // The window needs the booted engine, so it is opened here and not in SetUp.
    if (!shots.Open(*engine)) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    ASSERT_TRUE(MenuReady());
    ASSERT_TRUE(WaitForSplashGone());
    ASSERT_TRUE(OpenSettings());
    RunRealUntil([] { return false; }, 1.0);
    // Labels can outgrow their buttons when a text or font changes, which the colour checks on the
    // picture would not notice.
    for (const char* b : {"ConnectFacebook", "PrivacyPolicy", "TermsOfUse", "PrivacySettings"})
        EXPECT_TRUE(test::TextFits(std::string(kSettings) + "/Card/" + b + "/Label", std::string(kSettings) + "/Card/" + b))
            << b;
    EXPECT_TRUE(test::Apart(std::string(kSettings) + "/Card/Music/Slider", std::string(kSettings) + "/Card/ConnectFacebook"));
    EXPECT_TRUE(test::Apart(std::string(kSettings) + "/Card/Controls/Tilt", std::string(kSettings) + "/Card/Ids/BuildVersion"));
    ASSERT_TRUE(Shot("Settings.png"));
    ASSERT_TRUE(Tap("MenuCanvas/TopBar/BackButton/Button"));
    ASSERT_TRUE(RunRealUntil([&] { return Top() == "MainMenu" && Settled(); }, 20));

    ASSERT_TRUE(Tease(RewardSource::TeaseRateApp, "RateAppPromo"));
    auto* rate = engine->Find("RewardManager")->transform()->Find("RateAppPromo")->gameObject()->GetComponent<RateAppPromoViewController>();
    // The picture arrives some time after the screen does; capturing earlier would show the card
    // without it.
    ASSERT_TRUE(rate && RunRealUntil([&] { return rate->loadedImage != nullptr; }, 5));
    ASSERT_TRUE(Shot("RateApp.png"));
    ASSERT_TRUE(TapAway("RateAppPromo"));
    EXPECT_FALSE(rate->loadedImage);  // dropped when the screen went

    ASSERT_TRUE(Tease(RewardSource::TeaseKelpieApp, "AppPromoKelpie"));
    ASSERT_TRUE(Shot("AppPromo.png"));
    ASSERT_TRUE(TapAway("AppPromoKelpie"));
    ASSERT_TRUE(Tease(RewardSource::TeaseZindaraApp, "AppPromoZindara"));
    ASSERT_TRUE(Shot("AppPromoZindara.png"));
}

}  // namespace
