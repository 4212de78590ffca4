#pragma once
// The content of the rating request: its title and message, the rate action that marks the player as
// having rated, and the way to the game's own page in the platform's store that other screens use too.

#include <string>

#include "engine/core/Component.h"

namespace eng {
class Text;
}

class RateAppView : public eng::Component {
public:
    eng::Ref<eng::Text> titleText, messageText;

    // The game's page in the platform's store.
    static std::string AppStoreUrl();
    static void OpenRateAppView();
    static void OpenAppStore();
    static bool IsNewRatingSupported() { return false; }
    void OnRateButtonClick() { OpenRateAppView(); }

    void Awake() override;
};
