#pragma once
// The social network's Graph queries the game makes, and how their answers are judged.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Routine.h"
#include "platform/DesktopSocialSdk.h"

namespace eng {
class Texture2D;
}

class FBAPIUtil {
public:
    using Result = platform::DesktopSocialSdk::GraphResult;
    using Callback = std::function<void(bool valid, const Result& result)>;

    static void GetProfilePictureForFacebookId(const std::string& facebookId, Callback callback);
    static void GetInfoForFacebookId(const std::string& facebookId, Callback callback);
    static std::string GetPictureQuery(const std::string& facebookID, std::optional<int> width = std::nullopt,
                                       std::optional<int> height = std::nullopt);
    static bool IsValidResult(const Result* result);
    // The value under "picture", then "data", then "url" of a parsed user object (JSON text).
    static std::optional<std::string> DeserializePictureURL(const std::string& userObjectJson);
    // Downloads an image and hands it on; a download error is logged and nobody is called.
    static eng::Routine LoadImgEnumerator(std::string imgURL, std::function<void(std::shared_ptr<eng::Texture2D>)> callback);
};
