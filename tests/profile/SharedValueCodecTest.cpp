// The data sheet's records and the SDK's records share one codec for shared values: a source that
// sees both must compile, and each side must still read and write its shared fields as before.
#include <gtest/gtest.h>

#include "data/ParsedDataSheet.h"
#include "engine/data/JsonRecord.h"
#include "services/NubraRecordsJson.h"

TEST(SharedValueCodec, SheetAndSdkRecordsInOneSource) {
    // An SDK item: its gacha list is null when absent and a fresh list when read.
    nubra::NubraItemData item;
    std::string text = eng::Json::ToJson(item);
    EXPECT_NE(text.find("\"content\":null"), std::string::npos) << text;
    ASSERT_TRUE(eng::Json::FromJson(R"({"id":4,"content":[{"id":9,"amount":2}]})", item));
    ASSERT_TRUE(item.content);
    ASSERT_EQ(item.content->size(), 1u);
    EXPECT_EQ((*item.content)[0].amount, 2);
    ASSERT_TRUE(eng::Json::FromJson(R"({"content":null})", item));
    EXPECT_FALSE(item.content);

    // A sheet: a table it does not have stays absent when written and read back.
    ParsedDataSheet sheet;
    sheet.versionNumber = 7;
    sheet.Settings = std::make_shared<DataSettingsModel>();
    std::string stored = eng::Json::ToJson(sheet);
    EXPECT_NE(stored.find("\"Levels\":null"), std::string::npos);
    ParsedDataSheet back;
    std::string error;
    ASSERT_TRUE(eng::Json::FromJson(stored, back, &error)) << error;
    EXPECT_EQ(back.versionNumber, 7);
    EXPECT_TRUE(back.Settings);
    EXPECT_FALSE(back.Levels);
}
