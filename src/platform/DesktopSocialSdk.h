#pragma once
// Desktop stand-in for the social network's SDK: initialisation, a login dialog asking for read
// permissions, the current access token, the app-activation event and Graph queries for the own id,
// names and pictures. Its login is kept in "social_sdk.json" in the data folder (a new folder starts
// logged out); every call and answer is appended as a JSON line to "social_sdk.jsonl", with tokens
// shown by their length only. Answers arrive later, on the main thread, as on a device.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DesktopSocialCommon.h"

namespace eng {
class Texture2D;
}

namespace platform {

class DesktopSocialSdk {
public:
    static constexpr const char* kStateFile = "social_sdk.json";
    static constexpr const char* kLogFile = "social_sdk.jsonl";
    // The own picture, when the data folder has one; else a drawn one.
    static constexpr const char* kPictureFile = "social_picture.png";

    struct AccessToken {
        std::string TokenString;
        std::string UserId;
        std::vector<std::string> Permissions;
    };
    struct LoginResult {
        std::string Error;
        bool Cancelled = false;
    };
    struct GraphResult {
        std::string Error;
        bool Cancelled = false;
        std::string RawResult;
        std::map<std::string, std::string> ResultDictionary;
        std::shared_ptr<eng::Texture2D> Texture;
    };
    struct Settings {
        SocialStandInSettings standIn;
        // The account the dialog logs in to; an empty last name is left out of the Graph answer.
        std::string userId = "100004217730981";
        std::string firstName = "Robin";
        std::string lastName = "Waters";
    };

    // A fresh SDK for a run (not initialised, nothing scheduled); the settings stay.
    static void Install();
    static Settings& settings();

    static void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity);
    static bool IsInitialized();
    static void ActivateApp();
    static void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                         std::function<void(const LoginResult&)> callback);
    static bool IsLoggedIn();
    static std::optional<AccessToken> CurrentAccessToken();
    // Graph GET: "/me?fields=...", "/{id}/picture?...", "/{id}?fields=...".
    static void GraphGet(const std::string& query, std::function<void(const GraphResult&)> callback);
    static void LogOut();

    // The login dialog while settings say it waits: open, and the player's answer.
    static bool DialogOpen();
    static void AnswerDialog(bool accept);

    // Test helpers: the stored login, forgotten.
    static void ForgetLogin();
};

}  // namespace platform
