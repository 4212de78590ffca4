/*
 * Follows a sheet document from text to rows, from rows to models, and from models to the stored
 * JSON and back. RawDataSheet::FromJson refuses text of the wrong shape, and
 * ParsedDataSheet::FromRaw refuses rows that break a table's rules. Parse runs both and fails the
 * test if either does, so tests that expect a refusal call the stages themselves.
 */
#include "DataFixture.h"

class DataDocumentTest : public DataFixture {};

TEST_F(DataDocumentTest, AbsentTablesGiveNoModelExceptTheLoginCalendars) {
    auto sheet = Parse(R"({"SheetVersion":[{"versionnumber":4,"gameversion":"1.2.0","identifier":"eu"}],
                           "Settings":[{"key":"k","value":"v"}]})");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->versionNumber, 4);
    EXPECT_EQ(sheet->gameVersion, "1.2.0");
    EXPECT_EQ(sheet->identifier, "eu");
    EXPECT_TRUE(sheet->Settings);
    // The login calendars exist even when the document has none, only empty, so testing the
    // pointer does not tell whether there is any data.
    ASSERT_TRUE(sheet->MonthlyLoginData);
    EXPECT_TRUE(sheet->MonthlyLoginData->odd.empty());
    EXPECT_FALSE(sheet->Levels);
    EXPECT_FALSE(sheet->Rewards);
    EXPECT_FALSE(sheet->DailyQuestGrandPrize);
}

TEST_F(DataDocumentTest, AnEmptyOrAbsentVersionTableGivesTheDefaults) {
    // A version table without rows must act like a missing one: the sheet still builds, with -1 as
    // its version.
    for (const char* doc : {R"({"SheetVersion":[]})", R"({"Levels":[]})"}) {
        auto sheet = Parse(doc);
        ASSERT_TRUE(sheet) << doc;
        EXPECT_EQ(sheet->versionNumber, -1) << doc;
        EXPECT_EQ(sheet->gameVersion, "0.0.0") << doc;
        EXPECT_EQ(sheet->identifier, "") << doc;
    }
}

TEST_F(DataDocumentTest, MemberNamesMatchExactlyAndUnknownMembersAreIgnored) {
    auto sheet = Parse(R"({"settings":[{"key":"a","value":"1"}],"NewServerTable":[1,2],
                           "Levels":[{"id":1,"worldId":1,"newColumn":"x"}],"SheetRegions":[{"x":1}]})");
    ASSERT_TRUE(sheet);
    // The document says settings with a small s, which counts as an unknown member, so no Settings
    // model is made.
    EXPECT_FALSE(sheet->Settings);
    ASSERT_TRUE(sheet->Levels);
    EXPECT_EQ(sheet->Levels->LevelCount(), 1);
    EXPECT_EQ(sheet->Levels->levels[0].star1ScoreRequired, 0);  // absent member: default
}

TEST_F(DataDocumentTest, TextsThatAreNoSheetDocumentAreRefused) {
    // The list holds both broken JSON and valid JSON of the wrong kind, such as an object where
    // rows belong or a word where a number belongs. Each must also leave an error text.
    for (const char* text : {"", "null", "[]", "{\"Levels\":{}}", "{\"Levels\":[{\"id\":\"one\"}]}", "{", "garbage"}) {
        RawDataSheet raw;
        std::string error;
        EXPECT_FALSE(RawDataSheet::FromJson(text, raw, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // Nesting beyond the document's shape is refused before it can exhaust anything.
    std::string deep = "{\"Levels\":[{\"x\":" + std::string(100, '[') + std::string(100, ']') + "}]}";
    // The 100 nested arrays sit under a member that would otherwise be ignored, so the depth limit
    // covers unknown members too.
    RawDataSheet raw;
    std::string error;
    EXPECT_FALSE(RawDataSheet::FromJson(deep, raw, &error));
}

TEST_F(DataDocumentTest, RepeatedKeysInCachedTablesFailTheBuild) {
    // Each document has a valid shape and breaks a rule only the build checks. The last one holds
    // an unknown sex in a row that is not available, so sex is checked for unavailable rows as
    // well.
    const char* docs[] = {
        R"({"Levels":[{"id":1},{"id":1}]})",
        R"({"Destructables":[{"identifier":"d"},{"identifier":"d"}]})",
        R"({"CooldownTimes":[{"identifier":"c"},{"identifier":"c"}]})",
        R"({"Powerups":[{"identifier":"PU_A"},{"identifier":"PU_A"}]})",
        R"({"Rewards":[{"identifier":"r"},{"identifier":"r"}]})",
        R"({"StatUpgrades":[{"upgradeStep":2},{"upgradeStep":2}]})",
        R"({"Characters":[{"identifier":"CH_A","available":true,"sex":"male"},
                          {"identifier":"CH_A","available":true,"sex":"male"}]})",
        R"({"Characters":[{"identifier":"CH_A","sex":"robot"}]})",
    };
    for (const char* doc : docs) {
        RawDataSheet raw;
        std::string error;
        // Reading must succeed first; otherwise the null below would not show that the build
        // refused the rows.
        ASSERT_TRUE(RawDataSheet::FromJson(doc, raw, &error)) << doc;
        EXPECT_EQ(ParsedDataSheet::FromRaw(raw, &error), nullptr) << doc;
    }
    // Unavailable rows may share an identifier.
    EXPECT_TRUE(Parse(R"({"Characters":[{"identifier":"CH_A","sex":"male"},{"identifier":"CH_A","sex":"male"}]})"));
}

TEST_F(DataDocumentTest, TheStoredCopyAnswersLikeTheSheetItCameFrom) {
    auto sheet = Parse(ShippedSheetText());
    ASSERT_TRUE(sheet);
    std::string text = sheet->ToStoredJson();
    std::string error;
    auto restored = ParsedDataSheet::FromStoredJson(text, &error);
    ASSERT_TRUE(restored) << error;
    // Storing the restored sheet again must give the same text, so nothing that is stored gets
    // lost or changed on the way.
    EXPECT_EQ(restored->ToStoredJson(), text);
    EXPECT_EQ(restored->versionNumber, sheet->versionNumber);
    // The caches start empty and fill on use.
    EXPECT_EQ(restored->Levels->GetLevelById(22)->worldId, 2);
    EXPECT_EQ(restored->Settings->GetInt("stunt_front360"), sheet->Settings->GetInt("stunt_front360"));
    EXPECT_EQ(restored->Characters->GetCharacterByIdentifier("CH_Mia")->sex, Sex::Female);
    EXPECT_EQ(restored->QuestModel->data[0].quantity, sheet->QuestModel->data[0].quantity);
    EXPECT_EQ(restored->DailyChallengeLeagues->collection.front().league, "Expert");
    // An absent model stays absent.
    auto small = Parse(R"({"Settings":[]})");
    auto back = ParsedDataSheet::FromStoredJson(small->ToStoredJson(), &error);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->Levels);
    EXPECT_TRUE(back->Settings);
    // The text null is valid JSON but holds no sheet, so the result is a null pointer and not an
    // empty sheet.
    EXPECT_EQ(ParsedDataSheet::FromStoredJson("null", &error), nullptr);
}
