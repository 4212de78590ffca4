/*
 * Moves network objects through three lists: loading while a login runs, active once it has
 * succeeded, retired after a failure or a logout. LoginToNetwork creates the object and starts it,
 * and OnLoginResponse sorts it by the error text it reports. A single loginCallback serves the
 * login in progress; on success it is called only after the player data download has answered.
 * Update has to run each frame, since it drives the networks in both lists and releases the
 * retired ones.
 */
#include "online/SocialNetworkWrapper.h"

#include <algorithm>

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "online/OnlinePopups.h"
#include "online/SocialNetworkFacebook.h"

namespace {
constexpr const char* kSource = "SocialNetworkWrapper";

// Compares the kind of network, not the object. LoginToNetwork asks this of both lists first, so
// it never adds a second object for the same network.
template <typename List>
bool Holds(const List& list, MGSocialNetwork network) {
    return std::any_of(list.begin(), list.end(), [&](const auto& n) { return n->socialNetwork == network; });
}
}  // namespace

void SocialNetworkWrapper::LoginToNetwork(MGSocialNetwork network, Response response) {
    if (Holds(activeSocialNetworks, network)) {
        eng::Log::Error(kSource, "Unable to login to network, because we are already logged in!");
        if (response) response(false, "already_loggedin");
        return;
    }
    if (Holds(loadingSocialNetworks, network)) {
        eng::Log::Error(kSource, "Unable to login to network, because we are already logging in!");
        if (response) response(false, "already_loggingin");
        return;
    }
    if (network != MGSocialNetwork::Facebook) {
        eng::Log::Error(kSource, "Unsupported network login!");
        return;
    }
    auto facebook = std::make_shared<SocialNetworkFacebook>();
    // The callback and the list entry are set before Login, because Login may answer before it
    // returns. OnLoginResponse would then ignore an object it can't find in the loading list.
    loginCallback = std::move(response);
    loadingSocialNetworks.push_back(facebook);
    facebook->Login([this](BaseSocialNetwork* n, const std::string& error) { OnLoginResponse(n, error); });
    // A login that ended at once (the SDK refused) has closed nothing yet: the popup shows only while it runs.
    if (std::find(loadingSocialNetworks.begin(), loadingSocialNetworks.end(), facebook) != loadingSocialNetworks.end())
        OnlinePopups::Show("social_logging_in");
}

void SocialNetworkWrapper::OnLoginResponse(BaseSocialNetwork* network, const std::string& response) {
    // A login cut off by a logout reports to nobody.
    auto it = std::find_if(loadingSocialNetworks.begin(), loadingSocialNetworks.end(),
                           [&](const auto& n) { return n.get() == network; });
    if (it == loadingSocialNetworks.end()) return;
    // This copy keeps the object alive after the erase below, while its own callback is still
    // running.
    std::shared_ptr<BaseSocialNetwork> object = *it;
    // An empty text means success; anything else is an error code.
    bool success = response.empty();
    // A player who cancelled gets no failure popup, but the callback still hears "user_cancelled"
    // as a failure.
    if (!success && response != "user_cancelled") OnlinePopups::Show("facebook_login_failed");
    OnlinePopups::Hide("social_logging_in");
    loadingSocialNetworks.erase(std::find(loadingSocialNetworks.begin(), loadingSocialNetworks.end(), object));
    if (success) {
        activeSocialNetworks.push_back(object);
        // The download may answer much later, so the answer holds a Ref to this component and
        // tests it before touching loginCallback.
        eng::Ref<SocialNetworkWrapper> self(this);
        auto answer = [self, response](std::shared_ptr<PlayerData>) {
            if (!self) return;
            if (self->loginCallback) self->loginCallback(true, response);
        };
        // Without a DataManager there is nothing to download and the answer comes at once. The
        // downloaded data itself is ignored, so success is reported either way.
        if (DataManager* data = DataManager::Instance())
            data->DownloadPlayerData(answer);
        else
            answer(nullptr);
        return;
    }
    Retire(object);
    // Called last, when the object has already left the loading list, so IsLoggingInToNetwork is
    // false by the time the caller hears of the failure.
    if (loginCallback) loginCallback(false, response);
}

void SocialNetworkWrapper::Retire(std::shared_ptr<BaseSocialNetwork> network) { retired_.push_back(std::move(network)); }

void SocialNetworkWrapper::LogoutOfNetwork(MGSocialNetwork network) {
    // A login still in progress does not count here: without an active object the call does
    // nothing and that login runs on.
    if (!Holds(activeSocialNetworks, network)) return;
    for (auto* list : {&loadingSocialNetworks, &activeSocialNetworks})
        for (auto it = list->begin(); it != list->end();) {
            if ((*it)->socialNetwork == network) {
                (*it)->Logout();
                Retire(*it);
                // erase returns the next element, so the iterator is advanced by hand only when
                // nothing was removed.
                it = list->erase(it);
            } else {
                ++it;
            }
        }
}

// Unlike LogoutOfNetwork, this also ends logins that are still loading. Their late answers find no
// entry in the loading list and are dropped by OnLoginResponse.
void SocialNetworkWrapper::LogoutOfAllNetworks() {
    for (auto* list : {&loadingSocialNetworks, &activeSocialNetworks}) {
        for (auto& n : *list) {
            n->Logout();
            Retire(n);
        }
        list->clear();
    }
}

bool SocialNetworkWrapper::IsLoggedInToNetwork(MGSocialNetwork network) const { return Holds(activeSocialNetworks, network); }
bool SocialNetworkWrapper::IsLoggingInToNetwork(MGSocialNetwork network) const { return Holds(loadingSocialNetworks, network); }

// The pointer is borrowed from the active list, so use it at once and don't store it. It is null
// when not logged in, and the getters below then answer with an empty string or a null picture.
BaseSocialNetwork* SocialNetworkWrapper::FirstActive(MGSocialNetwork network) const {
    for (const auto& n : activeSocialNetworks)
        if (n->socialNetwork == network) return n.get();
    return nullptr;
}

std::string SocialNetworkWrapper::GetIdentifierFromNetwork(MGSocialNetwork network) const {
    BaseSocialNetwork* n = FirstActive(network);
    return n ? n->PlayerIdentifier() : std::string();
}
std::string SocialNetworkWrapper::GetNameFromNetwork(MGSocialNetwork network) const {
    BaseSocialNetwork* n = FirstActive(network);
    return n ? n->PlayerRealName() : std::string();
}
std::shared_ptr<eng::Texture2D> SocialNetworkWrapper::GetProfilePictureFromNetwork(MGSocialNetwork network) const {
    BaseSocialNetwork* n = FirstActive(network);
    return n ? n->PlayerPicture() : nullptr;
}
void SocialNetworkWrapper::GetProfilePictureForPlayerFromNetwork(MGSocialNetwork network,
                                                                 BaseSocialNetwork::PictureCallback callback,
                                                                 const std::string& playerId) {
    // Without an active login the callback is never called.
    if (BaseSocialNetwork* n = FirstActive(network)) n->GetProfilePictureForPlayer(std::move(callback), playerId);
}

void SocialNetworkWrapper::Update() {
    // Cleared before the networks run, so an object retired during this Update lives until the
    // next one.
    retired_.clear();
    // Copies: an object may leave its list during its own update.
    auto loading = loadingSocialNetworks;
    for (auto& n : loading) n->LoadingUpdate();
    // Copied after the loading pass, so a network whose login succeeded in that pass gets its
    // first Update in the same frame.
    auto active = activeSocialNetworks;
    for (auto& n : active) n->Update();
}

void SocialNetworkWrapper::OnApplicationFocus(bool focused) {
    // Only running logins hear of a focus change. The copy is needed because a login may end, and
    // leave the list, during the call.
    auto loading = loadingSocialNetworks;
    for (auto& n : loading) n->OnApplicationFocus(focused);
}

ENG_REFLECT { eng::Reflect<SocialNetworkWrapper>("SocialNetworkWrapper"); }
