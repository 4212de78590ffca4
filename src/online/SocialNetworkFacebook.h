#pragma once
// The Facebook connection: the SDK's login with read permissions, the game server's "login" that
// turns the access token into the game's login token, and the own id, name and picture.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/WebRequest.h"
#include "online/BaseSocialNetwork.h"
#include "platform/DesktopSocialSdk.h"

struct LoginRequest : BaseRequest {
    std::string access_token;
    std::string ToJsonText() const override;
};
SP_JSON_FIELDS_DERIVED(LoginRequest, BaseRequest, access_token)

struct SocialLoginResponse {
    int Id = 0;
    std::string FacebookId;
    std::string Name;
    std::string LoginToken;
    bool IsNewConnection = false;
};
SP_JSON_FIELDS(SocialLoginResponse, Id, FacebookId, Name, LoginToken, IsNewConnection)

class SocialNetworkFacebook : public BaseSocialNetwork {
public:
    using LoginResponse = SocialLoginResponse;
    using AccessToken = platform::DesktopSocialSdk::AccessToken;
    // A login that hears nothing from the server or the SDK this long ends as a failure (tests shorten them).
    static inline int serverLoginTimeoutSeconds = 30;
    static inline double initTimeoutSeconds = 30.0;
    // How often an "invalid_access_token" answer to "login" sends the player back to the dialog.
    static constexpr int kMaxInvalidTokenRelogins = 1;

    SocialNetworkFacebook();
    ~SocialNetworkFacebook() override;

    std::vector<std::string> facebookLoginOptions{"public_profile"};
    LoginCallback loginCallback;
    std::optional<AccessToken> facebookAccessTokenData;
    bool didCallLogin = false;
    bool isFBLoggingIn = false;
    bool hasSentIdRequest = false;
    bool hasSentProfilePictureRequest = false;
    std::shared_ptr<WebRequest<std::optional<LoginResponse>>> activeLoginRequest;

    const std::string& PlayerIdentifier() const override { return playerIdentifier_; }
    void SetPlayerIdentifier(const std::string& id) override { playerIdentifier_ = id; }
    const std::string& PlayerRealName() const override { return playerRealName_; }
    void SetPlayerRealName(const std::string& name) override { playerRealName_ = name; }
    std::shared_ptr<eng::Texture2D> PlayerPicture() const override { return playerPicture_; }
    void SetPlayerPicture(std::shared_ptr<eng::Texture2D> picture) override { playerPicture_ = std::move(picture); }

    void Login(LoginCallback callback) override;
    void Logout() override;
    void GetProfilePictureForPlayer(PictureCallback callback, const std::string& playerId) override;
    void LoadingUpdate() override;
    void Update() override;
    void OnApplicationFocus(bool isFocused) override;

    void InitCallback();
    void OnHideTessel(bool isGameShown);
    void AuthCallback(const platform::DesktopSocialSdk::LoginResult& result);
    void LoginToServer();
    void OnLoginRequestFinished();
    void RaiseLoginCallback(const std::string& errorMsg);

private:
    void AskSdkToLogIn();
    // SDK answers that arrive after this object is gone find it expired.
    std::weak_ptr<bool> Alive() const { return alive_; }

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::string playerIdentifier_;
    std::string playerRealName_;
    std::shared_ptr<eng::Texture2D> playerPicture_;
    int invalidTokenRelogins_ = 0;
    double initWaitSeconds_ = 0;
};
