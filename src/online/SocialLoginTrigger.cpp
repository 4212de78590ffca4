/*
 * Logs a returning player in again without any button press. One routine waits in turn for the
 * profile, the social wrapper and the popup scene, and only then looks at the stored login token.
 */
#include "online/SocialLoginTrigger.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "online/SocialNetworkWrapper.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"

// The waits below may outlast the scene this object was placed in.
void SocialLoginTrigger::Awake() { eng::Engine::Get()->DontDestroyOnLoad(gameObject()); }

void SocialLoginTrigger::Start() { StartRoutine(StartRoutineSteps()); }

eng::Routine SocialLoginTrigger::StartRoutineSteps() {
    while (!GameController::PlayerData()) co_await eng::NextFrame{};
    while (!SocialNetworkWrapper::Exists()) co_await eng::NextFrame{};
    // The popup scene has to be loaded first because a successful login shows a popup.
    for (;;) {
        eng::Scene* popups = eng::Engine::Get()->sceneManager().GetSceneByName(popupSceneName);
        if (popups && popups->isLoaded()) break;
        co_await eng::WaitSeconds{0.1f};
    }
    co_await eng::WaitSeconds{1.0f};
    // Fetched again, since time has passed since the first wait. An empty token, which is also
    // what a logout leaves, means there is no login to renew.
    PlayerData* profile = GameController::PlayerData();
    if (!profile || profile->LoginToken.empty()) {
        eng::Engine::Get()->Destroy(gameObject());
        co_return;
    }
    SocialNetworkWrapper* wrapper = SocialNetworkWrapper::Instance();
    if (!wrapper || wrapper->IsLoggingInToNetwork(MGSocialNetwork::Facebook) ||
        wrapper->IsLoggedInToNetwork(MGSocialNetwork::Facebook))
        co_return;
    eng::Ref<SocialLoginTrigger> self(this);
    wrapper->LoginToNetwork(MGSocialNetwork::Facebook, [self](bool success, const std::string& error) {
        if (self) self->OnFacebookLoggedIn(success, error);
    });
}

// The result does not matter here: a failed login is not tried again by this object.
void SocialLoginTrigger::OnFacebookLoggedIn(bool, const std::string&) { eng::Engine::Get()->Destroy(gameObject()); }

ENG_REFLECT {
    eng::Reflect<SocialLoginTrigger>("SocialLoginTrigger")
        .Field("popupSceneName", &SocialLoginTrigger::popupSceneName);
}
