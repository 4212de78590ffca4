#pragma once
// The launch scene's start-up: creates the app-wide services one per frame in a fixed order,
// waits where a later one needs an earlier one, then releases the splash screen.

#include <memory>

#include "app/UIExtensions.h"
#include "engine/core/Component.h"

class VLSingletonCreator : public eng::Component {
public:
    bool hasClickedPrivacyPolicy = false;
    // Holds the neon-material asset while the launch scene lives, so the asset singleton finds it.
    std::shared_ptr<UIExtensions> uiExtensionsSingleton;

    void OnUpdatedPrivacyPolicyStatus(bool accepted);
    // Which step the routine is at (1-19; 20 once released); for the tests and the log.
    int CurrentStep() const { return step; }

    void Start() override;
    void OnDestroy() override;

private:
    eng::Routine StartupRoutine();
    void Enter(int number, const char* what);
    int step = 0;
    // The privacy-status subscription, dropped with the launch scene: the SDK may report again later.
    int privacySubscription = 0;
    bool privacySubscribed = false;
};
