#pragma once
// One request to the game's server and its reply envelope: the address from the server's base and
// a sub-path, sent at once when constructed, polled once per frame, the reply's content parsed into T.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/data/Http.h"
#include "engine/data/JsonRecord.h"

enum class HttpRequestMethod { NONE = 0, GET = 1, POST = 2, PUT = 3, DELETE = 4 };

// Base of every request record. Records add their fields with SP_JSON_FIELDS_DERIVED(Record,
// BaseRequest, ...) and override ToJsonText with `return eng::Json::ToJson(*this);`.
struct BaseRequest {
    std::string LoginToken;
    virtual ~BaseRequest() = default;
    virtual std::string GetUrlParameterString(HttpRequestMethod requestMethod) const;
    virtual std::string ToJsonText() const;
    static std::string GetDataString(HttpRequestMethod requestMethod, const BaseRequest* request);
};
SP_JSON_FIELDS(BaseRequest, LoginToken)

struct StringRequest : BaseRequest {
    std::string data;
    std::string GetUrlParameterString(HttpRequestMethod requestMethod) const override;
    std::string ToJsonText() const override;
};
SP_JSON_FIELDS_DERIVED(StringRequest, BaseRequest, data)

struct IntRequest : BaseRequest {
    int data = 0;
    std::string GetUrlParameterString(HttpRequestMethod requestMethod) const override;
    std::string ToJsonText() const override;
};
SP_JSON_FIELDS_DERIVED(IntRequest, BaseRequest, data)

struct StringResponse {
    std::string data;
};
SP_JSON_FIELDS(StringResponse, data)
struct IntResponse {
    int data = 0;
};
SP_JSON_FIELDS(IntResponse, data)
struct BoolResponse {
    bool data = false;
};
SP_JSON_FIELDS(BoolResponse, data)
struct FloatResponse {
    float data = 0.0f;
};
SP_JSON_FIELDS(FloatResponse, data)

// The envelope of every reply.
template <typename T>
struct RawResponse {
    std::string result;
    std::string message;
    T content{};
    std::string error;
    std::string error_description;
};
template <typename T>
constexpr auto SpJsonFieldList(const RawResponse<T>*) {
    using R = RawResponse<T>;
    return std::make_tuple(eng::json_detail::MakeField("result", &R::result),
                           eng::json_detail::MakeField("message", &R::message),
                           eng::json_detail::MakeField("content", &R::content),
                           eng::json_detail::MakeField("error", &R::error),
                           eng::json_detail::MakeField("error_description", &R::error_description));
}

template <typename T>
struct WebResponse {
    int64_t responseCode = 0;
    std::string error;
    std::string message;
    std::string error_desc;
    T content{};

    static WebResponse Success(int64_t code, T content, std::string message) {
        WebResponse r;
        r.responseCode = code;
        r.content = std::move(content);
        r.message = std::move(message);
        return r;
    }
    static WebResponse Failure(int64_t code, std::string error, std::string errorDesc) {
        WebResponse r;
        r.responseCode = code;
        r.error = std::move(error);
        r.error_desc = std::move(errorDesc);
        return r;
    }
    // The error code, else the description; empty for a success.
    const std::string& Error() const { return error.empty() ? error_desc : error; }
    bool IsSuccess() const { return Error().empty(); }
};

namespace web_detail {
// Outside data: bounded.
inline constexpr size_t kMaxReplyBytes = 16u * 1024u * 1024u;
void LogParseFailure(const std::string& what);
// Whether the text, after a byte-order mark and white space, opens a JSON object.
inline bool IsJsonObjectText(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    size_t i = text.find_first_not_of(" \t\r\n");
    return i != std::string_view::npos && text[i] == '{';
}
}  // namespace web_detail

// Reads a reply envelope. A failure is never a success: an unreadable reply becomes the error
// "invalid_response", and an HTTP error status without an error in the envelope becomes "http_<status>".
template <typename T>
WebResponse<T> ParseResponse(int64_t responseCode, std::string_view text) {
    RawResponse<T> raw;
    std::string err;
    eng::JsonLimits limits;
    limits.maxBytes = web_detail::kMaxReplyBytes;
    limits.maxDepth = 64;
    if (text.empty() || !web_detail::IsJsonObjectText(text)) {
        // "null" would read as an empty envelope, that is a success with nothing in it.
        std::string why = text.empty() ? "empty reply" : "the reply is not a JSON object";
        web_detail::LogParseFailure(why);
        return WebResponse<T>::Failure(responseCode, "invalid_response", why);
    }
    if (!eng::Json::FromJson(text, raw, &err, limits)) {
        web_detail::LogParseFailure(err);
        return WebResponse<T>::Failure(responseCode, "invalid_response", err);
    }
    if (raw.error.empty() && responseCode >= 400) {
        return WebResponse<T>::Failure(responseCode, "http_" + std::to_string(responseCode),
                                       raw.error_description.empty() ? raw.message : raw.error_description);
    }
    if (raw.error.empty()) return WebResponse<T>::Success(responseCode, std::move(raw.content), std::move(raw.message));
    return WebResponse<T>::Failure(responseCode, std::move(raw.error), std::move(raw.error_description));
}

// The part of a request that does not depend on T: building, sending, polling, aborting.
class WebRequestBase {
public:
    // The game server's base address, without a trailing "/" (from --server; empty: offline).
    static std::string& server_url();

    bool IsDone() const;
    void Abort();
    // A wait for routines: `co_await request.Wait();`
    eng::WaitUntil Wait() const {
        return eng::WaitUntil{[this] { return IsDone(); }};
    }
    // The address that was asked for (tests); holds the escaped token where the server expects it.
    const std::string& Url() const { return url_; }

protected:
    WebRequestBase(const std::string& subUrlPath, HttpRequestMethod requestMethod,
                   std::shared_ptr<BaseRequest> request, bool loginRequired, int timeout);
    // After a reply was read: logs out when the server rejected the token.
    static void CheckToken(const std::string& error);

    std::shared_ptr<eng::HttpRequest> currentRequestOperation;
    bool createFailed = false;
    bool aborted = false;
    std::string url_;
};

template <typename T>
class WebRequest : public WebRequestBase {
public:
    WebRequest(const std::string& subUrlPath, HttpRequestMethod requestMethod, std::shared_ptr<BaseRequest> request,
               bool loginRequired, int timeout)
        : WebRequestBase(subUrlPath, requestMethod, std::move(request), loginRequired, timeout) {}

    // Null while not done (and when the creation failed); built once, then kept.
    std::shared_ptr<WebResponse<T>> GetResponse() {
        if (!IsDone()) return nullptr;
        if (!currentWebResponse && currentRequestOperation) {
            const eng::HttpRequest& op = *currentRequestOperation;
            if (op.isNetworkError()) {
                // A failure without a text is still a failure.
                std::string text = op.error().empty() ? std::string("network_error") : op.error();
                currentWebResponse = std::make_shared<WebResponse<T>>(WebResponse<T>::Failure(op.status(), text, ""));
            } else {
                currentWebResponse = std::make_shared<WebResponse<T>>(ParseResponse<T>(op.status(), op.body()));
            }
        }
        if (currentWebResponse) CheckToken(currentWebResponse->Error());
        return currentWebResponse;
    }

    void Abort() {
        WebRequestBase::Abort();
        currentWebResponse.reset();
    }

private:
    std::shared_ptr<WebResponse<T>> currentWebResponse;
};
