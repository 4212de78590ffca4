#pragma once
// HTTP requests on libcurl's multi interface: nothing blocks; HttpClient::Poll (once per frame)
// moves every request on and finishes those that are done. Transport failures (no network,
// refused, timeout, aborted) are reported apart from the HTTP status. No request hangs for ever: the
// client's limits end one without a timeout of its own, and one whose answer stalls or trickles.
//
//   auto req = HttpClient::Shared().Send({HttpMethod::Post, url, {{"Content-Type", "application/json"}}, body, 10});
//   ... each frame: HttpClient::Shared().Poll(); if (req->IsDone()) { req->transportError(), req->status() ... }
//
// One thread only: Send, Poll, Abort and the callbacks run on the thread that owns the client.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

enum class HttpMethod { Get, Post, Put, Delete, Head };

enum class HttpTransport {
    None,       // an answer came (look at status())
    NoNetwork,  // the host could not be resolved or the network is down
    Refused,    // nothing listens there
    Timeout,    // the request's timeout passed
    Aborted,    // Abort() was called
    TooLarge,   // the answer exceeded maxResponseBytes
    Other,      // any other transport failure (bad URL, TLS, protocol)
};

class HttpRequest;

struct HttpRequestSpec {
    HttpRequestSpec() = default;
    HttpRequestSpec(HttpMethod m, std::string u, std::vector<std::pair<std::string, std::string>> h = {},
                    std::string b = {}, int timeout = 0, std::function<void(HttpRequest&)> done = {})
        : method(m), url(std::move(u)), headers(std::move(h)), body(std::move(b)), timeoutSeconds(timeout),
          onDone(std::move(done)) {}

    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;        // sent for POST, PUT and (when not empty) DELETE; binary-safe
    int timeoutSeconds = 0;  // 0: the client's total limit
    std::function<void(HttpRequest&)> onDone;  // called from Poll when done (not after Abort)
    size_t maxResponseBytes = 64u * 1024u * 1024u;
};

class HttpRequest {
public:
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool IsDone() const { return done_; }
    // Stops the transfer; the request is done at once with HttpTransport::Aborted.
    void Abort();

    HttpTransport transportError() const { return transport_; }
    bool isNetworkError() const { return done_ && transport_ != HttpTransport::None; }
    // "The request timed out", "Cannot resolve destination host", "Cannot connect to destination
    // host", "Request aborted", ... ; empty when the transport worked.
    const std::string& error() const { return error_; }
    // The HTTP status, 0 without an answer.
    long status() const { return status_; }
    bool isHttpError() const { return status_ >= 400; }
    const std::string& body() const { return body_; }
    std::vector<uint8_t> bytes() const { return std::vector<uint8_t>(body_.begin(), body_.end()); }
    // Header names are lower-cased; a repeated header keeps the last value.
    const std::map<std::string, std::string>& responseHeaders() const { return responseHeaders_; }
    std::string GetResponseHeader(std::string_view name) const;
    const HttpRequestSpec& spec() const { return spec_; }
    // Bytes received so far.
    size_t downloadedBytes() const { return body_.size(); }

    // libcurl's callbacks (internal).
    size_t OnBodyChunk(const char* data, size_t n);
    size_t OnHeaderLine(const char* data, size_t n);

private:
    friend class HttpClient;
    HttpRequest() = default;
    void Finish(HttpTransport t, std::string error);
    void LogTimeout() const;
    std::string ShownUrl() const;

    HttpRequestSpec spec_;
    void* easy_ = nullptr;     // CURL*
    void* headers_ = nullptr;  // curl_slist*
    class HttpClient* owner_ = nullptr;
    bool done_ = false;
    bool tooLarge_ = false;
    bool offline_ = false;
    HttpTransport transport_ = HttpTransport::None;
    long status_ = 0;
    std::string error_;
    std::string body_;
    std::map<std::string, std::string> responseHeaders_;
    char errorBuffer_[256] = {};
    long totalMs_ = 0;                       // the time limit it was sent with (0: none)
    std::pair<long, int> lowSpeed_{0, 0};    // bytes/s and seconds (0: none)
};

class HttpClient {
public:
    // What keeps a request from hanging on for ever (a server that stalls or trickles its answer).
    struct Limits {
        double totalSeconds = 30;           // a request without its own timeout ends after this
        int connectSeconds = 20;
        long lowSpeedBytesPerSecond = 100;  // slower than this for lowSpeedSeconds ends it (0: off)
        int lowSpeedSeconds = 20;
    };

    HttpClient();
    ~HttpClient();  // aborts what is still running
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The engine's client (the main loop polls it).
    static HttpClient& Shared();

    // Starts a request; it is never done before the next Poll (a bad URL fails there too).
    // While Application::internetReachability() is NotReachable, the request fails at the next
    // Poll with NoNetwork, as on a device without a network.
    std::shared_ptr<HttpRequest> Send(HttpRequestSpec spec);
    // Moves transfers on without waiting and finishes those that are done (callbacks run here).
    void Poll();
    // Blocking helpers (tests, tools): poll until done or `seconds` of real time passed.
    bool Wait(const HttpRequest& request, double seconds);
    bool WaitAll(double seconds);
    size_t InFlight() const { return active_.size(); }
    // For requests sent from now on; tests use short ones.
    void SetLimits(const Limits& limits) { limits_ = limits; }
    const Limits& limits() const { return limits_; }

private:
    friend class HttpRequest;
    void Detach(HttpRequest& r);

    void* multi_ = nullptr;  // CURLM*
    Limits limits_;
    std::vector<std::shared_ptr<HttpRequest>> active_;
};

namespace Http {
// Percent-encoding of everything but the unreserved characters (A-Z a-z 0-9 - _ . ~), as "%XX"
// with capital hex digits; a space becomes "%20" (or "+" with `spaceAsPlus`, for form bodies).
std::string Escape(std::string_view text, bool spaceAsPlus = false);
// Decodes "%XX" (and "+" as a space with `plusAsSpace`); a malformed escape stays as it is.
std::string Unescape(std::string_view text, bool plusAsSpace = false);
const char* MethodName(HttpMethod m);
}  // namespace Http

}  // namespace eng
