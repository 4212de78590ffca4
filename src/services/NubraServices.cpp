#include "services/NubraServices.h"

#include "app/AppServices.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/DesktopBannerWrapper.h"
#include "platform/DesktopServicesSdk.h"
#include "services/Nubra.h"
#include "services/NubraAds.h"

void NubraServices::Install(bool useDesktopSdk) {
    if (useDesktopSdk) {
        platform::DesktopServicesSdk::Install();
        platform::DesktopBannerWrapper::Install();
    }
    AppServices& app = AppServices::Get();
    app.initializeSdk = [] {
        // Without an SDK component there is nothing to initialize, and the hook does nothing.
        if (Nubra* n = Nubra::TesselInstance()) n->Initialize();
    };
    app.sdkChecksPrivacyPolicy = [] { return Nubra::CheckPrivacyPolicy(); };
    // The returned id is what unsubscribePrivacyPolicyStatus takes.
    app.subscribePrivacyPolicyStatus = [](std::function<void(bool)> handler) {
        return Nubra::Instance().OnPrivacyPolicyStatus.Subscribe(std::move(handler));
    };
    app.unsubscribePrivacyPolicyStatus = [](int id) { Nubra::Instance().OnPrivacyPolicyStatus.Unsubscribe(id); };
    app.createAds = [] { NubraAds::Init(); };
}
