/*
 * Logs the player in with Facebook in two stages: the SDK supplies an access token, and the game
 * server exchanges it for the login token kept in the profile. Login leads through AskSdkToLogIn
 * and AuthCallback to LoginToServer, with a detour through InitCallback when the SDK is not ready.
 * The server's reply and the SDK's start-up time limit are noticed by polling, so LoadingUpdate
 * has to be called regularly while a login runs. A login ends in RaiseLoginCallback, where an
 * empty text means success. Apart from that, Update fetches the player's name, id and picture.
 */
#include "online/SocialNetworkFacebook.h"

#include "data/DataReward.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "online/FBAPIUtil.h"
#include "online/OnlinePopups.h"
#include "online/SecureTransport.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/RaceLinks.h"

namespace {
constexpr const char* kSource = "SocialNetworkFacebook";
using Sdk = platform::DesktopSocialSdk;

bool HasStoredLoginToken() {
    PlayerData* p = GameController::PlayerData();
    return p && !p->LoginToken.empty();
}
// The first character of a UTF-8 text, whole.
std::string FirstCharacter(const std::string& text) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character. For "Émile" the bytes C3 89 belong
    // together, so n becomes 2; for "Emile" it stays 1. Empty text gives an empty result.
    size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
    return text.substr(0, n);
}
void SetToken(const std::string& token) {
    if (PlayerData* p = GameController::PlayerData()) p->SetLoginToken(token);
}
}  // namespace

std::string LoginRequest::ToJsonText() const { return eng::Json::ToJson(*this); }

SocialNetworkFacebook::SocialNetworkFacebook() : BaseSocialNetwork(MGSocialNetwork::Facebook) {
    if (Sdk::IsInitialized()) {
        Sdk::ActivateApp();
        return;
    }
    // The SDK can hold these callbacks longer than this object lives, so each tests the weak
    // pointer before it touches the captured this.
    std::weak_ptr<bool> alive = Alive();
    Sdk::Init(
        [this, alive] {
            if (!alive.expired()) InitCallback();
        },
        [this, alive](bool shown) {
            if (!alive.expired()) OnHideTessel(shown);
        });
}

SocialNetworkFacebook::~SocialNetworkFacebook() {
    if (activeLoginRequest) activeLoginRequest->Abort();
}

void SocialNetworkFacebook::AskSdkToLogIn() {
    // Set before the call because AuthCallback clears it. While it is set, losing the focus to the
    // SDK's own screen does not count as cancelling.
    isFBLoggingIn = true;
    std::weak_ptr<bool> alive = Alive();
    Sdk::LogInWithReadPermissions(facebookLoginOptions, [this, alive](const Sdk::LoginResult& r) {
        if (!alive.expired()) AuthCallback(r);
    });
}

void SocialNetworkFacebook::Login(LoginCallback callback) {
    loginCallback = std::move(callback);
    isFBLoggingIn = false;
    if (Sdk::IsInitialized()) {
        AskSdkToLogIn();
        return;
    }
    // The SDK is still starting: the login is only noted here. InitCallback takes it up, or
    // LoadingUpdate fails it after the time limit.
    didCallLogin = true;
    initWaitSeconds_ = 0;
}

void SocialNetworkFacebook::InitCallback() {
    if (!Sdk::IsInitialized()) {
        eng::Log::Info(kSource, "Failed to Initialize the Facebook SDK");
        // A login waiting for the SDK would wait for good (and the splash with it): it fails.
        if (didCallLogin) {
            didCallLogin = false;
            RaiseLoginCallback("facebook_init_failed");
        }
        return;
    }
    Sdk::ActivateApp();
    if (!didCallLogin) return;
    // Cleared before going on, so that the noted login is taken up once.
    didCallLogin = false;
    // With both a stored login token and a live SDK session the login is complete without asking
    // the server. If either is missing, the full login runs.
    if (HasStoredLoginToken() && Sdk::IsLoggedIn()) {
        facebookAccessTokenData = Sdk::CurrentAccessToken();
        RaiseLoginCallback("");
        return;
    }
    AskSdkToLogIn();
}

void SocialNetworkFacebook::OnHideTessel(bool isGameShown) {
    eng::Log::Error(kSource, std::string("FB called OnHideTessel: ") + (isGameShown ? "True" : "False"));
}

void SocialNetworkFacebook::AuthCallback(const Sdk::LoginResult& result) {
    isFBLoggingIn = false;
    if (Sdk::IsLoggedIn() && result.Error.empty() && !result.Cancelled) {
        facebookAccessTokenData = Sdk::CurrentAccessToken();
        // The user id and the granted permissions stay out of the log, debug messages or not.
        LoginToServer();
        return;
    }
    // Cancelling wins over an error text, and a result with neither a login nor an error counts as
    // cancelled too.
    if (result.Error.empty() || result.Cancelled) {
        RaiseLoginCallback("user_cancelled");
        return;
    }
    eng::Log::Info(kSource, "User login failed! Error = " + result.Error);
    RaiseLoginCallback(result.Error);
}

void SocialNetworkFacebook::LoginToServer() {
    if (!facebookAccessTokenData) {
        RaiseLoginCallback("no_access_token");
        return;
    }
    // The access token travels only where it cannot be read on the way.
    if (!SecureTransport::MayCarrySecrets(WebRequestBase::server_url())) {
        eng::Log::Warn(kSource, "The game server is not reached over https: the login is not sent");
        RaiseLoginCallback("insecure_connection");
        return;
    }
    auto request = std::make_shared<LoginRequest>();
    request->access_token = facebookAccessTokenData->TokenString;
    // No callback is attached: LoadingUpdate watches this member and hands the reply on when it is
    // done.
    activeLoginRequest = std::make_shared<WebRequest<std::optional<LoginResponse>>>(
        "login", HttpRequestMethod::POST, request, false, serverLoginTimeoutSeconds);
}

void SocialNetworkFacebook::LoadingUpdate() {
    if (didCallLogin && !Sdk::IsInitialized()) {
        // Unscaled time, so the limit also runs out while the game is paused.
        initWaitSeconds_ += eng::Time::unscaledDeltaTime();
        if (initWaitSeconds_ >= initTimeoutSeconds) {
            // Cleared before the failure is raised: if the SDK becomes ready later, InitCallback
            // finds no waiting login and does not start one that was already reported as failed.
            didCallLogin = false;
            eng::Log::Info(kSource, "Failed to Initialize the Facebook SDK");
            RaiseLoginCallback("facebook_init_failed");
        }
        return;
    }
    if (activeLoginRequest && activeLoginRequest->IsDone()) OnLoginRequestFinished();
}

void SocialNetworkFacebook::OnLoginRequestFinished() {
    // Taken out of the member first, so the finished request is not handled again on the next
    // update, and neither RaiseLoginCallback nor a new login touches it.
    std::shared_ptr<WebRequest<std::optional<LoginResponse>>> request = std::move(activeLoginRequest);
    activeLoginRequest.reset();
    auto response = request ? request->GetResponse() : nullptr;
    // No reply object at all (the request could not be made): a failure, never a wait for good.
    if (!response) {
        RaiseLoginCallback("invalid_response");
        return;
    }
    const std::string& error = response->Error();
    if (error.empty() && response->content) {
        const LoginResponse& content = *response->content;
        // Stored before the callback runs, so the code waiting for the login already finds the
        // token in the profile.
        SetToken(content.LoginToken);
        // The server decides whether the account was connected for the first time, and only then
        // is the reward given.
        if (content.IsNewConnection) {
            auto sheet = GameController::DataSheet();
            const DataRewards* row = sheet && sheet->Rewards ? sheet->Rewards->GetById("facebook_connected") : nullptr;
            if (row) {
                eng::Scene* active = eng::Engine::Get() ? eng::Engine::Get()->sceneManager().GetActiveScene() : nullptr;
                std::string location = active && active->name() == "MainMenu" ? "Menu" : "Ingame";
                RaceLinks::Get().economy.Reward(RewardSource::FacebookConnect, row->rewardData, location, "", nullptr, 0);
            } else {
                eng::Log::Error(kSource, "The data sheet has no reward \"facebook_connected\"");
            }
            OnlinePopups::Show("FacebookConnectRewardGive");
        } else {
            OnlinePopups::Show("facebook_login_success");
        }
        RaiseLoginCallback("");
        return;
    }
    if (error.empty()) {
        // An envelope without its content is no login.
        RaiseLoginCallback("invalid_response");
        return;
    }
    // The server refused the access token, so the stored login token is dropped and the SDK is
    // asked for a new login. The callback is not raised yet because the login is still going on.
    // The counter ends this after kMaxInvalidTokenRelogins rounds, or a server that keeps refusing
    // would bring the player back to the SDK login without end.
    if (error == "invalid_access_token") {
        SetToken("");
        if (invalidTokenRelogins_ >= kMaxInvalidTokenRelogins) {
            RaiseLoginCallback(error);
            return;
        }
        ++invalidTokenRelogins_;
        AskSdkToLogIn();
        return;
    }
    RaiseLoginCallback(error);
}

// The common end of a login. Request, flag and callback are all cleared before the callback is
// called, so it may start a new login at once without this method wiping the new state afterwards.
void SocialNetworkFacebook::RaiseLoginCallback(const std::string& errorMsg) {
    eng::Log::Info(kSource, "RaiseLoginCallback error = " + errorMsg);
    if (activeLoginRequest) activeLoginRequest->Abort();
    activeLoginRequest.reset();
    isFBLoggingIn = false;
    LoginCallback callback = std::move(loginCallback);
    loginCallback = nullptr;
    if (callback) callback(this, errorMsg);
}

// Leaving the game while the server request runs cancels the login. Nothing happens when focus
// returns, during the SDK's own login, or when no request is open.
void SocialNetworkFacebook::OnApplicationFocus(bool isFocused) {
    if (isFocused || isFBLoggingIn || !activeLoginRequest) return;
    // The reply of the abandoned request is never read.
    RaiseLoginCallback("user_cancelled");
}

// Clears the login token in the profile and leaves the SDK's session alone.
void SocialNetworkFacebook::Logout() { SetToken(""); }

void SocialNetworkFacebook::GetProfilePictureForPlayer(PictureCallback callback, const std::string& playerId) {
    // Without an id the error is logged and the callback is not called.
    if (playerId.empty()) {
        eng::Log::Error(kSource, "No playerid set!");
        return;
    }
    FBAPIUtil::GetProfilePictureForFacebookId(playerId, [callback](bool valid, const FBAPIUtil::Result& r) {
        if (callback) callback(valid, r.Texture);
    });
}

// Asks for the name and id, and separately for the picture, once the SDK is logged in. The two
// flags keep one request of each kind under way, although this runs again and again.
void SocialNetworkFacebook::Update() {
    if (!Sdk::IsLoggedIn()) return;
    std::weak_ptr<bool> alive = Alive();
    if (playerIdentifier_.empty() && !hasSentIdRequest) {
        hasSentIdRequest = true;
        Sdk::GraphGet("/me?fields=id,first_name,last_name", [this, alive](const FBAPIUtil::Result& r) {
            if (alive.expired()) return;
            if (FBAPIUtil::IsValidResult(&r)) {
                const auto& values = r.ResultDictionary;
                // First name Anna with last name Berg becomes "Anna B."; without a last name it is
                // just "Anna".
                if (auto f = values.find("first_name"); f != values.end()) playerRealName_ += f->second;
                if (auto l = values.find("last_name"); l != values.end() && !l->second.empty())
                    playerRealName_ = playerRealName_ + " " + FirstCharacter(l->second) + ".";
                if (auto id = values.find("id"); id != values.end()) playerIdentifier_ = id->second;
            }
            // Cleared after a failure too, so the next update asks again; after a success the
            // filled id stops further requests.
            hasSentIdRequest = false;
        });
    }
    if (!playerPicture_ && !hasSentProfilePictureRequest) {
        hasSentProfilePictureRequest = true;
        FBAPIUtil::GetProfilePictureForFacebookId("me", [this, alive](bool valid, const FBAPIUtil::Result& r) {
            if (alive.expired()) return;
            // A reply without a usable texture leaves the picture empty, and a later update
            // requests it again.
            if (valid && r.Error.empty() && r.Texture) playerPicture_ = r.Texture;
            hasSentProfilePictureRequest = false;
        });
    }
}
