#pragma once
// Loads one scene alone, replacing every loaded scene; bound to a control or an animation event.

#include <string>

#include "engine/core/Component.h"

class ResetGame : public eng::Component {
public:
    std::string Scene;
    void PerformReset();
};
