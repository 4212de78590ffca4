#pragma once
// An HTTP server on 127.0.0.1 and a free port for tests: register answers per verb and path,
// read back what was asked. It runs on its own threads and stops when destroyed.
//
//   LoopbackServer server;
//   server.On("POST", "/login", [](const LoopbackServer::Request& r) {
//       return LoopbackServer::Response::Json(R"({"result":true})");
//   });
//   ... send to server.Url("/login") ...
//   EXPECT_EQ(server.Requests("POST", "/login").size(), 1u);

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sptest {

class LoopbackServer {
public:
    struct Request {
        std::string method;
        std::string path;                               // without the query
        std::string query;                              // raw, after '?'
        std::multimap<std::string, std::string> params;  // query (and form) parameters, decoded
        std::map<std::string, std::string> headers;      // names lower-cased
        std::string body;

        std::string Param(const std::string& name) const;
        std::string Header(const std::string& name) const;
    };

    struct Response {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
        std::map<std::string, std::string> headers;
        // The answer waits this long first (the wait ends early when the server stops).
        std::chrono::milliseconds delay{0};
        // A slow server: after the headers the body goes out `trickleBytes` at a time with
        // `trickleInterval` between pieces (0 bytes: headers only, then silence until the client gives up).
        bool trickle = false;
        size_t trickleBytes = 1;
        std::chrono::milliseconds trickleInterval{100};

        static Response Json(std::string body, int status = 200);
        static Response Text(std::string body, int status = 200);
    };

    using Handler = std::function<Response(const Request&)>;

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const;
    // "http://127.0.0.1:port" + path.
    std::string Url(const std::string& path = "") const;

    // Answers `method` ("GET", "POST", ... or "*") on the exact `path`; a later registration of the
    // same verb and path replaces the earlier. Unregistered paths answer 404 "no handler".
    void On(const std::string& method, const std::string& path, Handler handler);
    // Answers every request of `path` with a fixed response.
    void Reply(const std::string& method, const std::string& path, Response response);
    void Clear();

    // Every request received, in arrival order (optionally only those of a verb and path).
    std::vector<Request> Requests() const;
    std::vector<Request> Requests(const std::string& method, const std::string& path) const;
    size_t RequestCount() const;
    void ClearRequests();

    // A port where nothing listens (for refused-connection tests).
    static int UnusedPort();

    // The game server's profile store: one copy per login token behind GET "/playerdata" (the token
    // in the query; "no_data" without a copy) and POST "/playerdata/" ({"LoginToken", "json"}; an empty
    // json forgets the copy). Tests read and edit the copies and make the next answers fail.
    class PlayerDataStore {
    public:
        enum class Upload {
            Store,            // stored, answered true
            Refuse,           // not stored, answered false
            Fail,             // not stored, answered with an error
            StoreLoseAnswer,  // stored, but the answer is unreadable
        };
        enum class Download { Serve, Garbage, Error };

        std::optional<std::string> Copy(const std::string& token) const;
        void SetCopy(const std::string& token, std::string json);
        // Changes the stored copy in place (another device's grant); nothing without a copy.
        void Edit(const std::string& token, const std::function<void(std::string& json)>& change);
        // The answers of the next requests; each resets to Store / Serve after one use.
        void NextUpload(Upload mode);
        void NextDownload(Download mode);
        int Uploads() const;
        int Downloads() const;

    private:
        friend class LoopbackServer;
        struct State;
        std::shared_ptr<State> state_;
    };
    // Registers the two paths (once) and answers the store.
    PlayerDataStore& ServePlayerData();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<PlayerDataStore> playerData_;
};

}  // namespace sptest
