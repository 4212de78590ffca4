/*
 * Tells whether a participant is the local player and fetches the Facebook picture accordingly:
 * the own picture is taken from the wrapper at once, another player's arrives later through a
 * callback.
 */
#include "online/dailychallenge/MPPlayerObject.h"

#include "engine/core/Log.h"
#include "online/SocialNetworkWrapper.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"

namespace {
SocialNetworkWrapper* Social() { return SocialNetworkWrapper::Exists() ? SocialNetworkWrapper::Instance() : nullptr; }
}  // namespace

bool MPPlayerObject::IsOtherPlayer() const {
    // Without a Facebook id the game's own user id decides. If the local player's data or the
    // wrapper is missing, the participant counts as another player.
    if (FacebookId.empty()) {
        ::PlayerData* p = GameController::PlayerData();
        return !p || PlayerId != p->NubraUserId();
    }
    SocialNetworkWrapper* w = Social();
    return !w || FacebookId != w->GetIdentifierFromNetwork(MGSocialNetwork::Facebook);
}

void MPPlayerObject::ReloadFacebookData() {
    if (FacebookId.empty()) {
        eng::Log::Error("MPPlayerObject", "Tried to reload facebook data while facebook id is not set!");
        return;
    }
    SocialNetworkWrapper* w = Social();
    if (!w) return;
    if (!IsOtherPlayer()) {
        profilePicture = w->GetProfilePictureFromNetwork(MGSocialNetwork::Facebook);
        return;
    }
    // A weak pointer, so a pending request doesn't keep the participant alive.
    std::weak_ptr<MPPlayerObject> self = weak_from_this();
    w->GetProfilePictureForPlayerFromNetwork(
        MGSocialNetwork::Facebook,
        [self](bool valid, std::shared_ptr<eng::Texture2D> picture) {
            std::shared_ptr<MPPlayerObject> me = self.lock();
            // A failed or empty answer leaves the previous picture in place.
            if (me && valid && picture) me->profilePicture = std::move(picture);
        },
        FacebookId);
}
