/*
 * Runs the HTTP client against a real server on the loopback address, so requests cross actual
 * sockets. A test registers replies by verb and path, sends a request, drives the client with Wait
 * or repeated Poll calls, and then checks both ends: the finished request and what the server
 * recorded. Failures to get a response are kept apart from responses with an error status
 * throughout. The last tests let the engine's frame loop do the polling and check URL escaping
 * without any network.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Application.h"
#include "engine/data/DataServicesSystem.h"
#include "engine/data/Files.h"
#include "engine/data/Http.h"
#include "support/LoopbackServer.h"

namespace {
using namespace eng;
using sptest::LoopbackServer;

class HttpTest : public ::testing::Test {
protected:
    // Declared before the client, so it is destroyed after it and the client never outlives the
    // server its requests point to.
    LoopbackServer server;
    HttpClient client;

    // Blocks until the request ends or the wait, in seconds, is over. Running out of time marks
    // the test failed but still returns the request, so callers can print its state.
    std::shared_ptr<HttpRequest> Run(HttpRequestSpec spec, double wait = 10) {
        auto r = client.Send(std::move(spec));
        EXPECT_TRUE(client.Wait(*r, wait));
        return r;
    }
};

TEST_F(HttpTest, VerbsHeadersAndBodiesReachTheServer) {
    server.On("*", "/echo", [](const LoopbackServer::Request& r) {
        LoopbackServer::Response resp = LoopbackServer::Response::Json(R"({"method":")" + r.method + "\"}", 201);
        resp.headers["X-Reply"] = "yes";
        return resp;
    });
    struct Case {
        HttpMethod method;
        const char* name;
        std::string body;
    };
    // The PUT body has a zero byte inside, so its length of 7 is given; a plain literal would be
    // cut to "bin".
    const Case cases[] = {{HttpMethod::Get, "GET", ""},
                          {HttpMethod::Post, "POST", R"({"LoginToken":"t","a":1})"},
                          {HttpMethod::Put, "PUT", std::string("bin\0ary", 7)},
                          {HttpMethod::Delete, "DELETE", ""}};
    for (const auto& c : cases) {
        // Forgets the previous round, so the count of exactly one request below belongs to this
        // verb.
        server.ClearRequests();
        // Only the value is escaped. Left raw, the & in "a b&c" would end the parameter early;
        // escaped it travels as a%20b%26c and the server decodes it back.
        auto r = Run({c.method,
                      server.Url("/echo?LoginToken=") + Http::Escape("a b&c") + "&data=7",
                      {{"Content-Type", "application/json"}, {"X-Custom", "42"}},
                      c.body});
        ASSERT_TRUE(r->IsDone());
        EXPECT_EQ(r->transportError(), HttpTransport::None) << r->error();
        EXPECT_FALSE(r->isNetworkError());
        EXPECT_EQ(r->status(), 201);
        EXPECT_EQ(r->body(), std::string(R"({"method":")") + c.name + "\"}");
        // The server sent X-Reply, so this also proves that header names are looked up without
        // regard to case.
        EXPECT_EQ(r->GetResponseHeader("x-reply"), "yes");
        EXPECT_EQ(r->GetResponseHeader("Content-Type"), "application/json");
        auto got = server.Requests(c.name, "/echo");
        ASSERT_EQ(got.size(), 1u) << c.name;
        EXPECT_EQ(got[0].Param("LoginToken"), "a b&c");
        EXPECT_EQ(got[0].query, "LoginToken=a%20b%26c&data=7");
        EXPECT_EQ(got[0].Header("X-Custom"), "42");
        EXPECT_EQ(got[0].Header("Content-Type"), "application/json");
        EXPECT_EQ(got[0].body, c.body);
        EXPECT_EQ(got[0].Header("Expect"), "");
    }
}

// A 404 is a complete answer: the transport reports no error, and status and body stay readable.
// Callers must check isHttpError as well as isNetworkError.
TEST_F(HttpTest, HttpErrorsAreNotTransportErrors) {
    server.Reply("GET", "/missing", LoopbackServer::Response::Json(R"({"error":"no_data"})", 404));
    auto r = Run({HttpMethod::Get, server.Url("/missing")});
    EXPECT_EQ(r->transportError(), HttpTransport::None);
    EXPECT_FALSE(r->isNetworkError());
    EXPECT_TRUE(r->isHttpError());
    EXPECT_EQ(r->status(), 404);
    EXPECT_EQ(r->body(), R"({"error":"no_data"})");
    auto unknown = Run({HttpMethod::Get, server.Url("/nobody-here")});
    EXPECT_EQ(unknown->status(), 404);
}

TEST_F(HttpTest, TransportErrorsTable) {
    LoopbackServer::Response slow = LoopbackServer::Response::Text("late");
    // The answer would come after 3 s, the request gives up after 1 s, and the loop demands an end
    // in under 3 s, so waiting for the late answer can't pass.
    slow.delay = std::chrono::milliseconds(3000);
    server.Reply("GET", "/slow", slow);
    struct Case {
        std::string url;
        int timeout;
        HttpTransport want;
        const char* text;
    };
    // Apart from the first, the cases have 5 s to run but must end in under 3 s, so they have to
    // fail for their own cause and not by time-out. The .invalid domain is reserved and never
    // resolves. An empty text means the wording isn't fixed, only that there is some.
    const Case cases[] = {
        {server.Url("/slow"), 1, HttpTransport::Timeout, "The request timed out"},
        {"http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/", 5, HttpTransport::Refused,
         "Cannot connect to destination host"},
        {"http://no-such-host.invalid/", 5, HttpTransport::NoNetwork, "Cannot resolve destination host"},
        {"gopher://127.0.0.1/", 5, HttpTransport::Other, ""},
        {"", 5, HttpTransport::Other, ""},
    };
    for (const auto& c : cases) {
        auto start = std::chrono::steady_clock::now();
        auto r = Run({HttpMethod::Get, c.url, {}, {}, c.timeout});
        EXPECT_EQ(r->transportError(), c.want) << c.url << ": " << r->error();
        EXPECT_TRUE(r->isNetworkError()) << c.url;
        EXPECT_EQ(r->status(), 0) << c.url;
        if (*c.text) {
            EXPECT_EQ(r->error(), c.text) << c.url;
        }
        EXPECT_FALSE(r->error().empty()) << c.url;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << c.url;
    }
}

// A request without its own time-out still ends: a server that never answers, or one that trickles
// its answer, is given up on under the client's limits, with a log line that says so.
TEST_F(HttpTest, StalledAndTricklingServersTimeOutUnderTheClientLimits) {
    LoopbackServer::Response silent = LoopbackServer::Response::Text("late");
    silent.delay = std::chrono::milliseconds(20000);
    server.Reply("GET", "/silent", silent);
    LoopbackServer::Response headersOnly = LoopbackServer::Response::Text("late");
    headersOnly.trickle = true;
    headersOnly.trickleBytes = 0;
    server.Reply("GET", "/headers-only", headersOnly);
    LoopbackServer::Response drip = LoopbackServer::Response::Text(std::string(4000, 'x'));
    drip.trickle = true;
    drip.trickleBytes = 1;
    // One byte every 200 ms is 5 bytes/s, far below the 100 bytes/s limit, and all 4000 bytes
    // would take 800 s.
    drip.trickleInterval = std::chrono::milliseconds(200);
    server.Reply("GET", "/drip", drip);

    struct Case {
        const char* path;
        HttpClient::Limits limits;
        const char* logged;
    };
    // In each set of limits the first number is the total time in seconds; the last two are the
    // lowest speed in bytes/s and how many seconds it may last. A speed of 0 turns that check off,
    // so each case can trip just one limit.
    const Case cases[] = {
        // The total limit: 1 s, the speed limit out of the way.
        {"/silent", {1, 10, 0, 1}, "timed out"},
        {"/headers-only", {1, 10, 0, 1}, "timed out"},
        // The speed limit: under 100 bytes/s for 1 s, the total far away.
        {"/silent", {60, 10, 100, 1}, "too slow"},
        {"/drip", {60, 10, 100, 1}, "too slow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        client.SetLimits(c.limits);
        // A fresh capture for each case, so the single warning counted below can't come from an
        // earlier one.
        eng::LogCapture log;
        auto start = std::chrono::steady_clock::now();
        auto r = client.Send({HttpMethod::Get, server.Url(c.path) + "?LoginToken=secret"});
        ASSERT_TRUE(client.Wait(*r, 10));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
        EXPECT_EQ(r->transportError(), HttpTransport::Timeout) << r->error();
        EXPECT_EQ(r->error(), "The request timed out");
        EXPECT_EQ(r->status(), 0);
        ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
        const std::string& line = log.Lines()[0].message;
        // The space right after the path proves that the URL was cut before its "?", not merely
        // that the token was masked.
        EXPECT_NE(line.find(std::string("GET ") + server.Url(c.path) + " "), std::string::npos) << line;
        EXPECT_NE(line.find(c.logged), std::string::npos) << line;
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;  // the query may hold a login token
    }
    // A request's own time-out is its total limit.
    client.SetLimits({60, 10, 0, 1});
    // The client now allows 60 s and has no speed check, so an end in under 3 s can only come from
    // the 1 s given in the request.
    auto start = std::chrono::steady_clock::now();
    auto r = client.Send({HttpMethod::Get, server.Url("/silent"), {}, {}, 1});
    ASSERT_TRUE(client.Wait(*r, 10));
    EXPECT_EQ(r->transportError(), HttpTransport::Timeout);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST_F(HttpTest, AbortStopsARequestInFlight) {
    LoopbackServer::Response slow = LoopbackServer::Response::Text("late");
    slow.delay = std::chrono::milliseconds(5000);
    server.Reply("GET", "/slow", slow);
    bool called = false;
    // The reply is 5 s away, so the ten polls below can't finish the request and Abort meets it in
    // flight.
    auto r = client.Send({HttpMethod::Get, server.Url("/slow"), {}, {}, 0, [&](HttpRequest&) { called = true; }});
    for (int i = 0; i < 10; ++i) client.Poll();  // the request is on its way
    EXPECT_FALSE(r->IsDone());
    r->Abort();
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(r->transportError(), HttpTransport::Aborted);
    EXPECT_EQ(client.InFlight(), 0u);
    // Abort took effect at once, without a poll. This later poll must not bring the callback after
    // all: an aborted request never reports through it.
    client.Poll();
    EXPECT_FALSE(called);
    r->Abort();  // twice is harmless
}

TEST_F(HttpTest, PollingDrivesManyRequestsAndCallbacks) {
    server.On("GET", "/n", [](const LoopbackServer::Request& r) { return LoopbackServer::Response::Text(r.Param("i")); });
    int done = 0;
    std::vector<std::shared_ptr<HttpRequest>> all;
    for (int i = 0; i < 8; ++i) {
        all.push_back(client.Send({HttpMethod::Get, server.Url("/n?i=" + std::to_string(i)), {}, {}, 10,
                                   [&](HttpRequest& r) {
                                       ++done;
                                       EXPECT_EQ(r.status(), 200);
                                   }}));
        EXPECT_FALSE(all.back()->IsDone());  // never done before a poll
    }
    // Polled like frames: no blocking call.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The deadline ends the test if a request hangs; the count of 8 below then fails. The short
    // sleep gives the transfers real time between polls.
    while (client.InFlight() > 0 && std::chrono::steady_clock::now() < until) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(done, 8);
    // Each body echoes its own number, so answers handed to the wrong request show up whatever
    // order they finished in.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(all[static_cast<size_t>(i)]->body(), std::to_string(i));
}

TEST_F(HttpTest, ByteDownloadsAndTheSizeLimit) {
    std::string blob;
    // The cast keeps the low 8 bits. As 7 is odd, 256 steps run through every byte value, zero
    // included, so text handling anywhere on the way would damage the data.
    for (int i = 0; i < 300000; ++i) blob += static_cast<char>(i * 7);
    LoopbackServer::Response resp;
    resp.body = blob;
    resp.contentType = "application/octet-stream";
    server.Reply("GET", "/blob", resp);
    auto r = Run({HttpMethod::Get, server.Url("/blob")});
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->bytes().size(), blob.size());
    EXPECT_EQ(r->body(), blob);
    HttpRequestSpec small{HttpMethod::Get, server.Url("/blob")};
    // The same 300000 bytes against a limit of 1000: the request fails, and what it keeps of the
    // body must not exceed the limit.
    small.maxResponseBytes = 1000;
    auto limited = Run(small);
    EXPECT_EQ(limited->transportError(), HttpTransport::TooLarge);
    EXPECT_LE(limited->body().size(), 1000u);
}

TEST_F(HttpTest, NoNetworkWhileTheDeviceIsOffline) {
    server.Reply("GET", "/x", LoopbackServer::Response::Text("ok"));
    // The device is offline only around Send, yet the request still fails after the network is
    // back. Send therefore decides the outcome, while the next Poll delivers it and runs the
    // callback, so callers never see a request finish inside Send. The setting is process-wide and
    // has to be put back.
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    bool called = false;
    auto r = client.Send({HttpMethod::Get, server.Url("/x"), {}, {}, 5, [&](HttpRequest&) { called = true; }});
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_FALSE(r->IsDone());
    client.Poll();
    EXPECT_TRUE(r->IsDone());
    EXPECT_TRUE(called);
    EXPECT_EQ(r->transportError(), HttpTransport::NoNetwork);
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_EQ(Run({HttpMethod::Get, server.Url("/x")})->body(), "ok");
}

TEST_F(HttpTest, FileUrlsReadLocalFiles) {
    std::string path = std::filesystem::temp_directory_path().string() + "/sp-http-file-test.bin";
    ASSERT_TRUE(Files::WriteBytes(path, std::vector<uint8_t>{1, 2, 0, 3}));
    auto r = Run({HttpMethod::Get, "file://" + path});
    EXPECT_EQ(r->transportError(), HttpTransport::None) << r->error();
    EXPECT_EQ(r->bytes(), (std::vector<uint8_t>{1, 2, 0, 3}));
    Files::Delete(path);
    auto missing = Run({HttpMethod::Get, "file://" + path});
    EXPECT_TRUE(missing->isNetworkError());
}

TEST_F(HttpTest, HeaderInjectionIsDropped) {
    server.Reply("GET", "/h", LoopbackServer::Response::Text("ok"));
    // A line break in a value would end the header and start another one, X-Evil. The whole X-A
    // header is left out, not trimmed, and the rest of the request still goes.
    auto r = Run({HttpMethod::Get, server.Url("/h"), {{"X-A", "1\r\nX-Evil: 2"}, {"X-B", "fine"}}});
    ASSERT_EQ(r->status(), 200);
    auto got = server.Requests("GET", "/h");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Header("X-Evil"), "");
    EXPECT_EQ(got[0].Header("X-A"), "");
    EXPECT_EQ(got[0].Header("X-B"), "fine");
}

TEST(HttpFrameLoop, TheEnginePollsTheSharedClientEachFrame) {
    LoopbackServer server;
    server.Reply("GET", "/frame", LoopbackServer::Response::Text("hi"));
    Engine engine;
    // Nothing below calls Poll: this system has to do it for the shared client in each frame, or
    // the request would never finish.
    engine.AddOwnedSystem<DataServicesSystem>();
    int calls = 0;
    auto r = HttpClient::Shared().Send({HttpMethod::Get, server.Url("/frame"), {}, {}, 5, [&](HttpRequest&) { ++calls; }});
    // Frames on the virtual clock take no real time, so give the transfer a little between frames.
    EXPECT_TRUE(engine.RunUntil([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return r->IsDone();
    }, 5000));
    EXPECT_EQ(r->body(), "hi");
    EXPECT_EQ(calls, 1);
}

TEST(HttpEscape, PercentEncodingTable) {
    struct Case {
        const char* raw;
        const char* escaped;
    };
    // Checked in both directions. Escaping works on UTF-8 bytes, so é becomes two escapes, C3 and
    // A9; letters, digits and - _ . ~ pass unchanged.
    const Case cases[] = {{"abc-_.~XYZ09", "abc-_.~XYZ09"}, {"a b", "a%20b"},     {"a+b=c&d", "a%2Bb%3Dc%26d"},
                          {"é", "%C3%A9"},                  {"/?#%", "%2F%3F%23%25"}, {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(Http::Escape(c.raw), c.escaped);
        EXPECT_EQ(Http::Unescape(c.escaped), c.raw);
    }
    // The second argument selects form style, where a space is a plus sign. Without it a plus is
    // an ordinary character and survives Unescape.
    EXPECT_EQ(Http::Escape("a b", true), "a+b");
    EXPECT_EQ(Http::Unescape("a+b", true), "a b");
    EXPECT_EQ(Http::Unescape("a+b"), "a+b");
    EXPECT_EQ(Http::Unescape("100%"), "100%");
    // A percent sign without two hex digits after it stays as it is: zz aren't hex digits, and %4
    // has only one.
    EXPECT_EQ(Http::Unescape("%zz%4"), "%zz%4");
}

}  // namespace
