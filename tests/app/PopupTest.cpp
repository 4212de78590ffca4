/*
 * Drives PopupUtil's static calls against a PopupController put together by hand, and checks which
 * popup is up, what still waits in the queue and which callbacks ran. The fixture supplies the
 * controller, a container and four screens, and the callbacks it hands out write into one list, so
 * answers can be compared in order as text. An answer to Hide arrives inside the call, while fades
 * and the change to the next popup take frames, so the tests look at the list at once but at the
 * active popup after RunFrames. The last test does without the fixture, to cover calls made with
 * no controller.
 */
#include <string>
#include <vector>

#include "app/PopupController.h"
#include "app/PopupUtil.h"
#include "app/PopupViewController.h"
#include "AppFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "ui_framework/MGBackPressHandler.h"

class PopupTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // This flag is static and a shown popup sets it, so it is cleared before and after each
        // test; a test that ends with a popup still up would otherwise leave Back blocked for the
        // next one.
        MGGUI::MGBackPressHandler::BlockBackFunctionality = false;
        eng::SceneObject* root = engine->CreateObject("Popups");
        container = engine->CreateObject("Container", root->transform());
        controller = root->AddComponent<PopupController>();
        controller->popupContainer = container;
        for (const char* id : {"A", "B", "C", "Labels"}) AddScreen(id, std::string(id) == "Labels");
    }
    void TearDown() override {
        MGGUI::MGBackPressHandler::BlockBackFunctionality = false;
        AppFixture::TearDown();
    }
    // Registers a screen under the given identifier, on an object named "Popup" plus that
    // identifier. Only a screen with labels gets a No and a Yes text, and that is what changes how
    // it answers Back.
    PopupViewController* AddScreen(const std::string& id, bool withLabels) {
        eng::SceneObject* o = engine->CreateObject("Popup" + id);
        o->AddComponent<eng::CanvasGroup>();
        auto* screen = o->AddComponent<TemporaryPopupViewController>();
        if (withLabels) {
            screen->noText = engine->CreateObject("No", o->transform())->AddComponent<eng::Text>();
            screen->yesText = engine->CreateObject("Yes", o->transform())->AddComponent<eng::Text>();
        }
        // Screens start inactive, so a later activeSelf() check tells that the controller really
        // showed or hid them.
        o->SetActive(false);
        controller->popupCollection.push_back({id, screen});
        return screen;
    }
    // The controller hands back a pointer that is null when no popup is active; here that becomes
    // an empty string, so no screen may use "" as its identifier.
    std::string Active() const {
        const std::string* id = controller->ActiveIdentifier();
        return id ? *id : "";
    }
    // Holds Escape down for exactly one frame: the press comes before the frame that reads it, and
    // the release comes after.
    void PressBack() {
        eng::InputSystem::Ensure().PressKey(eng::KeyCode::Escape);
        engine->RunFrames(1);
        eng::InputSystem::Ensure().ReleaseKey(eng::KeyCode::Escape);
    }
    PopupController* controller = nullptr;
    eng::SceneObject* container = nullptr;
    std::vector<std::string> calls;
    // The callback keeps a copy of the text but a plain pointer to the fixture, so it must not run
    // after the test has ended.
    PopupUtil::Action Note(std::string what) {
        return [this, what] { calls.push_back(what); };
    }
};

TEST_F(PopupTest, OneAtATimeInOrderAndDuplicatesAreAnsweredAtOnce) {
    PopupUtil::Show("A", true, Note("A close"));
    PopupUtil::Show("B", true, Note("B yes"), Note("B no"));
    eng::LogCapture log;
    // B is still waiting at this point, so the second request is refused. Its "no" callback runs
    // inside Show, before any frame, and the first request for B keeps its place and its own
    // callbacks.
    PopupUtil::Show("B", true, Note("B2 yes"), Note("B2 no"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "already queued"));
    EXPECT_EQ(calls, std::vector<std::string>{"B2 no"});
    engine->RunFrames(30);
    EXPECT_EQ(Active(), "A");
    EXPECT_TRUE(PopupUtil::IsShowingAnyPopup());
    // Showing a popup moves its screen under popupContainer; AddScreen had created it without a
    // parent.
    EXPECT_EQ(controller->GetPopupViewController("A")->transform()->parent(), container->transform());
    PopupUtil::Hide("A", true, PopupActionType::Close);
    EXPECT_EQ(calls.back(), "A close");
    // Sixty frames cover both A's way out and B's way in, since B has to wait for A.
    engine->RunFrames(60);
    EXPECT_EQ(Active(), "B");
    EXPECT_FALSE(controller->GetPopupViewController("A")->gameObject()->activeSelf());
    EXPECT_TRUE(controller->GetPopupViewController("B")->gameObject()->activeSelf());
    PopupUtil::Hide("B", true, PopupActionType::Yes);
    engine->RunFrames(60);
    EXPECT_EQ(calls.back(), "B yes");
    EXPECT_FALSE(PopupUtil::IsShowingAnyPopup());
}

TEST_F(PopupTest, HideOfAQueuedPopupRemovesItSilentlyAndNoneCallsNothing) {
    PopupUtil::Show("A", true, Note("A close"));
    PopupUtil::Show("B", true, Note("B close"));
    engine->RunFrames(30);
    // B has not been shown yet, so hiding it only takes it out of the queue; its callback stays
    // silent although the type is Close.
    PopupUtil::Hide("B", true, PopupActionType::Close);
    EXPECT_EQ(controller->QueuedCount(), 0u);
    eng::LogCapture log;
    // With None the popup still goes away, but no callback is chosen and a message is logged
    // instead.
    PopupUtil::Hide("A", true, PopupActionType::None);
    EXPECT_TRUE(log.Contains("Popup Close called with type \"None\" or unknown."));
    engine->RunFrames(60);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(PopupUtil::IsShowingAnyPopup());
}

TEST_F(PopupTest, ACallbackThatAsksForAPopupGetsItNext) {
    PopupUtil::Show("A", true, [this] {
        calls.push_back("A close");
        // This Show runs inside Hide, while A is still being closed, so the controller must accept
        // new requests from within a callback.
        PopupUtil::Show("C", true, Note("C close"));
    });
    engine->RunFrames(30);
    PopupUtil::Hide("A", true, PopupActionType::Close);
    engine->RunFrames(60);
    EXPECT_EQ(Active(), "C");
}

// A popup closed while it still fades in, with the next asked for right after the close or queued
// before it: the closed one goes and the next shows.
TEST_F(PopupTest, APopupClosedWhileItOpensMakesWayForTheNext) {
    for (bool queuedBefore : {false, true}) {
        SCOPED_TRACE(queuedBefore ? "queued before the close" : "asked for after the close");
        // Both rounds share one controller, and the first leaves "B close" in the list, which has
        // to go before the second round compares it.
        calls.clear();
        PopupUtil::Show("A", true, Note("A close"));
        if (queuedBefore) PopupUtil::Show("B", true, Note("B close"));
        // Two frames are enough to make A active but not to finish its fade. The alpha check below
        // guards that premise: with A fully shown, the test would cover the ordinary close
        // instead.
        engine->RunFrames(2);
        ASSERT_EQ(Active(), "A");
        ASSERT_LT(controller->GetPopupViewController("A")->ViewControllerPanel()->GetAlpha(), 1.0f)
            << "A must still be fading in";
        PopupUtil::Hide("A", true, PopupActionType::Close);
        if (!queuedBefore) PopupUtil::Show("B", true, Note("B close"));
        engine->RunFrames(60);
        EXPECT_EQ(calls, std::vector<std::string>{"A close"});
        EXPECT_EQ(Active(), "B");
        EXPECT_EQ(controller->QueuedCount(), 0u);
        EXPECT_FALSE(controller->GetPopupViewController("A")->gameObject()->activeSelf());
        EXPECT_TRUE(controller->GetPopupViewController("B")->gameObject()->activeSelf());
        PopupUtil::Hide("B", true, PopupActionType::Close);
        engine->RunFrames(60);
        EXPECT_FALSE(PopupUtil::IsShowingAnyPopup());
        EXPECT_FALSE(controller->GetPopupViewController("B")->gameObject()->activeSelf());
    }
}

TEST_F(PopupTest, AnIdentifierWithoutAScreenIsAnsweredAndTheQueueMovesOn) {
    eng::LogCapture log;
    // No screen was registered under this name. The request is answered through its callback, so
    // the caller isn't left waiting, and A is shown without any further call.
    PopupUtil::Show("Missing", true, Note("missing close"));
    PopupUtil::Show("A", true, Note("A close"));
    engine->RunFrames(30);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Unable find matching PopupViewController to identifier [Missing]"));
    EXPECT_EQ(calls, std::vector<std::string>{"missing close"});
    EXPECT_EQ(Active(), "A");
}

TEST_F(PopupTest, BackGoesToThePopupAloneAndStaysBlockedOneFrameAfter) {
    PopupUtil::Show("A", true, Note("A close"));
    engine->RunFrames(30);
    EXPECT_TRUE(MGGUI::MGBackPressHandler::BlockBackFunctionality);
    PressBack();
    EXPECT_EQ(calls, std::vector<std::string>{"A close"});  // no labels: Back answers Close
    EXPECT_FALSE(PopupUtil::IsShowingAnyPopup());
    engine->RunFrames(2);
    EXPECT_FALSE(MGGUI::MGBackPressHandler::BlockBackFunctionality);

    // Answered from outside the frame (a button): the next frame is still blocked, the one after is not.
    PopupUtil::Show("B", true, Note("B close"));
    engine->RunFrames(30);
    PopupUtil::Hide("B", true, PopupActionType::Close);
    engine->RunFrames(1);
    EXPECT_TRUE(MGGUI::MGBackPressHandler::BlockBackFunctionality);
    engine->RunFrames(1);
    EXPECT_FALSE(MGGUI::MGBackPressHandler::BlockBackFunctionality);
}

TEST_F(PopupTest, BackPicksTheLabelledAnswer) {
    PopupUtil::Show("Labels", true, Note("yes"), Note("no"));
    engine->RunFrames(30);
    // Unlike the unlabelled screen, which answers Close on Back, this one has a No text, so Back
    // runs the second callback.
    PressBack();
    EXPECT_EQ(calls, std::vector<std::string>{"no"});
}

TEST_F(PopupTest, CloseAllDropsEverythingWithoutCallbacks) {
    PopupUtil::Show("A", true, Note("A"));
    PopupUtil::Show("B", true, Note("B"));
    // After five frames both kinds of request are present: A has been started and B is waiting
    // behind it.
    engine->RunFrames(5);
    PopupUtil::CloseAll(true);
    engine->RunFrames(60);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(PopupUtil::IsShowingAnyPopup());
}

TEST(PopupWithoutControllerTest, CallbacksRunAtOnce) {
    // Singletons outlive a single test, so a controller from an earlier one is removed first;
    // otherwise Show would queue the popups instead of answering.
    SingletonRegistry::ResetAll();
    eng::Engine engine;
    std::vector<std::string> calls;
    PopupUtil::Show("x", true, [&] { calls.push_back("close"); });
    PopupUtil::Show("x", true, [&] { calls.push_back("yes"); }, [&] { calls.push_back("no"); });
    // Without a controller the most negative callback given is run: cancel before no, and no
    // before the first one. The four calls therefore give "close" (nothing else there), "no",
    // "cancel" and, as cancel is null in the last, "no3".
    PopupUtil::Show("x", true, nullptr, [&] { calls.push_back("no2"); }, [&] { calls.push_back("cancel"); });
    PopupUtil::Show("x", true, nullptr, [&] { calls.push_back("no3"); }, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "no", "cancel", "no3"}));
    EXPECT_FALSE(PopupUtil::IsShowingAnyPopup());
}
