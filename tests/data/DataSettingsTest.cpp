/*
 * Checks how text settings are read as numbers, flags, lists and random picks. Most tests build a
 * DataSettingsModel straight from key/value rows and call its getters, often with an
 * eng::LogCapture open, because whether a lookup logs is part of what is tested. The last test
 * goes through the raw and parsed sheet instead, since repeated keys are refused there.
 */
#include <climits>

#include "DataFixture.h"

class DataSettingsTest : public DataFixture {
protected:
    DataSettingsModel Settings(std::vector<DataSetting> rows) { return DataSettingsModel(std::move(rows)); }
};

TEST_F(DataSettingsTest, GetIntReadsDecimalIntsAndSignalsMissingValues) {
    auto s = Settings({{"plain", "42"}, {"blanks", "  17 "}, {"plus", "+5"}, {"minus", "-8"}, {"letters", "12ab"},
                       {"above", "2147483648"}, {"lowest", "-2147483648"}, {"fraction", "1.5"}, {"empty", ""}});
    struct Case {
        const char* key;
        int32_t expected;
        // Separates the two meanings of INT32_MIN: "lowest" really holds that number and logs
        // nothing, while empty and missing values use it as a signal and log an error. Text that
        // is present but unusable, such as "above" (one past INT32_MAX), gives a silent 0.
        bool logs;
    } cases[] = {{"plain", 42, false},   {"blanks", 17, false},   {"plus", 5, false},
                 {"minus", -8, false},   {"letters", 0, false},   {"above", 0, false},
                 {"lowest", INT32_MIN, false}, {"fraction", 0, false}, {"empty", INT32_MIN, true},
                 {"missing", INT32_MIN, true}};
    for (const auto& c : cases) {
        eng::LogCapture log;
        EXPECT_EQ(s.GetInt(c.key), c.expected) << c.key;
        bool logged = log.Contains(eng::LogLevel::Error, std::string("Unable to retrieve setting key '") + c.key +
                                                             "' , make sure the key is not empty!");
        EXPECT_EQ(logged, c.logs) << c.key;
    }
}

TEST_F(DataSettingsTest, GetIntOrFallsBackForMissingValuesOnly) {
    auto s = Settings({{"zero", "0"}, {"nan", "x"}});
    eng::LogCapture log;
    EXPECT_EQ(s.GetIntOr("missing", 100), 100);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "missing"));
    EXPECT_EQ(s.GetIntOr("zero", 100), 0);
    // "x" is present but not a number, so it reads as 0 and does not take the fallback of 100.
    EXPECT_EQ(s.GetIntOr("nan", 100), 0);
}

TEST_F(DataSettingsTest, GetBoolIsTrueOnlyForTrueInAnyCase) {
    auto s = Settings({{"a", "True"}, {"b", "true"}, {"c", "  TRUE "}, {"d", "1"}, {"e", "yes"}, {"f", ""},
                       {"g", "truex"}});
    for (const char* k : {"a", "b", "c"}) EXPECT_TRUE(s.GetBool(k)) << k;
    eng::LogCapture log;
    // Unlike GetInt, a missing or empty value is a plain false here and logs nothing.
    for (const char* k : {"d", "e", "f", "g", "missing"}) EXPECT_FALSE(s.GetBool(k)) << k;
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DataSettingsTest, GetTellsEmptyKeyFromMissingKeyAndMatchesCase) {
    auto s = Settings({{"Key", "v"}});
    eng::LogCapture log;
    // An empty key answers an empty string, while an unknown key answers nullopt; "key" is unknown
    // because lookup is case-sensitive.
    EXPECT_EQ(s.Get(""), std::optional<std::string>(""));
    EXPECT_EQ(s.Get("missing"), std::nullopt);
    EXPECT_EQ(s.Get("key"), std::nullopt);
    EXPECT_EQ(s.Get("Key"), std::optional<std::string>("v"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DataSettingsTest, ARestoredModelFillsItsCacheOnUse) {
    DataSettingsModel restored;
    // The rows go into data directly, past the constructor that takes rows, so the lookup has to
    // pick them up when a getter first runs.
    restored.data = {{"k", "first"}, {"k2", "v"}};
    EXPECT_EQ(restored.Get("k"), std::optional<std::string>("first"));
    EXPECT_EQ(restored.GetInt("k2"), 0);
}

TEST_F(DataSettingsTest, CommaListsDropBlanksAndEmptyPieces) {
    // Pieces are trimmed before empty ones are dropped. When no piece is left the answer is
    // nullopt, not an empty vector.
    EXPECT_EQ(DataSettingsModel::SeparateStringByComma(std::string(" a , b,,c ")),
              (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(DataSettingsModel::SeparateStringByComma(std::string(" , ,, ")), std::nullopt);
    EXPECT_EQ(DataSettingsModel::SeparateStringByComma(std::string("")), std::nullopt);
    EXPECT_EQ(DataSettingsModel::SeparateStringByComma(std::nullopt), std::nullopt);

    auto s = Settings({{"list", "5, x, 7"}, {"promotypes_order_per_level", "RATE, klp"}});
    EXPECT_EQ(s.GetNumberInCommaSeparatedString("list", 0), 5);
    // A piece that is not a number gives 0, while an index past the end or a missing key gives -1.
    EXPECT_EQ(s.GetNumberInCommaSeparatedString("list", 1), 0);
    EXPECT_EQ(s.GetNumberInCommaSeparatedString("list", 3), -1);
    EXPECT_EQ(s.GetNumberInCommaSeparatedString("missing", 0), -1);
    EXPECT_EQ(s.GetPromotypeForIndex(0), PromoType::Rate);
    EXPECT_EQ(s.GetPromotypeForIndex(1), PromoType::Unkown);
    EXPECT_EQ(s.GetPromotypeForIndex(2), PromoType::Unkown);
}

TEST_F(DataSettingsTest, RandomPieceIsUniformOverThePieces) {
    auto s = Settings({{"ghost_override_rides", "RI_A, RI_B, RI_C"}});
    std::map<std::string, int> seen;
    // A fixed seed makes the counts repeatable. 3000 draws over three pieces average 1000 each
    // with a standard deviation of about 26, so a margin of 120 leaves ample room.
    DataRandom::Seed(7);
    for (int i = 0; i < 3000; ++i) seen[*s.GetRandomOverrideGhostRide()]++;
    ASSERT_EQ(seen.size(), 3u);
    for (auto& [k, n] : seen) EXPECT_NEAR(n, 1000, 120) << k;
    EXPECT_EQ(s.GetRandomOverrideGhostCharacter(), std::nullopt);
}

TEST_F(DataSettingsTest, UclStarRequirementsReadAs64BitInts) {
    auto s = Settings({{"ucl_star1_requirement", "90.5"}, {"ucl_star2_requirement", "8589934592"},
                       {"ucl_star3_requirement", " 40 "}});
    auto r = s.GetUCLStarRequirements();
    // "90.5" is refused as a whole and not cut down to 90. The next value is 2^33, which a 32-bit
    // read could not hold.
    EXPECT_EQ(r.star1, 0);
    EXPECT_EQ(r.star2, 8589934592LL);
    EXPECT_EQ(r.star3, 40);
}

TEST_F(DataSettingsTest, ARepeatedKeyFailsTheWholeSheet) {
    RawDataSheet raw;
    std::string error;
    // Reading the JSON accepts the repeated key; it is FromRaw that refuses it, returning null and
    // naming the key in the error.
    ASSERT_TRUE(RawDataSheet::FromJson(
        R"({"Settings":[{"key":"a","value":"1"},{"key":"a","value":"2"}],"Levels":[]})", raw, &error));
    EXPECT_EQ(ParsedDataSheet::FromRaw(raw, &error), nullptr);
    EXPECT_NE(error.find("'a'"), std::string::npos);
}
