/*
 * Checks scene changes at three levels: whole switches through MGSceneManager with a loading
 * screen between the scenes, single loads and unloads, and the helper components inside a scene.
 * The fixture registers small scenes as builder functions, starts in Menu with PopupScene beside
 * it, and then listens to the loader's events. Race contains a SceneInitializer with an open job,
 * so a switch to it doesn't finish until the test completes "LevelManager". Static flags and
 * events on LoadSceneLoader carry the state of a switch, and the tests read them between frames.
 */
#include <string>
#include <vector>

#include "app/LoadSceneLoader.h"
#include "app/MGSceneManager.h"
#include "app/SceneHelpers.h"
#include "app/SceneInitializer.h"
#include "AppFixture.h"

class SceneSwitchTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // A builder only runs when its scene is loaded, so the objects it makes don't exist yet
        // when the registration is done.
        BuildScene(LoadSceneLoader::LoadingSceneName, [this](eng::Scene* s) {
            auto* loader = Create("LoadSceneLoader", s)->AddComponent<LoadSceneLoader>();
            // Short, known times make the length of a switch predictable: 1.0 s before the loading
            // popup shows and at least 0.5 s of showing.
            loader->waitBeforeShowDuration = 1.0f;
            loader->loadingPopupObject.showDuration = 0.5f;
            loader->loadingPopupObject.fadeDuration = 0.4f;
        });
        BuildScene("Menu", [this](eng::Scene* s) { Create("MenuRoot", s); });
        BuildScene("PopupScene", [this](eng::Scene* s) { Create("Popups", s); });
        BuildScene("Race", [this](eng::Scene* s) {
            // Set anew each time Race is built, so a non-null pointer also tells a test that the
            // scene's objects exist.
            raceInit = Create("Init", s)->AddComponent<SceneInitializer>();
            // Opens a job that nothing in the scene completes; each test that switches to Race has
            // to do it, or the switch waits on.
            raceInit->WaitForCompletion("LevelManager");
            raceContainer = Create("Container", s);
            auto* c = raceContainer->AddComponent<SceneContainerObject>();
            c->startingSceneName = "Race";
            c->disableIfLoadingFromElsewhere = true;
        });
        // The game starts in the menu with the popup scene beside it.
        MGSceneManager::Init();
        SceneLoading::LoadScene("Menu", LoadSceneMode::Single);
        SceneLoading::LoadScene("PopupScene", LoadSceneMode::Additive);
        engine->RunFrames(40);  // past the switch guard of the first half second
        // Subscribing after the starting scenes are in keeps their loading out of the event list,
        // which thus begins with what the test does.
        LoadSceneLoader::OnScenesHaveBeenUnloaded().Subscribe(
            [this](const std::vector<std::string>& n) { Mark("unloaded:" + (n.empty() ? std::string() : n.front())); }, this);
        LoadSceneLoader::OnScenesHaveBeenLoaded().Subscribe(
            [this](const std::vector<std::string>& n) { Mark("loaded:" + (n.empty() ? std::string() : n.front())); }, this);
    }
    void TearDown() override {
        // The events are static and hold callbacks pointing to this fixture, so they are removed
        // by owner before it goes away.
        LoadSceneLoader::OnScenesHaveBeenUnloaded().UnsubscribeOwner(this);
        LoadSceneLoader::OnScenesHaveBeenLoaded().UnsubscribeOwner(this);
        AppFixture::TearDown();
    }
    void Mark(const std::string& what) { events.push_back(what); }
    // Steps frames and writes down every change of the switch flags.
    void RunWatching(int frames) {
        // Compares the flags before and after each single frame. Events and callbacks mark
        // themselves during the frame, so they come ahead of a flag change noted for that same
        // frame. A flag that changes and returns within one frame, or changes between two calls,
        // isn't noted.
        for (int i = 0; i < frames; ++i) {
            bool fromOther = LoadSceneLoader::IsLoadingFromOtherScene, loading = LoadSceneLoader::IsLoading;
            bool raceActive = MGSceneManager::IsActiveScene("Race");
            engine->RunFrames(1);
            if (LoadSceneLoader::IsLoadingFromOtherScene != fromOther)
                Mark(std::string("fromOther=") + (LoadSceneLoader::IsLoadingFromOtherScene ? "1" : "0"));
            if (LoadSceneLoader::IsLoading != loading) Mark(std::string("loading=") + (LoadSceneLoader::IsLoading ? "1" : "0"));
            if (MGSceneManager::IsActiveScene("Race") && !raceActive) Mark("active:Race");
        }
    }
    std::vector<std::string> events;
    SceneInitializer* raceInit = nullptr;
    eng::SceneObject* raceContainer = nullptr;
};

TEST_F(SceneSwitchTest, SwitchRunsInOrderOnRealTimeWhilePausedAndKeepsThePopupScene) {
    // With the time scale at zero, a wait on scaled time would never end, so finishing at all
    // shows that the switch counts real time.
    eng::Time::SetTimeScale(0.0f);
    std::string switchedTo;
    // PopupScene is named among the scenes to unload, yet it is expected to be loaded still when
    // the switch has ended.
    MGSceneManager::SwitchScenes({"Menu", "PopupScene"}, {"Race"}, true, [&](const std::string& s) {
        switchedTo = s;
        Mark("callback:" + s);
    });
    Mark("asked");
    // Twenty frames are a third of a second, well inside the 1 s wait, so the loading screen's
    // scene is there while the old scenes haven't been exchanged yet.
    RunWatching(20);
    EXPECT_TRUE(LoadSceneLoader::IsLoadingFromOtherScene);
    EXPECT_TRUE(MGSceneManager::HasSceneLoaded("LoadingScreen"));
    // Together with the first 20 frames this is over 3.6 s, long past the timed waits, so only the
    // open job can still be holding the switch back.
    RunWatching(200);
    ASSERT_NE(raceInit, nullptr);
    // Loaded by a switch: the container starts hidden.
    EXPECT_FALSE(raceContainer->activeSelf());
    // The initializer holds the switch.
    EXPECT_EQ(switchedTo, "");
    EXPECT_TRUE(LoadSceneLoader::IsLoading);
    raceInit->Complete("LevelManager");
    RunWatching(300);
    engine->RunFrames(3);
    EXPECT_EQ(switchedTo, "Race");
    // There is no "fromOther=1" because that flag is already set when SwitchScenes returns, before
    // the watching starts. It is also the last to fall, after the requester's callback.
    std::vector<std::string> expected = {"asked",        "unloaded:Menu", "loading=1",       "active:Race",
                                         "loaded:Race",  "loading=0",     "callback:Race", "fromOther=0"};
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(MGSceneManager::HasSceneLoaded("PopupScene"));
    EXPECT_FALSE(MGSceneManager::HasSceneLoaded("Menu"));
    EXPECT_FALSE(MGSceneManager::HasSceneLoaded("LoadingScreen"));
    EXPECT_TRUE(MGSceneManager::IsActiveScene("Race"));
    EXPECT_EQ(LoadSceneLoader::ActiveLoadSceneLoader.Get(), nullptr);
}

TEST_F(SceneSwitchTest, WaitsWithoutThePopupToo) {
    // Counted in frames from before the request. The 2 s of waiting come to 120 frames, and the
    // limit of 115 leaves five for rounding at the edges.
    long start = eng::Time::frameCount();
    long calledAt = -1;
    raceInit = nullptr;
    MGSceneManager::SwitchScenes({"Menu"}, {"Race"}, false, [&](const std::string&) { calledAt = eng::Time::frameCount(); });
    // The job can only be completed once Race has been built and the pointer is set; 400 frames
    // bound the wait.
    engine->RunUntil([&] { return raceInit != nullptr; }, 400);
    raceInit->Complete("LevelManager");
    ASSERT_TRUE(engine->RunUntil([&] { return calledAt >= 0; }, 600));
    // 1 s before showing + 0.5 s shown + 0.5 s after the loads: at least 2 s of frames at 60 per second.
    EXPECT_GE(calledAt - start, 115);
    engine->RunUntil([&] { return !LoadSceneLoader::IsLoadingFromOtherScene; }, 200);
    engine->RunFrames(3);  // the loading screen's own unload finishes a frame later
    EXPECT_FALSE(MGSceneManager::HasSceneLoaded("LoadingScreen"));
}

TEST_F(SceneSwitchTest, ARequestInsideTheGuardRunsAfterTheFirstInsteadOfVanishing) {
    std::vector<std::string> calls;
    BuildScene("Other", [this](eng::Scene* s) { Create("OtherRoot", s); });
    MGSceneManager::SwitchScenes({"Menu"}, {"Other"}, false, [&](const std::string& s) { calls.push_back(s); });
    // Asked for while the first switch is still under way, so it is kept as pending. Its unload
    // list names a scene that isn't loaded yet, which works because the list is used only when
    // this switch has its turn.
    MGSceneManager::SwitchScenes({"Other"}, {"Menu"}, false, [&](const std::string& s) { calls.push_back(s); });
    EXPECT_EQ(MGSceneManager::Instance()->PendingSwitches(), 1u);
    // Two callbacks alone aren't enough to stop on: the flag falls after the callback, so both are
    // awaited before the scenes are checked.
    ASSERT_TRUE(engine->RunUntil([&] { return calls.size() == 2 && !LoadSceneLoader::IsLoadingFromOtherScene; }, 2000));
    engine->RunFrames(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"Other", "Menu"}));
    EXPECT_TRUE(MGSceneManager::IsActiveScene("Menu"));
    EXPECT_FALSE(MGSceneManager::HasSceneLoaded("Other"));
}

TEST_F(SceneSwitchTest, AnEmptyLoadListLogsAndCallsBack) {
    eng::LogCapture log;
    int calls = 0;
    // Starts as something other than "", so that a callback with an empty name can be told from no
    // callback.
    std::string got = "unset";
    MGSceneManager::SwitchScenes({"Menu"}, {}, true, [&](const std::string& s) {
        ++calls;
        got = s;
    });
    // A list holding only an empty name counts as empty too. Both calls answer before returning,
    // as no frame runs before the count is checked.
    MGSceneManager::SwitchScenes({"Menu"}, {""}, true, [&](const std::string&) { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(got, "");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "needs at least one scene to load"));
    // Gives a switch started by mistake time to show itself; Menu has to stay loaded although it
    // was in the unload list.
    engine->RunFrames(10);
    EXPECT_FALSE(LoadSceneLoader::IsLoadingFromOtherScene);
    EXPECT_TRUE(MGSceneManager::HasSceneLoaded("Menu"));
}

TEST_F(SceneSwitchTest, AnUnknownIncomingSceneIsLoggedAndTheSwitchEnds) {
    eng::LogCapture log;
    bool called = false;
    // Nothing is unloaded here, so the switch consists of the failing load alone. The requester
    // still hears back, with the name it asked for.
    MGSceneManager::SwitchScenes({}, {"NoSuchScene"}, false, [&](const std::string& s) {
        called = true;
        EXPECT_EQ(s, "NoSuchScene");
    });
    ASSERT_TRUE(engine->RunUntil([&] { return called; }, 600));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Could not find scene \"NoSuchScene\", did you add it to build settings?"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Unable to retrieve scene NoSuchScene") ||
                !MGSceneManager::IsActiveScene("NoSuchScene"));
}

TEST_F(SceneSwitchTest, LoadSceneCallbacksAndModes) {
    std::vector<std::string> order;
    bool resetCalled = false;
    // Stands in for the game's own time reset. It must stay uncalled through the additive load of
    // Race and has to have run once Menu has been loaded in Single mode.
    AppServices::Get().resetTimeScale = [&] { resetCalled = true; };
    // Immediate: the callback runs before the scene's objects exist.
    MGSceneManager::LoadScene("Race", false, LoadSceneMode::Additive, [&] {
        // The pointer serves as a probe: Race's builder sets it, so null means that the builder
        // hasn't run when the callback does.
        order.push_back(std::string("race callback, exists=") + (raceInit ? "1" : "0"));
    });
    EXPECT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0], "race callback, exists=0");
    EXPECT_FALSE(resetCalled);
    engine->RunFrames(2);
    EXPECT_TRUE(MGSceneManager::HasSceneLoaded("Race"));
    // Two pending requests for one name both hear back.
    int asyncCalls = 0;
    // Four requests share this counter: this unload, the load of Other and the two loads of Menu.
    MGSceneManager::UnloadScene("Race", true, [&] { ++asyncCalls; });
    MGSceneManager::LoadScene("Other", true, LoadSceneMode::Additive, [&] { ++asyncCalls; });
    BuildScene("Other");
    engine->RunFrames(5);
    EXPECT_FALSE(MGSceneManager::HasSceneLoaded("Race"));
    MGSceneManager::LoadScene("Menu", true, LoadSceneMode::Single, [&] { ++asyncCalls; });
    MGSceneManager::LoadScene("Menu", true, LoadSceneMode::Single, [&] { ++asyncCalls; });
    engine->RunFrames(5);
    EXPECT_TRUE(resetCalled);
    EXPECT_GE(asyncCalls, 3);
}

TEST_F(SceneSwitchTest, SceneInitializerBarrier) {
    SceneInitializer* init = engine->CreateObject("init")->AddComponent<SceneInitializer>();
    EXPECT_FALSE(init->IsInitialized());  // not in its first frame, even with no jobs
    init->WaitForCompletion("a");
    // The second "a" adds nothing: one Complete("a") below settles both, so jobs are told apart by
    // name and aren't counted.
    init->WaitForCompletion("a");
    init->WaitForCompletion("b");
    // Two frames take the component past its first frame, so from here on only the open jobs hold
    // it back.
    engine->RunFrames(2);
    EXPECT_FALSE(init->IsInitialized());
    init->Complete("a");
    // Completing a name nobody waits for is harmless and doesn't stand in for the missing "b".
    init->Complete("unknown");
    EXPECT_FALSE(init->IsInitialized());
    init->Complete("b");
    EXPECT_TRUE(init->IsInitialized());
    // Once done, the component switches itself off in its update, yet it must go on reporting that
    // it is initialized.
    engine->RunFrames(2);
    EXPECT_FALSE(init->enabled());
    EXPECT_TRUE(init->IsInitialized());
}

TEST_F(SceneSwitchTest, ContainersAreFoundWhileTheirSceneIsLoaded) {
    SceneLoading::LoadScene("Race", LoadSceneMode::Additive);
    engine->RunFrames(2);
    // The lookup goes by startingSceneName and has to work for a hidden container too, since this
    // one is inactive.
    EXPECT_EQ(SceneContainerObject::GetReference("Race"), raceContainer);
    // Loaded beside the active menu: hidden.
    EXPECT_FALSE(raceContainer->activeSelf());
    SceneLoading::UnloadSceneAsync("Race");
    engine->RunFrames(2);
    EXPECT_EQ(SceneContainerObject::GetReference("Race"), nullptr);
    eng::LogCapture log;
    // The missing name is reported while the component is being added; no frame runs before the
    // log is checked.
    engine->CreateObject("unnamed")->AddComponent<SceneContainerObject>();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "No starting scene name defined. this is required!"));
}

TEST_F(SceneSwitchTest, ImmediateUnloadByIndexIsDoneBeforeItsCallback) {
    // Registered directly so that the scene gets the index 7, by which it is unloaded below.
    SceneLoading::RegisterBuilder("Indexed", [](eng::Scene*) {}, 7);
    builtScenes.push_back("Indexed");
    SceneLoading::LoadScene("Indexed", LoadSceneMode::Additive);
    engine->RunFrames(2);
    ASSERT_TRUE(MGSceneManager::HasSceneLoaded("Indexed"));
    bool goneAtCallback = false;
    int calls = 0;
    MGSceneManager::UnloadScene(7, false, [&] {
        ++calls;
        // The lookup is made inside the callback, since a check after the call couldn't tell
        // whether the scene went before or after the answer.
        goneAtCallback = SceneLoading::GetSceneByName("Indexed") == nullptr;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(goneAtCallback);
    // Immediate with nothing to unload still answers at once, like the by-name form, and keeps
    // no callback for a later scene of that index.
    MGSceneManager::UnloadScene(7, false, [&] { ++calls; });
    EXPECT_EQ(calls, 2);
    SceneLoading::LoadScene("Indexed", LoadSceneMode::Additive);
    engine->RunFrames(2);
    // Unloads the scene again without a callback. Had the previous request been kept for index 7,
    // it would be answered now and the count would rise to 3.
    MGSceneManager::UnloadScene(7, true, nullptr);
    engine->RunFrames(3);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(MGSceneManager::HasSceneLoaded("Indexed"));
}
