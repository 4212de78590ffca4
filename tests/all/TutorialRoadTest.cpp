// A new player's road through the tutorial on the real scenes: the game starts with no profile, the
// main menu shows the first-run screen, scripted taps and keys pass the steps in order, and every step
// reaches the publisher's tracking file as its milestone. On the way every step's overlay is measured
// against the controls it speaks of, at two screen shapes: the cut-out leaves the whole control clear,
// the arrow points at it, and neither the host nor the bubble covers it. Under Xvfb one more road
// takes a picture of every step (screenshots/tutorial/step_N.png).
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppServices.h"
#include "app/LoadSceneLoader.h"
#include "app/MGSceneManager.h"
#include "app/Singleton.h"
#include "app/SplashScreenShower.h"
#include "app/UIExtensions.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "data/DataServices.h"
#include "economy/EconomyServices.h"
#include "economy/offers/RaceEconomyLinks.h"
#include "economy/rewards/RewardManager.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/EventData.h"
#include "data/DataSelectable.h"
#include "engine/data/Application.h"
#include "engine/data/PreferenceStore.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/EventSystem.h"
#include "menus/MenusLinks.h"
#include "menus/selection/SelectableTableViewCell.h"
#include "menus/selection/SelectionViewController.h"
#include "menus/worldmap/WorldController.h"
#include "menus/worldmap/WorldLevelNode.h"
#include "platform/DesktopSdkConsent.h"
#include "platform/DesktopServicesSdk.h"
#include "platform/DeviceFolders.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"
#include "profile/ProfileServices.h"
#include "race/GameController.h"
#include "race/screens/ResultsViewController.h"
#include "race/tutorial/Tutorial.h"
#include "race/tutorial/TutorialMask.h"
#include "race/tutorial/TutorialViewController.h"
#include "services/Nubra.h"
#include "services/NubraPrivacyPolicy.h"
#include "services/NubraServices.h"
#include "services/NubraWalletUtil.h"
#include "services/ServicesHooks.h"
#include "support/GameStatics.h"
#include "support/Screenshots.h"
#include "support/UiTestUtil.h"
#include "ui_framework/MGNavigationController.h"

namespace {

struct Shape {
    const char* name;
    int width, height;
    bool shots;  // a picture of every step, in a window
};

class TutorialRoad : public ::testing::TestWithParam<Shape> {
protected:
    static void TearDownTestSuite() { test::ShotDisplay::Stop(); }
    void SetUp() override {
        if (GetParam().shots) {
            test::ShotDisplay::Start();
            if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; no step pictures";
        }
        folder = std::filesystem::temp_directory_path() / ("sp_tutorial_road_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        platform::SetDataFolder(folder.string());
        sptest::ResetGameStatics();
        platform::DesktopSdkConsent::settings().autoAnswer = platform::DesktopSdkConsent::AutoAnswer::Accept;
        eng::Application::SetSystemLanguage(eng::SystemLanguage::English);
        eng::Application::SetInternetReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
        eng::Screen::SetSize(GetParam().width, GetParam().height);
        eng::EngineConfig config;
        config.headless = true;
        engine = std::make_unique<eng::Engine>(config);
        if (GetParam().shots && !shots.Open(*engine, GetParam().width, GetParam().height))
            GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
        DataServices::Install();
        ProfileServices::Install();
        GameController::Install();
        NubraServices::Install();
        EconomyServices::Install();
        RaceEconomyLinks::Install();
        MenusLinks::Install();
        std::string first = engine->sceneManager().GetScenePathByBuildIndex(0);
        ASSERT_NE(engine->sceneManager().LoadSceneNow(first, eng::LoadSceneMode::Single), nullptr);
    }
    void TearDown() override {
        shots.Close();
        engine.reset();
        eng::Screen::SetSize(1280, 720);
        sptest::ResetGameStatics();
        UIExtensions::ResetStatics();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    bool RunRealUntil(const std::function<bool()>& done, double seconds = 60.0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine->RunFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    // Holds a key down until `done` (or the time runs out), then lets go.
    bool HoldKeyUntil(eng::KeyCode key, const std::function<bool()>& done, double seconds = 10.0) {
        auto& in = eng::InputSystem::Ensure();
        in.PressKey(key);
        bool ok = RunRealUntil(done, seconds);
        in.ReleaseKey(key);
        engine->RunFrames(1);
        return ok;
    }
    // The milestones the tracking file holds, in order.
    std::vector<std::string> Milestones() const {
        std::vector<std::string> out;
        std::ifstream in(folder / platform::DesktopServicesSdk::kTrackingFile);
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_discarded()) continue;
            std::string text = j.dump();
            auto at = text.find("tutorial_step");
            if (at == std::string::npos) continue;
            auto end = text.find('"', at);
            out.push_back(text.substr(at, end - at));
        }
        return out;
    }
    bool Shows(const char* key) const { return Tutorial::IsShowing(key); }
    MGGUI::MGNavigationController* MenuNavigation() const {
        eng::SceneObject* o = engine->Find("MenuCanvas/MenuNavigation");
        return o ? o->GetComponent<MGGUI::MGNavigationController>() : nullptr;
    }
    bool MenuSettled() const {
        MGGUI::MGNavigationController* nav = MenuNavigation();
        return nav && !nav->IsInTransition() && nav->transitionQueue.empty();
    }
    // The map's node of a level once the map has set itself up, and where its camera shows it.
    bool MapNodeOnScreen(int id, eng::Vector2& at) {
        WorldLevelNode* node = nullptr;
        if (!RunRealUntil([&] {
                if (!WorldController::Exists() || !WorldController::Instance()->IsInitialised) return false;
                for (const auto& n : WorldController::Instance()->Nodes)
                    if (n && n->Identifier() == id) node = n.Get();
                return node != nullptr;
            }, 30))
            return false;
        eng::Camera* camera = WorldController::Instance()->cachedCamera.Get();
        if (!camera) return false;
        eng::Vector3 p = camera->WorldToScreenPoint(node->transform()->position() + eng::Vector3(0, 0.5f, 0));
        at = {p.x, p.y};
        return true;
    }
    // The selection list's cell showing a row, once the list has laid it out.
    eng::SceneObject* CellOf(const std::string& identifier) {
        eng::SceneObject* found = nullptr;
        RunRealUntil([&] {
            for (auto* cell : engine->FindObjectsOfType<SelectableTableViewCell>())
                if (cell->cachedData() && cell->cachedData()->identifier == identifier &&
                    cell->gameObject()->activeInHierarchy())
                    found = cell->gameObject();
            return found != nullptr;
        }, 10);
        return found;
    }
    static std::string HitsAt(const std::string& path) {
        eng::Vector2 at;
        return test::ScreenCenterOf(path, at) ? test::HitsAt(at) : path + " is not on screen";
    }
    // Cells share one name, so a cell is placed by its own rectangle rather than by a path.
    static bool CenterOf(eng::SceneObject* o, eng::Vector2& out) {
        auto* rt = o ? dynamic_cast<eng::RectTransform*>(o->transform()) : nullptr;
        if (!rt) return false;
        eng::UiSystem::Ensure().UpdateCanvases(false);
        out = rt->worldRect().center();
        return true;
    }
    // Whether a point on screen lies inside the cut-out of a step's overlay.
    bool HoleCovers(const std::string& step, eng::Vector2 at) {
        eng::Vector2 hole;
        if (!test::ScreenCenterOf("TutorialCanvas/" + step + "/Panel/Hole", hole)) return false;
        auto* rt = dynamic_cast<eng::RectTransform*>(engine->Find("TutorialCanvas/" + step + "/Panel/Hole")->transform());
        eng::Rect r = rt->worldRect();
        return at.x >= r.xMin() && at.x <= r.xMax() && at.y >= r.yMin() && at.y <= r.yMax();
    }
    ::testing::AssertionResult HoleCoversObject(const std::string& step, const std::string& path) {
        eng::Vector2 at;
        if (!test::ScreenCenterOf(path, at)) return ::testing::AssertionFailure() << path << " is not on screen";
        if (HoleCovers(step, at)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the " << step << " cut-out misses " << path << " at " << at.x << ","
                                             << at.y;
    }

    // The canvases scale with the screen as the scenes' scalers do (half width, half height).
    static float Scale() {
        return std::sqrt(eng::Screen::width() / 1280.0f * (eng::Screen::height() / 720.0f));
    }
    struct Named {
        std::string what;
        eng::Rect rect;
    };
    static Named At(const std::string& path) {
        eng::Rect r;
        EXPECT_TRUE(test::ScreenRectOf(path, r)) << "no " << path;
        return {path.substr(path.rfind('/') + 1), r};
    }
    static Named At(eng::SceneObject* o, const std::string& what) {
        auto* rt = o ? dynamic_cast<eng::RectTransform*>(o->transform()) : nullptr;
        EXPECT_TRUE(rt) << "no " << what;
        eng::UiSystem::Ensure().UpdateCanvases(false);
        return {what, rt ? rt->worldRect() : eng::Rect{}};
    }
    static std::string Str(const eng::Rect& r) {
        return "[" + std::to_string(int(r.xMin())) + ", " + std::to_string(int(r.yMin())) + " .. " +
               std::to_string(int(r.xMax())) + ", " + std::to_string(int(r.yMax())) + "]";
    }
    static bool Inside(const eng::Rect& inner, const eng::Rect& outer) {
        return inner.xMin() >= outer.xMin() && inner.yMin() >= outer.yMin() && inner.xMax() <= outer.xMax() &&
               inner.yMax() <= outer.yMax();
    }
    // What a player sees of a step: the cut-out leaves every control it points at clear (visible and
    // tappable through it) with a margin, the arrow stands just above them, and the host and the bubble
    // keep off them and off the other controls and texts the step names.
    void ExpectLayout(const std::string& step, const std::vector<Named>& pointedAt, const std::vector<Named>& named) {
        SCOPED_TRACE(step + " on a " + GetParam().name + " screen");
        eng::UiSystem::Ensure().UpdateCanvases(false);
        const std::string panel = "TutorialCanvas/" + step + "/Panel/";
        const eng::Rect screen(0, 0, float(eng::Screen::width()), float(eng::Screen::height()));
        const float margin = 8.0f * Scale();
        for (const Named& t : pointedAt)
            EXPECT_TRUE(Inside(t.rect, screen)) << t.what << " " << Str(t.rect) << " is off the screen";
        if (!pointedAt.empty()) {
            eng::SceneObject* maskObject = engine->Find(panel + "Hole/Mask");
            TutorialMask* mask = maskObject ? maskObject->GetComponent<TutorialMask>() : nullptr;
            ASSERT_TRUE(mask) << step << " has no cut-out";
            for (const Named& t : pointedAt) {
                int covered = 0;
                std::string where;
                for (int i = 0; i <= 8; ++i)
                    for (int j = 0; j <= 8; ++j) {
                        eng::Vector2 p(t.rect.xMin() - margin + (t.rect.width + 2 * margin) * i / 8.0f,
                                       t.rect.yMin() - margin + (t.rect.height + 2 * margin) * j / 8.0f);
                        if (mask->Raycast(p) && covered++ == 0)
                            where = std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
                    }
                EXPECT_EQ(covered, 0) << "the cut-out " << Str(At(panel + "Hole").rect) << " covers " << t.what << " "
                                      << Str(t.rect) << " (first at " << where << ")";
            }
            eng::SceneObject* arrow = engine->Find(panel + "Hole/Arrow");
            if (arrow && arrow->activeInHierarchy()) {
                eng::Rect a = At(arrow, "the arrow").rect, u = pointedAt.front().rect;
                for (const Named& t : pointedAt)
                    u = eng::Rect::MinMax(std::min(u.xMin(), t.rect.xMin()), std::min(u.yMin(), t.rect.yMin()),
                                          std::max(u.xMax(), t.rect.xMax()), std::max(u.yMax(), t.rect.yMax()));
                // The picture points down; its turn says which way it points now.
                float turn = arrow->transform()->localEulerAngles().z;
                turn = std::fmod(std::fmod(turn, 360.0f) + 360.0f, 360.0f);
                float reach = 80.0f * Scale();
                bool points;
                if (std::abs(turn - 180.0f) < 1.0f)  // up, from below
                    points = a.center().x >= u.xMin() && a.center().x <= u.xMax() && a.yMax() <= u.yMin() + margin &&
                             a.yMax() >= u.yMin() - reach;
                else if (std::abs(turn - 270.0f) < 1.0f)  // left, from the right
                    points = a.center().y >= u.yMin() && a.center().y <= u.yMax() && a.xMin() >= u.xMax() - margin &&
                             a.xMin() <= u.xMax() + reach;
                else if (std::abs(turn - 90.0f) < 1.0f)  // right, from the left
                    points = a.center().y >= u.yMin() && a.center().y <= u.yMax() && a.xMax() <= u.xMin() + margin &&
                             a.xMax() >= u.xMin() - reach;
                else  // down, from above
                    points = a.center().x >= u.xMin() && a.center().x <= u.xMax() && a.yMin() >= u.yMax() - margin &&
                             a.yMin() <= u.yMax() + reach;
                EXPECT_TRUE(points) << "the arrow " << Str(a) << " turned " << turn << " does not point at " << Str(u);
                for (const Named& n : named)
                    EXPECT_FALSE(a.Overlaps(n.rect)) << "the arrow " << Str(a) << " sits on " << n.what << " " << Str(n.rect);
            }
        }
        std::vector<Named> hints = {At(panel + "Bubble")};
        for (const char* gender : {"Female", "Male"})
            for (const char* look : {"original", "harbour", "coral"}) {
                eng::SceneObject* o = engine->Find(panel + gender + "/" + look);
                if (o && o->activeInHierarchy()) hints.push_back(At(o, "the host"));
            }
        for (const Named& h : hints) {
            EXPECT_TRUE(Inside(h.rect, screen)) << h.what << " " << Str(h.rect) << " leaves the screen";
            for (const std::vector<Named>* list : {&pointedAt, &named})
                for (const Named& t : *list)
                    EXPECT_FALSE(h.rect.Overlaps(t.rect)) << h.what << " " << Str(h.rect) << " covers " << t.what << " "
                                                          << Str(t.rect);
        }
    }
    void ShotOf(const std::string& step) {
        if (!GetParam().shots) return;
        std::string png = test::ShotPath("tutorial", step + ".png");
        ASSERT_TRUE(shots.Capture(*engine, png)) << png;
        EXPECT_TRUE(test::NotBlackNorFlat(png));
    }
    // Both, once the step has shown and its bubble has popped in.
    void Look(int n, const std::vector<Named>& pointedAt = {}, const std::vector<Named>& named = {}) {
        std::string step = "step_" + std::to_string(n);
        ExpectLayout(step, pointedAt, named);
        ShotOf(step);
    }

    std::filesystem::path folder;
    std::unique_ptr<eng::Engine> engine;
    test::ShotWindow shots;
};

TEST_P(TutorialRoad, ANewPlayerIsLedFromTheFirstRunScreenIntoTheGuidedRaces) {
    // A fresh start: no profile on disk, so the tutorial is due and its scene comes along.
    ASSERT_TRUE(RunRealUntil([] {
        return MGSceneManager::Exists() && MGSceneManager::IsActiveScene("MainMenu") &&
               SplashScreenShower::IsDoneWithSplashScreens && MGSceneManager::HasSceneLoaded(Tutorial::SceneName);
    }));
    // The tutorial was due: the main menu's routing has already started it on the first-run screen.
    ASSERT_TRUE(Tutorial::ShouldPlay || Tutorial::Step() == 1);
    for (int n = 1; n <= 16; ++n)
        ASSERT_TRUE(Tutorial::Instance()->FindStep("step_" + std::to_string(n))) << n;

    // The main menu pushes its own first-run screen for a due tutorial; the menu scene's event system
    // and raycaster take the taps.
    eng::SceneObject* navObj = engine->Find("MenuCanvas/MenuNavigation");
    ASSERT_TRUE(navObj);
    auto* nav = navObj->GetComponent<MGGUI::MGNavigationController>();
    ASSERT_TRUE(nav);
    eng::SceneObject* screenObj = engine->Find("MenuCanvas/FirstRunScreen");
    ASSERT_TRUE(screenObj);
    auto* firstRun = screenObj->GetComponent<TutorialViewController>();
    ASSERT_TRUE(firstRun);
    ASSERT_TRUE(RunRealUntil([&] { return nav->TopViewController() == firstRun && !nav->IsInTransition(); }))
        << "the main menu never pushed its first-run screen";
    EXPECT_TRUE(eng::EventSystem::current());

    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_1"); }));
    EXPECT_EQ(Tutorial::Step(), 1);
    EXPECT_FALSE(Tutorial::ShouldPlay);
    // Past the splash's fade, which the first step shows under.
    engine->RunSeconds(1.5);
    const std::string firstRunScreen = "MenuCanvas/FirstRunScreen/";
    Look(1, {}, {At(firstRunScreen + "Female"), At(firstRunScreen + "Male"), At(firstRunScreen + "Title")});

    ASSERT_TRUE(test::TapObject(*engine, "MenuCanvas/FirstRunScreen/Female"));
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_2"); }, 5));
    EXPECT_EQ(DataManager::PlayerData()->CharacterSkinSelections.mainSelectedSkin.identifier, "CH_Mia");
    engine->RunSeconds(0.5);
    Look(2, {}, {At(firstRunScreen + "Female"), At(firstRunScreen + "Male"), At(firstRunScreen + "Continue")});
    ASSERT_TRUE(test::TapObject(*engine, "MenuCanvas/FirstRunScreen/Continue"));
    EXPECT_EQ(Tutorial::Step(), 2);

    // The first race: it waits for a lean before its countdown.
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_3"); }, 120)) << "the first race never showed step 3";
    EXPECT_EQ(DataManager::PlayerData()->selectedLevelIndex, 1);
    engine->RunSeconds(0.5);
    const std::string hud = "IngameCanvas/GameHUD/";
    Look(3, {At(hud + "MoveLeft"), At(hud + "MoveRight")});
    ASSERT_TRUE(HoldKeyUntil(eng::KeyCode::UpArrow, [&] { return !Shows("step_3"); }));

    // The track's volumes show the two rotation steps; each pauses the race until a rotation.
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_4"); }, 120)) << "the rider never reached the step 4 volume";
    EXPECT_EQ(Tutorial::Step(), 4);
    engine->RunSeconds(1.2);
    Look(4, {At(hud + "RotateLeft"), At(hud + "RotateRight")});
    ASSERT_TRUE(HoldKeyUntil(eng::KeyCode::RightArrow, [&] { return !Shows("step_4"); }));
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_5"); }, 120)) << "the rider never reached the step 5 volume";
    engine->RunSeconds(1.2);
    Look(5, {At(hud + "RotateLeft"), At(hud + "RotateRight")});
    ASSERT_TRUE(HoldKeyUntil(eng::KeyCode::LeftArrow, [&] { return !Shows("step_5"); }));

    // The first race runs to its end; the results show step 6.
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_6"); }, 150)) << "the first race's results never showed step 6";
    EXPECT_EQ(Tutorial::Step(), 6);

    // The results' ride button leads back to the main menu, whose world map shows step 7.
    engine->RunSeconds(0.5);
    const std::string resultsScreen = "IngameCanvas/Screens/ResultsNormal/";
    Look(6, {}, {At(resultsScreen + "Top/Star1"), At(resultsScreen + "Top/Star2"), At(resultsScreen + "Top/Star3"),
                 At(resultsScreen + "MenuTutorial/Ride")});
    ASSERT_TRUE(test::TapObject(*engine, "IngameCanvas/Screens/ResultsNormal/MenuTutorial/Ride"));
    ASSERT_TRUE(RunRealUntil([] { return MGSceneManager::IsActiveScene("MainMenu"); }, 30))
        << "the ride button never led back to the main menu";
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_7"); }, 30)) << "the world map never showed step 7";
    EXPECT_EQ(Tutorial::Step(), 7);
    EXPECT_TRUE(MGSceneManager::HasSceneLoaded("Level_selection"));

    // OK on step 7 moves on to step 8.
    engine->RunSeconds(0.5);
    eng::Vector2 node2;
    ASSERT_TRUE(MapNodeOnScreen(2, node2));
    const float nodeHalf = 40.0f * Scale();
    const Named levelTwo{"level 2", eng::Rect(node2.x - nodeHalf, node2.y - nodeHalf, 2 * nodeHalf, 2 * nodeHalf)};
    Look(7, {}, {levelTwo});
    ASSERT_TRUE(test::TapObject(*engine, "TutorialCanvas/step_7/Panel/Bubble/OK"));
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_8"); }, 5)) << "OK on step 7 never showed step 8";
    EXPECT_EQ(Tutorial::Step(), 8);

    // Step 8 points at level 2; choosing it opens the ride selection, whose ride list shows step 9.
    engine->RunSeconds(0.5);
    ASSERT_TRUE(MapNodeOnScreen(2, node2));
    Look(8, {{"level 2", eng::Rect(node2.x - nodeHalf, node2.y - nodeHalf, 2 * nodeHalf, 2 * nodeHalf)}});
    EXPECT_TRUE(HoleCovers("step_8", node2)) << "the step 8 cut-out misses level 2 at " << node2.x << "," << node2.y;
    test::TapAt(*engine, node2);
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_9"); }, 10)) << "the ride selection never showed step 9";
    EXPECT_EQ(Tutorial::Step(), 9);
    auto* selection = engine->Find("MenuCanvas/Selection")->GetComponent<SelectionViewController>();
    ASSERT_TRUE(RunRealUntil([&] { return MenuNavigation() && MenuNavigation()->TopViewController() == selection && MenuSettled(); }, 10));
    EXPECT_EQ(selection->SelectionType(), SelectionType::Ride);
    EXPECT_EQ(DataManager::PlayerData()->selectedLevelIndex, 2);

    // Step 9: the tutorial's ride is in view and under the cut-out; choosing it shows step 10.
    eng::SceneObject* cell = CellOf(SelectionViewController::kTutorialRide);
    ASSERT_TRUE(cell) << "the list shows no cell of the tutorial's ride";
    engine->RunSeconds(0.5);
    eng::Vector2 cellAt;
    ASSERT_TRUE(CenterOf(cell, cellAt));
    const std::string tabs = "MenuCanvas/Selection/TabBar/";
    Look(9, {At(cell, "the tutorial ride's cell")}, {At(tabs + "Riders"), At(tabs + "Rides"), At(tabs + "Packs")});
    EXPECT_TRUE(HoleCovers("step_9", cellAt)) << "the step 9 cut-out misses the ride at " << cellAt.x << "," << cellAt.y;
    test::TapAt(*engine, cellAt);
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_10"); }, 5))
        << "choosing the ride never showed step 10; the tap reached " << test::HitsAt(cellAt);
    EXPECT_EQ(DataManager::PlayerData()->RideSkinSelections.GetSelectedIdentifier(), SelectionViewController::kTutorialRide);

    // Step 10's OK moves on to step 11, which points at a stat of the ride.
    engine->RunSeconds(0.5);
    const std::string left = "MenuCanvas/Selection/LeftPanel/";
    Look(10, {}, {At(left + "Name"), At(left + "Stats")});
    ASSERT_TRUE(test::TapObject(*engine, "TutorialCanvas/step_10/Panel/Bubble/OK"));
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_11"); }, 5)) << "OK on step 10 never showed step 11";
    EXPECT_EQ(Tutorial::Step(), 11);
    engine->RunSeconds(0.5);
    const std::string stat = "MenuCanvas/Selection/LeftPanel/Stats/Stat1";
    EXPECT_TRUE(HoleCoversObject("step_11", stat)) << "the step 11 cut-out misses the first stat";
    Look(11, {At(stat)}, {At(left + "Name")});
    ASSERT_TRUE(test::TapObject(*engine, stat));

    // Step 12: the upgrade popup sells the next level for gold.
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_12"); }, 5)) << "the upgrade popup never showed step 12";
    engine->RunSeconds(0.5);
    const std::string buy = "MenuCanvas/SelectionBoost/Card/Purchase/Buy";
    EXPECT_TRUE(HoleCoversObject("step_12", buy)) << "the step 12 cut-out misses the buy button";
    const std::string card = "MenuCanvas/SelectionBoost/Card/";
    Look(12, {At(buy)}, {At(card + "Title"), At(card + "AttributeOne")});
    int levelBefore = DataManager::PlayerData()->RideUnlocks.RetrieveStatLevelForRide(SelectionViewController::kTutorialRide, 1);
    int goldBefore = DataManager::PlayerData()->Currencies.currencyData.goldAmount;
    ASSERT_TRUE(test::TapObject(*engine, buy));
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_13"); }, 5))
        << "the gold upgrade never showed step 13 (gold " << goldBefore << "); the tap reached " << HitsAt(buy);
    EXPECT_EQ(DataManager::PlayerData()->RideUnlocks.RetrieveStatLevelForRide(SelectionViewController::kTutorialRide, 1),
              levelBefore + 1);
    EXPECT_LT(DataManager::PlayerData()->Currencies.currencyData.goldAmount, goldBefore);

    // Step 13 points at the start button; the race scene's powerup screen shows step 14.
    engine->RunSeconds(0.5);
    const std::string start = "MenuCanvas/Selection/RightPanel/StartView/Green";
    EXPECT_TRUE(HoleCoversObject("step_13", start)) << "the step 13 cut-out misses the start button";
    Look(13, {At(start)});
    ASSERT_TRUE(test::TapObject(*engine, start));
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_14"); }, 120)) << "the powerup screen never showed step 14";
    EXPECT_EQ(DataManager::PlayerData()->selectedLevelIndex, 2);
    engine->RunSeconds(0.5);
    const std::string powerup = "IngameCanvas/Screens/Powerups/Slot0/Buy";
    EXPECT_TRUE(HoleCoversObject("step_14", powerup)) << "the step 14 cut-out misses the turbo's buy button";
    Look(14, {At(powerup)}, {At("IngameCanvas/Screens/Powerups/Title"), At("IngameCanvas/Screens/Powerups/Slot0/Picture")});
    int diamondsBefore = DataManager::PlayerData()->Currencies.currencyData.diamondAmount;
    ASSERT_TRUE(test::TapObject(*engine, powerup));
    ASSERT_TRUE(RunRealUntil([&] { return !Shows("step_14"); }, 5));
    EXPECT_EQ(DataManager::PlayerData()->Currencies.currencyData.diamondAmount, diamondsBefore) << "the turbo was not free";

    // Step 15: the track's volume shows the turbo button; pressing it fires the turbo.
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_15"); }, 120)) << "the rider never reached the step 15 volume";
    EXPECT_EQ(Tutorial::Step(), 15);
    engine->RunSeconds(0.5);
    // The overlay's own turbo button stands over the race's.
    Named turbo = At("TutorialCanvas/step_15/Panel/Hole/TurboButton");
    if (eng::SceneObject* raceButton = engine->Find(hud + "PowerupButton"); raceButton && raceButton->activeInHierarchy()) {
        Named raceTurbo = At(hud + "PowerupButton");
        EXPECT_NEAR(turbo.rect.center().x, raceTurbo.rect.center().x, 4.0f * Scale());
        EXPECT_NEAR(turbo.rect.center().y, raceTurbo.rect.center().y, 4.0f * Scale());
    }
    // The button is the cut-out's own, drawn over its rim: only the hints must keep off it.
    Look(15, {}, {turbo});
    ASSERT_TRUE(test::TapObject(*engine, "TutorialCanvas/step_15/Panel/Hole/TurboButton"));
    ASSERT_TRUE(RunRealUntil([&] { return !Shows("step_15"); }, 5));

    // Step 16: the diamond on the track; its OK moves past the last step, and the race's end ends the tutorial.
    // The player leans forward down the slide from here to the finish.
    auto& keys = eng::InputSystem::Ensure();
    keys.PressKey(eng::KeyCode::UpArrow);
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_16"); }, 120)) << "the rider never picked up the diamond";
    EXPECT_EQ(Tutorial::Step(), 16);
    engine->RunSeconds(1.5);
    Look(16);
    ASSERT_TRUE(test::TapObject(*engine, "TutorialCanvas/step_16/Panel/Bubble/OK"));
    ASSERT_TRUE(RunRealUntil([&] { return Tutorial::Step() == -1; }, 150)) << "the tutorial never ended";
    keys.ReleaseKey(eng::KeyCode::UpArrow);
    EXPECT_FALSE(Tutorial::ShouldPlay);
    EXPECT_TRUE(DataManager::PlayerData()->didPlayTutorial);

    // The profile on disk has the tutorial played; the next switch unloads its scene.
    std::shared_ptr<::PlayerData> saved;
    EXPECT_TRUE(RunRealUntil([&] {
        saved = DataManager::ReadLocalPlayerDataFile();
        return saved && saved->didPlayTutorial;
    }, 10)) << "the profile on disk does not have the tutorial played (" << (saved ? "saved" : "no file") << ")";
    EXPECT_TRUE(Tutorial::Instance()->WillGetDeleted);
    // The results of the second race show the normal menu again; its menu button goes home.
    const std::string home = "IngameCanvas/Screens/ResultsNormal/MenuNormal/Menu";
    ASSERT_TRUE(RunRealUntil([&] {
        eng::SceneObject* o = engine->Find(home);
        return o && o->activeInHierarchy();
    }, 60)) << "the second race's results never showed their menu";
    auto* results = engine->Find("IngameCanvas/Screens/ResultsNormal")->GetComponent<ResultsViewController>();
    ASSERT_TRUE(results);
    ASSERT_TRUE(RunRealUntil([&] { return results->didCheckLevelUp; }, 30)) << "the results never finished counting";
    engine->RunSeconds(0.5);
    // The two races' experience makes a level: its screen and the level's rewards come over the
    // results first, each taken away by its button.
    auto shows = [&](const std::string& path) {
        eng::SceneObject* o = engine->Find(path);
        return o && o->activeInHierarchy();
    };
    for (const std::string& button : {std::string("RewardManager/LevelUp/Card/Continue"),
                                      std::string("RewardManager/RewardPopup/Card/OkButton")}) {
        if (!RunRealUntil([&] { return shows(button); }, 3)) continue;
        engine->RunSeconds(1.0);
        ASSERT_TRUE(test::TapObject(*engine, button));
        ASSERT_TRUE(RunRealUntil([&] { return !shows(button); }, 10)) << button << " never left";
    }
    auto* rewards = engine->Find("RewardManager") ? engine->Find("RewardManager")->GetComponent<RewardManager>() : nullptr;
    ASSERT_TRUE(RunRealUntil([&] { return !rewards || !rewards->RewardScreenIsShowing(); }, 10))
        << "the reward screens never left the results";
    engine->RunSeconds(0.5);
    ASSERT_TRUE(test::TapObject(*engine, home));
    ASSERT_TRUE(RunRealUntil([] { return MGSceneManager::IsActiveScene("MainMenu"); }, 60))
        << "the results never led back to the main menu; the tap reached " << HitsAt(home) << "; on top "
        << (results->NavigationController() && results->NavigationController()->TopViewController()
                ? results->NavigationController()->TopViewController()->gameObject()->name()
                : std::string("nothing"));
    EXPECT_TRUE(RunRealUntil([] { return !MGSceneManager::HasSceneLoaded(Tutorial::SceneName); }, 10))
        << "the switch to the menu kept the tutorial's scene";

    std::vector<std::string> expected = {"tutorial_step001_charSelect",      "tutorial_step002_continueToLevel1",
                                         "tutorial_step003_moveButtons",     "tutorial_step004_rotateButtons",
                                         "tutorial_step005_stunts",          "tutorial_step006_resultsContinue",
                                         "tutorial_step007_worldmapSelectLevel", "tutorial_step008_recommendedRide",
                                         "tutorial_step009_selectNewRide",   "tutorial_step010_purchaseNewRide",
                                         "tutorial_step011_backToWorldmap",  "tutorial_step012_startLevel2",
                                         "tutorial_step013_purchasePowerup", "tutorial_step014_activatePowerup",
                                         "tutorial_step015_pickupDiamond",   "tutorial_step016_unknown",
                                         "tutorial_step017_unknown",         "tutorial_step016_Completed"};
    std::vector<std::string> got = Milestones();
    EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(TutorialLayout, TutorialRoad,
                         ::testing::Values(Shape{"1280x720", 1280, 720, false}, Shape{"2340x1080", 2340, 1080, false}),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(TutorialStepShots, TutorialRoad, ::testing::Values(Shape{"1280x720", 1280, 720, true}),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
