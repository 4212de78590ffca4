#pragma once
// The context and the kind of the selection screen, and the kind of an identifier.

#include "economy/offers/SelectionType.h"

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
enum class IdentifierType { Character = 0, Ride = 1 };
