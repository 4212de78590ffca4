#pragma once
// Desktop stand-in for the banner-ad network's wrapper activity: registered behind the Java bridge,
// it logs show and hide and remembers the GDPR settings and whether a banner is up.

#include <string>
#include <vector>

namespace platform {

class DesktopBannerWrapper {
public:
    static constexpr const char* kActivityClass = "com.slidepark.iqzone.IQZoneWrapperActivity";

    struct State {
        bool bannerShown = false;
        bool consentAvailable = false;
        bool gdprApplies = false;
        std::vector<std::string> calls;  // "method" or "method(arg,arg)"
    };

    // Registers the stand-in under kActivityClass and clears its state.
    static void Install();
    static const State& state();
};

}  // namespace platform
