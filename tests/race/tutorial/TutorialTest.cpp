// The tutorial's state and overlays: showing and hiding steps, the OK jumps, the track triggers,
// the end after the sheet's last step and the pause screen's skip; the cut-out mask; the first-run
// screen's input block.

#include <optional>
#include <string>

#include "app/MGSceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/input/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/core/Time.h"
#include "engine/ui/Texture2D.h"
#include "race/screens/PausedViewController.h"
#include "race/RaceFixture.h"
#include "race/tutorial/TriggerableTutorial.h"
#include "race/tutorial/TutorialEnabler.h"
#include "race/tutorial/TutorialMask.h"
#include "race/tutorial/TutorialViewController.h"

namespace {

// Steps and sheet settings are put in place by each test, and Started() then brings the tutorial
// up over them. Much of the state, such as the step number and the shown key, is static on
// Tutorial and not held by the component.
class TutorialTest : public RaceFixture {
protected:
    // The tutorial component after its start-up routine has read the sheet.
    Tutorial& Started() {
        // The sheet is read in the frames after Init, so a setting the test wants to be used has
        // to be set before this call.
        Tutorial::Init();
        engine->RunFrames(2);
        return Guide();
    }
};

// A refused show splits the state: the number moves on to 4 while the key stays step_3, because
// step_3 was never hidden. Code that reads only the number can therefore be ahead of what is on
// the screen.
TEST_F(TutorialTest, ShowingWhileAnotherStepIsShownStillSetsTheNumber) {
    AddTutorialStep("step_3");
    AddTutorialStep("step_4");
    Tutorial& t = Started();
    t.ShowStep("step_3", 3);
    // The capture starts after the first show, so the error found below belongs to the second one.
    eng::LogCapture log;
    t.ShowStep("step_4", 4);
    EXPECT_EQ(Tutorial::Step(), 4);
    EXPECT_TRUE(Tutorial::IsShowing("step_3"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Unable to show step, already showing another: step_3"));
}

// No overlay is added for step_17. The number still becomes 17, so progress is kept even where
// there is nothing to show, and the key that failed does not become the current one.
TEST_F(TutorialTest, AnUnregisteredKeySetsTheNumberAndLeavesNoStepCurrent) {
    Tutorial& t = Started();
    eng::LogCapture log;
    t.ShowStep("step_17", 17);
    EXPECT_EQ(Tutorial::Step(), 17);
    EXPECT_FALSE(Tutorial::IsShowingAnyStep());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "step_17 does not exist!"));
}

TEST_F(TutorialTest, HidingIsDroppedWhileBlockedAndAcceptedAfterTheMinimumTime) {
    TutorialStep* step = AddTutorialStep("step_4");
    step->pauseGameOnShow = true;
    // The step refuses to be hidden for this long after it is shown. A hide asked for earlier is
    // lost, so the caller has to ask again once BlockStepHiding has cleared.
    step->minPauseGameOnShowTime = 2.0f;
    Tutorial& t = Started();
    t.ShowStep("step_4", 4);
    engine->RunFrames(1);
    ASSERT_TRUE(step->BlockStepHiding);
    t.HideStep("step_4");
    EXPECT_TRUE(Tutorial::IsShowing("step_4"));  // dropped, not deferred
    engine->RunSeconds(1.5);
    t.HideStep("step_4");
    EXPECT_TRUE(Tutorial::IsShowing("step_4"));
    // 1.5 s and 0.6 s make 2.1 s, just over the 2.0 s minimum, while the attempt at 1.5 s was
    // still inside it.
    engine->RunSeconds(0.6);
    EXPECT_FALSE(step->BlockStepHiding);
    t.HideStep("step_4");
    EXPECT_FALSE(Tutorial::IsShowingAnyStep());
}

// A hide can miss in two ways. With no step shown it logs an error, and with a key that is not the
// shown one, step_4 against step_5, it leaves the shown step alone.
TEST_F(TutorialTest, HidingNothingOrAnotherKeyChangesNothing) {
    AddTutorialStep("step_5");
    Tutorial& t = Started();
    eng::LogCapture log;
    t.HideStep("step_5");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Unable to hide the current step : Tutorial is not showing any step!"));
    t.ShowStep("step_5", 5);
    t.HideStep("step_4");
    EXPECT_TRUE(Tutorial::IsShowing("step_5"));
}

// HideCurrentStep differs from HideStep in what it leaves behind: the key and the number survive,
// so ShowCurrentStep can bring the same overlay back without being told which one it was.
TEST_F(TutorialTest, HideCurrentStepKeepsItCurrentForShowCurrentStep) {
    AddTutorialStep("step_2");
    Tutorial& t = Started();
    t.ShowStep("step_2", 2);
    t.HideCurrentStep();
    EXPECT_TRUE(Tutorial::IsShowing("step_2"));
    t.ShowCurrentStep();
    EXPECT_EQ(Tutorial::Step(), 2);
    EXPECT_TRUE(Tutorial::IsShowing("step_2"));
}

// The shipped overlay fades out and then switches its panel off; shown again mid-fade it stays.
TEST_F(TutorialTest, AHiddenOverlayFadesOutAndOneShownAgainMidFadeStays) {
    // The tutorial is started before its scene is loaded, so it is already there when the overlays
    // wake and look for it.
    Tutorial& t = Started();
    // Its overlays register themselves as they wake.
    ASSERT_NE(engine->sceneManager().LoadSceneNow("Tutorial", eng::LoadSceneMode::Additive), nullptr);
    engine->RunFrames(1);
    // The overlay is looked up by key and its panel by child name, so renaming "Panel" in the
    // scene breaks this test. The panel is what gets switched, not the step's own object.
    TutorialStep* step = t.FindStep("step_2");
    ASSERT_TRUE(step);
    eng::Transform* panelAt = step->transform()->Find("Panel");
    ASSERT_TRUE(panelAt);
    eng::SceneObject* panel = panelAt->gameObject();
    t.ShowStep("step_2", 2);
    engine->RunSeconds(0.5);
    ASSERT_TRUE(panel->activeSelf());

    // Two frames fall inside the fade and half a second falls after it. The panel must be on at
    // the first check and off at the second.
    t.HideCurrentStep();
    engine->RunFrames(2);
    EXPECT_TRUE(panel->activeSelf()) << "switched off at once instead of fading out";
    engine->RunSeconds(0.5);
    EXPECT_FALSE(panel->activeSelf()) << "the faded-out overlay is still on and would take taps";

    t.ShowCurrentStep();
    engine->RunSeconds(0.5);
    ASSERT_TRUE(panel->activeSelf());
    // Hide, two frames, then show: the switch-off that the hide has pending must not outlive the
    // show. The wait of 0.6 s is longer than the 0.5 s that was enough for the plain hide above,
    // so a leftover switch-off would have struck by the time of the check.
    t.HideCurrentStep();
    engine->RunFrames(2);
    t.ShowCurrentStep();
    engine->RunSeconds(0.6);
    EXPECT_TRUE(panel->activeSelf()) << "the earlier hide switched the shown overlay off";
}

// One press of OK: the step shown and its number, the value given to the step's
// increaseTutorialStep, and the number and key expected afterwards.
struct OkCase {
    const char* key;
    int number;
    bool increase;
    int nextNumber;
    const char* nextKey;  // "" when nothing is shown next
};
class OkButton : public TutorialTest, public ::testing::WithParamInterface<OkCase> {};

TEST_P(OkButton, HidesItsStepAndShowsTheNext) {
    const OkCase& c = GetParam();
    // Sixteen steps are registered, so step_17 has no overlay. That is why OK on step_16 moves the
    // number to 17 but leaves the key empty.
    for (int n = 1; n <= 16; ++n) AddTutorialStep("step_" + std::to_string(n));
    Tutorial& t = Started();
    TutorialStep* step = t.FindStep(c.key);
    ASSERT_TRUE(step);
    // The flag is set on the step before it is shown, and it overrides whatever AddTutorialStep
    // gave it.
    step->increaseTutorialStep = c.increase;
    t.ShowStep(c.key, c.number);
    step->OkButtonPressed();
    EXPECT_EQ(Tutorial::Step(), c.nextNumber);
    EXPECT_EQ(Tutorial::currentShowingStep, c.nextKey);
}

// Steps 7 and 9 move on without the flag, and 9 jumps over 10 straight to 11. Steps 10 and 16 have
// the flag set and go up by one. Step 12 has neither a jump nor the flag, so OK only hides it and
// the number stays at 12.
INSTANTIATE_TEST_SUITE_P(Steps, OkButton,
                         ::testing::Values(OkCase{"step_7", 7, false, 8, "step_8"},
                                           OkCase{"step_9", 9, false, 11, "step_11"},
                                           OkCase{"step_10", 10, true, 11, "step_11"},
                                           OkCase{"step_16", 16, true, 17, ""},
                                           OkCase{"step_12", 12, false, 12, ""}));

// Entering the volume at the wrong step uses the trigger up. It needs 14 and is entered at 13, so
// nothing happens, and the second entry at 14 does nothing either although the number now fits.
TEST_F(TutorialTest, ATriggerAtAnotherStepNeverFiresLater) {
    AddTutorialStep("step_15");
    Tutorial& t = Started();
    auto* trigger = engine->CreateObject("Volume")->AddComponent<TriggerableTutorial>();
    trigger->stepId = "step_15";
    trigger->requiredTutorialState = 14;
    Tutorial::SetStep(13);
    // No collider is passed, so the outcome rests on the step number and on whether the trigger
    // was entered before.
    trigger->OnTriggerEnter(nullptr);
    EXPECT_EQ(Tutorial::Step(), 13);
    Tutorial::SetStep(14);
    trigger->OnTriggerEnter(nullptr);
    EXPECT_EQ(Tutorial::Step(), 14);
    EXPECT_FALSE(Tutorial::IsShowingAnyStep());
    (void)t;
}

// The required number is the one before the step to show: at 14 the trigger shows step_15 and the
// number becomes 15.
TEST_F(TutorialTest, ATriggerAtItsStepShowsTheNextNumberOnce) {
    AddTutorialStep("step_15");
    Tutorial& t = Started();
    auto* trigger = engine->CreateObject("Volume")->AddComponent<TriggerableTutorial>();
    trigger->stepId = "step_15";
    trigger->requiredTutorialState = 14;
    Tutorial::SetStep(14);
    trigger->OnTriggerEnter(nullptr);
    EXPECT_EQ(Tutorial::Step(), 15);
    EXPECT_TRUE(Tutorial::IsShowing("step_15"));
    // Hiding the step and setting the number back to 14 restores the conditions of the first
    // entry. Only the trigger's own memory of having fired can then stop it.
    t.HideStep("step_15");
    Tutorial::SetStep(14);
    trigger->OnTriggerEnter(nullptr);
    EXPECT_FALSE(Tutorial::IsShowingAnyStep());
}

// Standing on the last step is not the end. The check runs in a frame and needs a number above the
// limit: with a limit of 15, step 15 goes on and step 16 starts the end.
TEST_F(TutorialTest, TheLastStepComesFromTheSheetAndPassingItStartsTheEnd) {
    SetSetting("end_tutorial_after_step", "15");
    Tutorial& t = Started();
    EXPECT_EQ(t.endAfterStep, 15);
    Tutorial::SetStep(15);
    engine->RunFrames(1);
    EXPECT_FALSE(t.IsEnding());
    Tutorial::SetStep(16);
    engine->RunFrames(1);
    EXPECT_TRUE(t.IsEnding());
    EXPECT_TRUE(Tutorial::WillGetDeleted);
}

// A sheet without a usable last step would end the tutorial at its first step.
class UnusableLastStep : public TutorialTest, public ::testing::WithParamInterface<std::optional<std::string>> {};

// The setting is missing, zero, negative or not a number, and in each case 16 takes its place with
// at least one warning or error logged.
TEST_P(UnusableLastStep, IsLoggedAndSixteenIsUsed) {
    SetSetting("end_tutorial_after_step", GetParam());
    eng::LogCapture log;
    Tutorial& t = Started();
    EXPECT_EQ(t.endAfterStep, 16);
    EXPECT_GT(log.Count(eng::LogLevel::Warning) + log.Count(eng::LogLevel::Error), 0u);
    // Step 1 is above 0 and above -4, so this frame would start the end if the raw setting were
    // still compared somewhere.
    Tutorial::SetStep(1);
    engine->RunFrames(1);
    EXPECT_FALSE(t.IsEnding());
}

// std::nullopt passes no value at all, as opposed to a value that is present but unusable.
INSTANTIATE_TEST_SUITE_P(Settings, UnusableLastStep,
                         ::testing::Values(std::nullopt, std::optional<std::string>("0"),
                                           std::optional<std::string>("-4"), std::optional<std::string>("many")));

// Taken as plain numbers, -1 is above -5 and would count as past the last step. -1 is also the
// number the pause screen's skip leaves behind, so it must not start an ending by itself.
TEST_F(TutorialTest, MinusOneIsNeverPastTheEnd) {
    SetSetting("end_tutorial_after_step", "-5");
    Tutorial& t = Started();
    Tutorial::SetStep(-1);
    engine->RunFrames(3);
    EXPECT_FALSE(t.IsEnding());
}

TEST_F(TutorialTest, ThePauseSkipEndsTheTutorialAndTheNextSwitchUnloadsItsScene) {
    // Set before Started(), because the start-up decides from this flag whether to bring in the
    // tutorial scene.
    Profile().didPlayTutorial = false;
    // A profile that has not played the tutorial: its scene comes with the start-up.
    Tutorial& t = Started();
    // The scene arrives over real time, so the test waits for it and then runs one more frame
    // before it looks for an overlay.
    ASSERT_TRUE(RunRealUntil([] { return MGSceneManager::HasSceneLoaded(Tutorial::SceneName); }));
    engine->RunFrames(1);
    ASSERT_TRUE(t.FindStep("step_3"));
    t.ShowStep("step_3", 3);
    auto* pause = engine->CreateObject("Pause")->AddComponent<PausedViewController>();
    // One call does all of the immediate work: it drops the shown step, sets the number to -1,
    // marks the tutorial as played in the profile and flags the component for deletion. The scene
    // itself goes later, which is why its unloading is waited for further down.
    pause->OnSkipYes();
    EXPECT_EQ(Tutorial::Step(), -1);
    EXPECT_FALSE(Tutorial::IsShowingAnyStep());
    EXPECT_TRUE(Profile().didPlayTutorial);
    EXPECT_TRUE(Tutorial::WillGetDeleted);
    EXPECT_FALSE(Tutorial::ShouldPlay);
    EXPECT_EQ(Profile().navigateToToken, NavigateToType::None);
    ASSERT_TRUE(RunRealUntil([] { return !MGSceneManager::HasSceneLoaded(Tutorial::SceneName); }));
    // Nothing can be shown any more.
    t.ShowStep("step_3", 3);
    // An unknown key normally still sets the number, as with step_17 above. After the end even
    // that is refused and -1 stays.
    EXPECT_EQ(Tutorial::Step(), -1);
}

// --- The cut-out mask ---------------------------------------------------------------------------

class MaskTest : public TutorialTest {
protected:
    // Builds canvas, hole and mask as parent, child and grandchild. The mask hangs under the hole
    // but covers the whole canvas, so it has to work out its own place and size from both.
    void SetUp() override {
        TutorialTest::SetUp();
        // The size is fixed before the canvas is made, because the expected positions in these
        // tests rest on 1280 x 720 with its centre at (640, 360).
        eng::Screen::SetSize(1280, 720);
        canvasObj = engine->CreateObjectWithTransform<eng::RectTransform>("Canvas");
        canvasObj->AddComponent<eng::Canvas>();
        hole = engine->CreateObjectWithTransform<eng::RectTransform>("Hole", canvasObj->transform());
        auto* rt = static_cast<eng::RectTransform*>(hole->transform());
        // With anchors and pivot in the middle, the anchored position is the offset from the
        // canvas centre and the size delta is the hole's real size. On the screen the hole runs
        // from 640 to 840 across and from 260 to 360 up.
        rt->SetAnchors(eng::Vector2(0.5f), eng::Vector2(0.5f));
        rt->SetPivot(eng::Vector2(0.5f));
        rt->SetAnchoredPosition({100, -50});
        rt->SetSizeDelta({200, 100});
        eng::SceneObject* m = engine->CreateObjectWithTransform<eng::RectTransform>("Mask", hole->transform());
        // The object stays off until the sprite is set, so the mask first wakes with its texture
        // in place.
        m->SetActive(false);
        mask = m->AddComponent<TutorialMask>();
        // Transparent on the left, opaque on the right: the centre samples exactly 0.5.
        auto tex = std::make_shared<eng::Texture2D>(2, 1, "mask");
        tex->SetPixel(0, 0, eng::Color(0, 0, 0, 0));
        tex->SetPixel(1, 0, eng::Color(0, 0, 0, 1));
        tex->Apply();
        mask->SetSprite(eng::Sprite::Create(tex, eng::Rect(0, 0, 2, 1)));
        m->SetActive(true);
        // The mask needs frames to fit itself to the canvas and build its mesh before a test reads
        // either.
        engine->RunFrames(2);
    }
    eng::SceneObject* canvasObj = nullptr;
    eng::SceneObject* hole = nullptr;
    TutorialMask* mask = nullptr;
};

// The eight vertices come in pairs, one pair for each corner, counter-clockwise from the bottom
// left. The even index is the hole's corner and the odd one after it is the canvas corner: 0 and 1
// bottom left, 4 and 5 top right.
TEST_F(MaskTest, TheMeshIsAFrameAroundTheHoleAndTheHoleItself) {
    const eng::VertexHelper& vh = mask->mesh();
    ASSERT_EQ(vh.currentVertCount(), 8);
    ASSERT_EQ(vh.currentIndexCount(), 30);
    // Ten triangles: the first eight make the frame, two for each side, and the last two, 0 2 4
    // and 0 4 6, close the hole. The hole is drawn as well, since the sprite's own transparency is
    // what makes it see-through.
    const std::vector<uint32_t> expected = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 4, 5, 6,
                                            6, 5, 7, 6, 7, 0, 0, 7, 1, 0, 2, 4, 0, 4, 6};
    EXPECT_EQ(vh.indices(), expected);
    const auto& v = vh.vertices();
    eng::Rect outer = mask->rectTransform()->rect();
    // Outer corners: the whole canvas.
    EXPECT_NEAR(outer.width, 1280.0f, 0.01f);
    EXPECT_NEAR(outer.height, 720.0f, 0.01f);
    EXPECT_NEAR(v[1].position.x, outer.xMin(), 0.01f);
    EXPECT_NEAR(v[1].position.y, outer.yMin(), 0.01f);
    EXPECT_NEAR(v[5].position.x, outer.xMax(), 0.01f);
    EXPECT_NEAR(v[5].position.y, outer.yMax(), 0.01f);
    // Inner corners: the hole, 200 x 100, centred 100 right and 50 below the canvas centre.
    EXPECT_NEAR(v[4].position.x - v[0].position.x, 200.0f, 0.01f);
    EXPECT_NEAR(v[4].position.y - v[0].position.y, 100.0f, 0.01f);
    // Opposite corners are averaged to get a centre, and it is compared with the canvas centre, so
    // the result does not depend on where the mask's own origin lies.
    EXPECT_NEAR((v[0].position.x + v[4].position.x) / 2 - (outer.xMin() + outer.xMax()) / 2, 100.0f, 0.01f);
    EXPECT_NEAR((v[0].position.y + v[4].position.y) / 2 - (outer.yMin() + outer.yMax()) / 2, -50.0f, 0.01f);
    // Each inner corner shares its texture coordinate with its outer corner.
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // k picks the corner and 2k and 2k + 1 its two vertices: k = 2 checks vertices 4 and 5 against
    // (1, 1). Because the pair shares its coordinate, the frame stretches the sprite's edge
    // outwards and does not repeat the picture.
    for (int k = 0; k < 4; ++k)
        for (int i : {2 * k, 2 * k + 1}) {
            EXPECT_FLOAT_EQ(v[i].uv0.x, uv[k][0]) << i;
            EXPECT_FLOAT_EQ(v[i].uv0.y, uv[k][1]) << i;
        }
}

// Raycast returns true when the mask takes the touch and false when it lets it through to what
// lies below. The hole is 200 wide, so 40 to either side of the centre reads the sprite at 0.3 and
// 0.7 of its width.
TEST_F(MaskTest, ATouchPassesWhereTheSpriteIsAtMostHalfOpaque) {
    // The hole's centre on the screen: (640 + 100, 360 - 50).
    EXPECT_FALSE(mask->Raycast({740, 310}));       // alpha exactly 0.5 passes
    EXPECT_FALSE(mask->Raycast({740 - 40, 310}));  // the transparent side passes
    EXPECT_TRUE(mask->Raycast({740 + 40, 310}));   // the opaque side is swallowed
}

// A position set from outside does not last: the mask is pushed 300 right and 120 up, and the
// following frames put it back at full canvas size with the same eight vertices.
TEST_F(MaskTest, AMovedMaskIsFittedToTheCanvasAgainInTheNextFrame) {
    auto* rt = mask->rectTransform();
    eng::Vector3 fitted = rt->position();
    rt->SetPosition(fitted + eng::Vector3(300, 120, 0));
    engine->RunFrames(2);
    EXPECT_NEAR(rt->position().x, fitted.x, 0.01f);
    EXPECT_NEAR(rt->position().y, fitted.y, 0.01f);
    EXPECT_NEAR(rt->rect().width, 1280.0f, 0.01f);
    EXPECT_EQ(mask->mesh().currentVertCount(), 8);
}

// The first race's badge: no tap target, and off once the first race is behind, even though the
// results screen that shows step 6 stops the physics steps its switch runs on.
TEST_F(TutorialTest, TheBadgeLeavesAfterTheFirstRaceAndTakesNoTaps) {
    Tutorial& t = Started();
    ASSERT_NE(engine->sceneManager().LoadSceneNow("Tutorial", eng::LoadSceneMode::Additive), nullptr);
    engine->RunFrames(1);
    auto* enabler = engine->FindObjectOfType<TutorialEnabler>();
    ASSERT_TRUE(enabler);
    eng::SceneObject* badge = enabler->gameObject();
    EXPECT_EQ(badge->name(), "FirstRaceBadge");
    // The argument true includes children that are switched off, so a graphic that comes on later
    // is checked as well.
    for (auto* img : badge->GetComponentsInChildren<eng::Image>(true))
        EXPECT_FALSE(img->raycastTarget) << "the badge swallows taps meant for the button under it";
    for (auto* txt : badge->GetComponentsInChildren<eng::Text>(true))
        EXPECT_FALSE(txt->raycastTarget);

    t.ShowStep("step_3", 3);
    engine->RunSeconds(0.2);
    EXPECT_TRUE(badge->activeSelf()) << "gone during the first race";
    t.HideStep("step_3");
    engine->RunSeconds(0.5);

    // The results screen's step, on a stopped clock.
    eng::Time::SetTimeScale(0.0f);
    // With the time scale at 0 the badge gets no physics step while step_6 is up. It has to work
    // out that the first race is over from what it finds once the clock runs again.
    t.ShowStep("step_6", 6);
    engine->RunSeconds(0.2);
    t.HideStep("step_6");
    eng::Time::SetTimeScale(1.0f);
    engine->RunSeconds(0.5);
    t.ShowStep("step_7", 7);
    engine->RunSeconds(0.2);
    EXPECT_FALSE(badge->activeSelf()) << "still shown after the first race";
    t.HideStep("step_7");
    // Ending the tutorial changes its state once more, and the badge must not take that for a time
    // before the first race.
    t.EndTutorial();
    engine->RunSeconds(0.2);
    EXPECT_FALSE(badge->activeSelf()) << "back after the tutorial ended";
}

// --- The first-run screen -------------------------------------------------------------------------

TEST_F(TutorialTest, PressesWithinATenthOfASecondOfAGenderChoiceAreIgnored) {
    AddTutorialStep("step_1");
    AddTutorialStep("step_2");
    Started();
    eng::SceneObject* o = engine->CreateObject("FirstRun");
    // The object stays off until the identifiers and the Continue button are set, so the component
    // wakes fully wired.
    o->SetActive(false);
    auto* screen = o->AddComponent<TutorialViewController>();
    screen->maleCharacterIdentifier = "CH_Leo";
    screen->femaleCharacterIdentifier = "CH_Mia";
    eng::SceneObject* cont = engine->CreateObject("Continue");
    cont->SetActive(false);
    screen->continueButton = cont;
    o->SetActive(true);
    engine->RunFrames(1);
    screen->ViewDidAppear(false);
    EXPECT_EQ(Tutorial::Step(), 1);
    EXPECT_TRUE(Tutorial::IsShowing("step_1"));

    // The first choice does four things at once: it replaces step_1 with step_2, sets the number
    // to 2, switches the Continue button on and writes the skin to the profile.
    screen->OnMaleButtonClick();
    EXPECT_EQ(Tutorial::Step(), 2);
    EXPECT_TRUE(Tutorial::IsShowing("step_2"));
    EXPECT_TRUE(cont->activeSelf());
    EXPECT_EQ(Profile().CharacterSkinSelections.mainSelectedSkin.identifier, "CH_Leo");
    // No time has passed since the male choice, so both presses are dropped: the skin stays
    // CH_Leo, and Continue leaves step_2 up.
    screen->OnFemaleButtonClick();
    screen->OnContinueButtonClick();
    EXPECT_EQ(screen->currentViewingSkinIdentifier, "CH_Leo");
    EXPECT_TRUE(Tutorial::IsShowing("step_2"));

    // 0.15 s is past the tenth of a second in which presses are ignored, so the next choice
    // counts.
    engine->RunSeconds(0.15);
    screen->OnFemaleButtonClick();
    EXPECT_EQ(screen->currentViewingSkinIdentifier, "CH_Mia");
    EXPECT_EQ(Profile().CharacterSkinSelections.mainSelectedSkin.identifier, "CH_Mia");
    EXPECT_EQ(Tutorial::Step(), 2);  // a later choice shows nothing new
    EXPECT_TRUE(Tutorial::IsShowing("step_2"));

    // Showing the screen again does not show step 1 again.
    screen->ViewDidAppear(false);
    EXPECT_EQ(Tutorial::Step(), 2);
}

// The real first-run screen under the real overlays: step 2's figure and the ticked card follow
// every choice, not the rider chosen before the screen.
TEST_F(TutorialTest, TheFirstRunScreenShowsTheChosenRider) {
    Tutorial& t = Started();
    ASSERT_NE(engine->sceneManager().LoadSceneNow("Tutorial", eng::LoadSceneMode::Additive), nullptr);
    eng::SceneObject* o = eng::Templates::Instantiate("Templates/Tutorial/FirstRunScreen");
    ASSERT_TRUE(o);
    engine->RunFrames(1);
    auto* screen = o->GetComponent<TutorialViewController>();
    ASSERT_TRUE(screen);
    // The rider chosen beforehand is the female one, the opposite of the loop's first choice. A
    // figure that still followed the old selection would be wrong on the first pass.
    Profile().CharacterSkinSelections.SelectSkin(screen->femaleCharacterIdentifier);
    screen->ViewDidAppear(false);
    engine->RunSeconds(0.2);
    eng::Transform* step2 = t.FindStep("step_2")->transform();
    // Reads the object's own switch and not its parents'. A missing path fails the test and then
    // counts as off, so a renamed child cannot pass as an unchosen card.
    auto on = [&](eng::Transform* root, const char* path) {
        eng::Transform* at = root->Find(path);
        EXPECT_TRUE(at) << path;
        return at && at->gameObject()->activeSelf();
    };
    EXPECT_FALSE(on(o->transform(), "Male/Selected"));
    EXPECT_FALSE(on(o->transform(), "Female/Selected")) << "a card looks chosen before any choice";

    struct Choice { bool male; };
    // Male, female, male: the third pass returns to a rider already shown, so switching is checked
    // in both directions. The 0.2 s in each pass also takes the next press out of the ignored
    // time.
    for (Choice c : {Choice{true}, Choice{false}, Choice{true}}) {
        if (c.male) screen->OnMaleButtonClick(); else screen->OnFemaleButtonClick();
        engine->RunSeconds(0.2);
        SCOPED_TRACE(c.male ? "Leo chosen" : "Mia chosen");
        EXPECT_TRUE(Tutorial::IsShowing("step_2"));
        EXPECT_EQ(on(step2, "Panel/Male/coral"), c.male) << "step 2's figure is not the chosen rider";
        EXPECT_EQ(on(step2, "Panel/Female/coral"), !c.male);
        EXPECT_EQ(on(o->transform(), "Male/Selected"), c.male) << "the chosen card looks unchosen";
        EXPECT_EQ(on(o->transform(), "Female/Selected"), !c.male);
    }
}

}  // namespace
