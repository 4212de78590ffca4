#pragma once
// The command line's campaign start: once the normal start-up has reached the main menu, the level
// named like a campaign track ("Level_1_1") is selected and started as the selection screen's start
// button does (world and level selected, normal mode, start from the menu). The editor scene's name
// ("LevelEditor") opens the level editor from the menu the same way, on the profile's local level.

#include <optional>
#include <string>

#include "engine/core/Component.h"

class CampaignStartOption : public eng::Component {
public:
    // World and level of a campaign track name that exists; none for any other name.
    struct Level {
        int world = 0, level = 0;
    };
    static std::optional<Level> Parse(const std::string& trackName);
    // A campaign track's name or the editor scene's: a start that goes through the main menu.
    static bool StartsFromMenu(const std::string& name);
    // Makes the persistent object that waits for the menu; false for a name that starts nothing.
    static bool Arm(const std::string& trackName);

    CampaignStartOption() { SetFrameCallbacks(eng::kUpdate); }
    Level level;
    bool levelEditor = false;
    void Update() override;

private:
    bool started = false;
};
