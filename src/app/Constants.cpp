/*
 * Defines the scene lists and the app id. The lists are built during static initialization, so
 * initializers in other source files must not read them; the id is built on first call and has no
 * such limit.
 */
#include "app/Constants.h"

const std::vector<std::string> Constants::MENU_SCENE_UNLOADS = {
    "MainMenu",        "GUI",
    "PopupScene",      "CharacterRideInMenu",
    "Level_selection", "Level_selection_world1",
    "Level_selection_world2", "Level_selection_world3",
};

// Spelled as literals, so renaming a C_SCENE_ constant does not change these entries.
const std::vector<std::string> Constants::GAME_SCENE_UNLOADS = {
    "LevelEditor",
    "GameTest",
    "GameEndless",
    "GameUserCreated",
    "PopupScene",
    "GameBackground_World_1",
    "GameBackground_World_2",
    "GameBackground_World_3",
    "GameBackground_World_1_lowend",
    "GameBackground_World_2_lowend",
    "GameBackground_World_3_lowend",
    "IngameGUI_Multiplayer",
    "IngameGUI_Normal",
    "IngameGUI_UserCreated",
    "IngameGUI_Observer",
    "IngameGUI_DailyChallenge",
};

const std::string& Constants::C_APPID_ANDROID() {
    // The desktop build has no package manager to ask; its id is fixed.
    static const std::string id = "com.slidepark.game";
    return id;
}
