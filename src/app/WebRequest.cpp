/*
 * Builds a server request from a record, sends it from the constructor and tracks it until it is
 * done. The login token is put into the record first, because both the query and the JSON body are
 * made from that record. GET carries the record in the address, POST and PUT in the body. After
 * that, IsDone moves the shared HTTP client on, and CheckToken reacts to the error of a finished
 * reply.
 */
#include "app/WebRequest.h"

#include "app/AppServices.h"
#include "engine/core/AppOptions.h"

namespace {
constexpr const char* kSource = "WebRequest";
}

std::string BaseRequest::GetUrlParameterString(HttpRequestMethod) const {
    // LoginToken is inserted as it is: the constructor has already escaped it, and a second pass
    // would turn each % into %25.
    return fmt::format("?LoginToken={}", LoginToken);
}
std::string BaseRequest::ToJsonText() const { return eng::Json::ToJson(*this); }
std::string BaseRequest::GetDataString(HttpRequestMethod, const BaseRequest* request) {
    return request ? request->ToJsonText() : std::string("null");
}

std::string StringRequest::GetUrlParameterString(HttpRequestMethod) const {
    // Unlike the token, data is still raw here, so it is escaped at this point.
    return fmt::format("?LoginToken={}&data={}", LoginToken, eng::Http::Escape(data));
}
std::string StringRequest::ToJsonText() const { return eng::Json::ToJson(*this); }

std::string IntRequest::GetUrlParameterString(HttpRequestMethod) const {
    return fmt::format("?LoginToken={}&data={}", LoginToken, data);
}
std::string IntRequest::ToJsonText() const { return eng::Json::ToJson(*this); }

void web_detail::LogParseFailure(const std::string& what) {
    eng::Log::Error(kSource, "WebRequest::ParseResponse exception! " + what);
}

std::string& WebRequestBase::server_url() {
    static std::string url = [] {
        // Read from the options on first use only. Trailing slashes go because the constructor
        // adds its own: "host/" and "v1/x" give "host/v1/x".
        std::string u = eng::AppOptions::Current().serverUrl;
        while (!u.empty() && u.back() == '/') u.pop_back();
        return u;
    }();
    return url;
}

WebRequestBase::WebRequestBase(const std::string& subUrlPath, HttpRequestMethod requestMethod,
                               std::shared_ptr<BaseRequest> request, bool loginRequired, int timeout) {
    if (loginRequired) {
        // No value stops the request here, before anything is sent. An empty token still lets it
        // go out, with LoginToken left as the caller set it.
        std::optional<std::string> token = AppServices::Get().loginToken();
        if (!token) {
            eng::Log::Error(kSource, "Unable to create proper webrequest, PlayerData is not (yet) available!");
            createFailed = true;
            return;
        }
        // A record is needed to carry the token. One that the caller passed in is changed in
        // place, as the pointer is shared.
        if (!request) request = std::make_shared<BaseRequest>();
        // The escaped form travels, in the query and in the body alike.
        if (!token->empty()) request->LoginToken = eng::Http::Escape(*token);
    }
    std::string body = BaseRequest::GetDataString(requestMethod, request.get());
    std::string query =
        requestMethod == HttpRequestMethod::GET && request ? request->GetUrlParameterString(HttpRequestMethod::GET) : "";
    if (requestMethod == HttpRequestMethod::GET)
        url_ = fmt::format("{}/{}{}", server_url(), subUrlPath, query);
    else
        url_ = fmt::format("{}/{}", server_url(), subUrlPath);

    eng::HttpRequestSpec spec;
    spec.url = url_;
    spec.timeoutSeconds = timeout > 0 ? timeout : 0;
    spec.maxResponseBytes = web_detail::kMaxReplyBytes;
    switch (requestMethod) {
        case HttpRequestMethod::GET: spec.method = eng::HttpMethod::Get; break;
        case HttpRequestMethod::POST:
            spec.method = eng::HttpMethod::Post;
            spec.body = body;
            spec.headers.emplace_back("Content-Type", "application/json");
            break;
        case HttpRequestMethod::PUT:
            spec.method = eng::HttpMethod::Put;
            spec.body = body;
            break;
        case HttpRequestMethod::DELETE: spec.method = eng::HttpMethod::Delete; break;
        default:
            eng::Log::Error(kSource, "unsupported request method!");
            return;
    }
    currentRequestOperation = eng::HttpClient::Shared().Send(std::move(spec));
}

bool WebRequestBase::IsDone() const {
    // A failed creation counts as done, so that a routine waiting on it goes on; GetResponse then
    // returns null.
    if (createFailed) return true;
    if (aborted || !currentRequestOperation) return false;
    // Polled by whoever waits on it, once per frame; Poll never blocks.
    if (!currentRequestOperation->IsDone()) eng::HttpClient::Shared().Poll();
    // Asked again because Poll may just have finished the request.
    return currentRequestOperation->IsDone();
}

void WebRequestBase::Abort() {
    if (currentRequestOperation) {
        currentRequestOperation->Abort();
        currentRequestOperation.reset();
    }
    aborted = true;
}

void WebRequestBase::CheckToken(const std::string& error) {
    // Only this exact text leads to a logout. GetResponse passes the error here on each call that
    // has a reply.
    if (error != "invalid_access_token") return;
    eng::Log::Info(kSource, "Invalid token detected. Clearing access token to force new login.");
    AppServices::Get().logoutOfNetwork(AppSocialNetwork::Facebook);
}
