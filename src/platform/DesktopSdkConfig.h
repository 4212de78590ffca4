#pragma once
// Desktop answers of the services SDK for packages, promotions, image preloading and configuration
// values, and calls that make the desktop SDK announce what a device's SDK announces on its own
// (configuration updates and errors, promotion purchases, notification rewards).

#include <string>

namespace platform {

class DesktopSdkConfig {
public:
    struct Settings {
        bool packagesAvailable = true;    // "requestPackages" answers "PackagesAvailable", else "...NotAvailable"
        bool promotionsAvailable = true;  // the same for "requestPromotions"
        double answerDelaySeconds = 0.1;
    };
    static Settings& settings();
    static void Reset();

    static void AnnounceConfigUpdated();
    static void AnnounceConfigError(int id, const std::string& name, const std::string& message);
    static void ReportPromotionBought(int promotionId, int amountPurchased, bool maxAmountReached);
    // A generic response carrying a push-notification reward ("OnResponseReceived").
    static void ReportNotificationReward(const std::string& currencyName, int currencyId, int reward);
};

}  // namespace platform
