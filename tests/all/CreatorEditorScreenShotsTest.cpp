// The level creator's screens as a player sees them, drawn by OpenGL under Xvfb and written into
// $SP_SHOT_DIR (the build's screenshots folder without it): the Create tab with shared, own and new
// slots (creator_create.png), the New tab's shared levels (creator_new.png), the Download tab with a typed code (creator_download.png), the editor
// promotion (promo.png) and the world chooser (world_chooser.png). Skips without a display.
#include <filesystem>
#include <fstream>

#include "app/MGSceneManager.h"
#include "data/MGLocalization.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/InputField.h"
#include "menus/creator/DownloadLevelCreatorViewController.h"
#include "menus/creator/LevelCreatorViewController.h"
#include "menus/creator/LevelEditorPromoViewController.h"
#include "menus/creator/SelectWorldViewController.h"
#include "app/WebRequest.h"
#include "race/RaceFixture.h"
#include "support/LoopbackServer.h"
#include "support/Screenshots.h"
#include "ui_framework/MGNavigationController.h"

namespace {

// Shares of the sampled pixels, from 0 to 1, that Look holds against its lower bounds.
struct Looks {
    float colourful = 0;
    float white = 0;
};
Looks LookAt(const std::string& png) {
    test::FrameLook f = test::Look(png);
    // Avoids dividing by zero; the zeros returned then fail both strict bounds in Look.
    if (f.samples.empty()) return {};
    // The casts keep the division from truncating to 0: 30 near-white samples out of 2000 give
    // 0.015, just above the 0.01 that Look asks for.
    return {f.colourful, float(f.Near(eng::Color(1, 1, 1, 1), 0.1f)) / float(f.samples.size())};
}

class CreatorEditorScreenShots : public RaceFixture {
protected:
    eng::EngineConfig Config() const override { return eng::EngineConfig{false}; }
    static void SetUpTestSuite() { test::ShotDisplay::Start(); }
    static void TearDownTestSuite() { test::ShotDisplay::Stop(); }
    void SetUp() override {
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; the creator screens are not looked at";
        RaceFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so it has to be
        // noticed here before going on.
        if (HasFatalFailure()) return;
        // Fixes the language before the localization starts, so the drawn texts do not depend on
        // the machine.
        DataLinks::Get().systemLanguage = [] { return std::string("English"); };
        MGLocalization* texts = MGLocalization::Init();
        ASSERT_TRUE(RunRealUntil([texts] { return texts->isInitialized(); }));
    }
    void TearDown() override {
        shots.Close();
        // GoogleTest runs TearDown after a skip as well; without a display the base SetUp never
        // ran, so there is nothing for its TearDown to undo.
        if (test::ShotDisplay::ok()) RaceFixture::TearDown();
    }
    // The condition is never met, so frames keep running until the time is up and transitions can
    // finish.
    void Wait(double seconds) { RunRealUntil([] { return false; }, seconds); }
    template <typename T>
    T* Under(const std::string& root, const std::string& path) {
        eng::SceneObject* r = engine->Find(root);
        // An empty path means the root object itself. A missing root, a missing child or a
        // component of another type all end in null, which the test asserts on.
        eng::Transform* t = path.empty() ? (r ? r->transform() : nullptr) : (r ? r->transform()->Find(path) : nullptr);
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
    void Track(const std::string& name) {
        std::filesystem::create_directories(dataDir / "Tracks");
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and is complete when the menu reads it.
        std::ofstream(dataDir / "Tracks" / (name + ".json"))
            << R"({"trackVersion":1,"World":1,"Blocks":[{"ID":0,"N":[-1,-1],"Source":"Start","P":{"x":0,"y":0},"R":0}]})";
    }
    void Look(const std::string& file, float colourful) {
        std::string shot = test::ShotPath("", file);
        // A failed capture leaves only this helper; the test goes on to the remaining screens.
        ASSERT_TRUE(shots.Capture(*engine, shot));
        EXPECT_TRUE(test::NotBlackNorFlat(shot));
        Looks l = LookAt(shot);
        EXPECT_GT(l.colourful, colourful) << "see " << shot;
        EXPECT_GT(l.white, 0.01f) << "no readable text; see " << shot;
    }

    test::ShotWindow shots;
    sptest::LoopbackServer server;
};

TEST_F(CreatorEditorScreenShots, CreateDownloadPromoAndWorldChooserAreSeen) {
    if (!shots.Open(*engine, 1280, 720)) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    // Written before the main menu loads, so that the Create tab has tracks of both name forms to
    // show.
    for (const char* n : {"UCL_SUNNY001", "UCL_WAVES042", "local_0", "local_1"}) Track(n);
    Profile().CooldownTimes.SetCooldownUtcNow("facebook_tease");
    Profile().CooldownTimes.SetCooldown("dailylogin", eng::DateTime::Now());
    MGSceneManager::Init();
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/MainMenu", eng::LoadSceneMode::Single));
    Wait(2.0);
    auto* nav = Under<MGGUI::MGNavigationController>("MenuCanvas", "MenuNavigation");
    auto* create = Under<LevelCreatorViewController>("MenuCanvas", "LevelCreatorCreate");
    auto* download = Under<DownloadLevelCreatorViewController>("MenuCanvas", "LevelCreatorDownload");
    auto* chooser = Under<SelectWorldViewController>("MenuCanvas", "SelectWorld");
    auto* promo = Under<LevelEditorPromoViewController>("RewardManager", "LevelEditorPromo");
    auto* rewardNav = Under<MGGUI::MGNavigationController>("RewardManager", "");
    // Checks every lookup at once, before the pushes below use the pointers.
    ASSERT_TRUE(nav && create && download && chooser && promo && rewardNav);

    nav->PushViewController(create, true);
    Wait(2.5);
    Look("creator_create.png", 0.2f);

    // The New tab over a loopback server's list.
    WebRequestBase::server_url() = server.Url();
    DataLinks::Get().internetReachable = [] { return true; };
    // Registered before the tab is pushed, because opening the tab sends the request. The ratings
    // 42, 7 and -3 put a negative score on screen too.
    server.Reply("POST", "/ucl/list", sptest::LoopbackServer::Response::Json(R"({"content":{"views":[
        {"UclId":"UCL_LOOPY777","CreatorId":"a","RatingScore":42,"TimeStampUTC":1,"AppVersion":"1.0"},
        {"UclId":"UCL_SPLASH12","CreatorId":"b","RatingScore":7,"TimeStampUTC":2,"AppVersion":"1.0"},
        {"UclId":"UCL_BELLY001","CreatorId":"c","RatingScore":-3,"TimeStampUTC":3,"AppVersion":"1.0"}]}})"));
    auto* newTab = Under<LevelCreatorViewController>("MenuCanvas", "LevelCreatorNew");
    ASSERT_NE(newTab, nullptr);
    nav->PopAndPushViewController(newTab, true);
    // Proves that the tab asked the server for its list; the wait after it leaves time for the
    // reply to be read and drawn.
    ASSERT_TRUE(RunRealUntil([&] { return !server.Requests("POST", "/ucl/list").empty(); }, 10.0));
    Wait(2.0);
    Look("creator_new.png", 0.2f);
    // The address is reached through a static call and would otherwise stay set for the screens
    // that follow.
    WebRequestBase::server_url().clear();

    nav->PopAndPushViewController(download, true);
    Wait(1.5);
    // Typed without the UCL_ prefix that the stored track's name carries.
    if (eng::InputField* field = download->inputField.Get()) field->SetTextWithoutNotify("SUNNY001");
    Wait(0.5);
    Look("creator_download.png", 0.2f);

    nav->PopAndPushViewController(chooser, true);
    Wait(2.0);
    Look("world_chooser.png", 0.2f);

    // The promotion is pushed on the RewardManager's own controller, so the menu's stack is first
    // taken back to its root; otherwise the world chooser would stay open on it.
    nav->PopToRootViewController(false);
    rewardNav->PushViewController(promo, true);
    // The picture arrives some time after the push, and a shot taken earlier would lack it.
    ASSERT_TRUE(RunRealUntil([&] { return promo->loadedImage != nullptr; }, 10.0));
    Wait(1.5);
    Look("promo.png", 0.2f);
}

}  // namespace
