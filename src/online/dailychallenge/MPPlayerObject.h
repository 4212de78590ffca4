#pragma once
// A player taking part in a multiplayer race: ids, name, character and ride, and the profile picture
// fetched from the social network.

#include <memory>
#include <string>

namespace eng {
class Texture2D;
}

class MPPlayerObject : public std::enable_shared_from_this<MPPlayerObject> {
public:
    std::string PlayerId;
    std::string PlayerName;
    std::string FacebookId;
    std::string RideId;
    std::string CharId;

    virtual ~MPPlayerObject() = default;

    const std::shared_ptr<eng::Texture2D>& ProfilePicture() const { return profilePicture; }
    // Fetches the picture of FacebookId; the own player takes the own login's picture. Held through a
    // shared_ptr, so a reply arriving after the record is gone is dropped.
    void ReloadFacebookData();
    // Another player than the one on this device (by Facebook id when there is one).
    bool IsOtherPlayer() const;

protected:
    std::shared_ptr<eng::Texture2D> profilePicture;
};
