// The pack preview screen from its shipped template over its stage: what it shows of a pack, its
// countdown text, the mode it chooses for the stage, and its close button.

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "OffersTestEnv.h"
#include "data/DataManager.h"
#include "data/DataStoreModels.h"
#include "data/ParsedDataSheet.h"
#include "economy/preview/PackPreviewViewController.h"
#include "economy/preview/PreviewCameraNav.h"
#include "economy/preview/PreviewModeHandler.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventData.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "platform/DesktopAnalytics.h"
#include "services/VLEvents.h"
#include "ui_framework/MGNavigationController.h"

namespace {

// The cases sit on both sides of the switch at 3600 seconds: 3599 is 59 minutes 59 seconds and
// still has two fields, 3600 gets three. 7384 is 2 * 3600 + 3 * 60 + 4, which puts a different
// digit in each field.
TEST(PackPreviewCountdown, ReadsMinutesBelowAnHourAndHoursFromAnHour) {
    struct Case {
        int seconds;
        const char* text;
    };
    for (Case c : {Case{59, "00:59"}, Case{3599, "59:59"}, Case{3600, "01:00:00"}, Case{7384, "02:03:04"}})
        EXPECT_EQ(PackPreviewViewController::CountdownText(c.seconds), c.text) << c.seconds;
}

// The last case is a listed id without its prefix. It must not count, so a match on the ending of
// the id alone would be wrong.
TEST(PackPreviewMode, TheAllOutfitsAndAllVehiclesPacksSlideDownTheRamp) {
    struct Case {
        const char* iap;
        bool ramp;
    };
    for (Case c : {Case{"com.veloracoral.alloutfits", true}, Case{"com.veloracoral.alloutfitsvehiclespack", true},
                   Case{"com.veloracoral.allvehiclepack", true}, Case{"com.veloracoral.armypack", false},
                   Case{"allvehiclepack", false}}) {
        DataIAPPack pack;
        pack.iap = c.iap;
        EXPECT_EQ(PackPreviewViewController::IsRampPack(pack), c.ramp) << c.iap;
    }
}

class PackPreviewScreen : public econtest::OffersTest {
protected:
    void SetUp() override {
        OffersTest::SetUp();
        // The screen drives the stage through PreviewModeHandler's instance, so the stage is put
        // in the scene before the screen. It is not placed under the canvas.
        eng::Templates::Instantiate("Templates/Economy/PackPreviewStage");
        view = Place("Templates/Economy/PackPreview");
        ASSERT_NE(view, nullptr);
        screen = view->GetComponent<PackPreviewViewController>();
        ASSERT_NE(screen, nullptr);
        nav = stage->mainNavigation;
    }
    void TearDown() override {
        // A failed assertion can leave a test with the preview still open. The showing flag is
        // static, so the stage is hidden while its objects still exist, before the base bench is
        // torn down.
        if (PreviewModeHandler::IsShowingPreviewScreen) PreviewModeHandler::Instance()->Hide();
        OffersTest::TearDown();
    }
    // The data must be set before the push, since the screen fills itself from it. The push is
    // animated and still running on return, so callers wait for Settled before they rely on the
    // screen being on top.
    void Open(int packId) {
        screen->SetData(DataManager::DataSheet()->IAPPacks->GetById(packId), "Character Selection", "CH_Rex");
        nav->PushViewController(screen, true);
    }
    // Both parts are needed: between two queued transitions none may be running although the next
    // is still waiting.
    bool Settled() { return !nav->IsInTransition() && nav->transitionQueue.empty(); }
    // Counts the preview popup's events that carry the given action. The action is searched with
    // its quotes, so "Open" does not match a longer word that merely contains it.
    int Events(const std::string& action) {
        int n = 0;
        std::ifstream in(dir / platform::AppAnalyticsClient::kFile);
        // One sink's lines: the others repeat the same events.
        for (std::string line; std::getline(in, line);) {
            // Parsing without exceptions turns an incomplete or foreign line into a discarded
            // value, which is skipped instead of ending the test.
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_discarded() || j.value("sink", "") != "engine" || j.value("event", "") != VLEvents::C_PREVIEWPACKPOPUP)
                continue;
            if (line.find("\"" + action + "\"") != std::string::npos) ++n;
        }
        return n;
    }

    eng::SceneObject* view = nullptr;
    PackPreviewViewController* screen = nullptr;
    MGGUI::MGNavigationController* nav = nullptr;
};

// Pack 3 gives all three kinds and so shows both pluses, as in 1 + 1 + 100. Pack 1 gives only its
// 13 characters, so no plus may trail after them.
TEST_F(PackPreviewScreen, ShowsThePacksCountsWithAPlusOnlyBetweenTwoThatItGives) {
    struct Case {
        int pack;
        const char *characters, *rides, *diamonds;
        bool charactersPlus, ridesPlus;
    };
    // "" for a count that is not shown.
    for (Case c : {Case{3, "1", "1", "100", true, true}, Case{1, "13", "", "", false, false},
                   Case{6, "2", "1", "200", true, true}}) {
        Open(c.pack);
        ASSERT_TRUE(RunUntil([&] { return Settled() && nav->TopViewController() == screen; }));
        // A hidden label may still hold the text of the pack opened before it, so its text is read
        // only when it is shown.
        auto value = [&](const std::string& path) { return Shown(view, path) ? TextAt(view, path) : std::string(); };
        EXPECT_EQ(value("Panel/Contents/CharactersValue"), c.characters) << "pack " << c.pack;
        EXPECT_EQ(value("Panel/Contents/RidesValue"), c.rides) << "pack " << c.pack;
        EXPECT_EQ(value("Panel/Contents/DiamondsValue"), c.diamonds) << "pack " << c.pack;
        EXPECT_EQ(Shown(view, "Panel/Contents/CharactersPlus"), c.charactersPlus) << "pack " << c.pack;
        EXPECT_EQ(Shown(view, "Panel/Contents/RidesPlus"), c.ridesPlus) << "pack " << c.pack;
        EXPECT_TRUE(PreviewModeHandler::IsShowingPreviewScreen);
        screen->OnNoThanksClicked();
        // The same screen object is opened again for the next pack, so the pop has to be finished
        // before the loop goes on.
        ASSERT_TRUE(RunUntil([&] { return Settled() && nav->TopViewController() != screen; }));
        EXPECT_FALSE(PreviewModeHandler::IsShowingPreviewScreen);
        EXPECT_FALSE(screen->IsShowing());
    }
}

TEST_F(PackPreviewScreen, CloseIsUsedUpBeforeTheScreenHasAppearedAndCountsOnceWhenPressedTwice) {
    // Counted from here: the analytics file may hold earlier lines.
    int opens = Events("Open"), closes = Events("Close");
    Open(3);
    // Before the screen has appeared the back key is blocked: the press is used up, nothing closes.
    screen->OnNoThanksClicked();
    EXPECT_TRUE(screen->IsShowing());
    ASSERT_TRUE(RunUntil([&] { return Settled() && nav->TopViewController() == screen; }));
    EXPECT_TRUE(PreviewModeHandler::IsShowingPreviewScreen);
    screen->OnNoThanksClicked();
    // Arrives while the first press is already closing the screen. It must neither pop a second
    // controller nor send another Close event.
    screen->OnNoThanksClicked();
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    EXPECT_NE(nav->TopViewController(), screen);
    EXPECT_FALSE(PreviewModeHandler::IsShowingPreviewScreen);
    EXPECT_EQ(Events("Open") - opens, 1);
    EXPECT_EQ(Events("Close") - closes, 1);
}

TEST_F(PackPreviewScreen, DraggingPansThePreviewCameraAndWithShiftMovesItNearer) {
    // Within this test the name hides the fixture's navigation controller; here it is the
    // component that handles drags.
    auto* nav = At(view, "CameraNav")->GetComponent<PreviewCameraNav>();
    ASSERT_NE(nav, nullptr);
    eng::Camera* camera = eng::Engine::Get()->CreateObject("Camera")->AddComponent<eng::Camera>();
    nav->Camera = camera;
    nav->panFactor = 0.5f;
    nav->zoomFactor = 0.25f;
    eng::PointerEventData drag;
    drag.delta = {4.0f, -2.0f};
    nav->OnDrag(drag);
    eng::Vector3 p = camera->transform()->localPosition();
    // The camera moves against the drag, scaled by panFactor: x is -(4 * 0.5) = -2 and y is -(-2 *
    // 0.5) = 1.
    EXPECT_FLOAT_EQ(p.x, -2.0f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
    auto& input = eng::InputSystem::Ensure();
    input.PressKey(eng::KeyCode::LeftShift);
    // Gives the input system a frame to take in the key press before the drag asks for it.
    Frames(1);
    nav->OnDrag(drag);
    input.ReleaseKey(eng::KeyCode::LeftShift);
    p = camera->transform()->localPosition();
    // With shift held the drag no longer pans, so x stays at -2. Only the vertical part counts,
    // scaled by zoomFactor: -2 * 0.25 = -0.5 on z.
    EXPECT_FLOAT_EQ(p.x, -2.0f);
    EXPECT_FLOAT_EQ(p.z, -0.5f);
}

}  // namespace
