// The start-up's automatic login: it waits for the profile, the wrapper and the popup scene, then
// logs in again only when the profile holds a login token, and removes itself when done.

#include "OnlineFixture.h"
#include "app/MGSceneManager.h"
#include "engine/core/SceneManager.h"
#include "online/SocialLoginTrigger.h"

namespace {

class LoginTrigger : public OnlineFixture {
protected:
    eng::Ref<eng::SceneObject> Place() {
        eng::SceneObject* o = engine->CreateObject("SocialLoginTrigger");
        o->AddComponent<SocialLoginTrigger>();
        return o;
    }
};

TEST_F(LoginTrigger, WaitsForThePopupSceneThenLogsInWithAStoredToken) {
    Profile().LoginToken = "stored";
    server.Reply("POST", "/login", LoginReply("renewed", false));
    auto trigger = Place();
    Settle(1.5);
    EXPECT_TRUE(trigger) << "waits while the popup scene is not loaded";
    EXPECT_FALSE(wrapper->IsLoggingInToNetwork(MGSocialNetwork::Facebook));
    MGSceneManager::Init();
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/PopupScene", eng::LoadSceneMode::Additive));
    ASSERT_TRUE(RunRealUntil([&] { return !trigger; }));
    EXPECT_TRUE(wrapper->IsLoggedInToNetwork(MGSocialNetwork::Facebook));
    EXPECT_EQ(Profile().LoginToken, "renewed");
}

TEST_F(LoginTrigger, WithoutATokenItOnlyRemovesItself) {
    MGSceneManager::Init();
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/PopupScene", eng::LoadSceneMode::Additive));
    auto trigger = Place();
    ASSERT_TRUE(RunRealUntil([&] { return !trigger; }));
    Settle(0.3);
    EXPECT_FALSE(wrapper->IsLoggingInToNetwork(MGSocialNetwork::Facebook));
    EXPECT_TRUE(server.Requests("POST", "/login").empty());
    EXPECT_FALSE(LineWith(platform::DesktopSocialSdk::kLogFile, "call", "login"));
}

}  // namespace
