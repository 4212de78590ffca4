// The menus in the running game, headless: a returning player's road from the main menu through the
// level selection and the ride selection to the race start (a paid try-out of the recommended item,
// and back in the menus the offer to keep it), the daily bonus of a new day, and the start-up version
// check against the loopback server.

#include <filesystem>
#include <fstream>

#include "app/MGSceneManager.h"
#include "app/PopupController.h"
#include "app/WebRequest.h"
#include "MenuRoadEnv.h"
#include "economy/BootTestEnv.h"
#include "economy/offers/RaceEconomyLinks.h"
#include "economy/offers/TryOutOfferPopup.h"
#include "economy/offers/TryOutRecommandedRideOrCharacterPopup.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "menus/MenusLinks.h"
#include "menus/main/MainMenuViewController.h"
#include "menus/selection/SelectionViewController.h"
#include "menus/worldmap/WorldController.h"
#include "menus/worldmap/WorldLevelNode.h"
#include "platform/DesktopNotificationPlugin.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "support/LoopbackServer.h"
#include "support/Screenshots.h"
#include "support/UiTestUtil.h"
#include "ui_framework/MGNavigationController.h"

namespace {

// Today's daily bonus was given and the map's pack offer shown: nothing pops up over the menus.
void TodaysOffersShown(PlayerData& p) {
    p.CooldownTimes.SetCooldown("dailylogin", eng::DateTime::Now());
    p.CooldownTimes.SetCooldown("worldmap_pack_tease", eng::DateTime::UtcNow());
}

class MenuBoot : public menuroad::MenuRoad {
protected:
    void BootGame(bool window = false) {
        BootMenus(window);
    }
    void TearDown() override {
        WebRequestBase::server_url().clear();
        menuroad::MenuRoad::TearDown();
    }
    // Back from a race the main menu offers its promotion, a pack preview here, over the way's screen:
    // the player closes it.
    bool BackFromTheRaceTo(const std::string& screen) {
        const char* close = "MenuCanvas/PackPreview/Panel/Close";
        if (!RunRealUntil([&] {
                return !MGSceneManager::HasSceneLoaded("GameEndless") && Top() == "PackPreview" && Settled();
            }, 60)) {
            ADD_FAILURE() << "no promotion after the race; top is " << Top();
            return false;
        }
        return TapTo(close, screen);
    }
    // The map's node of a level, once the map scenes are in and the map has set itself up.
    WorldLevelNode* MapNode(int id) {
        WorldLevelNode* found = nullptr;
        RunRealUntil([&] {
            if (!WorldController::Exists() || !WorldController::Instance()->IsInitialised) return false;
            for (const auto& n : WorldController::Instance()->Nodes)
                if (n && n->Identifier() == id) found = n.Get();
            return found != nullptr;
        }, 30);
        return found;
    }
    // A finger on a node of the 3D map, where the map's camera shows it.
    bool TapMapNode(int id, const std::string& screen) {
        WorldLevelNode* n = MapNode(id);
        if (!n) {
            ADD_FAILURE() << "no map node " << id << " (map scene " << MGSceneManager::HasSceneLoaded("Level_selection")
                          << ", world 1 " << MGSceneManager::HasSceneLoaded("Level_selection_world1") << ", controller "
                          << WorldController::Exists() << ")";
            return false;
        }
        RunRealUntil([&] { return Settled(); }, 10);
        RunRealUntil([] { return false; }, 1.0);  // the map's camera settles on the avatar
        eng::Camera* camera = WorldController::Instance()->cachedCamera.Get();
        if (!camera) {
            ADD_FAILURE() << "the map has no camera";
            return false;
        }
        eng::Vector3 at = camera->WorldToScreenPoint(n->transform()->position() + eng::Vector3(0, 0.5f, 0));
        test::TapAt(*engine, {at.x, at.y});
        bool ok = RunRealUntil([&] { return Top() == screen && Settled(); }, 20);
        if (!ok) ADD_FAILURE() << "tapped map node " << id << " at " << at.x << "," << at.y << "; top is " << Top();
        return ok;
    }
    // The start press: the recommended try-out offer comes first; "No thanks" starts the race as chosen.
    bool StartRaceDecliningTheTryOut() {
        if (!test::TapObject(*engine, "MenuCanvas/Selection/RightPanel/StartView/Green")) return false;
        auto* offer = TryOutOffer();
        if (offer && RunRealUntil([&] { return offer->IsShowing() || MGSceneManager::HasSceneLoaded("GameEndless"); }, 10) &&
            offer->IsShowing()) {
            RunRealUntil([] { return false; }, 0.5);
            if (!test::TapObject(*engine, "MenuCanvas/TryOutRecommended/Card/Close")) return false;
        }
        return RunRealUntil([] { return MGSceneManager::HasSceneLoaded("GameEndless"); }, 60);
    }
    TryOutRecommandedRideOrCharacterPopup* TryOutOffer() {
        eng::SceneObject* canvas = engine->Find("MenuCanvas");
        eng::Transform* t = canvas ? canvas->transform()->Find("TryOutRecommended") : nullptr;
        return t ? t->gameObject()->GetComponent<TryOutRecommandedRideOrCharacterPopup>() : nullptr;
    }
    std::string ActivePopup() {
        auto* c = engine->FindObjectOfType<PopupController>();
        const std::string* id = c ? c->ActiveIdentifier() : nullptr;
        return id ? *id : "";
    }
    std::vector<nlohmann::json> Notifications() {
        std::vector<nlohmann::json> out;
        std::ifstream in(folder / platform::DesktopNotificationPlugin::kFileName);
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded()) out.push_back(j);
        }
        return out;
    }
};

TEST_F(MenuBoot, MenuRoadFromTheMainMenuToTheRaceStart) {
    // Today's daily bonus was already given: no reward screens in the way.
    WriteReturningPlayer([](PlayerData& p) {
        TodaysOffersShown(p);
        p.Currencies.currencyData.diamondAmount = 50;
    });
    BootGame();
    ASSERT_TRUE(MenuReady());
    ASSERT_TRUE(TapTo("MenuCanvas/MainMenu/WorldMapButton", "LevelSelection"));
    ASSERT_TRUE(TapMapNode(1, "Selection"));
    auto* selection = engine->Find("MenuCanvas/Selection")->GetComponent<SelectionViewController>();
    EXPECT_EQ(selection->SelectedLevelType(), LevelSelectionType::Normal);
    ASSERT_TRUE(test::TapObject(*engine, "MenuCanvas/Selection/TabBar/Rides"));
    ASSERT_TRUE(RunRealUntil([&] { return selection->SelectionType() == SelectionType::Ride; }, 10));
    RunRealUntil([] { return false; }, 1.0);  // the panels come in
    // The press offers a try-out of a better ride or character for the sheet's 10 diamonds; paying it
    // starts the race with the recommended item.
    std::string ownRide = GameController::PlayerData()->RideSkinSelections.GetSelectedIdentifier();
    std::string ownCharacter = GameController::PlayerData()->CharacterSkinSelections.GetSelectedIdentifier();
    ASSERT_TRUE(test::TapObject(*engine, "MenuCanvas/Selection/RightPanel/StartView/Green"));
    auto* offer = TryOutOffer();
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(RunRealUntil([&] { return offer->IsShowing(); }, 10)) << "no try-out offer";
    RunRealUntil([] { return false; }, 0.5);
    EXPECT_FALSE(MGSceneManager::HasSceneLoaded("GameEndless")) << "the offer holds the start";
    // The menu scene goes with the race's start: what the offer holds is read now.
    const bool ride = offer->hasRideIdentifier;
    std::string recommended = ride ? offer->rideIdentifier : offer->characterIdentifier;
    ASSERT_FALSE(recommended.empty());
    EXPECT_EQ(offer->diamondsCost, 10);
    ASSERT_TRUE(test::TapObject(*engine, "MenuCanvas/TryOutRecommended/Card/Diamonds"));
    ASSERT_TRUE(RunRealUntil([] { return MGSceneManager::HasSceneLoaded("GameEndless"); }, 60));
    GameController* gc = GameController::Instance();
    ASSERT_NE(gc, nullptr);
    EXPECT_EQ(gc->GameMode, GameMode::Normal);
    PlayerData* p = GameController::PlayerData();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Currencies.currencyData.diamondAmount, 40);
    EXPECT_EQ(p->TryOuts.CurrentTryingOutIdentifier.value_or(""), recommended);
    EXPECT_EQ(p->TryOuts.BeforeTryingOutIdentifier.value_or(""), ride ? ownRide : ownCharacter);
    EXPECT_EQ(ride ? p->RideSkinSelections.GetSelectedIdentifier() : p->CharacterSkinSelections.GetSelectedIdentifier(),
              recommended);
    EXPECT_TRUE(Reported("Recommended Popup")) << "the try-out is reported";

    // Back in the menus the try-out is over and the way leads back to the selection, which offers to
    // keep the tried item, once.
    RunRealUntil([] { return false; }, 2.0);
    GameController::Instance()->NavigateToMainMenuFromGame();
    ASSERT_TRUE(BackFromTheRaceTo("Selection"));
    p = GameController::PlayerData();
    EXPECT_FALSE(p->TryOuts.CurrentTryingOutIdentifier.has_value());
    EXPECT_EQ(ride ? p->RideSkinSelections.GetSelectedIdentifier() : p->CharacterSkinSelections.GetSelectedIdentifier(),
              ride ? ownRide : ownCharacter)
        << "the selection from before the try-out";
    eng::Transform* keepAt = engine->Find("MenuCanvas")->transform()->Find("TryOutOffer");
    auto* keep = keepAt ? keepAt->gameObject()->GetComponent<TryOutOfferPopup>() : nullptr;
    ASSERT_NE(keep, nullptr);
    ASSERT_TRUE(RunRealUntil([&] { return keep->IsShowing(); }, 10)) << "no offer to keep " << recommended;
    EXPECT_EQ(keep->latestTryingOutIdentifier, recommended);
    EXPECT_EQ(p->TryOuts.LatestTryingOutIdentifier, "");
    ASSERT_TRUE(test::TapObject(*engine, "MenuCanvas/TryOutOffer/Card/Close"));
    ASSERT_TRUE(RunRealUntil([&] { return !keepAt->gameObject()->activeSelf(); }, 5));
    auto* screen = engine->Find("MenuCanvas/Selection")->GetComponent<SelectionViewController>();
    screen->UpdateUserValues(false);
    RunRealUntil([] { return false; }, 0.5);
    EXPECT_FALSE(keep->IsShowing()) << "offered once";
    EXPECT_FALSE(screen->ignoreButtonsTryOut);
    EXPECT_EQ(p->selectedLevelIndex, 1);
    EXPECT_FALSE(p->CharacterSkinSelections.GetSelectedIdentifier().empty());
    EXPECT_FALSE(p->RideSkinSelections.GetSelectedIdentifier().empty());
    EXPECT_EQ(p->normalFreeStartCounter, 1);
    EXPECT_TRUE(Reported("VL_startedGameMode"));
}

TEST_F(MenuBoot, BackFromAFinishedLevelTheMapOpensAndMovesOnToTheNextLevel) {
    WriteReturningPlayer([](PlayerData& p) { TodaysOffersShown(p); });
    BootGame();
    ASSERT_TRUE(MenuReady());
    ASSERT_TRUE(TapTo("MenuCanvas/MainMenu/WorldMapButton", "LevelSelection"));
    ASSERT_TRUE(TapMapNode(1, "Selection"));
    RunRealUntil([] { return false; }, 1.0);
    ASSERT_TRUE(StartRaceDecliningTheTryOut());
    // Level 1 finished, and the way back the end of a race leaves: the map, and on from that level.
    PlayerData* p = GameController::PlayerData();
    ASSERT_NE(p, nullptr);
    p->LevelScores.SetLevelScore(1, 1000, 20.0f, false);
    ASSERT_EQ(p->selectedLevelIndex, 1);
    p->navigateToToken = NavigateToType::Worldmap;
    p->navigateToTokenTwo = NavigateToType::Worldmap_From_Game;
    GameController::Instance()->LoadMainMenuScene(false, false, false);
    ASSERT_TRUE(BackFromTheRaceTo("LevelSelection"));
    ASSERT_NE(MapNode(2), nullptr);
    ASSERT_TRUE(RunRealUntil([&] { return WorldController::Instance()->SelectedNode.Get() == MapNode(2); }, 10));
    p = GameController::PlayerData();
    EXPECT_TRUE(p->WorldmapUnlocks.GetIsUnlocked(2));
    EXPECT_FALSE(MapNode(2)->Locked());
    EXPECT_EQ(p->navigateToToken, NavigateToType::None);
    EXPECT_EQ(p->navigateToTokenTwo, NavigateToType::None);
    EXPECT_EQ(Top(), "LevelSelection") << "the map stays; the ride selection is not opened";
    // The top bar's back leads from the map to the main menu.
    EXPECT_TRUE(TapTo("MenuCanvas/TopBar/BackButton", "MainMenu"));
}

TEST_F(MenuBoot, TheFirstStartOfADayGrantsTheDailyBonusOnce) {
    WriteReturningPlayer([](PlayerData& p) { p.Currencies.currencyData.goldAmount = 10; });
    BootGame();
    ASSERT_TRUE(MenuReady());
    ASSERT_TRUE(RunRealUntil([&] { auto s = SavedProfile(); return s && s->Currencies.currencyData.goldAmount > 10; }, 20));
    int afterFirst = SavedProfile()->Currencies.currencyData.goldAmount;
    EXPECT_GT(afterFirst, 10);
    EXPECT_TRUE(Reported("Main Menu"));
    bool scheduled = false;
    for (auto& n : Notifications()) scheduled |= n.dump().find("\"id\":20") != std::string::npos;
    EXPECT_TRUE(scheduled);
    // A second start that day grants nothing.
    Stop();
    BootGame();
    ASSERT_TRUE(MenuReady());
    RunRealUntil([] { return false; }, 2.0);
    EXPECT_EQ(SavedProfile()->Currencies.currencyData.goldAmount, afterFirst);
}

struct VersionCase {
    const char* name;
    int status;
    const char* body;
    const char* popup;
};

class VersionCheck : public MenuBoot, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionCheck, TheStartUpCheckOfTheTrackPieces) {
    sptest::LoopbackServer server;
    const VersionCase c = GetParam();
    if (c.status)
        server.On("GET", "/settings/trackpiecesgameversion", [c](const sptest::LoopbackServer::Request&) {
            return sptest::LoopbackServer::Response::Json(c.body, c.status);
        });
    WriteReturningPlayer();
    WebRequestBase::server_url() = c.status >= 0 ? server.Url() : "http://127.0.0.1:9";
    BootGame();
    ASSERT_TRUE(MenuReady());
    RunRealUntil([&] { return !ActivePopup().empty(); }, c.popup[0] ? 15 : 3);
    EXPECT_EQ(ActivePopup(), c.popup);
    if (c.status > 0) {
        EXPECT_FALSE(server.Requests("GET", "/settings/trackpiecesgameversion").empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, VersionCheck,
    ::testing::Values(VersionCase{"Valid", 200, R"({"content":{"data":true}})", ""},
                      VersionCase{"TooOld", 200, R"({"content":{"data":false}})", "PopupAppUpdate"},
                      VersionCase{"NoAnswer", -1, "", "error_generic"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Where the stage camera shows the menu rider, in screen pixels.
bool RiderOnScreen(eng::Engine& engine, eng::Vector2& out) {
    eng::SceneObject* rider = engine.Find("CharacterRideInMenu/MenuRider");
    eng::SceneObject* rig = engine.Find("CharacterRideInMenu/MainCameraRig");
    eng::Camera* camera = rig ? rig->GetComponent<eng::Camera>() : nullptr;
    if (!rider || !camera) return false;
    eng::Vector3 p = camera->WorldToScreenPoint(rider->transform()->position() + eng::Vector3(0, 0.8f, 0));
    out = {p.x, p.y};
    return true;
}

// Back in the main menu after a race, the menu rider stands where a start shows it: left of the menu's
// buttons, not over the Daily Race button.
TEST_F(MenuBoot, AfterARaceTheMenuRiderStandsClearOfTheDailyRaceButton) {
    WriteReturningPlayer([](PlayerData& p) { TodaysOffersShown(p); });
    BootGame();
    ASSERT_TRUE(MenuReady());
    RunRealUntil([] { return false; }, 1.0);
    eng::Vector2 before;
    ASSERT_TRUE(RiderOnScreen(*engine, before));
    ASSERT_TRUE(TapTo("MenuCanvas/MainMenu/WorldMapButton", "LevelSelection"));
    ASSERT_TRUE(TapMapNode(1, "Selection"));
    RunRealUntil([] { return false; }, 1.0);
    ASSERT_TRUE(StartRaceDecliningTheTryOut());
    RunRealUntil([] { return false; }, 3.0);
    GameController::Instance()->NavigateToMainMenuFromGame();
    ASSERT_TRUE(BackFromTheRaceTo("MainMenu"));
    RunRealUntil([] { return false; }, 1.0);
    eng::Vector2 after;
    ASSERT_TRUE(RiderOnScreen(*engine, after));
    eng::Rect daily;
    ASSERT_TRUE(test::ScreenRectOf("MenuCanvas/MainMenu/DailyRaceButton", daily));
    EXPECT_FALSE(daily.Contains(after)) << "the rider at " << after.x << ", " << after.y << " (" << before.x << ", "
                                        << before.y << " before the race)";
    EXPECT_NEAR(after.x, before.x, 40.0f);
    EXPECT_NEAR(after.y, before.y, 40.0f);
}

}  // namespace
