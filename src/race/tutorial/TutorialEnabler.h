#pragma once
// Switches its own object on or off when the tutorial shows a given step (once, unless told otherwise).

#include <string>

#include "engine/core/Component.h"

class TutorialEnabler : public eng::Component {
public:
    bool setOnlyOnce = true;
    bool setActive = true;
    std::string onStep;
    bool didSet = false;

    TutorialEnabler() { SetFrameCallbacks(eng::kFixedUpdate); }
    void FixedUpdate() override;
};
