#pragma once
// The selected character or ride (the profile holds one model of each); selecting one also selects its
// fixed partner from the data sheet.

#include <string>

#include "data/DataEnums.h"
#include "engine/data/JsonRecord.h"

struct PlayerSkinSelection {
    std::string identifier;
};
SP_JSON_FIELDS(PlayerSkinSelection, identifier)

class PlayerSkinSelectionModel {
public:
    PlayerSkinSelection mainSelectedSkin;

    // Selects the identifier here and its fixed partner in the profile's other selection (a character's
    // ride, a ride's character), and so on until a selection already holds what it is given. Neither
    // checks ownership nor saves.
    void SelectSkin(const std::string& identifier);
    const std::string& GetSelectedIdentifier() const { return mainSelectedSkin.identifier; }
    bool HasSelectedIdentifier(const std::string& identifier) const { return GetSelectedIdentifier() == identifier; }
    // The selected character's sex; Male when the selection is no character of the sheet.
    Sex GetSelectedGender() const;

    // The device's selection.
    static PlayerSkinSelectionModel Merge(const PlayerSkinSelectionModel& primary,
                                          const PlayerSkinSelectionModel& secondary);
};
SP_JSON_FIELDS(PlayerSkinSelectionModel, mainSelectedSkin)
