/*
 * Builds character and ride records from raw sheet rows and derives their translation keys and
 * icon paths. CopyCommon fills the fields both kinds share, then each constructor adds its own
 * name, stats and links. Keys and paths are put together from the identifier on every call and not
 * stored, so they follow any change to it.
 */
#include "data/DataSelectable.h"

#include "data/DataSettingsModel.h"
#include "data/DataSheetBuildError.h"
#include "data/RawDataSheet.h"
#include "engine/core/Log.h"

namespace {

// Text that names no material gives None without a message, whatever the failed parse left in m.
MaterialOverrideType ParseMaterial(const std::string& text) {
    MaterialOverrideType m = MaterialOverrideType::None;
    if (!EnumExtensions::TryParseIdentifierEnum(text, m)) return MaterialOverrideType::None;
    return m;
}

// Tries the two fixed words first, then the enum names, then a number. Empty text is tolerated
// with a warning and gives Male, but text that none of the steps accepts throws and so stops the
// building of the character.
Sex ParseSex(const std::string& text, const std::string& characterName) {
    if (text.empty()) {
        eng::Log::Warn("DataCharacter", "Sex column not defined for character " + characterName);
        return Sex::Male;
    }
    if (text == DataCharacter::cFemaleIdentifier) return Sex::Female;
    if (text == DataCharacter::cMaleIdentifier) return Sex::Male;
    Sex s = Sex::Male;
    if (EnumExtensions::TryParseIdentifierEnum(text, s)) return s;
    int32_t number = 0;
    // The range check comes before the cast so that no value outside the enum is stored. Here "1"
    // becomes the Sex with value 1, while "2" goes on to the throw.
    if (DataSettingsModel::TryParseInt(text, number) && (number == 0 || number == 1)) return static_cast<Sex>(number);
    throw DataSheetBuildError("Characters: '" + text + "' is not a sex (character " + characterName + ")");
}

// Works for both raw row types because they use the same names for these columns. The display name
// is not among them, so each constructor sets it.
template <typename Raw>
void CopyCommon(DataSelectable& s, const Raw& raw) {
    s.id = raw.id;
    s.identifier = raw.identifier;
    s.diamondCost = raw.diamondCost;
    s.goldCost = raw.goldCost;
    s.goldUnlockLevel = raw.goldUnlockLevel;
    s.available = raw.available;
    s.iap = raw.iap;
    // The sheet writes 0 for no pack, while the record uses -1. A packId of 3 stays 3.
    s.cellPackIndex = raw.packId == 0 ? -1 : raw.packId;
    s.excludeReward = raw.excludeReward;
    s.highlightEffect = raw.highlightEffect;
    s.incompatibleGhost = raw.incompatibleGhost;
    s.materialOverride = ParseMaterial(raw.materialOverride);
}

}  // namespace

DataCharacter::DataCharacter(const RawDataCharacter& raw) {
    CopyCommon(*this, raw);
    name = raw.characterName;
    sex = ParseSex(raw.sex, raw.characterName);
    // The numbered stats mean balance, boost and special for a character, but acceleration, speed
    // and strength for a ride.
    startingStatOne = raw.startingBalance, maxStatOne = raw.maxBalance;
    startingStatTwo = raw.startingBoost, maxStatTwo = raw.maxBoost;
    startingStatThree = raw.startingSpecial, maxStatThree = raw.maxSpecial;
    fixedRide = raw.fixedRide;
}

std::optional<std::string> DataCharacter::GetTranslationKey() const {
    return "menu_charselect_item_" + identifier + "_txt";
}
std::optional<std::string> DataCharacter::GetLargeImagePath() const { return "GUI/Characters/Large/" + identifier; }
std::optional<std::string> DataCharacter::GetSmallImagePath() const { return "GUI/Characters/Small/" + identifier; }

DataRide::DataRide(const RawDataRide& raw) {
    CopyCommon(*this, raw);
    name = raw.rideName;
    startingStatOne = raw.startingAcceleration, maxStatOne = raw.maxAcceleration;
    startingStatTwo = raw.startingSpeed, maxStatTwo = raw.maxSpeed;
    startingStatThree = raw.startingStrength, maxStatThree = raw.maxStrength;
    fixedCharacter = raw.fixedCharacter;
    characterIconOverride = raw.characterIconOverride;
}

std::optional<std::string> DataRide::GetTranslationKey() const { return "menu_rideselect_item_" + identifier + "_txt"; }
// An override swaps the folder as well as the file name, so a ride with the override "x" shows
// GUI/Characters/Large/x. The translation key still uses the ride's own identifier.
std::optional<std::string> DataRide::GetLargeImagePath() const {
    if (!characterIconOverride.empty()) return "GUI/Characters/Large/" + characterIconOverride;
    return "GUI/Rides/Large/" + identifier;
}
std::optional<std::string> DataRide::GetSmallImagePath() const {
    if (!characterIconOverride.empty()) return "GUI/Characters/Small/" + characterIconOverride;
    return "GUI/Rides/Small/" + identifier;
}
