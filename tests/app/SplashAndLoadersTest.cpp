/*
 * Plays the splash from launch to its unloading, then checks the loading spinner and the loader
 * that prepares effects groups. SplashTest replaces the app services with lambdas that read or
 * write its own fields, so a test can hold a login or note a sign-in while frames run. Its Step
 * advances the engine and keeps the frame numbers that the timing checks compare.
 * EffectsLoadersTest counts how often empty effects groups finish, and turns half-second delays
 * into frame counts at 60 frames a second. In both, components are given their references before
 * the frames that use them.
 */
#include <string>
#include <vector>

#include "app/EffectsLoaders.h"
#include "app/MGSceneManager.h"
#include "app/SceneInitializer.h"
#include "app/SplashScreenShower.h"
#include "AppFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "ui_framework/MGEffectsGroup.h"

// The splash's order at start-up, on scenes made in code.
class SplashTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        AppServices& app = AppServices::Get();
        // Sheet and player data count as loaded from the start, so neither can be what holds the
        // splash.
        app.dataSheetLoaded = [] { return true; };
        app.playerDataLoaded = [] { return true; };
        app.isLoggingInToNetwork = [this](AppSocialNetwork) { return loggingIn; };
        // The callback is never called, so the rest of the sequence has to go on without a sign-in
        // result. The active scene's name is taken during the call, since the menu becomes active
        // in that same frame.
        app.authenticate = [this](bool, std::function<void(bool)>) {
            ++signIns;
            eng::Scene* active = SceneLoading::ActiveScene();
            activeAtSignIn = active ? active->name() : "";
        };
        app.playMusic = [this](const std::string& name) {
            music.push_back(name);
            // Runs inside a frame, before Step raises the counter: music played in the 41st frame
            // is stored as 40.
            musicFrame = frame;
        };
        BuildScene("Launch", [this](eng::Scene* s) {
            eng::SceneObject* obj = Create("Splash", s);
            group = obj->AddComponent<eng::CanvasGroup>();
            auto* splash = obj->AddComponent<SplashScreenShower>();
            splash->nextScene = "Menu";
            splash->splashScreenGroup = group.Get();
            splashRef = splash;
        });
        BuildScene("Menu", [this](eng::Scene* s) {
            menuInit = Create("Init", s)->AddComponent<SceneInitializer>();
            // Holds this initializer until a test calls Complete with the same name, standing in
            // for the menu's controller.
            menuInit.Get()->WaitForCompletion("MainMenuViewController");
        });
        MGSceneManager::Init();
    }
    // Runs frames singly so that activeFrame keeps the first frame after which the menu is active.
    // Frames run directly on the engine would not be counted in `frame`.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine->RunFrames(1);
            ++frame;
            if (activeFrame < 0 && MGSceneManager::IsActiveScene("Menu")) activeFrame = frame;
        }
    }

    bool loggingIn = false;
    int signIns = 0;
    std::string activeAtSignIn;
    std::vector<std::string> music;
    // -1 means not yet happened; the loops that wait for the menu and the music test for a
    // negative value.
    int frame = 0, musicFrame = -1, activeFrame = -1;
    eng::Ref<eng::CanvasGroup> group;
    eng::Ref<SplashScreenShower> splashRef;
    eng::Ref<SceneInitializer> menuInit;
};

TEST_F(SplashTest, WaitsForTheReleaseAndTheGuardSignsInOnceThenFadesAfterTheInitializers) {
    SceneLoading::LoadScene("Launch", LoadSceneMode::Single);
    Step(10);
    EXPECT_FALSE(MGSceneManager::HasSceneLoaded("Menu"));  // the start-up has not released it
    // Set before the release, so the login already blocks when the splash is first allowed to
    // move.
    loggingIn = true;
    SplashScreenShower::IsWaitingToLoadNewScene = false;
    Step(30);
    // The menu loads, but a social login holds every step.
    EXPECT_TRUE(MGSceneManager::HasSceneLoaded("Menu"));
    EXPECT_EQ(splashRef.Get()->State(), ShowingLogoState::Started);
    EXPECT_EQ(signIns, 0);
    loggingIn = false;
    // One frame moves the state on without signing in; the next one signs in and activates the
    // menu. Stepping singly proves the two do not fall together.
    Step(1);
    EXPECT_EQ(splashRef.Get()->State(), ShowingLogoState::InitialWaiting);
    EXPECT_EQ(signIns, 0);
    Step(1);
    EXPECT_EQ(signIns, 1);
    EXPECT_EQ(activeAtSignIn, "Launch");  // before the menu is made active
    EXPECT_TRUE(MGSceneManager::IsActiveScene("Menu"));
    // 120 frames are 2 s, well past the half-second music delay, so only the unfinished
    // initializer can still be holding the music.
    Step(120);
    // The menu's initializer holds the music and the fade.
    EXPECT_TRUE(music.empty());
    EXPECT_FALSE(SplashScreenShower::IsDoneWithSplashScreens);
    EXPECT_FLOAT_EQ(group.Get()->GetAlpha(), 1.0f);
    menuInit.Get()->Complete("MainMenuViewController");
    Step(3);
    EXPECT_EQ(music, std::vector<std::string>{"music_MainTheme"});
    // The flag turns true as the fade begins, not when it ends: alpha is still about half a
    // second's worth of steps from either end a second later.
    EXPECT_TRUE(SplashScreenShower::IsDoneWithSplashScreens);
    Step(60);
    EXPECT_GT(group.Get()->GetAlpha(), 0.3f);  // a 2 s fade, half way
    EXPECT_LT(group.Get()->GetAlpha(), 0.7f);
    // With the 63 frames since Complete this makes 183, about 3 s, which covers the 2 s fade and
    // the unloading of the launch scene.
    Step(120);
    EXPECT_FALSE(MGSceneManager::HasSceneLoaded("Launch"));
    EXPECT_TRUE(MGSceneManager::IsActiveScene("Menu"));
    EXPECT_EQ(signIns, 1);
    EXPECT_TRUE(SplashScreenShower::IsDoneWithSplashScreens);
}

TEST_F(SplashTest, TheMusicComesAtLeastHalfASecondAfterTheMenuBecameActive) {
    SplashScreenShower::IsWaitingToLoadNewScene = false;
    SceneLoading::LoadScene("Launch", LoadSceneMode::Single);
    while (activeFrame < 0 && frame < 300) Step();
    // The loop above gives up at 300 frames, so a menu that never activates fails here instead of
    // hanging.
    ASSERT_GE(activeFrame, 0);
    menuInit.Get()->Complete("MainMenuViewController");  // ready at once
    while (musicFrame < 0 && frame < 600) Step();
    ASSERT_GE(musicFrame, 0);
    // Half a second is 30 frames. With the menu active after frame 10, activeFrame is 10, and
    // music in frame 41 gives 40, a difference of 30; the upper bound leaves three frames of
    // slack.
    EXPECT_GE(musicFrame - activeFrame, 30);
    EXPECT_LE(musicFrame - activeFrame, 33);
}

// Spinner and effects-group loader.
class EffectsLoadersTest : public AppFixture {
protected:
    struct Ring {
        MGGUI::MGEffectsGroup* group = nullptr;
        // Raised when the group finishes, not when it starts, so a count trails its play by about
        // a frame.
        int plays = 0;
    };
    // An empty group reports finished in the frame after each play.
    void MakeRing(Ring& ring, const std::string& name) {
        ring.group = engine->CreateObject(name)->AddComponent<MGGUI::MGEffectsGroup>();
        // The lambda keeps a reference to the ring, so the ring must stay in place while its group
        // can finish; that is why the rings are fixture fields and not locals of a helper.
        ring.group->onFinished.Subscribe([&ring] { ++ring.plays; }, this);
    }
    LoadingSpinnerEffect* MakeSpinner(Ring& first, Ring& second) {
        eng::SceneObject* obj = engine->CreateObject("Spinner");
        // Inactive while being wired, so the spinner is not enabled before both rings are set. It
        // is returned inactive, and the caller starts it.
        obj->SetActive(false);
        auto* spinner = obj->AddComponent<LoadingSpinnerEffect>();
        spinner->circleOne = first.group;
        spinner->circleTwo = second.group;
        return spinner;
    }
    // Frames until the ring has played `count` times.
    int FramesUntilPlayed(const Ring& ring, int count) {
        int frames = 0;
        // A ring that never plays ends the loop at 600 frames, which then breaks the caller's
        // upper bound.
        while (ring.plays < count && frames < 600) {
            engine->RunFrames(1);
            ++frames;
        }
        return frames;
    }
    Ring one, two, three, four;
};

TEST_F(EffectsLoadersTest, SpinnerPlaysTheSecondRingAfterHalfASecondOfRealTimeAndKeepsItsCountdown) {
    // Game time stands still for the whole test, so a delay counted on the scaled clock would
    // never run out.
    eng::Time::SetTimeScale(0.0f);
    MakeRing(one, "One");
    MakeRing(two, "Two");
    LoadingSpinnerEffect* spinner = MakeSpinner(one, two);
    spinner->gameObject()->SetActive(true);
    int frames = FramesUntilPlayed(two, 1);
    EXPECT_EQ(one.plays, 1);
    EXPECT_GE(frames, 29);  // 0.5 s at 60 frames a second, on the unscaled clock
    EXPECT_LE(frames, 33);
    // Enabled again after the delay ran out: both rings at once.
    spinner->gameObject()->SetActive(false);
    spinner->gameObject()->SetActive(true);
    EXPECT_LE(FramesUntilPlayed(two, 2), 3);
    EXPECT_EQ(one.plays, 2);

    // A second spinner disabled part way: the rest of the delay is kept, not restarted.
    MakeRing(three, "Three");
    MakeRing(four, "Four");
    LoadingSpinnerEffect* other = MakeSpinner(three, four);
    other->gameObject()->SetActive(true);
    // 15 frames use 0.25 s of the 0.5 s delay, leaving about 15. The bounds of 13 to 19 below
    // accept that remainder and rule out a restarted delay of 30.
    engine->RunFrames(15);
    other->gameObject()->SetActive(false);
    engine->RunFrames(60);  // not counted while disabled
    EXPECT_EQ(four.plays, 0);
    other->gameObject()->SetActive(true);
    int rest = FramesUntilPlayed(four, 1);
    EXPECT_GE(rest, 13);
    EXPECT_LE(rest, 19);
}

TEST_F(EffectsLoadersTest, LoaderPreparesItsGroupsAndHoldsTheInitializerAFrameLonger) {
    auto* init = engine->CreateObject("Init")->AddComponent<SceneInitializer>();
    MakeRing(one, "One");
    MakeRing(two, "Two");
    EXPECT_FALSE(one.group->isInitialized());
    eng::SceneObject* obj = engine->CreateObject("Loader");
    obj->SetActive(false);
    auto* loader = obj->AddComponent<EffectsgroupLoader>();
    // The null in the middle must be skipped without ending the pass, since the group after it is
    // also expected to be prepared.
    loader->effectGroups = {one.group, nullptr, two.group};
    loader->sceneInitializer = init;
    obj->SetActive(true);
    engine->RunFrames(1);
    EXPECT_TRUE(one.group->isInitialized());
    EXPECT_TRUE(two.group->isInitialized());
    // The groups are ready after this frame but the initializer is not; it completes within the
    // next two frames.
    EXPECT_FALSE(init->IsInitialized());
    engine->RunFrames(2);
    EXPECT_TRUE(init->IsInitialized());

    // Without an initializer: the groups are prepared and nothing is registered.
    Ring& third = three;
    MakeRing(third, "Three");
    auto* init2 = engine->CreateObject("Init2")->AddComponent<SceneInitializer>();
    eng::SceneObject* bare = engine->CreateObject("BareLoader");
    bare->SetActive(false);
    // sceneInitializer stays unset here, and init2 completing shows that the loader did not attach
    // itself to an initializer that merely exists.
    bare->AddComponent<EffectsgroupLoader>()->effectGroups = {third.group};
    bare->SetActive(true);
    engine->RunFrames(2);
    EXPECT_TRUE(third.group->isInitialized());
    EXPECT_TRUE(init2->IsInitialized());
}
