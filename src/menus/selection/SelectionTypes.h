#pragma once
// The context and the kind of the selection screen.

enum class LevelSelectionType {
    None = 0,
    Normal = 1,
    Endless = 2,
    DailyChallenge = 3,
    UserCreated = 4,
    UserCreatedNoAd = 5,
    LevelEditorCreate = 6,
    LevelEditorEdit = 7,
};
enum class SelectionType { None = 0, Character = 1, Ride = 2, IAPPack = 3 };
