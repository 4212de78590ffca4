#include "race/ServicesWiring.h"

// Fills the services layer's hooks that the race owns (analytics; the level run and the rider's
// positions are registered by the race director, LevelManager), which that layer may not include.
// The profile's facts are registered by the profile (ProfileServices). Called from GameController::Install().

#include "app/AppServices.h"
#include "platform/DesktopAnalytics.h"

void InstallServicesWiring() {
    AppServices& app = AppServices::Get();
    app.enableAnalytics = [] { platform::AppAnalyticsClient::SetAnalyticsCollectionEnabled(true); };
}
