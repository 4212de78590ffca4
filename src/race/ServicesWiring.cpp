#include "race/ServicesWiring.h"

// Fills the services layer's hooks that the race owns (the level run and its positions, the wallet
// queue's log, analytics), which that layer may not include. Called from GameController::Install().

#include "app/AppServices.h"
#include "engine/core/Component.h"
#include "platform/DesktopAnalytics.h"
#include "race/GameController.h"
#include "services/NubraWalletUtil.h"

namespace {

// Rides on the game controller's object: the wallet queue's throttled log once per frame, for as
// long as the game flow runs.
class WalletQueueLog : public eng::Component {
public:
    WalletQueueLog() { SetFrameCallbacks(eng::kUpdate); }
    void Update() override { NubraWalletUtil::LogQueues(); }
};

}  // namespace

void InstallServicesWiring() {
    // The level run, track manager and rider are not part of the game yet: until they are, no level
    // run exists and positions read as absent (ServicesHooks' neutral values). The profile's facts are
    // registered by the profile (ProfileServices).

    AppServices& app = AppServices::Get();
    app.enableAnalytics = [] { platform::AppAnalyticsClient::SetAnalyticsCollectionEnabled(true); };
    auto createGameController = app.createGameController;
    app.createGameController = [createGameController] {
        if (createGameController) createGameController();
        if (GameController* gc = GameController::Instance())
            if (!gc->gameObject()->GetComponent<WalletQueueLog>()) gc->gameObject()->AddComponent<WalletQueueLog>();
    };
}
