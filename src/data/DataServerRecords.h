/*
 * Defines the request and reply records for data sheets and turns a raw reply into either typed
 * content or one error text. ReadServerReply parses the body into an envelope whose content has
 * the type the caller asks for, then picks the error to report. The field lists tie the members to
 * their JSON names, so renaming a member there changes what is sent or read.
 */
#pragma once
// The records of the data-sheet requests and the server's reply envelope.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/data/JsonRecord.h"

struct DatasheetVersionRequest {
    std::string LoginToken;
    std::string AppVersion;
    std::string LanguageId;
    std::string DatasheetIdentifier;
};
struct SpecificDatasheetDownloadRequest {
    std::string LoginToken;
    std::string AppVersion;
    std::string Identifier;
};
struct DataIntResponse {
    int32_t data = 0;
};
struct DataStringResponse {
    std::string data;
};

// {"result", "message", "content", "error", "error_description"}; content parsed as T.
template <typename T>
struct DataServerEnvelope {
    // Result and message are kept as raw JSON trees, and ReadServerReply does not look at them.
    eng::Json::Tree result;
    eng::Json::Tree message;
    std::optional<T> content;
    std::string error;
    std::string error_description;
};

SP_JSON_FIELDS(DatasheetVersionRequest, LoginToken, AppVersion, LanguageId, DatasheetIdentifier)
SP_JSON_FIELDS(SpecificDatasheetDownloadRequest, LoginToken, AppVersion, Identifier)
SP_JSON_FIELDS(DataIntResponse, data)
SP_JSON_FIELDS(DataStringResponse, data)
template <typename T>
constexpr auto SpJsonFieldList(const DataServerEnvelope<T>*) {
    using SpJsonSelf = DataServerEnvelope<T>;
    // Written out as a template because the member types depend on T. The quoted names are the
    // JSON keys.
    return std::make_tuple(::eng::json_detail::MakeField("result", &SpJsonSelf::result),
                           ::eng::json_detail::MakeField("message", &SpJsonSelf::message),
                           ::eng::json_detail::MakeField("content", &SpJsonSelf::content),
                           ::eng::json_detail::MakeField("error", &SpJsonSelf::error),
                           ::eng::json_detail::MakeField("error_description", &SpJsonSelf::error_description));
}

// The reply's error ("" on success): the transport's, the envelope's code, else its description.
struct DataServerReply {
    std::string error;
};
// Clears error first, so an old text cannot survive a good reply. A transport error wins over
// everything else, and the body is then not parsed.
template <typename T>
std::optional<T> ReadServerReply(const std::string& transportError, long status, std::string_view body,
                                 std::string& error) {
    error.clear();
    if (!transportError.empty()) {
        error = transportError;
        return std::nullopt;
    }
    DataServerEnvelope<T> envelope;
    std::string parseError;
    eng::JsonLimits limits;
    // Bounds what one reply may cost to parse: 16 MiB of text and 32 levels of nesting.
    limits.maxBytes = 16u * 1024u * 1024u;
    limits.maxDepth = 32;
    if (!eng::Json::FromJson(body, envelope, &parseError, limits)) {
        // A failed request may carry a body that is not JSON, such as an HTML page. With status
        // 502 the error is then "HTTP 502" and the parse message is dropped.
        error = status >= 400 ? "HTTP " + std::to_string(status) : "WebRequest::ParseResponse exception! " + parseError;
        return std::nullopt;
    }
    // The envelope's own error comes before the status because it says more. A parsed reply with
    // status 500 and a filled error reports that error, and "HTTP 500" appears only if both error
    // fields are empty.
    if (!envelope.error.empty()) error = envelope.error;
    else if (!envelope.error_description.empty()) error = envelope.error_description;
    else if (status >= 400) error = "HTTP " + std::to_string(status);
    if (!error.empty()) return std::nullopt;
    // This can be empty although error is empty too, when the reply had no content, so callers
    // must check both.
    return envelope.content;
}
