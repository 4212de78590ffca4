/*
 * Runs HTTP transfers on one libcurl multi handle and turns libcurl's results into the transport
 * error and status a request reports. Send builds an easy handle whose pointers lead into the
 * HttpRequest itself and puts the request into active_. Poll drives the transfers, during which
 * the body and header callbacks fill the request, then takes the finished ones out of active_,
 * marks them done and runs their onDone. The shared_ptr in active_ keeps a request alive while
 * libcurl can still write to it. Detach takes a started handle off the multi handle, for Poll and
 * Abort alike.
 */
#include "engine/data/Http.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/data/Application.h"

namespace eng {

namespace {

// curl_global_init has to come before other libcurl use and once per process is enough, so
// call_once guards it however many clients are constructed.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The user pointer is the request set as CURLOPT_WRITEDATA. libcurl compares the returned count
// with the bytes it handed over and ends the transfer when they differ.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<HttpRequest*>(user);
    size_t n = size * count;
    return r->OnBodyChunk(data, n);
}

}  // namespace

// Written as member helpers so the callbacks reach private state.
size_t HttpRequest::OnBodyChunk(const char* data, size_t n) {
    // Checked before storing, so body_ stays within the limit: with a limit of 10 and 8 bytes
    // held, 2 more fit (10 > 10 is false) but 3 more are refused whole. tooLarge_ lets Poll tell
    // this stop from other write errors.
    if (body_.size() + n > spec_.maxResponseBytes) {
        tooLarge_ = true;
        return 0;  // makes libcurl stop with a write error
    }
    body_.append(data, n);
    return n;
}

// libcurl passes one complete header line per call, the status line and the closing blank line
// included. Every path returns n, because another count would fail the transfer; lines without a
// usable name are just ignored.
size_t HttpRequest::OnHeaderLine(const char* data, size_t n) {
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.rfind("HTTP/", 0) == 0) {
        responseHeaders_.clear();  // a new answer (after a redirect or "100 Continue")
        return n;
    }
    size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return n;
    std::string name(line.substr(0, colon));
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    responseHeaders_[name] = std::string(value);
    return n;
}

namespace {

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    return static_cast<HttpRequest*>(user)->OnHeaderLine(data, size * count);
}

}  // namespace

HttpRequest::~HttpRequest() {
    // The easy handle goes first because it still refers to the header list. It is already off the
    // multi handle here, since active_ holds a reference to every request that is attached.
    if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
    if (headers_) curl_slist_free_all(static_cast<curl_slist*>(headers_));
}

// Stored names are lower case, so the asked name is lowered the same way. A missing header and one
// with an empty value both give an empty string.
std::string HttpRequest::GetResponseHeader(std::string_view name) const {
    std::string key(name);
    for (char& c : key) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    auto it = responseHeaders_.find(key);
    return it == responseHeaders_.end() ? std::string() : it->second;
}

// Records the outcome only; taking the request out of active_ and running onDone are left to the
// caller.
void HttpRequest::Finish(HttpTransport t, std::string error) {
    done_ = true;
    transport_ = t;
    error_ = std::move(error);
}

// The address without query, fragment or user info: those may hold a login token.
std::string HttpRequest::ShownUrl() const {
    // Without '?' or '#' the search gives npos, and substr then keeps the whole address.
    std::string url = spec_.url.substr(0, spec_.url.find_first_of("?#"));
    size_t scheme = url.find("://");
    size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    size_t at = url.find('@', hostStart);
    if (at != std::string::npos && at < url.find('/', hostStart)) url.erase(hostStart, at + 1 - hostStart);
    return url;
}

// Logs the limits saved on the request by Send, because SetLimits may have changed the client's
// since then.
void HttpRequest::LogTimeout() const {
    // libcurl's own text tells the two limits apart.
    bool tooSlow = std::string_view(errorBuffer_).find("too slow") != std::string_view::npos;
    if (tooSlow) {
        Log::Warnf("Http", "{} {} given up: too slow, under {} bytes/s for {} s", Http::MethodName(spec_.method),
                   ShownUrl(), lowSpeed_.first, lowSpeed_.second);
    } else {
        Log::Warnf("Http", "{} {} given up: timed out after {} s", Http::MethodName(spec_.method), ShownUrl(),
                   static_cast<double>(totalMs_) / 1000.0);
    }
}

void HttpRequest::Abort() {
    if (done_) return;
    // Detaching comes before Finish, so libcurl has let go of the handle by the time the request
    // counts as done.
    if (owner_) owner_->Detach(*this);
    status_ = 0;
    Finish(HttpTransport::Aborted, "Request aborted");
}

HttpClient::HttpClient() {
    GlobalInit();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Each Abort erases from active_ through Detach, so the loop walks a copy, which also keeps
    // every request alive until its Abort has returned. The multi handle is cleaned up last, when
    // no transfer is attached to it.
    auto active = active_;
    for (auto& r : active) r->Abort();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpClient& HttpClient::Shared() {
    static HttpClient client;
    return client;
}

std::shared_ptr<HttpRequest> HttpClient::Send(HttpRequestSpec spec) {
    std::shared_ptr<HttpRequest> r(new HttpRequest());
    r->spec_ = std::move(spec);
    CURL* e = curl_easy_init();
    if (!e || !multi_) {
        if (e) curl_easy_cleanup(e);
        // Finished inside Send: the caller gets a request that is already done, and Poll, which
        // runs onDone, does not see it.
        r->Finish(HttpTransport::Other, "cannot create a transfer");
        return r;
    }
    r->easy_ = e;
    const HttpRequestSpec& s = r->spec_;
    curl_easy_setopt(e, CURLOPT_URL, s.url.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 32L);
    // The caller may name a file address, but a redirect may not, so a server's answer cannot lead
    // to a local file.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    // The buffer and the callback pointers below lie in the heap-allocated request, so they stay
    // valid for as long as the easy handle it owns.
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r->errorBuffer_);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, r.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, r.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, r.get());
    // Every request ends: its own timeout or the client's total, and a transfer slower than the
    // client's low-speed limit is given up (a server that stalls or trickles its answer).
    r->totalMs_ = s.timeoutSeconds > 0 ? static_cast<long>(s.timeoutSeconds) * 1000L
                                        : static_cast<long>(limits_.totalSeconds * 1000.0);
    // A request timeout of 10 gives 10000 ms whatever the client's total is; 0 with a client total
    // of 30 gives 30000 ms. If both are 0 the option is left alone and libcurl sets no total
    // limit.
    if (r->totalMs_ > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, r->totalMs_);
    if (limits_.connectSeconds > 0) curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits_.connectSeconds));
    // The speed limit works only as a pair, so either value at 0 leaves it off and lowSpeed_ stays
    // {0, 0}.
    if (limits_.lowSpeedBytesPerSecond > 0 && limits_.lowSpeedSeconds > 0) {
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, limits_.lowSpeedBytesPerSecond);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits_.lowSpeedSeconds));
        r->lowSpeed_ = {limits_.lowSpeedBytesPerSecond, limits_.lowSpeedSeconds};
    }
    // libcurl does not copy POSTFIELDS; it reads from spec_.body, which must stay unchanged until
    // the transfer ends. The explicit size lets the body contain zero bytes.
    auto setBody = [&] {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, s.body.data());
    };
    switch (s.method) {
        case HttpMethod::Get: curl_easy_setopt(e, CURLOPT_HTTPGET, 1L); break;
        case HttpMethod::Post:
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            setBody();
            break;
        case HttpMethod::Put:
            // Setting POSTFIELDS makes the transfer a POST, and CUSTOMREQUEST then replaces only
            // the verb in the request line. DELETE with a body works the same way.
            setBody();
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
            break;
        case HttpMethod::Delete:
            if (!s.body.empty()) setBody();
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "DELETE");
            break;
        case HttpMethod::Head: curl_easy_setopt(e, CURLOPT_NOBODY, 1L); break;
    }
    curl_slist* list = nullptr;
    bool hasContentType = false;
    for (const auto& [k, v] : s.headers) {
        // A header that smuggles a line break would split into two.
        if (k.find_first_of("\r\n:") != std::string::npos || v.find_first_of("\r\n") != std::string::npos) {
            Log::Warnf("Http", "dropped the malformed header \"{}\"", k);
            continue;
        }
        std::string line = k + ": " + v;
        if (v.empty()) line = k + ";";  // libcurl's form of a header with an empty value
        list = curl_slist_append(list, line.c_str());
        if (k.size() == 12 && strncasecmp(k.c_str(), "content-type", 12) == 0) hasContentType = true;
    }
    // No "Expect: 100-continue" round trip, and no form content type the caller did not ask for.
    list = curl_slist_append(list, "Expect:");
    if (!hasContentType && (s.method == HttpMethod::Post || s.method == HttpMethod::Put)) {
        list = curl_slist_append(list, "Content-Type:");
    }
    // libcurl uses the list during the transfer without copying it, so the request owns it and
    // frees it in its destructor.
    r->headers_ = list;
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, list);
    if (Application::internetReachability() == NetworkReachability::NotReachable) {
        // This easy handle is never added to the multi handle; offline_ tells Detach not to remove
        // it.
        r->offline_ = true;  // finished by the next Poll, never touching the network
        r->owner_ = this;
        active_.push_back(r);
        return r;
    }
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
        r->Finish(HttpTransport::Other, "cannot start the transfer");
        return r;
    }
    // owner_ is set exactly while the request is in active_, which is how Abort knows whether
    // there is something to detach.
    r->owner_ = this;
    active_.push_back(r);
    return r;
}

void HttpClient::Detach(HttpRequest& r) {
    if (r.easy_ && !r.offline_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(r.easy_));
    r.owner_ = nullptr;
    auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& p) { return p.get() == &r; });
    if (it != active_.end()) active_.erase(it);  // may drop the last reference: touch r no more after
}

void HttpClient::Poll() {
    if (active_.empty()) return;
    int running = 0;
    // The body and header callbacks run inside this call.
    curl_multi_perform(static_cast<CURLM*>(multi_), &running);
    std::vector<std::shared_ptr<HttpRequest>> finished;
    // The index moves on only past requests that stay; after an erase the next one has slid into
    // slot i.
    for (size_t i = 0; i < active_.size();) {
        if (!active_[i]->offline_) {
            ++i;
            continue;
        }
        std::shared_ptr<HttpRequest> r = active_[i];
        active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
        r->owner_ = nullptr;
        r->Finish(HttpTransport::NoNetwork, "Cannot resolve destination host");
        finished.push_back(r);
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        HttpRequest* raw = nullptr;
        // CURLINFO_PRIVATE gives back the raw pointer stored by Send; the search in active_ turns
        // it into a shared_ptr that survives Detach.
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
        auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& p) { return p.get() == raw; });
        if (it == active_.end()) continue;
        std::shared_ptr<HttpRequest> r = *it;
        // Result and status are read before Detach, because removing the handle from the multi
        // handle invalidates msg.
        CURLcode code = msg->data.result;
        long status = 0;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
        Detach(*r);
        // A failed transfer reports 0 even when a status line had arrived, so a cut-off 200 does
        // not look like success.
        r->status_ = code == CURLE_OK ? status : 0;
        switch (code) {
            case CURLE_OK: r->Finish(HttpTransport::None, {}); break;
            case CURLE_COULDNT_RESOLVE_HOST:
            case CURLE_COULDNT_RESOLVE_PROXY: r->Finish(HttpTransport::NoNetwork, "Cannot resolve destination host"); break;
            case CURLE_COULDNT_CONNECT: r->Finish(HttpTransport::Refused, "Cannot connect to destination host"); break;
            case CURLE_OPERATION_TIMEDOUT:
                r->LogTimeout();
                r->Finish(HttpTransport::Timeout, "The request timed out");
                break;
            default:
                if (code == CURLE_WRITE_ERROR && r->tooLarge_) {
                    r->Finish(HttpTransport::TooLarge, "The answer is larger than allowed");
                } else {
                    // libcurl does not fill the buffer for every error; the general text for the
                    // code stands in then.
                    r->Finish(HttpTransport::Other, r->errorBuffer_[0] ? r->errorBuffer_ : curl_easy_strerror(code));
                }
        }
        finished.push_back(r);
    }
    // Callbacks run last, when active_ is no longer being walked, so they may call Send or Abort.
    // The references in finished keep each request alive through its own callback.
    for (auto& r : finished) {
        if (r->spec_.onDone) r->spec_.onDone(*r);
    }
}

// The request must come from this client, since only its own transfers are driven here. Running
// out of time returns false and leaves the request in flight; one already done gives true even
// with 0 seconds.
bool HttpClient::Wait(const HttpRequest& request, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!request.IsDone()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        // Sleeps until there is network activity, at most 20 ms, so the deadline and offline
        // requests are looked at regularly.
        curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, 20, nullptr);
        Poll();
    }
    return true;
}

// Requests that an onDone sends meanwhile join active_ and are waited for too.
bool HttpClient::WaitAll(double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!active_.empty()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, 20, nullptr);
        Poll();
    }
    return true;
}

namespace Http {

std::string Escape(std::string_view text, bool spaceAsPlus) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // The unsigned type matters for bytes from 0x80 up: as negative chars they would index kHex
    // out of range. Byte 0xC3 gives 12 and 3, so "%C3".
    for (unsigned char c : text) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.' || c == '~';
        if (keep) {
            out += static_cast<char>(c);
        } else if (c == ' ' && spaceAsPlus) {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string Unescape(std::string_view text, bool plusAsSpace) {
    auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Both digits must lie inside the text, so "100%" and "%4" pass through unchanged. "%4a"
        // becomes 4 * 16 + 10 = 74, the letter J. A decoded character is not looked at again, so
        // "%2B" yields '+' even with plusAsSpace.
        if (c == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else if (c == '+' && plusAsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

const char* MethodName(HttpMethod m) {
    switch (m) {
        case HttpMethod::Get: return "GET";
        case HttpMethod::Post: return "POST";
        case HttpMethod::Put: return "PUT";
        case HttpMethod::Delete: return "DELETE";
        case HttpMethod::Head: return "HEAD";
    }
    return "GET";
}

}  // namespace Http

}  // namespace eng
