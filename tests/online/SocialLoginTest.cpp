// The Facebook login against the loopback game server and the desktop social SDK: the road to the
// stored login token and its reward, the stored-token road, refusals, every failure, the re-login on
// an invalid token, focus lost during the server login, and the own name and picture.

#include "OnlineFixture.h"
#include "app/AppServices.h"
#include "online/FBAPIUtil.h"
#include "engine/ui/Texture2D.h"
#include "online/SecureTransport.h"
#include "online/SocialNetworkFacebook.h"

namespace {

using Sdk = platform::DesktopSocialSdk;

class SocialLogin : public OnlineFixture {};

// One server answer and what has to follow from it. isNew goes into the reply as IsNewConnection,
// and activeScene decides the location under which the reward is granted.
struct NewConnectionCase {
    bool isNew;
    const char* activeScene;  // nullptr: none
    const char* location;     // expected grant location; nullptr: no grant
    const char* popup;
};

class SocialLoginRoad : public SocialLogin, public ::testing::WithParamInterface<NewConnectionCase> {};

// Follows one login from the call to the stored token: the SDK yields an access token, the server
// exchanges it for server-token-1, the profile syncs, and then the callback runs. A new connection
// also earns the 250 gold set here.
TEST_P(SocialLoginRoad, StoresTheServersTokenAndAnswersAfterTheProfileSync) {
    const NewConnectionCase& c = GetParam();
    if (c.activeScene) engine->SetActiveScene(engine->CreateScene(c.activeScene));
    SetReward("facebook_connected", Gold(250));
    server.Reply("POST", "/login", LoginReply("server-token-1", c.isNew));
    // Starts before the login, so the search for secrets at the end covers each line logged on the
    // way.
    eng::LogCapture log;

    auto answer = Login();
    // No engine time has passed since the call, so the running state and the progress popup have
    // to be set within LoginToNetwork itself.
    EXPECT_TRUE(wrapper->IsLoggingInToNetwork(MGSocialNetwork::Facebook));
    EXPECT_TRUE(Saw("show:social_logging_in"));
    ASSERT_TRUE(Wait(answer));

    EXPECT_TRUE(answer->success);
    EXPECT_EQ(answer->error, "");
    EXPECT_EQ(answer->calls, 1);
    EXPECT_GE(answer->downloadsBefore, 1) << "the caller hears of the login only after the profile sync";
    EXPECT_TRUE(wrapper->IsLoggedInToNetwork(MGSocialNetwork::Facebook));
    EXPECT_EQ(Profile().LoginToken, "server-token-1");

    // The SDK's dialog asked for the one read permission.
    bool dialog = false;
    // Entries without a "dialog" key read as empty and are skipped. The permission list has to
    // match exactly, so asking for one more would fail too.
    for (const auto& j : JsonLines(Sdk::kLogFile))
        if (j.value("dialog", "") == "login") dialog = j["permissions"] == nlohmann::json::array({"public_profile"});
    EXPECT_TRUE(dialog);

    auto posts = server.Requests("POST", "/login");
    ASSERT_EQ(posts.size(), 1u);
    auto body = nlohmann::json::parse(posts[0].body);
    // Asserted before the reads below: indexing a missing key would insert a null, and turning
    // that into a string throws.
    ASSERT_TRUE(body.contains("LoginToken") && body.contains("access_token"));
    // The profile holds no token yet, and the field is sent empty, not left out.
    EXPECT_EQ(body["LoginToken"], "");
    std::string accessToken = body["access_token"];
    EXPECT_EQ(accessToken, Sdk::CurrentAccessToken()->TokenString);

    if (c.location) {
        ASSERT_EQ(grants.size(), 1u);
        EXPECT_EQ(grants[0].source, RewardSource::FacebookConnect);
        EXPECT_EQ(grants[0].location, c.location);
        EXPECT_EQ(grants[0].gold, 250);
    } else {
        EXPECT_TRUE(grants.empty());
    }
    EXPECT_TRUE(Saw(std::string("show:") + c.popup));
    // The popup of the other outcome must not appear, so a new connection shows only the reward
    // and a known one only the plain success.
    EXPECT_FALSE(Saw(std::string("show:") + (c.isNew ? "facebook_login_success" : "FacebookConnectRewardGive")));
    EXPECT_TRUE(Saw("hide:social_logging_in"));
    EXPECT_FALSE(Saw("show:facebook_login_failed"));

    // Secrets stay out of the log.
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.message.find(accessToken), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("server-token-1"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find(Sdk::settings().userId), std::string::npos) << line.message;
    }
    // The SDK's own log file may record the login but not the access token.
    for (const auto& j : JsonLines(Sdk::kLogFile)) EXPECT_EQ(j.dump().find(accessToken), std::string::npos);
}

// The first two cases differ only in the scene: MainMenu books the grant under "Menu", GameEndless
// under "Ingame". The third is a known connection in MainMenu, which gets no grant.
INSTANTIATE_TEST_SUITE_P(NewOrKnown, SocialLoginRoad,
                         ::testing::Values(NewConnectionCase{true, "MainMenu", "Menu", "FacebookConnectRewardGive"},
                                           NewConnectionCase{true, "GameEndless", "Ingame", "FacebookConnectRewardGive"},
                                           NewConnectionCase{false, "MainMenu", nullptr, "facebook_login_success"}));

// A login token in the profile together with a login the SDK still holds is enough: no dialog
// opens and no login request goes out. The profile is still downloaded before the caller hears of
// it.
TEST_F(SocialLogin, AStoredTokenWithAValidSocialLoginNeedsNeitherServerNorPopups) {
    {
        // The SDK still holds the login of an earlier run.
        std::ofstream(dataDir / Sdk::kStateFile)
            << R"({"loggedIn": true, "token": "EAADearlier", "userId": "100004217730981", "permissions": ["public_profile"]})";
    }
    Profile().LoginToken = "kept-token";
    // Offers a different token, so a request sent by mistake would also show as a changed
    // LoginToken.
    server.Reply("POST", "/login", LoginReply("other", true));
    auto answer = Login();
    ASSERT_TRUE(Wait(answer));
    EXPECT_TRUE(answer->success);
    EXPECT_GE(answer->downloadsBefore, 1);
    EXPECT_TRUE(server.Requests("POST", "/login").empty());
    EXPECT_EQ(Profile().LoginToken, "kept-token");
    EXPECT_FALSE(Saw("show:facebook_login_success"));
    EXPECT_FALSE(Saw("show:FacebookConnectRewardGive"));
    EXPECT_TRUE(Saw("hide:social_logging_in"));
    EXPECT_FALSE(LineWith(Sdk::kLogFile, "dialog", "login"));
}

// A refused call is answered before it returns, which is why second and third are read without a
// Wait. The error tells the two states apart: already_loggingin during a login, already_loggedin
// after it.
TEST_F(SocialLogin, ASecondLoginIsRefusedWhileOneRunsOrIsDone) {
    server.Reply("POST", "/login", LoginReply("t", false));
    auto first = Login();
    // Drops the progress popup of the first login, so whatever is recorded from here on comes from
    // the second call.
    OnlinePopups::Record().clear();
    auto second = Login();
    EXPECT_EQ(second->calls, 1);
    EXPECT_FALSE(second->success);
    EXPECT_EQ(second->error, "already_loggingin");
    EXPECT_TRUE(Popups().empty());
    ASSERT_TRUE(Wait(first));
    EXPECT_TRUE(first->success) << "the running login still reports to its own callback";
    // Still one after the first login has ended: the refused caller is not told again of a result
    // that is not its own.
    EXPECT_EQ(second->calls, 1);

    OnlinePopups::Record().clear();
    auto third = Login();
    EXPECT_EQ(third->error, "already_loggedin");
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(server.Requests("POST", "/login").size(), 1u);
}

// A null callback is accepted. With no Answer to wait on, the test watches the login state
// instead.
TEST_F(SocialLogin, ALoginWithoutCallbackRunsToItsEnd) {
    server.Reply("POST", "/login", LoginReply("quiet", false));
    wrapper->LoginToNetwork(MGSocialNetwork::Facebook, nullptr);
    ASSERT_TRUE(RunRealUntil([&] { return wrapper->IsLoggedInToNetwork(MGSocialNetwork::Facebook); }));
    EXPECT_EQ(Profile().LoginToken, "quiet");
    EXPECT_TRUE(Saw("show:facebook_login_success"));
}

// sdkFailure and serverBody name the stage that fails: with a failure of None the SDK part
// succeeds and serverBody decides the outcome. failedPopup is false only where the player
// cancelled or declined.
struct FailureCase {
    const char* name;
    platform::SocialFailure sdkFailure;
    std::optional<std::string> serverBody;  // the "login" answer, when the server is asked
    const char* error;
    bool failedPopup;
};

class SocialLoginFailure : public SocialLogin, public ::testing::WithParamInterface<FailureCase> {};

// Each failure has to leave the same state: one callback, progress popup closed, no login running
// or held, no token and no download. Only the error text and the failure popup differ from case to
// case.
TEST_P(SocialLoginFailure, EndsOnceClosingTheProgressPopup) {
    const FailureCase& c = GetParam();
    Sdk::settings().standIn.failure = c.sdkFailure;
    if (c.serverBody) server.Reply("POST", "/login", LoopbackServer::Response::Json(*c.serverBody));
    auto answer = Login();
    ASSERT_TRUE(Wait(answer));
    // Wait stops at the first callback, so the engine runs on to catch a second one or a late
    // profile download.
    Settle(0.3);
    EXPECT_EQ(answer->calls, 1);
    EXPECT_FALSE(answer->success);
    EXPECT_EQ(answer->error, c.error);
    EXPECT_EQ(Saw("show:facebook_login_failed"), c.failedPopup);
    EXPECT_TRUE(Saw("hide:social_logging_in"));
    EXPECT_FALSE(wrapper->IsLoggingInToNetwork(MGSocialNetwork::Facebook));
    EXPECT_FALSE(wrapper->IsLoggedInToNetwork(MGSocialNetwork::Facebook));
    EXPECT_EQ(Profile().LoginToken, "");
    EXPECT_EQ(store->Downloads(), 0) << "no profile sync after a failed login";
}

// Declining the permission reports user_cancelled, just like cancelling. In the last three cases
// the server is asked: its own error text is passed on unchanged, while a body that is not JSON
// and a JSON body without content both become invalid_response. The lambda uses the case name as
// the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, SocialLoginFailure,
    ::testing::Values(
        FailureCase{"Cancelled", platform::SocialFailure::Cancelled, std::nullopt, "user_cancelled", false},
        FailureCase{"Declined", platform::SocialFailure::Declined, std::nullopt, "user_cancelled", false},
        FailureCase{"SdkError", platform::SocialFailure::Error, std::nullopt,
                    "Login failed: the desktop account answered with an error", true},
        FailureCase{"SdkInitialisation", platform::SocialFailure::Initialisation, std::nullopt, "facebook_init_failed", true},
        FailureCase{"ServerError", platform::SocialFailure::None, std::string(R"({"error": "server_down"})"), "server_down", true},
        FailureCase{"Unreadable", platform::SocialFailure::None, std::string("<html>"), "invalid_response", true},
        FailureCase{"NoContent", platform::SocialFailure::None, std::string(R"({"result": true})"), "invalid_response", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing listens on the unused port, so the connection itself fails. The wording comes from the
// transport, so the test only requires that there is some.
TEST_F(SocialLogin, AFailedConnectionReportsTheTransportsError) {
    WebRequestBase::server_url() = "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort());
    auto answer = Login();
    ASSERT_TRUE(Wait(answer));
    EXPECT_FALSE(answer->success);
    EXPECT_FALSE(answer->error.empty());
    EXPECT_TRUE(Saw("show:facebook_login_failed"));
}

// The time-out is 1 second, the wait 3 and the reply comes after 4, so a login that ends within
// the wait can only have ended by its own time-out.
TEST_F(SocialLogin, AServerThatNeverAnswersEndsTheLoginAfterItsTimeOut) {
    SocialNetworkFacebook::serverLoginTimeoutSeconds = 1;
    auto silent = LoginReply("never", true);
    silent.delay = std::chrono::milliseconds(4000);
    server.Reply("POST", "/login", silent);
    auto answer = Login();
    bool ended = Wait(answer, 3.0);
    // The time-out is static and shared with later tests. It is put back before the assert, which
    // would leave the test early and keep it at 1 second.
    SocialNetworkFacebook::serverLoginTimeoutSeconds = 30;
    ASSERT_TRUE(ended);
    EXPECT_FALSE(answer->success);
    EXPECT_FALSE(answer->error.empty());
    EXPECT_TRUE(Saw("show:facebook_login_failed"));
    EXPECT_TRUE(Saw("hide:social_logging_in"));
    EXPECT_FALSE(wrapper->IsLoggingInToNetwork(MGSocialNetwork::Facebook));
}

// A login gets one retry. The first invalid_access_token leads to a second request with no
// callback in between, and the answer to that one is final, whether it is a token or the same
// error again.
TEST_F(SocialLogin, AnInvalidTokenSendsThePlayerBackOnceThenFails) {
    int posts = 0;
    server.On("POST", "/login", [&](const LoopbackServer::Request&) {
        // The first request is refused and each later one gets the good token.
        return ++posts == 1 ? ErrorReply("invalid_access_token") : LoginReply("second-try", false);
    });
    auto answer = Login();
    ASSERT_TRUE(Wait(answer));
    EXPECT_TRUE(answer->success);
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(Profile().LoginToken, "second-try");

    // Twice in a row: no loop.
    wrapper->LogoutOfAllNetworks();
    posts = 0;
    // Takes the place of the counting handler, so both tries of the next login are refused.
    server.Reply("POST", "/login", ErrorReply("invalid_access_token"));
    auto again = Login();
    ASSERT_TRUE(Wait(again));
    Settle(0.3);
    EXPECT_FALSE(again->success);
    EXPECT_EQ(again->error, "invalid_access_token");
    // The server's list still holds the requests of the first login: 2 from there and 2 from this
    // one make 4.
    EXPECT_EQ(server.Requests("POST", "/login").size(), 4u) << "two for each login";
    EXPECT_EQ(Profile().LoginToken, "");
}

// While the server is being asked, losing focus ends the login inside SendApplicationFocus, so the
// callback count is checked with no engine time in between. It counts as a cancel by the player
// and shows no failure popup.
TEST_F(SocialLogin, LosingFocusDuringTheServerLoginCancelsAndTheLateReplyIsIgnored) {
    auto reply = LoginReply("too-late", true);
    reply.delay = std::chrono::milliseconds(800);
    server.Reply("POST", "/login", reply);
    auto answer = Login();
    // Waits until the request has reached the server. Earlier the login could still be in its SDK
    // part, where lost focus does not cancel it.
    ASSERT_TRUE(RunRealUntil([&] { return server.RequestCount() > 0 && !server.Requests("POST", "/login").empty(); }));
    engine->SendApplicationFocus(false);
    EXPECT_EQ(answer->calls, 1);
    EXPECT_EQ(answer->error, "user_cancelled");
    EXPECT_FALSE(Saw("show:facebook_login_failed"));
    engine->SendApplicationFocus(true);
    // Runs past the 0.8 second delay of the reply. The reply says new connection, so acting on it
    // would show as a stored token or a grant.
    Settle(1.2);
    EXPECT_EQ(answer->calls, 1);
    EXPECT_EQ(Profile().LoginToken, "");
    EXPECT_TRUE(grants.empty());
}

// The counterpart to the test above: while the SDK's dialog is open, losing and regaining focus
// neither cancels nor answers the login.
TEST_F(SocialLogin, FocusLostWhileTheDialogIsOpenChangesNothing) {
    // Keeps the dialog open until AnswerDialog is called, so the focus change is sure to fall into
    // that stage.
    Sdk::settings().standIn.waitForDialogs = true;
    server.Reply("POST", "/login", LoginReply("t", false));
    auto answer = Login();
    ASSERT_TRUE(RunRealUntil([] { return Sdk::DialogOpen(); }));
    engine->SendApplicationFocus(false);
    engine->SendApplicationFocus(true);
    EXPECT_EQ(answer->calls, 0);
    Sdk::AnswerDialog(true);
    ASSERT_TRUE(Wait(answer));
    EXPECT_TRUE(answer->success);
}

// LogoutOfNetwork does not stop a login that is still running, and the caller gets its success as
// usual. LogoutOfAllNetworks does stop one, as the next test shows.
TEST_F(SocialLogin, LogoutOfNetworkLeavesARunningLoginAlone) {
    server.Reply("POST", "/login", LoginReply("t", false));
    auto answer = Login();
    wrapper->LogoutOfNetwork(MGSocialNetwork::Facebook);
    EXPECT_TRUE(wrapper->IsLoggingInToNetwork(MGSocialNetwork::Facebook));
    ASSERT_TRUE(Wait(answer));
    EXPECT_TRUE(answer->success);
    // An invalid token on any later request logs the player out and clears the token.
    AppServices::Get().logoutOfNetwork(AppSocialNetwork::Facebook);
    EXPECT_FALSE(wrapper->IsLoggedInToNetwork(MGSocialNetwork::Facebook));
    EXPECT_EQ(Profile().LoginToken, "");
}

// Logging out of all networks drops the running login together with its callback. Lost focus
// answers user_cancelled, but here the caller hears nothing at all.
TEST_F(SocialLogin, ALoginCutOffByLogoutReportsToNobody) {
    auto reply = LoginReply("cut-off", true);
    reply.delay = std::chrono::milliseconds(300);
    server.Reply("POST", "/login", reply);
    auto answer = Login();
    ASSERT_TRUE(RunRealUntil([&] { return !server.Requests("POST", "/login").empty(); }));
    wrapper->LogoutOfAllNetworks();
    EXPECT_FALSE(wrapper->IsLoggingInToNetwork(MGSocialNetwork::Facebook));
    // Longer than the 300 ms delay, so the reply has had time to arrive before the checks that it
    // changed nothing.
    Settle(1.0);
    EXPECT_EQ(answer->calls, 0);
    EXPECT_EQ(Profile().LoginToken, "");
    EXPECT_FALSE(wrapper->IsLoggedInToNetwork(MGSocialNetwork::Facebook));
    EXPECT_EQ(store->Downloads(), 0);
}

// The last name of the SDK's account and the name the game should show for it: the first name,
// then the initial of the last name with a full stop.
struct NameCase {
    const char* lastName;
    const char* shown;
};
class SocialIdentity : public SocialLogin, public ::testing::WithParamInterface<NameCase> {};

// The name, id and picture come from queries to the SDK, not from the server's login reply, which
// also carries a name. They are empty while the login runs and may still be on their way when its
// callback comes, hence the second wait.
TEST_P(SocialIdentity, TheOwnNameIdAndPictureComeFromTheGraph) {
    Sdk::settings().lastName = GetParam().lastName;
    server.Reply("POST", "/login", LoginReply("t", false));
    auto answer = Login();
    EXPECT_EQ(wrapper->GetNameFromNetwork(MGSocialNetwork::Facebook), "");
    EXPECT_EQ(wrapper->GetIdentifierFromNetwork(MGSocialNetwork::Facebook), "");
    ASSERT_TRUE(Wait(answer));
    ASSERT_TRUE(RunRealUntil([&] {
        return !wrapper->GetNameFromNetwork(MGSocialNetwork::Facebook).empty() &&
               wrapper->GetProfilePictureFromNetwork(MGSocialNetwork::Facebook);
    }));
    EXPECT_EQ(wrapper->GetNameFromNetwork(MGSocialNetwork::Facebook), GetParam().shown);
    EXPECT_EQ(wrapper->GetIdentifierFromNetwork(MGSocialNetwork::Facebook), Sdk::settings().userId);
    EXPECT_TRUE(LineWith(Sdk::kLogFile, "query", "/me?fields=id,first_name,last_name"));
    EXPECT_TRUE(LineWith(Sdk::kLogFile, "query", "/me/picture?g&width=256&height=256"));
}

// "Waters" is cut to "W.", and an empty last name leaves "Robin" with no trailing space or full
// stop. "Øster" checks that the initial is a whole character: Ø takes two bytes in UTF-8, so
// keeping only the first byte would give broken text.
INSTANTIATE_TEST_SUITE_P(Names, SocialIdentity,
                         ::testing::Values(NameCase{"Waters", "Robin W."}, NameCase{"", "Robin"},
                                           NameCase{"Øster", "Robin Ø."}));

// Width and height are each optional. With neither the path stays bare; with at least one, ?g is
// added, followed by only the sizes that were given.
TEST(GraphQueries, PictureQueryAndResultChecks) {
    EXPECT_EQ(FBAPIUtil::GetPictureQuery("me", 256, 256), "/me/picture?g&width=256&height=256");
    EXPECT_EQ(FBAPIUtil::GetPictureQuery("42"), "/42/picture");
    EXPECT_EQ(FBAPIUtil::GetPictureQuery("42", std::nullopt, 80), "/42/picture?g&height=80");

    eng::LogCapture log;
    // One result is taken through the checks in turn: no result, no text, text but cancelled, and
    // text without a cancel. Only the last is valid, so a cancelled result is refused even when it
    // has text.
    FBAPIUtil::Result r;
    EXPECT_FALSE(FBAPIUtil::IsValidResult(nullptr));
    EXPECT_TRUE(log.Contains("Null Response"));
    EXPECT_FALSE(FBAPIUtil::IsValidResult(&r));
    EXPECT_TRUE(log.Contains("Empty Response"));
    r.RawResult = "{}";
    r.Cancelled = true;
    EXPECT_FALSE(FBAPIUtil::IsValidResult(&r));
    r.Cancelled = false;
    EXPECT_TRUE(FBAPIUtil::IsValidResult(&r));

    EXPECT_EQ(FBAPIUtil::DeserializePictureURL(R"({"picture": {"data": {"url": "https://x/p.png"}}})"), "https://x/p.png");
    // JSON without a picture and text that is not JSON both give no value instead of an exception.
    EXPECT_EQ(FBAPIUtil::DeserializePictureURL(R"({"id": "1"})"), std::nullopt);
    EXPECT_EQ(FBAPIUtil::DeserializePictureURL("not json"), std::nullopt);
}

TEST(SecureTransport, SecretsTravelOnlyOverHttpsOrToThisMachine) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {{"https://game.example", true},        {"HTTPS://game.example/api", true},
                 {"http://127.0.0.1:8080", true},       {"http://localhost", true},
                 {"http://localhost:99/x", true},       {"http://game.example", false},
                 {"http://127.0.0.1.evil.example", false}, {"http://localhost@evil.example", false},
                 {"", false},                           {"ftp://127.0.0.1", false}};
    for (const auto& c : cases) EXPECT_EQ(SecureTransport::MayCarrySecrets(c.url), c.ok) << c.url;
}

// The particular error matters: insecure_connection shows that the address was refused by the
// rule, whereas a failed attempt to connect would report the transport's own error.
TEST_F(SocialLogin, NoTokenIsSentToAPlainHttpServerElsewhere) {
    WebRequestBase::server_url() = "http://game.example";
    auto answer = Login();
    ASSERT_TRUE(Wait(answer));
    EXPECT_FALSE(answer->success);
    EXPECT_EQ(answer->error, "insecure_connection");
}

}  // namespace

namespace {

class SocialDownloads : public OnlineFixture {};

TEST_F(SocialDownloads, OtherPlayersPicturesAreDownloadedOrTheErrorIsLogged) {
    // Opened as binary, because newline translation on some platforms would damage the PNG bytes.
    std::ifstream in(std::string(SP_SOURCE_DIR) + "/resources/GUI/Online/avatar_none.png", std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(png.empty());
    LoopbackServer::Response image;
    image.body = png;
    image.contentType = "image/png";
    server.Reply("GET", "/p.png", image);
    server.Reply("GET", "/text.png", LoopbackServer::Response::Text("not an image"));

    eng::LogCapture log;
    std::shared_ptr<eng::Texture2D> got;
    int calls = 0;
    // Writes to locals by reference, so the downloads have to end before the test does.
    auto take = [&](std::shared_ptr<eng::Texture2D> t) {
        ++calls;
        got = std::move(t);
    };
    wrapper->StartRoutine(FBAPIUtil::LoadImgEnumerator(server.Url("/p.png"), take));
    ASSERT_TRUE(RunRealUntil([&] { return calls > 0; }));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->width(), 128);

    for (const char* path : {"/missing.png", "/text.png"}) {
        wrapper->StartRoutine(FBAPIUtil::LoadImgEnumerator(server.Url(path), take));
        // A failed download gives no callback to wait for, so each one gets a fixed half second.
        Settle(0.5);
    }
    EXPECT_EQ(calls, 1) << "a failed download calls nobody";
    EXPECT_GE(log.Count(eng::LogLevel::Error), 2u);
}

// An empty player id is refused with a logged error and no callback, while a real id gets one
// answer with a texture.
TEST_F(SocialDownloads, APictureForNoPlayerIsRefused) {
    server.Reply("POST", "/login", LoginReply("t", false));
    auto login = std::make_shared<int>(0);
    wrapper->LoginToNetwork(MGSocialNetwork::Facebook, [login](bool, const std::string&) { ++*login; });
    ASSERT_TRUE(RunRealUntil([&] { return *login > 0; }));
    eng::LogCapture log;
    int calls = 0;
    wrapper->GetProfilePictureForPlayerFromNetwork(MGSocialNetwork::Facebook, [&](bool, auto) { ++calls; }, "");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "No playerid set!"));
    // A good answer adds 1 and a bad one 100, so a total of 1 means one call, valid and with a
    // texture. The refused request adds to the same counter, so an answer to it would make the
    // total 2.
    wrapper->GetProfilePictureForPlayerFromNetwork(
        MGSocialNetwork::Facebook, [&](bool valid, std::shared_ptr<eng::Texture2D> t) { calls += valid && t ? 1 : 100; },
        "100004217730981");
    ASSERT_TRUE(RunRealUntil([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(LineWith(platform::DesktopSocialSdk::kLogFile, "query", "/100004217730981/picture?g&width=256&height=256"));
}

}  // namespace

// The transport's "invalid_access_token" logs the player out: a logged-in player through the network,
// a stored token with no login of this run (an offline social start) by clearing it all the same.
TEST_F(SocialLogin, ARejectedTokenIsClearedWithOrWithoutALoginOfThisRun) {
    Profile().SetLoginToken("stale");
    AppServices::Get().logoutOfNetwork(AppSocialNetwork::Facebook);
    EXPECT_EQ(Profile().LoginToken, "");

    server.Reply("POST", "/login", LoginReply("fresh", false));
    auto answer = Login();
    ASSERT_TRUE(Wait(answer));
    ASSERT_TRUE(answer->success);
    // Makes sure there is a token to lose, as the check for an empty one below would otherwise
    // prove nothing.
    ASSERT_EQ(Profile().LoginToken, "fresh");
    AppServices::Get().logoutOfNetwork(AppSocialNetwork::Facebook);
    EXPECT_EQ(Profile().LoginToken, "");
    EXPECT_FALSE(wrapper->IsLoggedInToNetwork(MGSocialNetwork::Facebook));
}
