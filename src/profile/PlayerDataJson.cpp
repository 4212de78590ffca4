/*
 * Turns JSON text into a profile within size and depth limits, or returns none with a reason. The
 * readability test runs the same parser, so it accepts only what a later load can read.
 */
#include "profile/PlayerDataJson.h"

#include "app/WebRequest.h"
#include "engine/data/JsonRecord.h"
#include "profile/PlayerData.h"

namespace {
// Profiles are small and shallow; anything far larger or deeper is not one of ours.
constexpr size_t kMaxProfileBytes = 8u << 20;
constexpr int kMaxProfileDepth = 16;
}  // namespace

std::shared_ptr<PlayerData> ParsePlayerDataText(std::string_view text, std::string* error) {
    if (!web_detail::IsJsonObjectText(text)) {
        if (error) *error = text.empty() ? "the text is empty" : "the text is no JSON object";
        return nullptr;
    }
    eng::JsonLimits limits;
    limits.maxBytes = kMaxProfileBytes;
    limits.maxDepth = kMaxProfileDepth;
    auto p = std::make_shared<PlayerData>();
    std::string local;
    // The parser always gets somewhere to write its reason, even when the caller wants none. On
    // failure the partly filled profile is dropped.
    if (!eng::Json::FromJson(text, *p, error ? error : &local, limits)) return nullptr;
    return p;
}

bool IsReadablePlayerDataText(std::string_view text, std::string* error) {
    if (text.size() > kMaxProfileBytes) {
        if (error) *error = "the text is larger than a profile may be";
        return false;
    }
    return ParsePlayerDataText(text, error) != nullptr;
}
