// The game itself, run headless against a loopback game server with a profile that holds a login
// token: the start-up's automatic login runs the social SDK's dialog, posts "login", keeps the new
// token in the profile file, the start-up signs in silently to the game services, and no log line
// holds a secret.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/DesktopGameServices.h"
#include "platform/DesktopSocialSdk.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using sptest::LoopbackServer;

// Runs the built game as a child process and judges it by what it leaves behind: the requests
// recorded by the server in this process, the files in the data directory and the run log. The
// profile and the server's replies must be in place before the process starts, and the files are
// read only after it has ended. A file that cannot be opened reads as an empty string, so a
// missing one fails the searches for expected text instead of throwing.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(HeadlessRun, TheStartUpLogsInAgainAndKeepsTheNewToken) {
    fs::path exe = fs::path(SP_BINARY_DIR) / "slidepark";
    if (!fs::exists(exe)) GTEST_SKIP() << "SKIPPED: the game is not built";
    test::TempDir dir("sp-social-run");
    fs::path data = fs::path(dir.path()) / "data";
    fs::create_directories(data / "Player");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the game reads it.
    std::ofstream(data / "Player" / "PlayerData.txt")
        << R"({"didPlayTutorial": true, "LoginToken": "stored-token-1",
               "CharacterSkinSelections": {"mainSelectedSkin": {"identifier": "CH_Mia"}},
               "RideSkinSelections": {"mainSelectedSkin": {"identifier": "RI_Tube"}},
               "CharacterUnlocks": {"playerCharacterUnlocks": [{"identifier": "CH_Mia"}]},
               "RideUnlocks": {"playerRideUnlocks": [{"identifier": "RI_Tube"}]}})";

    LoopbackServer server;
    server.ServePlayerData();
    server.Reply("POST", "/login",
                 LoopbackServer::Response::Json(
                     R"({"content": {"Id": 3, "FacebookId": "f", "Name": "R", "LoginToken": "fresh-token-2", "IsNewConnection": false}})"));

    fs::path log = fs::path(dir.path()) / "run.log";
    // The leading assignment empties that variable for this one command only, and the quotes keep
    // paths with spaces whole in the shell.
    std::string cmd = "SLIDEPARK_SOCIAL= '" + exe.string() + "' --headless --seconds 12 --data-dir '" + data.string() +
                      "' --server " + server.Url() + " --log-file '" + log.string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    auto logins = server.Requests("POST", "/login");
    // Stops the test here if there was no login, because the next line indexes the first one.
    ASSERT_EQ(logins.size(), 1u);
    auto body = nlohmann::json::parse(logins[0].body);
    // The stored token is not sent although the profile holds one; the login is carried by the
    // access token.
    EXPECT_EQ(body["LoginToken"], "");
    // The conversion throws when the field is missing or is not a string, which fails the test.
    std::string accessToken = body["access_token"];
    EXPECT_FALSE(accessToken.empty());

    std::string profile = ReadAll(data / "Player" / "PlayerData.txt");
    EXPECT_NE(profile.find("fresh-token-2"), std::string::npos);

    std::string sdk = ReadAll(data / platform::DesktopSocialSdk::kLogFile);
    EXPECT_NE(sdk.find(R"({"dialog":"login","permissions":["public_profile"]})"), std::string::npos) << sdk;
    EXPECT_NE(sdk.find(R"("answer":"login","loggedIn":true)"), std::string::npos) << sdk;
    std::string services = ReadAll(data / platform::DesktopGameServices::kLogFile);
    EXPECT_NE(services.find(R"({"call":"authenticate","silent":true})"), std::string::npos) << services;

    std::string text = ReadAll(log);
    // An empty log would pass the search for secrets without proving anything.
    ASSERT_FALSE(text.empty());
    for (const std::string& secret : {accessToken, std::string("fresh-token-2"), std::string("stored-token-1")})
        EXPECT_EQ(text.find(secret), std::string::npos) << "a log line holds " << secret;
    // The SDK writes a log of its own, which the loop over the run log does not cover.
    EXPECT_EQ(sdk.find(accessToken), std::string::npos);
}

}  // namespace
