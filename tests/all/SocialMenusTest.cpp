// The menus' ways into the social login: the settings screen's connect button and its consistency
// check, and the main menu's connect tease (once per cooldown, only for a player who is not
// connected and is online).
#include "app/MGSceneManager.h"
#include "app/PopupController.h"
#include "app/PopupViewController.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "menus/main/MainMenuViewController.h"
#include "menus/settings/SettingsViewController.h"
#include "online/OnlineServices.h"
#include "online/SocialNetworkFacebook.h"
#include "online/SocialNetworkWrapper.h"
#include "race/RaceFixture.h"
#include "ui_framework/MGNavigationController.h"

namespace {

// Puts the menus on top of a race fixture whose network can be switched on and off. The tests
// steer what the screens look at, namely the profile's login token, the wrapper's active networks
// and the online flag, then call a screen's method and read back the button, the popup or the
// wrapper's login state. MenuTease adds the real main menu scene to this.
class SocialMenus : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        OnlineServices::Install();
        // The lambda reads the member at each call, so a test changes connectivity just by
        // assigning online.
        DataLinks::Get().internetReachable = [this] { return online; };
        wrapper = SocialNetworkWrapper::Init();
    }
    // A Facebook connection as a finished login leaves it.
    void Connected() { wrapper->activeSocialNetworks.push_back(std::make_shared<SocialNetworkFacebook>()); }
    bool online = true;
    SocialNetworkWrapper* wrapper = nullptr;
};

TEST_F(SocialMenus, TheSettingsConnectButtonShowsWhileNotConnected) {
    eng::SceneObject* root = engine->CreateObject("Settings");
    auto* settings = root->AddComponent<SettingsViewController>();
    eng::SceneObject* connect = engine->CreateObject("Connect");
    settings->objectConnectToFacebook = connect;

    settings->ViewWillAppear(false);
    EXPECT_TRUE(connect->activeSelf());

    Connected();
    Profile().LoginToken = "token";
    // Both halves of a login are present here, an active network and a token, so the refresh hides
    // the button and keeps the connection.
    settings->UpdateUserValues();
    EXPECT_FALSE(connect->activeSelf());
    EXPECT_TRUE(wrapper->IsLoggedInToNetwork(MGSocialNetwork::Facebook));

    // A social login without the game's token counts as logged out: the next look shows the button.
    Profile().LoginToken = "";
    // The mismatch takes two refreshes to show: this one drops the Facebook login from the wrapper
    // but leaves the button hidden, and the next finds no login and shows it.
    settings->UpdateUserValues();
    EXPECT_FALSE(connect->activeSelf()) << "this refresh still counts as logged in";
    EXPECT_FALSE(wrapper->IsLoggedInToNetwork(MGSocialNetwork::Facebook));
    settings->UpdateUserValues();
    EXPECT_TRUE(connect->activeSelf());

    online = false;
    // The offline click comes first, because a login already started by the online click would
    // hide whether this one was refused.
    settings->OnConnectWithFacebookButtonClick();
    EXPECT_FALSE(wrapper->IsLoggingInToNetwork(MGSocialNetwork::Facebook)) << "offline: no login is started";
    online = true;
    settings->OnConnectWithFacebookButtonClick();
    EXPECT_TRUE(wrapper->IsLoggingInToNetwork(MGSocialNetwork::Facebook));
}

class MenuTease : public SocialMenus {
protected:
    void SetUp() override {
        SocialMenus::SetUp();
        // Set before the scene loads, so that the daily bonus does not take the place of the tease
        // that Teased() looks for.
        Profile().CooldownTimes.SetCooldown("dailylogin", eng::DateTime::Now());
        MGSceneManager::Init();
        ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/MainMenu", eng::LoadSceneMode::Single));
        ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/PopupScene", eng::LoadSceneMode::Additive));
        eng::Transform* t = engine->Find("MenuCanvas")->transform()->Find("MainMenu");
        menu = t ? t->gameObject()->GetComponent<MainMenuViewController>() : nullptr;
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can
        // use menu without a null check.
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(RunRealUntil([&] {
            auto* nav = menu->NavigationController();
            return nav && nav->TopViewController() == menu && !nav->IsInTransition();
        }));
        // What the menu's own start did is not this test's.
        RunRealUntil([] { return false; }, 0.5);
        if (PopupController* c = PopupController::Instance()) c->CloseAllPopups(false);
        // A default DateTime counts as no running cooldown, which the refused cases rely on when
        // they expect IsOnCooldown to be false.
        Profile().CooldownTimes.SetCooldown("facebook_tease", eng::DateTime());
        RunRealUntil([] { return false; }, 0.5);
    }
    // The predicate stays false, so the full 0.3 s pass and a popup has time to open. No
    // controller or no active popup counts as not teased.
    bool Teased() {
        RunRealUntil([] { return false; }, 0.3);
        PopupController* c = PopupController::Instance();
        const std::string* active = c ? c->ActiveIdentifier() : nullptr;
        return active && *active == "FacebookConnectRewardPreview";
    }
    MainMenuViewController* menu = nullptr;
};

TEST_F(MenuTease, ShownOncePerCooldownToAnOnlinePlayerWithoutToken) {
    // Each case breaks one condition only, and "connected" means just a token, with no network
    // added to the wrapper. They run before the accepted case, since a shown tease starts the
    // cooldown and would block them for the wrong reason.
    struct Case {
        const char* name;
        bool online;
        const char* token;
    } refused[] = {{"offline", false, ""}, {"connected", true, "token"}};
    for (const auto& c : refused) {
        online = c.online;
        Profile().LoginToken = c.token;
        menu->CheckDailyLogin();
        EXPECT_FALSE(Teased()) << c.name;
        EXPECT_FALSE(Profile().CooldownTimes.IsOnCooldown("facebook_tease")) << c.name;
    }
    online = true;
    Profile().LoginToken = "";
    menu->CheckDailyLogin();
    EXPECT_TRUE(Teased());
    EXPECT_TRUE(Profile().CooldownTimes.IsOnCooldown("facebook_tease"));

    // Its yes starts a login that reports to nobody.
    PopupController::Instance()->CloseActivePopup(false, PopupActionType::Yes);
    EXPECT_TRUE(wrapper->IsLoggingInToNetwork(MGSocialNetwork::Facebook));
}

TEST_F(MenuTease, NotAgainWhileTheCooldownRuns) {
    Profile().CooldownTimes.SetCooldownUtcNow("facebook_tease");
    menu->CheckDailyLogin();
    EXPECT_FALSE(Teased());
}

}  // namespace
