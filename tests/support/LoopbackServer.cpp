/*
 * Runs an httplib server on a background thread and answers from a table of handlers that tests
 * can change while it runs. Catch-all routes send requests to Impl::Serve, which records the
 * request, picks a handler by verb and path, calls it, and then applies the response's delay or
 * trickle. Impl's mutex guards the handlers, the recorded requests and the stopping flag, and
 * stopCv cuts waits short when the server is destroyed. ServePlayerData builds a small profile
 * store on top of On, with a state and a mutex of its own.
 */
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace sptest {

namespace {

// Changes ASCII letters only, whatever the locale. Serve stores header names in this form and
// Header looks them up in it, so "Content-Type" and "content-type" find the same entry.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// %XX sequences back to bytes (the client escapes the token in the body too).
std::string PercentDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Both digits must be present and hexadecimal: "a%2Fb" becomes "a/b", while "%zz" or a
        // "%4" at the end is copied as it is. A '+' stays a plus.
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

// Gives an empty string both for a missing parameter and for an empty one; look in params to tell
// them apart.
std::string LoopbackServer::Request::Param(const std::string& name) const {
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

std::string LoopbackServer::Request::Header(const std::string& name) const {
    auto it = headers.find(Lower(name));
    return it == headers.end() ? std::string() : it->second;
}

// The text is not checked, so a test can send broken JSON under the JSON content type.
LoopbackServer::Response LoopbackServer::Response::Json(std::string body, int status) {
    Response r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = "application/json";
    return r;
}

LoopbackServer::Response LoopbackServer::Response::Text(std::string body, int status) {
    Response r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

struct LoopbackServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = -1;
    mutable std::mutex mutex;
    std::condition_variable stopCv;
    bool stopping = false;
    std::map<std::pair<std::string, std::string>, Handler> handlers;
    std::vector<Request> requests;

    // Called on httplib's worker threads, possibly several at once, so shared members are touched
    // only under the mutex.
    void Serve(const httplib::Request& in, httplib::Response& out) {
        Request r;
        r.method = in.method;
        r.path = in.path;
        // The target still has the raw query: "/a?x=1%202" gives "x=1%202" here, while params hold
        // the decoded value.
        size_t q = in.target.find('?');
        if (q != std::string::npos) r.query = in.target.substr(q + 1);
        for (const auto& [k, v] : in.params) r.params.emplace(k, v);
        for (const auto& [k, v] : in.headers) r.headers[Lower(k)] = v;
        r.body = in.body;
        Handler h;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Recorded before the lookup, so requests without a handler are listed as well, and a
            // handler that reads the list finds its own request in it.
            requests.push_back(r);
            auto it = handlers.find({r.method, r.path});
            // A handler for the exact verb wins over one registered with "*".
            if (it == handlers.end()) it = handlers.find({"*", r.path});
            if (it != handlers.end()) h = it->second;
        }
        // Called on a copy and without the mutex: a handler may call On or Requests itself, and a
        // slow one does not hold up other requests.
        Response resp = h ? h(r) : Response::Text("no handler", 404);
        if (resp.delay.count() > 0) {
            std::unique_lock<std::mutex> lock(mutex);
            // The wait releases the mutex, so other requests go on meanwhile. The stopping check
            // covers both a wake-up without cause and a stop that came before the wait.
            stopCv.wait_for(lock, resp.delay, [&] { return stopping; });
        }
        out.status = resp.status;
        for (const auto& [k, v] : resp.headers) out.set_header(k, v);
        // Status and headers are set by now, and an answer to HEAD carries no body.
        if (r.method == "HEAD") return;
        if (resp.trickle) {
            Trickle(resp, out);
            return;
        }
        out.set_content(resp.body, resp.contentType.c_str());
    }

    void Trickle(const Response& resp, httplib::Response& out) {
        // httplib calls the provider after Serve has returned, when resp is gone, so the body is
        // shared and the other values are copied into the lambda.
        auto body = std::make_shared<std::string>(resp.body);
        size_t piece = resp.trickleBytes;
        auto interval = resp.trickleInterval;
        out.set_chunked_content_provider(resp.contentType, [this, body, piece, interval](size_t offset, httplib::DataSink& sink) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The interval passes before each piece, the first included. Returning false on a
                // stop breaks the answer off, so the worker thread is freed.
                if (stopCv.wait_for(lock, interval, [&] { return stopping; })) return false;
            }
            if (offset >= body->size()) {
                sink.done();
                return true;
            }
            // A body of 10 bytes in pieces of 4 goes out as 4, 4 and 2, and the next call ends it.
            // With pieces of 0 nothing is written and true is returned, so the offset stays and
            // the provider is called again.
            size_t n = std::min(piece, body->size() - offset);
            // A failed write means the client has hung up.
            return n == 0 || sink.write(body->data() + offset, n);
        });
    }
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
    Impl* impl = impl_.get();
    auto serve = [impl](const httplib::Request& in, httplib::Response& out) { impl->Serve(in, out); };
    // The patterns match any path, so httplib never answers 404 by itself: Serve sees the request,
    // and On can add handlers after the server has started.
    impl->server.Get(".*", serve);
    impl->server.Post(".*", serve);
    impl->server.Put(".*", serve);
    impl->server.Delete(".*", serve);
    impl->server.Patch(".*", serve);
    impl->server.Options(".*", serve);
    // One request per connection: a client that keeps its connection open (a shared one that
    // outlives the test) must not hold the server's stop for the keep-alive time. The wait for that
    // one request is long, though: the game polls its transfers once a frame, and on a busy machine a
    // frame can take over a second between the connect and the request's send (a 1 s wait closed
    // such connections unanswered: "Empty reply from server").
    impl->server.set_keep_alive_max_count(1);
    impl->server.set_keep_alive_timeout(10);
    // Headers and body go out as separate writes: without this each answer waits for a delayed ACK.
    impl->server.set_tcp_nodelay(true);
    // Binding here and not on the thread means that the port is known, and Url usable, as soon as
    // the constructor returns.
    impl->port = impl->server.bind_to_any_port("127.0.0.1");
    if (impl->port <= 0) throw std::runtime_error("LoopbackServer: cannot bind 127.0.0.1");
    // The constructor then waits until the server runs: httplib's stop has no effect on a server
    // that has not started, and a destructor that came too early would join a thread that goes on
    // listening.
    impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
    while (!impl->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
    {
        // The flag is set under the mutex so that a thread between its check and its sleep cannot
        // miss the notification. Waiting answers must be woken before the join, since the
        // listening thread ends only after the workers are done: a delay of 30 s would otherwise
        // hold the destructor that long.
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->stopCv.notify_all();
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

int LoopbackServer::Port() const { return impl_->port; }

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

// A request already being answered keeps the handler it copied; the new one counts from the next
// lookup.
void LoopbackServer::On(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->handlers[{method, path}] = std::move(handler);
}

void LoopbackServer::Reply(const std::string& method, const std::string& path, Response response) {
    On(method, path, [response](const Request&) { return response; });
}

// Removes the handlers only; the recorded requests stay until ClearRequests.
void LoopbackServer::Clear() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->handlers.clear();
}

// Returns a copy, so the caller can go through it while further requests are being recorded.
std::vector<LoopbackServer::Request> LoopbackServer::Requests() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->requests;
}

std::vector<LoopbackServer::Request> LoopbackServer::Requests(const std::string& method, const std::string& path) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    std::vector<Request> out;
    for (const auto& r : impl_->requests) {
        if ((method == "*" || r.method == method) && r.path == path) out.push_back(r);
    }
    return out;
}

size_t LoopbackServer::RequestCount() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->requests.size();
}

void LoopbackServer::ClearRequests() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->requests.clear();
}

int LoopbackServer::UnusedPort() {
    // Bind a port, learn its number and close it again: nothing listens there afterwards.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname then reads which one it was.
    addr.sin_port = 0;
    // Returned when no socket can be opened or bound. Port 1 is in the privileged range, where a
    // listener is unusual.
    int port = 1;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    ::close(fd);
    return port;
}

}  // namespace sptest

namespace sptest {

// Shared between the store and its two handlers, so the handlers need neither the store object nor
// the server. Its mutex is taken without Impl's being held, because handlers run outside that one.
struct LoopbackServer::PlayerDataStore::State {
    mutable std::mutex mutex;
    std::map<std::string, std::string> copies;
    Upload upload = Upload::Store;
    Download download = Download::Serve;
    int uploads = 0;
    int downloads = 0;
};

std::optional<std::string> LoopbackServer::PlayerDataStore::Copy(const std::string& token) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    auto it = state_->copies.find(token);
    if (it == state_->copies.end()) return std::nullopt;
    return it->second;
}

// An empty text is kept as a copy here and Copy returns it, but a download answers "no_data" for
// it. An empty upload removes the entry instead.
void LoopbackServer::PlayerDataStore::SetCopy(const std::string& token, std::string json) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->copies[token] = std::move(json);
}

// The change runs under the store's mutex, so it must not call the store's other methods.
void LoopbackServer::PlayerDataStore::Edit(const std::string& token,
                                           const std::function<void(std::string& json)>& change) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    auto it = state_->copies.find(token);
    if (it != state_->copies.end()) change(it->second);
}

// Holds one mode and not a queue: a second call before the next upload replaces the first.
void LoopbackServer::PlayerDataStore::NextUpload(Upload mode) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->upload = mode;
}

void LoopbackServer::PlayerDataStore::NextDownload(Download mode) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->download = mode;
}

int LoopbackServer::PlayerDataStore::Uploads() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->uploads;
}

int LoopbackServer::PlayerDataStore::Downloads() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->downloads;
}

LoopbackServer::PlayerDataStore& LoopbackServer::ServePlayerData() {
    if (playerData_) return *playerData_;
    playerData_ = std::make_unique<PlayerDataStore>();
    playerData_->state_ = std::make_shared<PlayerDataStore::State>();
    std::shared_ptr<PlayerDataStore::State> st = playerData_->state_;
    auto envelope = [](const nlohmann::json& content) {
        return Response::Json(nlohmann::json{{"result", "ok"}, {"content", content}}.dump());
    };
    auto error = [](const std::string& code) {
        return Response::Json(nlohmann::json{{"result", "error"}, {"error", code}}.dump());
    };
    On("GET", "/playerdata", [st, envelope, error](const Request& r) {
        std::lock_guard<std::mutex> lock(st->mutex);
        st->downloads += 1;
        PlayerDataStore::Download mode = st->download;
        // Reset before any answer is chosen, so a download that ends in "no_data" uses up the mode
        // too. Garbage therefore needs a copy to be there.
        st->download = PlayerDataStore::Download::Serve;
        if (mode == PlayerDataStore::Download::Error) return error("server_error");
        auto it = st->copies.find(r.Param("LoginToken"));
        if (it == st->copies.end() || it->second.empty()) return error("no_data");
        // The envelope itself is valid; only the JSON text inside "data" is cut off, so the
        // failure shows when that inner text is parsed.
        if (mode == PlayerDataStore::Download::Garbage) return envelope(nlohmann::json{{"data", "{\"Currencies\": ["}});
        return envelope(nlohmann::json{{"data", it->second}});
    });
    On("POST", "/playerdata/", [st, envelope, error](const Request& r) {
        nlohmann::json body = nlohmann::json::parse(r.body, nullptr, false);
        // A malformed upload is turned away before the count and the mode are touched, so a mode
        // set by NextUpload waits for the next well-formed one.
        if (!body.is_object() || !body.contains("LoginToken") || !body.contains("json") ||
            !body["LoginToken"].is_string() || !body["json"].is_string())
            return error("bad_request");
        // The query token of a download arrives decoded, so the one in the body has to be decoded
        // too for both to use the same key: "a%2Bb" is stored under "a+b".
        std::string token = PercentDecode(body["LoginToken"].get<std::string>());
        std::lock_guard<std::mutex> lock(st->mutex);
        st->uploads += 1;
        PlayerDataStore::Upload mode = st->upload;
        st->upload = PlayerDataStore::Upload::Store;
        if (mode == PlayerDataStore::Upload::Fail) return error("server_error");
        if (mode == PlayerDataStore::Upload::Refuse) return envelope(nlohmann::json{{"data", false}});
        std::string json = body["json"].get<std::string>();
        if (json.empty()) st->copies.erase(token);
        else st->copies[token] = std::move(json);
        // Comes after the store on purpose: the copy has changed although the client is told of a
        // failure, so sending the same upload again must be expected.
        if (mode == PlayerDataStore::Upload::StoreLoseAnswer) return Response::Text("<html>gateway timeout", 504);
        return envelope(nlohmann::json{{"data", true}});
    });
    return *playerData_;
}

}  // namespace sptest
