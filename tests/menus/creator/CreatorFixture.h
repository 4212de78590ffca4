/*
 * Gives level creator tests a working set of screens, a server they control and track files on
 * disk. SetUp points web requests at the in-process server, loads popups and texts, and only then
 * builds and links the screens. A test can then open a screen, serve a reply made by Envelope,
 * ErrorEnvelope or DownloadReply, and wait for the result. The waits go through RunRealUntil,
 * which ends when its condition holds or its time is up. The server address is shared static
 * state, so TearDown puts the old one back.
 */
#pragma once
// The level creator's bench: the race bench's game flow and returning profile, the popup scene, a
// loopback game server, and a menu built in code: a navigation controller over a root screen, the
// four tab screens with their list handlers, the shared tab bar, the selection screen and the world
// chooser.

#include <filesystem>
#include <fstream>
#include <string>

#include "app/MGSceneManager.h"
#include "app/PopupController.h"
#include "app/PopupViewController.h"
#include "app/WebRequest.h"
#include "data/MGLocalization.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "menus/creator/DownloadLevelCreatorViewController.h"
#include "menus/creator/LCCreateTableViewHandler.h"
#include "menus/creator/LCServerListHandler.h"
#include "menus/creator/LevelCreatorViewController.h"
#include "menus/creator/SelectWorldViewController.h"
#include "menus/selection/SelectionViewController.h"
#include "menus/selection/TabBarMenuHandler.h"
#include "race/RaceFixture.h"
#include "support/LoopbackServer.h"
#include "ui_framework/MGNavigationController.h"

// The engine, dataDir and RunRealUntil come from the base fixture, so its SetUp runs before
// anything here and its TearDown after everything here.
class CreatorFixture : public RaceFixture {
protected:
    using Type = LevelCreatorViewController::LevelCreatorType;

    void SetUp() override {
        RaceFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be checked here before the engine is used.
        if (HasFatalFailure()) return;
        // server_url() hands out a reference to the shared address. The old value must be copied
        // before the next line overwrites it, or TearDown would have nothing to restore.
        savedUrl = WebRequestBase::server_url();
        WebRequestBase::server_url() = server.Url();
        // The lambda reads the flag at each call, so a test can go offline or online midway by
        // changing online.
        DataLinks::Get().internetReachable = [this] { return online; };
        MGSceneManager::Init();
        ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/PopupScene", eng::LoadSceneMode::Additive));
        // The language is fixed before the texts are initialised, so that they do not depend on
        // the machine's own language.
        DataLinks::Get().systemLanguage = [] { return std::string("English"); };
        MGLocalization* texts = MGLocalization::Init();
        ASSERT_TRUE(RunRealUntil([texts] { return texts->isInitialized(); }));
        // Comes last, so the screens are created with the popup scene loaded and the texts
        // initialised.
        BuildMenu();
    }
    void TearDown() override {
        WebRequestBase::server_url() = savedUrl;
        RaceFixture::TearDown();
    }

    // The screen is returned inactive, so that its controller and links can be added before it is
    // first shown.
    eng::SceneObject* Screen(const char* name, eng::SceneObject* parent) {
        eng::SceneObject* o = engine->CreateObject(name, parent->transform());
        o->SetActive(false);
        o->AddComponent<eng::CanvasGroup>();
        return o;
    }

    void BuildMenu() {
        eng::SceneObject* canvas = engine->CreateObject("MenuCanvas");
        canvas->AddComponent<eng::Canvas>();
        eng::SceneObject* barObj = engine->CreateObject("TabBar", canvas->transform());
        barObj->SetActive(false);
        tabBar = barObj->AddComponent<TabBarMenuHandler>();
        eng::SceneObject* sel = Screen("Selection", canvas);
        selection = sel->AddComponent<SelectionViewController>();
        world = Screen("SelectWorld", canvas)->AddComponent<SelectWorldViewController>();
        eng::SceneObject* panel = engine->CreateObject("SwitchPanel", world->gameObject()->transform());
        panel->SetActive(false);
        // The panel is made by hand and linked here because no scene or template supplies it.
        world->switchPanel = panel;

        eng::SceneObject* t = Screen("TopRated", canvas);
        topRated = t->AddComponent<LevelCreatorViewController>();
        topRated->levelCreatorType = Type::TopRated;
        topRatedList = t->AddComponent<LCTopRatedTableViewHandler>();
        topRated->topRatedTableViewHandler = topRatedList;
        eng::SceneObject* n = Screen("New", canvas);
        newTab = n->AddComponent<LevelCreatorViewController>();
        newTab->levelCreatorType = Type::New;
        newList = n->AddComponent<LCNewTableViewHandler>();
        newTab->newTableViewHandler = newList;
        eng::SceneObject* d = Screen("Download", canvas);
        download = d->AddComponent<DownloadLevelCreatorViewController>();
        eng::SceneObject* field = engine->CreateObject("Code", d->transform());
        download->inputField = field->AddComponent<eng::InputField>();
        eng::SceneObject* c = Screen("Create", canvas);
        create = c->AddComponent<LevelCreatorViewController>();
        create->levelCreatorType = Type::Create;
        createList = c->AddComponent<LCCreateTableViewHandler>();
        // Each tab gets the same links, its own included, so any tab can lead to any other. The
        // cast is needed because a braced list in a range-for must hold one single type, and
        // download is declared with the derived one.
        for (LevelCreatorViewController* s : {topRated, newTab, static_cast<LevelCreatorViewController*>(download), create}) {
            s->levelCreatorTopRatedViewController = topRated;
            s->levelCreatorNewViewController = newTab;
            s->levelCreatorDownloadViewController = download;
            s->levelCreatorCreateViewController = create;
            s->selectionViewController = selection;
            s->selectWorldViewController = world;
            s->tabBarMenuHandler = tabBar;
        }
        // The lists also need the way back to their screen. These links are set by hand, like
        // those from screen to list above.
        topRatedList->levelCreatorViewController = topRated;
        newList->levelCreatorViewController = newTab;
        createList->levelCreatorViewController = create;

        eng::SceneObject* mainObj = Screen("Main", canvas);
        mainObj->SetActive(true);
        root = mainObj->AddComponent<MGGUI::MGViewController>();
        eng::SceneObject* navObj = engine->CreateObject("Navigation", canvas->transform());
        // The controller gets its root while its object is inactive. Activating it first would
        // start it without a root screen.
        navObj->SetActive(false);
        nav = navObj->AddComponent<MGGUI::MGNavigationController>();
        nav->rootViewController = root;
        navObj->SetActive(true);
        ASSERT_TRUE(RunRealUntil([this] { return nav->TopViewController() == root && !nav->IsInTransition(); }));
    }

    // Pushes a screen and waits until it shows.
    void Open(MGGUI::MGViewController* screen) {
        nav->PushViewController(screen, false);
        // Both conditions count, since the screen may be on top while the transition still runs. A
        // failed ASSERT here ends only this helper, and the calling test runs on unless it checks
        // for a fatal failure.
        ASSERT_TRUE(RunRealUntil([&] { return Top() == screen && !nav->IsInTransition(); })) << "screen did not open";
    }
    MGGUI::MGViewController* Top() const { return nav->TopViewController(); }
    bool Idle() const { return !nav->IsInTransition(); }

    // A popup the controller knows but keeps inactive does not count as shown. A missing
    // controller or an unknown id gives false.
    bool PopupShown(const std::string& id) {
        PopupController* c = PopupController::Instance();
        auto* p = c ? c->GetPopupViewController(id) : nullptr;
        return p && p->gameObject()->activeSelf();
    }
    // Waits until the popup shows (or the time is up).
    bool WaitPopup(const std::string& id, double seconds = 8.0) {
        bool shown = RunRealUntil([&] { return PopupShown(id); }, seconds);
        // The failure is not fatal, so the caller decides by the returned value whether to go on.
        // The message names the popup showing instead and the queue length, which tells a wrong
        // popup from a blocked one.
        if (!shown) {
            PopupController* c = PopupController::Instance();
            const std::string* active = c ? c->ActiveIdentifier() : nullptr;
            ADD_FAILURE() << "waiting for " << id << ", showing " << (active ? *active : std::string("none"))
                          << ", queued " << (c ? c->QueuedCount() : 0);
        }
        return shown;
    }
    void ClosePopups() {
        PopupUtil::CloseAll(false);
        // Closing may take some frames. The result of the wait is dropped, so a popup still open
        // after three seconds does not fail the test here.
        RunRealUntil([] { return !PopupUtil::IsShowingAnyPopup(); }, 3.0);
    }
    // Lets frames and the server's thread run for a while.
    void Settle(double seconds) { RunRealUntil([] { return false; }, seconds); }

    std::filesystem::path TrackFile(const std::string& name) const { return dataDir / "Tracks" / (name + ".json"); }
    void WriteTrack(const std::string& name, const std::string& text) {
        // An output stream creates no folders, so the folder must exist first. An existing one is
        // left as it is.
        std::filesystem::create_directories(dataDir / "Tracks");
        // The temporary stream closes at the end of this statement, so the file is complete when
        // the method returns. Earlier content is replaced.
        std::ofstream(TrackFile(name)) << text;
    }
    // A missing file reads as an empty string, the same as an empty file.
    std::string ReadTrack(const std::string& name) const {
        std::ifstream in(TrackFile(name));
        std::string text(std::istreambuf_iterator<char>(in), {});
        // Saved texts start with a byte-order mark.
        if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
        return text;
    }

    // The content is pasted in as it is and must already be valid JSON: "[]" gives {"content":[]}.
    static std::string Envelope(const std::string& contentJson) { return R"({"content":)" + contentJson + "}"; }
    // The text is put between quotes without escaping, so it must hold no quotes or backslashes.
    static std::string ErrorEnvelope(const std::string& error) { return R"({"error":")" + error + R"("})"; }
    // A version 1 track of n pieces: Start, straights, Finish.
    static std::string LevelText(size_t n, const std::string& middle = "Straight") {
        std::string blocks;
        for (size_t i = 0; i < n; ++i) {
            // Start is tested first, so n = 1 gives a lone Start and n = 2 gives Start and Finish
            // without a middle. With n = 3 the pieces are Start, Straight, Finish at x = 0, 10,
            // 20.
            std::string src = i == 0 ? "Start" : i + 1 == n ? "Finish" : middle;
            // The comma goes before every piece but the first, which leaves none trailing. With n
            // = 0 the Blocks array is empty.
            if (i) blocks += ",";
            blocks += R"({"ID":)" + std::to_string(i) + R"(,"N":[-1,-1],"Source":")" + src + R"(","P":{"x":)" +
                      std::to_string(i * 10) + R"(,"y":0},"R":0})";
        }
        return R"({"trackVersion":1,"World":2,"Blocks":[)" + blocks + "]}";
    }
    // The reply of "ucl/download": the level's text as a JSON string, with or without its view row.
    static std::string DownloadReply(const std::string& level, const std::string& uclId, const std::string& version = "1.0",
                                     int rating = 4) {
        // The level goes in as a string, not as nested JSON, so dump() escapes its quotes and a
        // reader has to parse twice: first the reply, then the text under "data".
        nlohmann::json content = {{"data", level}};
        // An empty id leaves out the whole view row, and version and rating then have no effect.
        if (!uclId.empty())
            content["uclViewData"] = {{"UclId", uclId}, {"CreatorId", "maker-7"}, {"RatingScore", rating},
                                      {"TimeStampUTC", 638000000000000000LL}, {"AppVersion", version}};
        return Envelope(content.dump());
    }

    // As a member the server is up before SetUp asks for its address and goes away only after
    // TearDown has restored the old one.
    sptest::LoopbackServer server;
    std::string savedUrl;
    bool online = true;
    // These pointers are set by BuildMenu and own nothing; the objects are created through the
    // engine and are not deleted here.
    MGGUI::MGNavigationController* nav = nullptr;
    MGGUI::MGViewController* root = nullptr;
    TabBarMenuHandler* tabBar = nullptr;
    SelectionViewController* selection = nullptr;
    SelectWorldViewController* world = nullptr;
    LevelCreatorViewController *topRated = nullptr, *newTab = nullptr, *create = nullptr;
    DownloadLevelCreatorViewController* download = nullptr;
    LCTopRatedTableViewHandler* topRatedList = nullptr;
    LCNewTableViewHandler* newList = nullptr;
    LCCreateTableViewHandler* createList = nullptr;
};
