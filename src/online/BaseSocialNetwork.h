/*
 * Defines what a social network connection must offer: the player's identity, name and picture,
 * login and logout, and pictures of other players. The network is fixed at construction, while the
 * derived class stores the player's data and does the requests.
 */
#pragma once
// One connection to a social network that is logging in or logged in.

#include <functional>
#include <memory>
#include <string>

namespace eng {
class Texture2D;
}

// None is 1 and not 0, so a zero-initialised value means Facebook.
enum class MGSocialNetwork { Facebook = 0, None = 1 };

class BaseSocialNetwork {
public:
    using LoginCallback = std::function<void(BaseSocialNetwork*, const std::string& error)>;
    using PictureCallback = std::function<void(bool valid, std::shared_ptr<eng::Texture2D> picture)>;

    explicit BaseSocialNetwork(MGSocialNetwork network) : socialNetwork(network) {}
    // Virtual, so that a connection can be deleted through a base pointer.
    virtual ~BaseSocialNetwork() = default;

    // Const: a connection never changes its network, and objects of this type cannot be assigned.
    const MGSocialNetwork socialNetwork;

    virtual const std::string& PlayerIdentifier() const = 0;
    virtual void SetPlayerIdentifier(const std::string& id) = 0;
    virtual const std::string& PlayerRealName() const = 0;
    virtual void SetPlayerRealName(const std::string& name) = 0;
    virtual std::shared_ptr<eng::Texture2D> PlayerPicture() const = 0;
    virtual void SetPlayerPicture(std::shared_ptr<eng::Texture2D> picture) = 0;
    virtual void Login(LoginCallback loginCallback) = 0;
    virtual void Logout() = 0;
    virtual void GetProfilePictureForPlayer(PictureCallback callback, const std::string& playerId) = 0;
    // The three hooks from here on do nothing by default; an implementation overrides just those
    // it needs.
    virtual void LoadingUpdate() {}
    virtual void Update() {}
    virtual void OnApplicationFocus(bool isFocused) { (void)isFocused; }
};
