// Feeds arbitrary SDK answers to the game-data, package, promotion and player-data views through the
// desktop SDK: nothing may crash or throw, and every lookup must stay answerable.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "platform/DesktopSdkGameData.h"
#include "platform/DesktopServicesSdk.h"
#include "services/Nubra.h"
#include "services/NubraGameDataHelper.h"
#include "services/NubraPackages.h"
#include "services/NubraPromotions.h"
#include "services/PlayerDataHelper.h"

// The first byte selects a view and the remaining bytes become the text of all five SDK answers,
// so one input format serves every branch. The answers sit in settings that outlive the call, so
// they are replaced before a view is built.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The comma expression yields true, so the install runs on the first input only.
    static bool installed = (platform::DesktopServicesSdk::Install(), true);
    (void)installed;
    // An empty input has no selector byte, and size - 1 would wrap to a huge length.
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    eng::LogCapture quiet;
    auto& s = platform::DesktopSdkGameData::settings();
    // Drops whatever the previous input left in the shared settings.
    s = {};
    s.gameDataText = s.packagesText = s.promotionsText = s.walletText = s.inventoryText = text;
    auto& sdk = Nubra::Instance();
    // A first byte of 6 gives 6 % 4 = 2, the promotions.
    switch (data[0] % 4) {
        case 0: {
            Tessel::GameData::NubraGameDataHelper h(sdk);
            h.GetItem("chest");
            h.GetGacha(1);
            h.GetAllGachas();
            break;
        }
        case 1:
            if (auto p = Tessel::IAPPackages::GetPackages(sdk)) p->GetPackageById(1);
            break;
        case 2:
            if (auto p = Tessel::Promotions::GetPromotions(sdk)) {
                p->HasBundlePromotion(1);
                p->GetPackagePromotion("a");
                for (auto& promotion : p->Promotions) promotion.IsValid();
            }
            break;
        default: {
            Tessel::PlayerData::PlayerDataHelper h(sdk);
            h.GetCurrencyBalance(1);
            h.GetGachas();
            break;
        }
    }
    // By now the helper or view from the switch has gone out of scope.
    platform::DesktopServicesSdk::TakeDue("NubraSDK", 1e12);
    return 0;
}
