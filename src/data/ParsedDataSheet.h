#pragma once
// The typed data sheet: version header and one model per table, built whole from a document or
// restored from the stored copy. Read-only once in force; a newer sheet replaces it whole.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataCatalogueModels.h"
#include "data/DataCharacterModel.h"
#include "data/DataDailyChallengeModels.h"
#include "data/DataLevelModel.h"
#include "data/DataMonthlyLoginModel.h"
#include "data/DataPrizeWheelModel.h"
#include "data/DataQuestModel.h"
#include "data/DataReward.h"
#include "data/DataRideModel.h"
#include "data/DataSettingsModel.h"
#include "data/DataOfferModel.h"
#include "data/DataStatUpgradeModel.h"
#include "data/DataStoreModels.h"
#include "engine/data/JsonRecord.h"

class RawDataSheet;

// A model the document did not have is absent (null), in memory and in the stored copy.
class ParsedDataSheet {
public:
    int32_t versionNumber = 0;
    std::string gameVersion;
    std::string identifier;
    std::shared_ptr<DataLevelModel> Levels;
    std::shared_ptr<DataCharacterModel> Characters;
    std::shared_ptr<DataRideModel> Rides;
    std::shared_ptr<DataTrackPieceModel> TrackPieces;
    std::shared_ptr<DataRewardsModel> Rewards;
    std::shared_ptr<DataDestructableModel> Destructables;
    std::shared_ptr<DataSettingsModel> Settings;
    std::shared_ptr<DataCooldownTimesModel> CooldownTimes;
    std::shared_ptr<DataAchievementModel> Achievements;
    std::shared_ptr<DataPrizeWheelModel> PrizeWheel;
    std::shared_ptr<DataUserLevelModel> UserLevels;
    std::shared_ptr<DataPowerupsModel> Powerups;
    std::shared_ptr<DataStoreItemModel> StoreItems;
    std::shared_ptr<DataIAPPackModel> IAPPacks;
    std::shared_ptr<DataStatUpgradeModel> StatUpgrades;
    std::shared_ptr<DataMonthlyLoginModel> MonthlyLoginData;
    std::shared_ptr<DataDailyQuestGrandPrizeModel> DailyQuestGrandPrize;
    std::shared_ptr<DataDailyChallengeRewardModel> DailyChallengeRewards;
    std::shared_ptr<DataDailyChallengeLeaguesModel> DailyChallengeLeagues;
    std::shared_ptr<DataQuestModel> QuestModel;
    std::shared_ptr<DataSpecialOfferModel> SpecialOfferModel;

    ParsedDataSheet() = default;

    // Builds every table of the document; all or nothing: none (with the reason) when a table breaks
    // a rule.
    static std::shared_ptr<ParsedDataSheet> FromRaw(const RawDataSheet& raw, std::string* error);
    // The tables the game needs but this sheet has no rows for (no model, or an empty one), by their
    // document names ("Levels", "Packs", ...; "MonthlyLogin" for the login calendars), in declaration
    // order. Only a sheet without any is one the game can run on.
    std::vector<std::string> MissingTables() const;
    // The stored copy: writing, and reading it back (bounded like any file from outside).
    std::string ToStoredJson() const;
    static std::shared_ptr<ParsedDataSheet> FromStoredJson(std::string_view text, std::string* error);
};

SP_JSON_FIELDS(ParsedDataSheet, versionNumber, gameVersion, identifier, Levels, Characters, Rides, TrackPieces,
               Rewards, Destructables, Settings, CooldownTimes, Achievements, PrizeWheel, UserLevels, Powerups,
               StoreItems, IAPPacks, StatUpgrades, MonthlyLoginData, DailyQuestGrandPrize, DailyChallengeRewards,
               DailyChallengeLeagues, QuestModel, SpecialOfferModel)
