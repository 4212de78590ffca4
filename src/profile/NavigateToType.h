#pragma once
// Tokens by which a race or a screen tells the main menu which screen to open next; kept in the profile.

enum class NavigateToType {
    None = 0,
    Worldmap = 1,
    Worldmap_From_Game = 2,
    Select_Ride = 3,
    Select_Ride_FromPopup = 4,
    Select_Character = 5,
    Store = 6,
    LevelCreator_TopRated = 7,
    LevelCreator_New = 8,
    LevelCreator_Download = 9,
    LevelCreator_Create = 10,
    DailyChallenge = 11,
};
