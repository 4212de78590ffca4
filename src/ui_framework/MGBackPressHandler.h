#pragma once
// The source of back presses for every screen: the Escape key (the device's back button) or a host hook.

#include <functional>

namespace MGGUI {

class MGBackPressHandler {
public:
    using ExternalBackPressHandler = std::function<bool()>;
    // Set every frame by the popup controller while a popup shows.
    static bool BlockBackFunctionality;
    static ExternalBackPressHandler didPressBackHandle;

    static bool DidPressBack();
};

}  // namespace MGGUI
