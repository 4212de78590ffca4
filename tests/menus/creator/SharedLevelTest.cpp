// Shared levels against a loopback game server: the New and TopRated lists with their cooldown and
// offline view, downloading from a list and by code, the error popups, the replayed reply, the
// app-version check, and hostile replies that must change no file.
#include <map>

#include <nlohmann/json.hpp>

#include "CreatorFixture.h"
#include "engine/data/Application.h"
#include "engine/data/DateTime.h"
#include "engine/data/WallClock.h"
#include "menus/selection/SelectionTypes.h"

using sptest::LoopbackServer;

namespace {

// Runs the list tabs and the download tab against a local server with canned replies and checks
// the requests sent, the popups shown, the profile and the track files. A list tab loads its rows
// on opening and can download a row; the download tab turns a typed code into a request. Either
// way an accepted level is stored as ucl_downloaded, its data goes into the profile and the
// selection screen opens. Request counts add up over a whole test, so a test that opens several
// lists compares with the count taken before. The constant below is the list reply the fixture
// installs for every test.
const char* kViews = R"({"views":[
    {"UclId":"UCL_AAAA0001","CreatorId":"amy","RatingScore":12,"TimeStampUTC":5,"AppVersion":"1.0"},
    {"UclId":"UCL_1","CreatorId":"short","RatingScore":1,"TimeStampUTC":6,"AppVersion":"1.0"},
    {"UclId":"UCL_BBBB0002","CreatorId":"bob","RatingScore":-3,"TimeStampUTC":7,"AppVersion":"1.0"}]})";

class SharedLevel : public CreatorFixture {
protected:
    void SetUp() override {
        CreatorFixture::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so it has to be
        // asked for here before the server is used.
        if (HasFatalFailure()) return;
        server.Reply("POST", "/ucl/list", LoopbackServer::Response::Json(Envelope(kViews)));
    }
    size_t ListRequests() const { return server.Requests("POST", "/ucl/list").size(); }
    size_t Downloads() const { return server.Requests("GET", "/ucl/download").size(); }
    // Shows a list tab and waits for its load to end.
    void ShowList(LevelCreatorViewController* tab, LCServerListHandler* list, size_t requestsBefore) {
        (void)list;
        Open(tab);
        // The result is ignored on purpose: inside the cooldown or offline no request comes, and
        // the wait just runs out after 1.5 seconds. When one does come, the settling time after it
        // lets the reply reach the rows.
        RunRealUntil([&] { return ListRequests() > requestsBefore; }, 1.5);
        Settle(0.4);
    }
    // Takes the code as a player types it, without "UCL_".
    void Submit(const std::string& code) {
        download->Download_EnterCodeValueSubmitted(code);
    }
    ::PlayerData& Profile() { return *DataManager::PlayerData(); }
};

// Both lists get the same three rows from the server and must tell them apart only by the ListType
// they send: 1 for New, 2 for Top Rated. UCL_1 is too short for a level code, so two rows remain,
// in the server's order.
TEST_F(SharedLevel, TheTwoListsAskForTheirTypeAndKeepOnlyLevelCodes) {
    struct Case {
        LevelCreatorViewController* tab;
        LCServerListHandler* list;
        int listType;
    } cases[] = {{newTab, newList, 1}, {topRated, topRatedList, 2}};
    for (const Case& c : cases) {
        size_t before = ListRequests();
        ShowList(c.tab, c.list, before);
        ASSERT_EQ(ListRequests(), before + 1);
        auto body = nlohmann::json::parse(server.Requests("POST", "/ucl/list").back().body);
        EXPECT_EQ(body["Page"], 0);
        EXPECT_EQ(body["ListType"], c.listType);
        EXPECT_EQ(body["AppVersion"], eng::Application::version());
        ASSERT_EQ(c.list->cellData.size(), 2u) << "the row with a short id is left out";
        EXPECT_EQ(c.list->cellData[0].code.value_or(""), "UCL_AAAA0001");
        EXPECT_EQ(c.list->cellData[0].rating, 12);
        EXPECT_EQ(c.list->cellData[1].code.value_or(""), "UCL_BBBB0002");
        EXPECT_EQ(c.list->cellData[1].creatorId, "bob");
        nav->PopViewController(false);
        ASSERT_TRUE(RunRealUntil([&] { return Top() == root && Idle(); }));
    }
}

TEST_F(SharedLevel, ReturningWithinTwoMinutesReusesTheListAfterwardsItReloads) {
    // The cooldown follows this clock while the waits run in real time, so two minutes pass
    // without waiting. It has to be in place before the first load, whose time the cooldown counts
    // from.
    eng::ManualClock clock(eng::DateTime(2026, 5, 1, 12, 0, 0));
    ShowList(newTab, newList, 0);
    ASSERT_EQ(ListRequests(), 1u);
    nav->PopViewController(false);
    ASSERT_TRUE(RunRealUntil([&] { return Top() == root && Idle(); }));
    clock.Advance(eng::TimeSpan::FromSeconds(119));
    ShowList(newTab, newList, 1);
    EXPECT_EQ(ListRequests(), 1u) << "inside the cooldown";
    EXPECT_EQ(newList->cellData.size(), 2u);
    nav->PopViewController(false);
    ASSERT_TRUE(RunRealUntil([&] { return Top() == root && Idle(); }));
    // 119 + 2 = 121 seconds since the first load, just past the limit of 120.
    clock.Advance(eng::TimeSpan::FromSeconds(2));
    ShowList(newTab, newList, 1);
    EXPECT_EQ(ListRequests(), 2u) << "after 120 s";
}

TEST_F(SharedLevel, AFailedLoadShowsTheOfflineViewOnlyWithoutAConnectionAndKeepsTheRows) {
    eng::SceneObject* offline = engine->CreateObject("Offline", newTab->gameObject()->transform());
    offline->SetActive(false);
    // The test reads the active state of the object that carries the effects group, so it starts
    // out inactive.
    newList->noInternetInEffect = offline->AddComponent<MGGUI::MGEffectsGroup>();
    eng::ManualClock clock(eng::DateTime(2026, 5, 1, 12, 0, 0));
    ShowList(newTab, newList, 0);
    ASSERT_EQ(newList->cellData.size(), 2u);
    // Being offline and both wordings of a timeout count as a lost connection. An error the server
    // itself reports, such as server_busy, is logged but shows no offline view.
    struct Case {
        const char* error;
        bool offlineView;
    } cases[] = {{"no_internet", true}, {"timeout", true}, {"The request timed out", true}, {"server_busy", false}};
    for (const Case& c : cases) {
        nav->PopViewController(false);
        ASSERT_TRUE(RunRealUntil([&] { return Top() == root && Idle(); }));
        // Hidden again for each case, or the view left over from the case before would satisfy the
        // check.
        offline->SetActive(false);
        // 200 seconds are more than the cooldown, so opening the tab tries to load again.
        clock.Advance(eng::TimeSpan::FromSeconds(200));
        // Only no_internet arises on the device: no request is sent, and the reply set below goes
        // unused. The other errors have to travel through the server.
        online = std::string(c.error) != "no_internet";
        server.Reply("POST", "/ucl/list", LoopbackServer::Response::Json(ErrorEnvelope(c.error)));
        size_t before = ListRequests();
        eng::LogCapture log;
        ShowList(newTab, newList, before);
        EXPECT_EQ(ListRequests(), before + (online ? 1 : 0)) << c.error;
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, std::string("Failed to load new cells: ") + c.error)) << c.error;
        EXPECT_EQ(offline->activeSelf(), c.offlineView) << c.error;
        // The two rows of the first load outlast every failed one.
        EXPECT_EQ(newList->cellData.size(), 2u) << c.error;
    }
}

TEST_F(SharedLevel, PlayingAListedLevelDownloadsItAndOpensTheRideSelection) {
    // The reply repeats the requested id, so the test can tell which of the two presses was
    // served.
    server.On("GET", "/ucl/download", [](const LoopbackServer::Request& r) {
        return LoopbackServer::Response::Json(DownloadReply(LevelText(5), r.Param("data")));
    });
    ShowList(newTab, newList, 0);
    newList->OnPlayTrackClicked("UCL_AAAA0001");
    newList->OnPlayTrackClicked("UCL_BBBB0002");  // a second press while downloading is ignored
    ASSERT_TRUE(RunRealUntil([&] { return Top() == selection && Idle(); }));
    ASSERT_EQ(Downloads(), 1u);
    EXPECT_EQ(server.Requests("GET", "/ucl/download")[0].Param("data"), "UCL_AAAA0001");
    EXPECT_EQ(Profile().selectedLocalTrackName, "UCL_AAAA0001");
    // The list row says 12 and "amy", so the rating and the creator in the profile come from the
    // download reply and not from the row.
    EXPECT_EQ(Profile().selectedLocalTrackRating, 4);
    EXPECT_EQ(Profile().selectedLocalTrackCreatorId, "maker-7");
    EXPECT_EQ(Profile().userCreatedSource, NavigateToType::LevelCreator_New);
    EXPECT_EQ(Profile().selectedWorldIndex, 2) << "the downloaded level's world";
    // The file has one fixed name whatever the code; only the profile holds the code itself.
    EXPECT_EQ(ReadTrack("ucl_downloaded"), LevelText(5));
    EXPECT_EQ(selection->SelectedLevelType(), LevelSelectionType::UserCreated);
    EXPECT_FALSE(newList->isDownloadingTrack);
}

TEST_F(SharedLevel, AListDownloadWithoutAConnectionOrWithAnErrorShowsItsPopup) {
    ShowList(topRated, topRatedList, 0);
    online = false;
    topRatedList->OnPlayTrackClicked("UCL_AAAA0001");
    EXPECT_TRUE(WaitPopup("error_nointernet"));
    // The flag has to be cleared after a failure, since a press during a download is ignored and
    // the next one below must work.
    EXPECT_FALSE(topRatedList->isDownloadingTrack);
    EXPECT_EQ(Downloads(), 0u);
    ClosePopups();
    online = true;
    // A reply after the downloading popup has come up.
    auto reply = LoopbackServer::Response::Json(ErrorEnvelope("key_not_found"));
    reply.delay = std::chrono::milliseconds(800);
    server.Reply("GET", "/ucl/download", reply);
    topRatedList->OnPlayTrackClicked("UCL_AAAA0001");
    // From a list, key_not_found gives the generic popup; the same error for a typed code has a
    // popup of its own.
    EXPECT_TRUE(WaitPopup("error_generic"));
    EXPECT_EQ(Downloads(), 1u);
    EXPECT_FALSE(std::filesystem::exists(TrackFile("ucl_downloaded")));
}

TEST_F(SharedLevel, ATypedCodeThatIsNoLevelCodeGetsInvalidKeyWithoutARequest) {
    Open(download);
    // The first two are one character too short and one too long. The three with dots or slashes
    // have exactly eight characters, so they pass a length check and must fail on the characters
    // themselves.
    for (const char* code : {"ABC1234", "ABC123456", "AB..CD12", "../../x1", "AB/CD/12", ""}) {
        ClosePopups();
        Submit(code);
        EXPECT_TRUE(WaitPopup("levelcreator_invalidkey", 3.0)) << code;
        // The button is a second way to start a download and has to refuse the same code.
        download->Download_RequestDownloadLevel();
        Settle(0.2);
    }
    // An accepted code sends its request only after its popup's 3 seconds, so the count is read
    // after a longer wait.
    Settle(3.5);
    EXPECT_EQ(Downloads(), 0u);
}

TEST_F(SharedLevel, ATypedCodeDownloadsAfterThePopupAndAReplyWithoutItsRowIsNamedByTheCode) {
    server.Reply("GET", "/ucl/download", LoopbackServer::Response::Json(DownloadReply(LevelText(3), "")));
    Open(download);
    const double submitted = eng::Time::realtimeSinceStartupAsDouble();
    Submit("Zx12Yw34");
    EXPECT_TRUE(WaitPopup("levelcreator_downloading", 2.0));
    ASSERT_TRUE(RunRealUntil([&] { return Downloads() > 0; }, 10.0));
    EXPECT_GE(eng::Time::realtimeSinceStartupAsDouble() - submitted, 3.0) << "the request waits for the popup's 3 s";
    ASSERT_TRUE(RunRealUntil([&] { return Top() == selection && Idle(); }, 10.0));
    ASSERT_EQ(Downloads(), 1u);
    // The prefix is added and upper and lower case are kept: Zx12Yw34 becomes UCL_Zx12Yw34, in the
    // request and in the profile.
    EXPECT_EQ(server.Requests("GET", "/ucl/download")[0].Param("data"), "UCL_Zx12Yw34");
    EXPECT_EQ(Profile().selectedLocalTrackName, "UCL_Zx12Yw34");
    EXPECT_EQ(Profile().userCreatedSource, NavigateToType::LevelCreator_Download);
    EXPECT_EQ(ReadTrack("ucl_downloaded"), LevelText(3));
}

TEST_F(SharedLevel, DownloadErrorsMapToTheirPopups) {
    struct Case {
        const char* error;
        const char* popup;
    } cases[] = {{"invalid_key", "levelcreator_invalidkey"},
                 {"key_not_found", "levelcreator_levelnotfound"},
                 {"empty_data", "levelcreator_levelnotfound"},
                 {"database_down", "error_generic"}};
    Open(download);
    int n = 0;
    for (const Case& c : cases) {
        ClosePopups();
        server.Reply("GET", "/ucl/download", LoopbackServer::Response::Json(ErrorEnvelope(c.error)));
        // The counter makes CODE0000 to CODE0003. They must differ, because submitting the same
        // text twice does nothing, and they are well formed, so even invalid_key here is the
        // server's answer.
        Submit("CODE000" + std::to_string(n++));
        EXPECT_TRUE(WaitPopup(c.popup, 8.0)) << c.error;
        // The popup can come up before the routine ends; the next code is submitted only when it
        // is done.
        EXPECT_TRUE(RunRealUntil([&] { return !download->downloadLevelRoutine.IsRunning(); }, 5.0));
    }
    EXPECT_EQ(Downloads(), 4u);
    EXPECT_EQ(Top(), download);
}

TEST_F(SharedLevel, TheSameCodeAgainReusesTheStoredReply) {
    server.Reply("GET", "/ucl/download", LoopbackServer::Response::Json(DownloadReply(LevelText(4), "UCL_REUSE001")));
    Open(download);
    Submit("REUSE001");
    ASSERT_TRUE(RunRealUntil([&] { return Top() == selection && Idle(); }, 10.0));
    nav->PopViewController(false);
    ASSERT_TRUE(RunRealUntil([&] { return Top() == download && Idle(); }));
    // The first submit already stored this text as the entered code.
    Submit("REUSE001");  // the same text again: nothing
    Settle(0.3);
    EXPECT_EQ(Top(), download);
    // The button does go on with the same code, but from the stored reply: the selection opens
    // within 3 seconds and the request count stays at 1.
    download->Download_RequestDownloadLevel();
    ASSERT_TRUE(RunRealUntil([&] { return Top() == selection && Idle(); }, 3.0));
    EXPECT_EQ(Downloads(), 1u);
}

TEST_F(SharedLevel, ALevelFromANewerAppIsRefusedAndAnOlderOneAccepted) {
    // Versions are compared number by number. Against 1.10, 1.11 is newer and refused, while 1.9
    // is older and accepted; compared as text, 1.9 would come after 1.10 and be refused.
    eng::Application::SetVersion("1.10");
    WriteTrack("ucl_downloaded", "previous");
    server.Reply("GET", "/ucl/download",
                 LoopbackServer::Response::Json(DownloadReply(LevelText(3), "UCL_NEWER001", "1.11")));
    Open(download);
    Submit("NEWER001");
    EXPECT_TRUE(WaitPopup("PopupUCLAppUpdate"));
    // The refused reply is not kept, so pressing the button cannot open it later.
    EXPECT_FALSE(download->latestContent);
    EXPECT_EQ(ReadTrack("ucl_downloaded"), "previous");
    EXPECT_NE(Profile().selectedLocalTrackName, "UCL_NEWER001");
    ClosePopups();
    server.Reply("GET", "/ucl/download",
                 LoopbackServer::Response::Json(DownloadReply(LevelText(3), "UCL_OLDER001", "1.9")));
    Submit("OLDER001");
    ASSERT_TRUE(RunRealUntil([&] { return Top() == selection && Idle(); }, 10.0));
    EXPECT_EQ(ReadTrack("ucl_downloaded"), LevelText(3));
}

TEST_F(SharedLevel, HostileRepliesGiveTheirPopupAndChangeNoFile) {
    // The replies fail at different stages: the id, the number of pieces, the piece names, the
    // level text, and the reply as a whole. The player sees the same popup for all of them.
    struct Case {
        const char* what;
        std::string reply;
        const char* popup;
    } cases[] = {
        {"an id with dots", DownloadReply(LevelText(3), "UCL_../../../Player/PlayerData"), "error_generic"},
        {"a short id", DownloadReply(LevelText(3), "UCL_1"), "error_generic"},
        {"101 pieces", DownloadReply(LevelText(101), "UCL_HOST0002"), "error_generic"},
        {"an unknown piece", DownloadReply(LevelText(4, "NoSuchPiece"), "UCL_HOST0003"), "error_generic"},
        {"a piece path", DownloadReply(LevelText(4, "../../Scenes/MainMenu"), "UCL_HOST0004"), "error_generic"},
        {"garbage level", DownloadReply("%%% not a track %%%", "UCL_HOST0005"), "error_generic"},
        {"garbage reply", "<html>oops</html>", "error_generic"},
    };
    WriteTrack("ucl_downloaded", "previous");
    WriteTrack("local_3", LevelText(3));
    // Maps each file name under Tracks to its contents, so an added, a removed and a changed file
    // all make the comparison fail.
    auto snapshot = [&] {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dataDir / "Tracks"))
            if (e.is_regular_file()) files[e.path().filename().string()] = ReadTrack(e.path().stem().string());
        return files;
    };
    const auto before = snapshot();
    Open(download);
    // Set after the tab is open, so that a refused reply that still stored its name would be seen.
    Profile().selectedLocalTrackName = "local_3";
    int n = 0;
    for (const Case& c : cases) {
        ClosePopups();
        server.Reply("GET", "/ucl/download", LoopbackServer::Response::Json(c.reply));
        // The codes count up with the cases, so HOST0002 to HOST0005 match the ids inside their
        // own replies, and a differing id cannot be the reason for the refusal there.
        Submit("HOST000" + std::to_string(n++));
        EXPECT_TRUE(WaitPopup(c.popup, 8.0)) << c.what;
        EXPECT_TRUE(RunRealUntil([&] { return !download->downloadLevelRoutine.IsRunning(); }, 5.0));
        // Compared only after the routine has ended, so a write that comes after the popup is
        // caught too.
        EXPECT_EQ(snapshot(), before) << c.what;
        EXPECT_EQ(Profile().selectedLocalTrackName, "local_3") << c.what;
        EXPECT_EQ(Top(), download) << c.what;
    }
}

}  // namespace
