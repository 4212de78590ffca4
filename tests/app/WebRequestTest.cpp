/*
 * Runs web requests against an HTTP server on the loopback interface and checks both ends: the
 * address or body that went out and the response that came back. The fixture points the shared
 * base address at that server and replaces two AppServices hooks, so a test owns the login token
 * and can count logouts. Where the reply matters, a test scripts it first, since constructing a
 * request already starts it, then waits through Finish and compares the response with the requests
 * the server recorded.
 */
#include "app/WebRequest.h"
#include "AppFixture.h"
#include "support/LoopbackServer.h"

using sptest::LoopbackServer;

class WebRequestTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        saved = WebRequestBase::server_url();
        WebRequestBase::server_url() = server.Url();
        // Runs on each call, so a test can change the token after SetUp. No value stands for a
        // profile that is not there yet, and a login request is then refused; an empty string is a
        // profile whose login was cleared.
        AppServices::Get().loginToken = [this]() -> std::optional<std::string> { return token; };
        AppServices::Get().logoutOfNetwork = [this](AppSocialNetwork n) {
            if (n == AppSocialNetwork::Facebook) {
                ++logouts;
                // Emptied, not reset: a logout leaves the profile in place, so the hook above
                // still returns a value.
                token = std::string();
            }
        };
    }
    void TearDown() override {
        WebRequestBase::server_url() = saved;
        AppFixture::TearDown();
    }
    template <typename T>
    std::shared_ptr<WebResponse<T>> Finish(WebRequest<T>& r) {
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The response of an unfinished request is null, so tests that read it
        // check it with ASSERT_TRUE first.
        EXPECT_TRUE(RunRealUntil([&] { return r.IsDone(); }, 10.0));
        return r.GetResponse();
    }
    LoopbackServer server;
    std::string saved;
    std::optional<std::string> token = std::string("a+b/c=");
    int logouts = 0;
};

TEST_F(WebRequestTest, GetWithLoginCarriesTheEscapedTokenInTheQuery) {
    server.Reply("GET", "/playerdata", LoopbackServer::Response::Json(R"({"result":"ok","message":"hi","content":{"data":"x"}})"));
    WebRequest<StringResponse> r("playerdata", HttpRequestMethod::GET, nullptr, true, 0);
    EXPECT_EQ(r.Url(), server.Url("/playerdata") + "?LoginToken=a%2Bb%2Fc%3D");
    auto resp = Finish(r);
    ASSERT_TRUE(resp);
    EXPECT_TRUE(resp->IsSuccess());
    EXPECT_EQ(resp->content.data, "x");
    EXPECT_EQ(resp->message, "hi");
    EXPECT_EQ(resp->responseCode, 200);
    auto got = server.Requests("GET", "/playerdata");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Param("LoginToken"), "a+b/c=");
    EXPECT_EQ(r.GetResponse(), resp);  // built once
}

TEST_F(WebRequestTest, AddressForms) {
    WebRequest<StringResponse> noLogin("dailychallenge/download", HttpRequestMethod::GET, nullptr, false, 0);
    EXPECT_EQ(noLogin.Url(), server.Url("/dailychallenge/download"));
    auto req = std::make_shared<StringRequest>();
    req->data = "a b&c";
    WebRequest<StringResponse> withData("ucl/download", HttpRequestMethod::GET, req, true, 0);
    EXPECT_EQ(withData.Url(), server.Url("/ucl/download") + "?LoginToken=a%2Bb%2Fc%3D&data=a%20b%26c");
    auto num = std::make_shared<IntRequest>();
    num->data = -12;
    WebRequest<StringResponse> withInt("x", HttpRequestMethod::GET, num, false, 0);
    // Data without login still puts the LoginToken parameter in the query, with an empty value.
    // The first request, with neither, has no query at all.
    EXPECT_EQ(withInt.Url(), server.Url("/x") + "?LoginToken=&data=-12");
    Finish(withData);
    auto got = server.Requests("GET", "/ucl/download");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Param("data"), "a b&c");
}

TEST_F(WebRequestTest, PostSendsJsonWithTheEscapedTokenAndNoQuery) {
    server.Reply("POST", "/ucl/upload", LoopbackServer::Response::Json(R"({"content":{"data":5}})"));
    auto req = std::make_shared<StringRequest>();
    req->data = "level";
    WebRequest<IntResponse> r("ucl/upload", HttpRequestMethod::POST, req, true, 10);
    EXPECT_EQ(r.Url(), server.Url("/ucl/upload"));
    auto resp = Finish(r);
    ASSERT_TRUE(resp);
    EXPECT_EQ(resp->content.data, 5);
    auto got = server.Requests("POST", "/ucl/upload");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].body, R"({"LoginToken":"a%2Bb%2Fc%3D","data":"level"})");
    EXPECT_EQ(got[0].Header("content-type"), "application/json");
}

// Without a profile the request is finished as soon as it is constructed, has a null response and
// never reaches the server, so IsDone alone does not promise a response. The log capture has to
// exist before the constructor runs, or it would miss the error.
TEST_F(WebRequestTest, NoProfileMeansNothingIsSent) {
    token.reset();
    eng::LogCapture log;
    WebRequest<StringResponse> r("playerdata", HttpRequestMethod::GET, nullptr, true, 0);
    EXPECT_TRUE(r.IsDone());
    EXPECT_EQ(r.GetResponse(), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Unable to create proper webrequest, PlayerData is not (yet) available!"));
    EXPECT_EQ(server.RequestCount(), 0u);
}

// The strongest rule comes first: a body that does not parse into the expected envelope gives
// invalid_response whatever the status, as with 502. A non-empty error in the envelope comes next,
// so the 409 keeps score_is_not_higher. After that a bad status supplies its number, as in
// http_500. An error_description alone does not turn a 200 reply into a failure.
TEST_F(WebRequestTest, ErrorPrecedence) {
    struct Case {
        const char* body;
        int status;
        const char* error;
    } cases[] = {
        {R"({"error":"","error_description":"ignored","content":{"data":"ok"}})", 200, ""},
        {R"({"error":"no_data","error_description":"nothing"})", 200, "no_data"},
        {R"({"error":"","error_description":"only text"})", 500, "http_500"},
        {R"({"error":"score_is_not_higher"})", 409, "score_is_not_higher"},
        {"<html>oops</html>", 200, "invalid_response"},
        {"", 200, "invalid_response"},
        {R"({"content":{"data":12}})", 200, "invalid_response"},  // content of the wrong type
        {"not json", 502, "invalid_response"},
        {" null", 200, "invalid_response"},  // no envelope at all is no success
        {"[1]", 200, "invalid_response"},
        {"\xEF\xBB\xBF {\"content\":{\"data\":\"bom\"}}", 200, ""},
    };
    for (const auto& c : cases) {
        server.Reply("GET", "/case", LoopbackServer::Response::Json(c.body, c.status));
        eng::LogCapture log;
        WebRequest<StringResponse> r("case", HttpRequestMethod::GET, nullptr, false, 0);
        auto resp = Finish(r);
        ASSERT_TRUE(resp) << c.body;
        EXPECT_EQ(resp->Error(), c.error) << c.body;
        EXPECT_EQ(resp->responseCode, c.status) << c.body;
        if (std::string(c.error) == "invalid_response") {
            EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "WebRequest::ParseResponse exception! ")) << c.body;
        }
    }
}

TEST_F(WebRequestTest, TransportFailuresAreErrors) {
    WebRequestBase::server_url() = "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort());
    WebRequest<StringResponse> r("x", HttpRequestMethod::GET, nullptr, false, 0);
    auto resp = Finish(r);
    ASSERT_TRUE(resp);
    EXPECT_FALSE(resp->IsSuccess());
    EXPECT_FALSE(resp->Error().empty());
    EXPECT_TRUE(resp->error_desc.empty());
}

TEST_F(WebRequestTest, RejectedTokenLogsOutAndTheTokenNeverReachesTheLog) {
    server.Reply("GET", "/playerdata", LoopbackServer::Response::Json(R"({"error":"invalid_access_token"})", 401));
    eng::LogCapture log;
    WebRequest<StringResponse> r("playerdata", HttpRequestMethod::GET, nullptr, true, 0);
    auto resp = Finish(r);
    ASSERT_TRUE(resp);
    EXPECT_EQ(resp->Error(), "invalid_access_token");
    // Finish has read the response once, and it is that read which triggers the logout.
    EXPECT_EQ(logouts, 1);
    EXPECT_EQ(token.value(), "");
    EXPECT_TRUE(log.Contains("Invalid token detected. Clearing access token to force new login."));
    r.GetResponse();
    EXPECT_EQ(logouts, 2);  // every read of such a reply
    // Both forms are searched for, because the escaped token is part of the request address and a
    // logged address would expose it.
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.message.find("a+b/c="), std::string::npos);
        EXPECT_EQ(line.message.find("a%2Bb"), std::string::npos);
    }
}

TEST_F(WebRequestTest, AbortedRequestNeverBecomesDone) {
    LoopbackServer::Response slow = LoopbackServer::Response::Json(R"({"content":{"data":"late"}})");
    // The delay keeps the reply from arriving before Abort is called.
    slow.delay = std::chrono::milliseconds(300);
    server.Reply("GET", "/slow", slow);
    WebRequest<StringResponse> r("slow", HttpRequestMethod::GET, nullptr, false, 0);
    r.Abort();
    engine->RunFrames(30);
    EXPECT_FALSE(r.IsDone());
    EXPECT_EQ(r.GetResponse(), nullptr);
}
