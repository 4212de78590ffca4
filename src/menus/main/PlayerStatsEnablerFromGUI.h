#pragma once
// Releases the top bar and the main menu's post-start work when the menu scene is opened directly,
// not through the splash screen or a scene switch.

#include "engine/core/Component.h"

class PlayerStatsEnablerFromGUI : public eng::Component {
public:
    void Start() override;
};
