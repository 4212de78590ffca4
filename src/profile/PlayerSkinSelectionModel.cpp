/*
 * Stores a chosen identifier and carries the choice over to the fixed partner, switching between
 * the profile's character and ride selections as it goes. The sheet and the profile come from
 * ProfileLinks on each call, and without them only the selection it was called on changes.
 */
#include "profile/PlayerSkinSelectionModel.h"

#include "app/IdentifierUtil.h"
#include "data/DataCharacterModel.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"

void PlayerSkinSelectionModel::SelectSkin(const std::string& identifier) {
    auto sheet = ProfileLinks::Sheet();
    PlayerData* profile = ProfileLinks::Profile();
    PlayerSkinSelectionModel* model = this;
    // A copy, because the loop replaces it with each partner while the log line still needs the
    // identifier first asked for.
    std::string id = identifier;
    // Partners that form a longer ring would chase each other for ever; a pair needs two steps.
    for (int step = 0; step < 8; ++step) {
        // The usual end of a pair. Called on the profile's character selection with a character
        // and ride that name each other, step 0 stores the character, step 1 the ride, and step 2
        // finds the character already there.
        if (model->GetSelectedIdentifier() == id) return;
        model->mainSelectedSkin = PlayerSkinSelection{id};
        if (!sheet) return;
        const DataCharacter* character = sheet->Characters ? sheet->Characters->GetCharacterByIdentifier(id) : nullptr;
        if (character) {
            if (character->fixedRide.empty() || !profile) return;
            model = &profile->RideSkinSelections;
            id = character->fixedRide;
            continue;
        }
        // An identifier that has the form of a character but no row in the sheet ends the walk
        // here and is not looked up among the rides.
        const DataRide* ride =
            sheet->Rides && !IdentifierUtil::IsCharacterId(id) ? sheet->Rides->GetRideByIdentifier(id) : nullptr;
        if (!ride || ride->fixedCharacter.empty() || !profile) return;
        model = &profile->CharacterSkinSelections;
        id = ride->fixedCharacter;
    }
    eng::Log::Error("PlayerSkinSelectionModel", "The fixed partners of " + identifier + " form a ring; selection stopped");
}

Sex PlayerSkinSelectionModel::GetSelectedGender() const {
    auto sheet = ProfileLinks::Sheet();
    const DataCharacter* c =
        sheet && sheet->Characters ? sheet->Characters->GetCharacterByIdentifier(GetSelectedIdentifier()) : nullptr;
    return c ? c->sex : Sex::Male;
}

PlayerSkinSelectionModel PlayerSkinSelectionModel::Merge(const PlayerSkinSelectionModel& primary,
                                                         const PlayerSkinSelectionModel&) {
    return primary;
}
