/*
 * Gives the data-sheet document a plain C++ shape with no game rules applied.
 * RawDataSheet::FromJson fills the tables through the SP_JSON_FIELDS lists at the end, and
 * ParsedDataSheet::FromRaw then converts them into the models. A new column therefore needs a
 * member, an entry in its type's list and a place in that conversion. Members carry zero, false or
 * empty defaults, so a default-built row holds no indeterminate values.
 */
#pragma once
// The data-sheet document as read: 24 tables of plain rows, each table absent when the document
// lacks it; and the small version record shipped beside the document.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/JsonRecord.h"

// These names are in lower case throughout, unlike versionNumber and gameVersion in
// ParsedDataSheet, which receives the values.
struct RawSheetVersion {
    int32_t versionnumber = 0;
    std::string gameversion;
    std::string identifier;
};
// Read along with the document, but ParsedDataSheet::FromRaw takes nothing from this table.
struct RawSheetRegions {
    std::string sheetIdentifier;
    std::string languageIdentifier;
};
struct RawDataLevel {
    int32_t id = 0, worldId = 0, star1ScoreRequired = 0, star2ScoreRequired = 0, star3ScoreRequired = 0;
    // Strength stands before speed here, while the DataLevel initializer in FromRaw takes speed
    // first; match these columns by name when copying them.
    int32_t rideAcceleration = 0, rideStrength = 0, rideSpeed = 0;
    int32_t characterBalance = 0, characterBoost = 0, characterSpecial = 0;
    std::string recommendedRide, recommendedCharacter, recommendedMale, recommendedFemale;
};
// FromRaw passes this row whole to DataCharacter's constructor. Each of the three stats has a
// starting and a maximum column.
struct RawDataCharacter {
    int32_t id = 0;
    std::string identifier, characterName, sex;
    int32_t startingBalance = 0, maxBalance = 0, startingBoost = 0, maxBoost = 0, startingSpecial = 0,
            maxSpecial = 0;
    int32_t diamondCost = 0, goldCost = 0, goldUnlockLevel = 0;
    bool available = false;
    std::string iap;
    int32_t packId = 0;
    bool excludeReward = false;
    std::string fixedRide;
    bool highlightEffect = false, incompatibleGhost = false;
    std::string materialOverride;
};
// Follows the character row's layout with ride stats, but the two are separate types: a column
// added to one does not reach the other. It too goes whole into a constructor, that of DataRide.
struct RawDataRide {
    int32_t id = 0;
    std::string identifier, rideName;
    int32_t startingAcceleration = 0, maxAcceleration = 0, startingSpeed = 0, maxSpeed = 0, startingStrength = 0,
            maxStrength = 0;
    int32_t diamondCost = 0, goldCost = 0, goldUnlockLevel = 0;
    bool available = false;
    std::string iap;
    int32_t packId = 0;
    bool excludeReward = false;
    std::string fixedCharacter;
    bool highlightEffect = false;
    std::string characterIconOverride;
    bool incompatibleGhost = false;
    std::string materialOverride;
};
struct RawDataTrackPiece {
    std::string identifier;
    bool visibleForUser = false;
    int32_t amount = 0;
};
// The five reward columns shared by several tables.
struct RawRewardColumns {
    // A base for the rows of Rewards, Achievements, UserLevels and both login calendars, so a
    // column added here reaches all of them. RewardOf in ParsedDataSheet.cpp turns it into a
    // DataReward, with otherPrizes passed on as text.
    int32_t diamondAmount = 0, goldAmount = 0, xpAmount = 0, scoreAmount = 0;
    std::string otherPrizes;
};
struct RawRewardData : RawRewardColumns {
    std::string identifier;
};
struct RawDataDestructable {
    std::string identifier, nameReadabilityOnly;
    int32_t strengthToBreak = 0, score = 0;
};
// Every value is held as text at this stage, numbers and flags included, because the rows share
// one column type.
struct RawDataSetting {
    std::string key, value;
};
struct RawDataCooldownTime {
    std::string identifier;
    int32_t timeInSeconds = 0;
};
struct RawAchievementsData : RawRewardColumns {
    int32_t id = 0;
    std::string name, gameCenterIdentifier, googlePlayIdentifier;
};
// One row is one spin with eight options laid out flat. Each option is a type, amount and weight
// triple: the third is o3Type, o3Amount and o3Weight. The columns are separate members and not an
// array, so code that walks the options has to name each one.
struct RawPrizeWheelData {
    std::string spinIdentifier;
    std::string o1Type; int32_t o1Amount = 0, o1Weight = 0;
    std::string o2Type; int32_t o2Amount = 0, o2Weight = 0;
    std::string o3Type; int32_t o3Amount = 0, o3Weight = 0;
    std::string o4Type; int32_t o4Amount = 0, o4Weight = 0;
    std::string o5Type; int32_t o5Amount = 0, o5Weight = 0;
    std::string o6Type; int32_t o6Amount = 0, o6Weight = 0;
    std::string o7Type; int32_t o7Amount = 0, o7Weight = 0;
    std::string o8Type; int32_t o8Amount = 0, o8Weight = 0;
};
struct RawUserLevelsData : RawRewardColumns {
    int32_t level = 0, requiredXp = 0;
};
struct RawDataPowerup {
    std::string identifier, type, nameTranslationKey;
    int32_t diamondCost = 0;
    bool isConsumable = false;
    int32_t amount = 0;
    std::string saleBanner;
};
struct RawDataStoreItem {
    int32_t id = 0;
    std::string category, name;
    // FromRaw places an extra member without a value between value and costDiamonds, so
    // DataStoreItem does not line up with this row by position.
    int32_t value = 0, costDiamonds = 0, costGold = 0;
    std::string iap, limitedOfferIap, limitedOfferKey, discount;
};
struct RawDataIAPPack {
    int32_t id = 0;
    std::string category, titleLocalizationKey, iap, iapOldPrice, packRewardKey;
    // genderSpecificReward is a flag, whereas genderSpecific below is text; the similar names are
    // two separate columns.
    bool genderSpecificReward = false, display = false, excludeFreeAwardCheck = false, shouldShowBanner = false;
    std::string limitedOfferKey, limitedOfferIap;
    bool disableIfTimeIsOver = false, highlightCell = false;
    std::string genderSpecific, flavorTextKey, ribbonTextKey;
    bool showAnimatedPreview = false;
};
struct RawDataStatUpgrade {
    int32_t upgradeStep = 0, diamondCost = 0, goldCost = 0;
    // The stat columns are fractional and come in pairs, a value and its Visual counterpart. Boost
    // has two such pairs, the other stats one, so the boost columns cannot be handled by the same
    // pattern as the rest.
    float balance1 = 0, balance1Visual = 0, boost1 = 0, boost1Visual = 0, boost2 = 0, boost2Visual = 0;
    float special1 = 0, special1Visual = 0;
    float acceleration1 = 0, acceleration1Visual = 0, speed1 = 0, speed1Visual = 0, strength1 = 0,
          strength1Visual = 0;
};
// One row type serves both calendars; whether a day belongs to the odd or the even one depends
// only on the table that holds it.
struct RawMonthlyLoginData : RawRewardColumns {
    int32_t day = 0;
};
// Its columns are named gold, diamonds, xp and otherPrize, so it cannot share RawRewardColumns. It
// has no score either, and FromRaw passes 0 for that.
struct RawDataDailyQuestGrandPrize {
    std::string chestType;
    int32_t gold = 0, diamonds = 0, xp = 0;
    std::string otherPrize;
};
// Not derived from RawRewardColumns: there is no score column, and the single otherPrizes text is
// replaced by separate male and female ones.
struct RawDailyChallengeRewardData {
    std::string league;
    int32_t minimumRank = 0, maximumRank = 0, diamondAmount = 0, goldAmount = 0, xpAmount = 0;
    std::string maleRewards, femaleRewards;
};
struct RawDailyChallengeLeaguesData {
    std::string identifier, league, localizationIdentifier;
    int32_t unlockedAtLevel = 0, xpForWinning = 0, xpForLosing = 0, anteAmount = 0, jackpotAmount = 0,
            targetDistance = 0;
};
struct RawDataQuest {
    std::string identifier, type, description, conditionIdentifier;
    int32_t requiredRank = 0;
    // Quantity and duration are text here, unlike the numeric rewardQuantity; the row goes to
    // DataQuest's constructor in this form.
    std::string quantity, duration;
    int32_t rewardQuantity = 0;
    std::string rewardType;
};
struct RawDataSpecialOfferRow {
    std::string type;
    int32_t amount = 0, tier1 = 0;
    std::string costType;
    int32_t costAmount = 0;
};

// Holds the tables between reading and conversion. Some names change on the way: Packs becomes
// IAPPacks, DailyQuests becomes QuestModel, SpecialOfferItems becomes SpecialOfferModel, and the
// two login tables merge into MonthlyLoginData.
class RawDataSheet {
public:
    // The optional keeps a missing table apart from an empty one: BuildTable turns the first into
    // a null model and the second into a model without rows. ParsedDataSheet::MissingTables
    // reports both.
    template <typename T>
    using Table = std::optional<std::vector<T>>;

    Table<RawSheetVersion> SheetVersion;
    Table<RawSheetRegions> SheetRegions;
    Table<RawDataLevel> Levels;
    Table<RawDataCharacter> Characters;
    Table<RawDataRide> Rides;
    Table<RawDataTrackPiece> TrackPieces;
    Table<RawRewardData> Rewards;
    Table<RawDataDestructable> Destructables;
    Table<RawDataSetting> Settings;
    Table<RawDataCooldownTime> CooldownTimes;
    Table<RawAchievementsData> Achievements;
    Table<RawPrizeWheelData> PrizeWheel;
    Table<RawUserLevelsData> UserLevels;
    Table<RawDataPowerup> Powerups;
    Table<RawDataStoreItem> StoreItems;
    Table<RawDataIAPPack> Packs;
    Table<RawDataStatUpgrade> StatUpgrades;
    // Even is declared before odd here, but DataMonthlyLoginModel takes the odd rows first.
    Table<RawMonthlyLoginData> MonthlyLoginEven;
    Table<RawMonthlyLoginData> MonthlyLoginOdd;
    Table<RawDataDailyQuestGrandPrize> DailyQuestGrandPrize;
    Table<RawDailyChallengeRewardData> DailyChallengeRewards;
    Table<RawDailyChallengeLeaguesData> DailyChallengeLeagues;
    Table<RawDataQuest> DailyQuests;
    Table<RawDataSpecialOfferRow> SpecialOfferItems;

    // The first SheetVersion row; callers check that one exists.
    int32_t SheetVersionValue() const { return SheetVersion->front().versionnumber; }
    // Returns a reference into the first row, valid only while this sheet and its SheetVersion
    // table stay unchanged; copy the string to keep it longer.
    const std::string& GameVersionValue() const { return SheetVersion->front().gameversion; }
    const std::string& IdentifierValue() const { return SheetVersion->front().identifier; }

    // Reads a document. Outside text: bounded in size (8 MB) and nesting (16); false with a message
    // on anything that is not a JSON object of tables of row objects.
    static bool FromJson(std::string_view text, RawDataSheet& out, std::string* error);
    // A bare null would read as an empty document: callers first check the text is an object.
    static bool IsJsonObjectText(std::string_view text);
    // 8 * 1024 * 1024 is 8,388,608 bytes. ParsedDataSheet::FromStoredJson uses this limit and the
    // next one too, so changing either also changes what a stored copy may be.
    static constexpr size_t kMaxDocumentBytes = 8u * 1024u * 1024u;
    // The document itself needs three levels: the outer object, a table's array and a row's
    // object.
    static constexpr int kMaxDepth = 16;
};

// The version record shipped beside the document (and accepted in the cache's version file).
struct SavedDataSheetVersion {
    // Names and casing differ from RawSheetVersion, and there is no game version, so the two
    // records cannot be read through each other's field list.
    int32_t SavedVersion = 0;
    std::string Identifier;
};

// Each list names the columns to read and write, so a member missing from its list is not carried.
// The _DERIVED form names the base type and then only the row's own columns; the base has its own
// list, placed ahead of the rows that use it. The row types come before RawDataSheet, whose list
// names the tables built from them.
SP_JSON_FIELDS(RawSheetVersion, versionnumber, gameversion, identifier)
SP_JSON_FIELDS(RawSheetRegions, sheetIdentifier, languageIdentifier)
SP_JSON_FIELDS(RawDataLevel, id, worldId, star1ScoreRequired, star2ScoreRequired, star3ScoreRequired,
               rideAcceleration, rideStrength, rideSpeed, characterBalance, characterBoost, characterSpecial,
               recommendedRide, recommendedCharacter, recommendedMale, recommendedFemale)
SP_JSON_FIELDS(RawDataCharacter, id, identifier, characterName, sex, startingBalance, maxBalance, startingBoost,
               maxBoost, startingSpecial, maxSpecial, diamondCost, goldCost, goldUnlockLevel, available, iap, packId,
               excludeReward, fixedRide, highlightEffect, incompatibleGhost, materialOverride)
SP_JSON_FIELDS(RawDataRide, id, identifier, rideName, startingAcceleration, maxAcceleration, startingSpeed, maxSpeed,
               startingStrength, maxStrength, diamondCost, goldCost, goldUnlockLevel, available, iap, packId,
               excludeReward, fixedCharacter, highlightEffect, characterIconOverride, incompatibleGhost,
               materialOverride)
SP_JSON_FIELDS(RawDataTrackPiece, identifier, visibleForUser, amount)
SP_JSON_FIELDS(RawRewardColumns, diamondAmount, goldAmount, xpAmount, scoreAmount, otherPrizes)
SP_JSON_FIELDS_DERIVED(RawRewardData, RawRewardColumns, identifier)
SP_JSON_FIELDS(RawDataDestructable, identifier, nameReadabilityOnly, strengthToBreak, score)
SP_JSON_FIELDS(RawDataSetting, key, value)
SP_JSON_FIELDS(RawDataCooldownTime, identifier, timeInSeconds)
SP_JSON_FIELDS_DERIVED(RawAchievementsData, RawRewardColumns, id, name, gameCenterIdentifier, googlePlayIdentifier)
SP_JSON_FIELDS(RawPrizeWheelData, spinIdentifier, o1Type, o1Amount, o1Weight, o2Type, o2Amount, o2Weight, o3Type,
               o3Amount, o3Weight, o4Type, o4Amount, o4Weight, o5Type, o5Amount, o5Weight, o6Type, o6Amount,
               o6Weight, o7Type, o7Amount, o7Weight, o8Type, o8Amount, o8Weight)
SP_JSON_FIELDS_DERIVED(RawUserLevelsData, RawRewardColumns, level, requiredXp)
SP_JSON_FIELDS(RawDataPowerup, identifier, type, nameTranslationKey, diamondCost, isConsumable, amount, saleBanner)
SP_JSON_FIELDS(RawDataStoreItem, id, category, name, value, costDiamonds, costGold, iap, limitedOfferIap,
               limitedOfferKey, discount)
SP_JSON_FIELDS(RawDataIAPPack, id, category, titleLocalizationKey, iap, iapOldPrice, packRewardKey,
               genderSpecificReward, display, excludeFreeAwardCheck, shouldShowBanner, limitedOfferKey,
               limitedOfferIap, disableIfTimeIsOver, highlightCell, genderSpecific, flavorTextKey, ribbonTextKey,
               showAnimatedPreview)
SP_JSON_FIELDS(RawDataStatUpgrade, upgradeStep, diamondCost, goldCost, balance1, balance1Visual, boost1, boost1Visual,
               boost2, boost2Visual, special1, special1Visual, acceleration1, acceleration1Visual, speed1,
               speed1Visual, strength1, strength1Visual)
SP_JSON_FIELDS_DERIVED(RawMonthlyLoginData, RawRewardColumns, day)
SP_JSON_FIELDS(RawDataDailyQuestGrandPrize, chestType, gold, diamonds, xp, otherPrize)
SP_JSON_FIELDS(RawDailyChallengeRewardData, league, minimumRank, maximumRank, diamondAmount, goldAmount, xpAmount,
               maleRewards, femaleRewards)
SP_JSON_FIELDS(RawDailyChallengeLeaguesData, identifier, league, localizationIdentifier, unlockedAtLevel,
               xpForWinning, xpForLosing, anteAmount, jackpotAmount, targetDistance)
SP_JSON_FIELDS(RawDataQuest, identifier, type, description, conditionIdentifier, requiredRank, quantity, duration,
               rewardQuantity, rewardType)
SP_JSON_FIELDS(RawDataSpecialOfferRow, type, amount, tier1, costType, costAmount)
SP_JSON_FIELDS(RawDataSheet, SheetVersion, SheetRegions, Levels, Characters, Rides, TrackPieces, Rewards,
               Destructables, Settings, CooldownTimes, Achievements, PrizeWheel, UserLevels, Powerups, StoreItems,
               Packs, StatUpgrades, MonthlyLoginEven, MonthlyLoginOdd, DailyQuestGrandPrize, DailyChallengeRewards,
               DailyChallengeLeagues, DailyQuests, SpecialOfferItems)
SP_JSON_FIELDS(SavedDataSheetVersion, SavedVersion, Identifier)
