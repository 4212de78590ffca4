/*
 * Shows the player level a locked character or ride waits for, or hides the lock when there is
 * none to show. SetValues finds the row in the data sheet, weighs it against the player's unlocks
 * and level, and switches the container on or off, so a reused cell does not keep an earlier row's
 * lock.
 */
#include "menus/selection/CellLockIcons.h"

#include "data/DataCharacterModel.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"

void CellLockIcons::SetValues(IdentifierType type, const std::string& identifier, bool isPackExclusiveCell) {
    eng::SceneObject* container = objectLevelContainer.Get();
    if (!container) return;
    auto sheet = GameController::DataSheet();
    ::PlayerData* p = GameController::PlayerData();
    const DataSelectable* row = nullptr;
    if (!isPackExclusiveCell && sheet && p) {
        if (type == IdentifierType::Ride && sheet->Rides) row = sheet->Rides->GetRideByIdentifier(identifier);
        if (type == IdentifierType::Character && sheet->Characters)
            row = sheet->Characters->GetCharacterByIdentifier(identifier);
    }
    // A row is found only when p is set, so p needs no further check below. Pack-exclusive cells
    // and unknown identifiers end here.
    if (!row) {
        container->SetActive(false);
        return;
    }
    bool unlocked = type == IdentifierType::Ride ? p->RideUnlocks.GetRideById(identifier) != nullptr
                                                 : p->CharacterUnlocks.GetCharacterById(identifier) != nullptr;
    // With goldUnlockLevel 5, a level 4 player sees "5" and a level 5 player sees no lock. Values
    // below 1 never show one.
    bool show = !unlocked && row->goldUnlockLevel >= 1 && p->Experience.PlayerLevel() < row->goldUnlockLevel;
    if (show)
        if (eng::Text* t = textUnlockLevel.Get()) t->SetText(std::to_string(row->goldUnlockLevel));
    container->SetActive(show);
}

ENG_REFLECT {
    eng::Reflect<CellLockIcons>("CellLockIcons")
        .Field("textUnlockLevel", &CellLockIcons::textUnlockLevel)
        .Field("objectLevelContainer", &CellLockIcons::objectLevelContainer);
}
