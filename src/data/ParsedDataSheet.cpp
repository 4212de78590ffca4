/*
 * Turns a raw data sheet into typed models, reports which of them have no rows, and writes and
 * reads the stored copy. FromRaw fills the version header, then sends the raw tables through
 * BuildTable with a small converter per row type; a DataSheetBuildError thrown on the way abandons
 * the whole sheet. FromStoredJson is the other way in and reads finished models directly, without
 * FromRaw. Neither calls MissingTables, so a sheet from either can still lack tables until the
 * caller asks.
 */
#include "data/ParsedDataSheet.h"

#include "data/DataSheetBuildError.h"
#include "data/RawDataSheet.h"

namespace {

// makeRow converts one raw row, and the results keep the document's order. If it throws, the
// partly filled vector is released and the exception travels on to FromRaw.
template <typename Model, typename RawRow, typename MakeRow>
std::shared_ptr<Model> BuildTable(const std::optional<std::vector<RawRow>>& raw, MakeRow makeRow) {
    // Absent and empty stay apart: a missing table gives a null model, an empty one a model
    // without rows.
    if (!raw) return nullptr;
    using Row = decltype(makeRow(raw->front()));
    // Row comes from decltype, which does not evaluate front(), so an empty table does no harm
    // here.
    std::vector<Row> rows;
    rows.reserve(raw->size());
    for (const auto& r : *raw) rows.push_back(makeRow(r));
    return std::make_shared<Model>(std::move(rows));
}

// Takes the base shared by the reward-bearing rows, so achievements, user levels, rewards and
// login days all convert here. The arguments are positional: diamonds, gold, xp, score, then the
// other prizes.
DataReward RewardOf(const RawRewardColumns& r) {
    return DataReward(r.diamondAmount, r.goldAmount, r.xpAmount, r.scoreAmount, r.otherPrizes);
}

// Unlike in BuildTable, an absent calendar becomes an empty list. FromRaw therefore creates the
// login model even when both calendars are absent, and MissingTables has to look at its rows.
std::vector<DataMonthlyLogin> LoginRows(const std::optional<std::vector<RawMonthlyLoginData>>& raw) {
    std::vector<DataMonthlyLogin> rows;
    if (raw)
        for (const auto& r : *raw) rows.push_back({r.day, RewardOf(r)});
    return rows;
}

}  // namespace

std::shared_ptr<ParsedDataSheet> ParsedDataSheet::FromRaw(const RawDataSheet& raw, std::string* error) {
    auto sheet = std::make_shared<ParsedDataSheet>();
    // The version getters call front() unchecked, so both the table and a first row must exist
    // before they are used.
    if (raw.SheetVersion && !raw.SheetVersion->empty()) {
        sheet->versionNumber = raw.SheetVersionValue();
        sheet->gameVersion = raw.GameVersionValue();
        sheet->identifier = raw.IdentifierValue();
    } else {
        // A missing version row does not fail the build; the sheet is marked -1, distinct from the
        // member's default of 0.
        sheet->versionNumber = -1;
        sheet->gameVersion = "0.0.0";
        sheet->identifier = "";
    }
    try {
        auto& s = *sheet;
        // The values are positional: speed comes before strength here, although RawDataLevel
        // declares strength first. The numbers are all int32_t, so a swap would compile unnoticed.
        s.Levels = BuildTable<DataLevelModel>(raw.Levels, [](const RawDataLevel& r) {
            return DataLevel{r.id, r.worldId, r.star1ScoreRequired, r.star2ScoreRequired, r.star3ScoreRequired,
                             r.rideAcceleration, r.rideSpeed, r.rideStrength, r.characterBalance, r.characterBoost,
                             r.characterSpecial, r.recommendedRide, r.recommendedCharacter, r.recommendedMale,
                             r.recommendedFemale};
        });
        // Characters and rides hand the whole raw row to the model row's constructor, so their
        // column mapping is found there and not in this function.
        s.Characters = BuildTable<DataCharacterModel>(raw.Characters, [](const RawDataCharacter& r) { return DataCharacter(r); });
        s.Rides = BuildTable<DataRideModel>(raw.Rides, [](const RawDataRide& r) { return DataRide(r); });
        s.TrackPieces = BuildTable<DataTrackPieceModel>(raw.TrackPieces, [](const RawDataTrackPiece& r) {
            return DataTrackPiece{r.identifier, r.visibleForUser, r.amount};
        });
        s.Destructables = BuildTable<DataDestructableModel>(raw.Destructables, [](const RawDataDestructable& r) {
            return DataDestructable{r.identifier, r.nameReadabilityOnly, r.strengthToBreak, r.score};
        });
        s.Settings = BuildTable<DataSettingsModel>(raw.Settings, [](const RawDataSetting& r) {
            return DataSetting{r.key, r.value};
        });
        s.CooldownTimes = BuildTable<DataCooldownTimesModel>(raw.CooldownTimes, [](const RawDataCooldownTime& r) {
            return DataCooldownTime{r.identifier, r.timeInSeconds};
        });
        s.Powerups = BuildTable<DataPowerupsModel>(raw.Powerups, [](const RawDataPowerup& r) {
            return DataPowerup{r.identifier, r.type, r.nameTranslationKey, r.diamondCost, r.isConsumable, r.amount,
                               r.saleBanner};
        });
        s.StoreItems = BuildTable<DataStoreItemModel>(raw.StoreItems, [](const RawDataStoreItem& r) {
            // The fifth member has no column in the raw row, so it starts without a value.
            return DataStoreItem{r.id, r.category, r.name, r.value, std::nullopt, r.costDiamonds, r.costGold,
                                 r.iap, r.limitedOfferIap, r.limitedOfferKey, r.discount};
        });
        // The document calls this table Packs, and MissingTables reports it under that name.
        s.IAPPacks = BuildTable<DataIAPPackModel>(raw.Packs, [](const RawDataIAPPack& r) {
            return DataIAPPack{r.id, r.category, r.titleLocalizationKey, r.iap, r.iapOldPrice, r.packRewardKey,
                               r.genderSpecificReward, r.display, r.excludeFreeAwardCheck, r.shouldShowBanner,
                               r.limitedOfferKey, r.limitedOfferIap, r.disableIfTimeIsOver, r.highlightCell,
                               r.genderSpecific, r.flavorTextKey, r.ribbonTextKey, r.showAnimatedPreview};
        });
        s.StatUpgrades = BuildTable<DataStatUpgradeModel>(raw.StatUpgrades, [](const RawDataStatUpgrade& r) {
            return DataStatUpgrade(r);
        });
        s.Achievements = BuildTable<DataAchievementModel>(raw.Achievements, [](const RawAchievementsData& r) {
            return DataAchievement{r.id, r.name, r.gameCenterIdentifier, r.googlePlayIdentifier, RewardOf(r)};
        });
        s.PrizeWheel = BuildTable<DataPrizeWheelModel>(raw.PrizeWheel, [](const RawPrizeWheelData& r) {
            return DataPrizeWheel(r);
        });
        s.UserLevels = BuildTable<DataUserLevelModel>(raw.UserLevels, [](const RawUserLevelsData& r) {
            return DataUserLevel{r.level, r.requiredXp, RewardOf(r)};
        });
        s.Rewards = BuildTable<DataRewardsModel>(raw.Rewards, [](const RawRewardData& r) {
            return DataRewards{r.identifier, RewardOf(r)};
        });
        s.DailyChallengeRewards = BuildTable<DataDailyChallengeRewardModel>(
            raw.DailyChallengeRewards, [](const RawDailyChallengeRewardData& r) { return DataDailyChallengeReward(r); });
        s.DailyChallengeLeagues = BuildTable<DataDailyChallengeLeaguesModel>(
            raw.DailyChallengeLeagues, [](const RawDailyChallengeLeaguesData& r) {
                return DataDailyChallengeLeagues{r.identifier, r.league, r.localizationIdentifier, r.unlockedAtLevel,
                                                 r.xpForWinning, r.xpForLosing, r.anteAmount, r.jackpotAmount,
                                                 r.targetDistance};
            });
        // The quest targets are random draws; they come after every other table.
        s.QuestModel = BuildTable<DataQuestModel>(raw.DailyQuests, [](const RawDataQuest& r) { return DataQuest(r); });
        s.SpecialOfferModel = BuildTable<DataSpecialOfferModel>(raw.SpecialOfferItems, [](const RawDataSpecialOfferRow& r) {
            return DataSpecialOfferRow(r);
        });
        // Odd goes first, then even. Both lists have the same type, so swapped arguments would
        // compile and exchange the two calendars.
        s.MonthlyLoginData =
            std::make_shared<DataMonthlyLoginModel>(LoginRows(raw.MonthlyLoginOdd), LoginRows(raw.MonthlyLoginEven));
        s.DailyQuestGrandPrize =
            BuildTable<DataDailyQuestGrandPrizeModel>(raw.DailyQuestGrandPrize, [](const RawDataDailyQuestGrandPrize& r) {
                // This table has no score column, hence the 0. The raw row declares gold before
                // diamonds, while DataReward takes diamonds first.
                return DataDailyQuestGrandPrize{r.chestType, DataReward(r.diamonds, r.gold, r.xp, 0, r.otherPrize)};
            });
    } catch (const DataSheetBuildError& e) {
        // Only a build error becomes a message; other exceptions, such as a failed allocation,
        // pass on to the caller. The half-built sheet is released on return.
        if (error) *error = e.what();
        return nullptr;
    }
    return sheet;
}

namespace {
// A table counts only with rows: an empty one leaves the game as lost as an absent one (no
// character or ride to race, no quest to keep, no day's reward to grant).
template <typename Model, typename Rows>
bool HasRows(const std::shared_ptr<Model>& model, Rows Model::*rows) {
    // The null test must come first, because the member pointer is applied to the model itself.
    return model && !((*model).*rows).empty();
}
}  // namespace

std::vector<std::string> ParsedDataSheet::MissingTables() const {
    // Holds one entry per model of the class, so a new model needs a line here as well as in
    // FromRaw and in the JSON field list. The login entry asks for rows in both calendars: a sheet
    // without Packs and with only the odd calendar filled yields "Packs" and "MonthlyLogin".
    const std::pair<bool, const char*> tables[] = {
        {HasRows(Levels, &DataLevelModel::levels), "Levels"},
        {HasRows(Characters, &DataCharacterModel::characters), "Characters"},
        {HasRows(Rides, &DataRideModel::rides), "Rides"},
        {HasRows(TrackPieces, &DataTrackPieceModel::data), "TrackPieces"},
        {HasRows(Rewards, &DataRewardsModel::collection), "Rewards"},
        {HasRows(Destructables, &DataDestructableModel::destructables), "Destructables"},
        {HasRows(Settings, &DataSettingsModel::data), "Settings"},
        {HasRows(CooldownTimes, &DataCooldownTimesModel::collection), "CooldownTimes"},
        {HasRows(Achievements, &DataAchievementModel::data), "Achievements"},
        {HasRows(PrizeWheel, &DataPrizeWheelModel::data), "PrizeWheel"},
        {HasRows(UserLevels, &DataUserLevelModel::userLevels), "UserLevels"},
        {HasRows(Powerups, &DataPowerupsModel::powerups), "Powerups"},
        {HasRows(StoreItems, &DataStoreItemModel::data), "StoreItems"},
        {HasRows(IAPPacks, &DataIAPPackModel::data), "Packs"},
        {HasRows(StatUpgrades, &DataStatUpgradeModel::data), "StatUpgrades"},
        {MonthlyLoginData && !MonthlyLoginData->odd.empty() && !MonthlyLoginData->even.empty(), "MonthlyLogin"},
        {HasRows(DailyQuestGrandPrize, &DataDailyQuestGrandPrizeModel::data), "DailyQuestGrandPrize"},
        {HasRows(DailyChallengeRewards, &DataDailyChallengeRewardModel::collection), "DailyChallengeRewards"},
        {HasRows(DailyChallengeLeagues, &DataDailyChallengeLeaguesModel::collection), "DailyChallengeLeagues"},
        {HasRows(QuestModel, &DataQuestModel::data), "DailyQuests"},
        {HasRows(SpecialOfferModel, &DataSpecialOfferModel::data), "SpecialOfferItems"},
    };
    std::vector<std::string> missing;
    for (const auto& [present, name] : tables)
        if (!present) missing.emplace_back(name);
    return missing;
}

// Writes the fields named in the header's SP_JSON_FIELDS list; a member left out of that list
// would be lost at the next restore.
std::string ParsedDataSheet::ToStoredJson() const { return eng::Json::ToJson(*this); }

std::shared_ptr<ParsedDataSheet> ParsedDataSheet::FromStoredJson(std::string_view text, std::string* error) {
    // The stored copy is held to the same limits as the document: 8,388,608 bytes and 16 levels.
    eng::JsonLimits limits;
    limits.maxBytes = RawDataSheet::kMaxDocumentBytes;
    limits.maxDepth = RawDataSheet::kMaxDepth;
    // Checked before parsing, so that a bare null is refused and does not come back as a sheet of
    // default values.
    if (!RawDataSheet::IsJsonObjectText(text)) {
        if (error) *error = "the stored data sheet is not a JSON object";
        return nullptr;
    }
    auto sheet = std::make_shared<ParsedDataSheet>();
    // error may be null, so the parser reports into a local string. The fresh sheet is handed out
    // only after a full read.
    std::string err;
    if (!eng::Json::FromJson(text, *sheet, &err, limits)) {
        if (error) *error = err;
        return nullptr;
    }
    return sheet;
}
