/*
 * Builds Graph queries for a user's picture and basic data, sends them through DesktopSocialSdk
 * and hands each answer on with a verdict from one shared check. A caller that wants the image
 * itself can pass the user object's JSON on to get the picture address, then start the download
 * coroutine with that address. Nothing is kept between calls, so these steps are joined only by
 * what the caller passes along.
 */
#include "online/FBAPIUtil.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Http.h"
#include "engine/ui/Texture2D.h"

namespace {
constexpr const char* kSource = "FBAPIUtil";
// Compared with the text length before parsing; exactly 65536 bytes still pass.
constexpr size_t kMaxUserObjectBytes = 64 * 1024;
constexpr size_t kMaxImageBytes = 4u * 1024u * 1024u;
}  // namespace

void FBAPIUtil::GetProfilePictureForFacebookId(const std::string& facebookId, Callback callback) {
    platform::DesktopSocialSdk::GraphGet(GetPictureQuery(facebookId, 256, 256), [callback](const Result& result) {
        // The callback hears of failures too: valid is then false and result still carries the
        // error or raw text.
        bool valid = IsValidResult(&result);
        if (callback) callback(valid, result);
    });
}

void FBAPIUtil::GetInfoForFacebookId(const std::string& facebookId, Callback callback) {
    std::string query = "/" + facebookId + "?fields=id,first_name,picture.width(140).height(140)";
    platform::DesktopSocialSdk::GraphGet(query, [callback](const Result& result) {
        bool valid = IsValidResult(&result);
        if (callback) callback(valid, result);
    });
}

std::string FBAPIUtil::GetPictureQuery(const std::string& facebookID, std::optional<int> width, std::optional<int> height) {
    std::string query = "/" + facebookID + "/picture";
    // The bare g opens the query string, so width and height can each start with "&" whichever is
    // given: id 42 with only a width of 140 gives "/42/picture?g&width=140".
    if (width || height) query += "?g";
    if (width) query += "&width=" + std::to_string(*width);
    if (height) query += "&height=" + std::to_string(*height);
    return query;
}

bool FBAPIUtil::IsValidResult(const Result* result) {
    if (!result) {
        eng::Log::Error(kSource, "Null Response\n");
        return false;
    }
    // Error is tested before Cancelled, so an answer carrying both is logged as an error.
    if (!result->Error.empty()) {
        eng::Log::Error(kSource, "Error Response:\n" + result->Error);
        eng::Log::Error(kSource, result->RawResult);
        return false;
    }
    if (result->Cancelled) {
        eng::Log::Error(kSource, "Cancelled Response:\n" + result->RawResult);
        return false;
    }
    if (result->RawResult.empty()) {
        eng::Log::Error(kSource, "Empty Response\n");
        return false;
    }
    return true;
}

std::optional<std::string> FBAPIUtil::DeserializePictureURL(const std::string& userObjectJson) {
    if (userObjectJson.size() > kMaxUserObjectBytes) return std::nullopt;
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so ends in nullopt below.
    auto j = nlohmann::json::parse(userObjectJson, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    auto picture = j.find("picture");
    if (picture == j.end() || !picture->is_object()) return std::nullopt;
    auto data = picture->find("data");
    if (data == picture->end() || !data->is_object()) return std::nullopt;
    auto url = data->find("url");
    if (url == data->end() || !url->is_string()) return std::nullopt;
    return url->get<std::string>();
}

// Both parameters are taken by value because the coroutine goes on after the starting call has
// returned, when references could dangle.
eng::Routine FBAPIUtil::LoadImgEnumerator(std::string imgURL, std::function<void(std::shared_ptr<eng::Texture2D>)> callback) {
    eng::HttpRequestSpec spec;
    spec.url = imgURL;
    spec.method = eng::HttpMethod::Get;
    spec.timeoutSeconds = 30;
    spec.maxResponseBytes = kMaxImageBytes;
    std::shared_ptr<eng::HttpRequest> request = eng::HttpClient::Shared().Send(std::move(spec));
    // IsDone is read again after Poll, so a request that this Poll completes ends the wait in the
    // same check.
    auto wait = eng::WaitUntil([request] {
        if (!request->IsDone()) eng::HttpClient::Shared().Poll();
        return request->IsDone();
    });
    co_await wait;
    if (request->isNetworkError() || request->status() >= 400) {
        eng::Log::Error(kSource, "Unable to load the picture: " + (request->error().empty() ? "http " + std::to_string(request->status()) : request->error()));
        co_return;
    }
    // body refers into the request, which the coroutine's own shared pointer keeps alive while the
    // texture is made.
    const std::string& body = request->body();
    auto texture = eng::Texture2D::FromImageBytes(body.data(), body.size(), "social_picture");
    if (!texture) {
        eng::Log::Error(kSource, "Unable to load the picture: not an image");
        co_return;
    }
    if (callback) callback(texture);
}
