#pragma once
// The one entry to the social networks for every screen: logins, logouts, the logged-in player's
// id, name and picture, other players' pictures; lives for the whole run.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Singleton.h"
#include "online/BaseSocialNetwork.h"

class SocialNetworkWrapper : public Singleton<SocialNetworkWrapper> {
public:
    using Response = std::function<void(bool success, const std::string& error)>;

    SocialNetworkWrapper() { SetFrameCallbacks(eng::kUpdate); }

    std::vector<std::shared_ptr<BaseSocialNetwork>> activeSocialNetworks;
    std::vector<std::shared_ptr<BaseSocialNetwork>> loadingSocialNetworks;
    Response loginCallback;

    void LoginToNetwork(MGSocialNetwork network, Response response);
    void LogoutOfNetwork(MGSocialNetwork network);
    void LogoutOfAllNetworks();
    bool IsLoggedInToNetwork(MGSocialNetwork network) const;
    bool IsLoggingInToNetwork(MGSocialNetwork network) const;
    std::string GetIdentifierFromNetwork(MGSocialNetwork network) const;
    std::string GetNameFromNetwork(MGSocialNetwork network) const;
    std::shared_ptr<eng::Texture2D> GetProfilePictureFromNetwork(MGSocialNetwork network) const;
    void GetProfilePictureForPlayerFromNetwork(MGSocialNetwork network, BaseSocialNetwork::PictureCallback callback,
                                               const std::string& playerId);

    void Update() override;
    void OnApplicationFocus(bool focused) override;

    void OnLoginResponse(BaseSocialNetwork* network, const std::string& response);

private:
    BaseSocialNetwork* FirstActive(MGSocialNetwork network) const;
    // A network object leaves the lists inside its own callbacks: it is kept until the next frame.
    void Retire(std::shared_ptr<BaseSocialNetwork> network);
    std::vector<std::shared_ptr<BaseSocialNetwork>> retired_;
};
