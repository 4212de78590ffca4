#include "services/NubraServices.h"

#include "app/AppServices.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/DesktopBannerWrapper.h"
#include "platform/DesktopServicesSdk.h"
#include "services/Nubra.h"
#include "services/NubraAds.h"
#include "services/NubraWalletUtil.h"

#include <nlohmann/json.hpp>

void NubraServices::Install(bool useDesktopSdk) {
    if (useDesktopSdk) {
        platform::DesktopServicesSdk::Install();
        platform::DesktopBannerWrapper::Install();
    }
    AppServices& app = AppServices::Get();
    app.initializeSdk = [] {
        if (Nubra* n = Nubra::TesselInstance()) n->Initialize();
    };
    app.sdkChecksPrivacyPolicy = [] { return Nubra::CheckPrivacyPolicy(); };
    app.subscribePrivacyPolicyStatus = [](std::function<void(bool)> handler) {
        Nubra::Instance().OnPrivacyPolicyStatus.Subscribe(std::move(handler));
    };
    app.createAds = [] { NubraAds::Init(); };
    NubraWalletUtil::sender = [](const std::string& reason, const NubraWalletUtil::Entry& entry) {
        // Wallet changes go to the SDK as one player-data update per operation.
        nlohmann::ordered_json p;
        p["reason"] = reason;
        p["location"] = entry.location;
        auto& cur = p["currencies"] = nlohmann::ordered_json::array();
        for (const auto& c : entry.currencies)
            cur.push_back({{"type", static_cast<int>(c.type)}, {"amount", c.amount}, {"delta", c.delta}});
        auto& inv = p["inventory"] = nlohmann::ordered_json::array();
        for (const auto& i : entry.inventory)
            inv.push_back({{"name", i.identifier}, {"amount", i.amount}, {"delta", i.delta},
                           {"type", static_cast<int>(i.type)}});
        std::string text = p.dump();
        Nubra::Instance().SendCustomEvent("updatePlayerData", &text);
    };
}
