// What the level creator takes from the server and the local folder: the Create tab's ten rows, the
// list rows kept only for level codes, downloaded levels within the editor's limits, the error texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tracks/TrackTestUtil.h"
#include "app/VersionComparer.h"
#include "tracks/LevelUpload.h"
#include "tracks/creator/LevelCreatorCellData.h"
#include "tracks/creator/SharedLevelCheck.h"

namespace {

// A version 1 track text with the given piece sources, one after another along x.
std::string TrackText(const std::vector<std::string>& sources, const std::string& extra = "") {
    std::string blocks;
    for (size_t i = 0; i < sources.size(); ++i) {
        if (i) blocks += ",";
        // The index gives both the ID and the place: the third source gets ID 2 and x 20. Sources
        // are pasted in unescaped, so a quote or backslash in one would break the JSON.
        blocks += "{\"ID\":" + std::to_string(i) + ",\"N\":[-1,-1],\"Source\":\"" + sources[i] +
                  "\",\"P\":{\"x\":" + std::to_string(i * 10) + ",\"y\":0},\"R\":0}";
    }
    // The extra text goes in raw after the World field, so a non-empty one must begin with its own
    // comma.
    return "{\"trackVersion\":1,\"World\":1" + extra + ",\"Blocks\":[" + blocks + "]}";
}

// The count includes Start and Finish, so 100 gives 98 Straight pieces between them. Below 2 the
// result is still those two ends.
std::vector<std::string> Pieces(size_t n) {
    std::vector<std::string> s{"Start"};
    while (s.size() + 1 < n) s.push_back("Straight");
    s.push_back("Finish");
    return s;
}

// A row without a code reads as a visible marker, so a failed comparison prints something useful
// instead of reading an empty optional.
std::string Code(const LevelCreatorCellData& row) { return row.code.value_or("<none>"); }

TEST(CreatorCreateList, OwnLevelsFillTenSlotsSharedFirstInCultureOrder) {
    CreateListRows rows = CreateListRows::Build({"local_2", "UCL_ZZZZ0000", "local_10", "UCL_AAAA1111", "local_1"});
    EXPECT_EQ(rows.rawFileNames,
              (std::vector<std::string>{"UCL_AAAA1111", "UCL_ZZZZ0000", "local_1", "local_10", "local_2"}));
    // Five levels fill rows 0 to 4; the rows after them still exist but carry neither a code nor a
    // file name.
    ASSERT_EQ(rows.cellData.size(), 10u);
    EXPECT_EQ(Code(rows.cellData[0]), "UCL_AAAA1111");
    // A local level has the code text "unpublished", so a used slot can be told from an empty one,
    // which has no code at all.
    EXPECT_EQ(Code(rows.cellData[2]), "unpublished");
    EXPECT_EQ(rows.cellData[2].index, 2);
    // Names compare character by character, not by number: '1' comes before '2', so local_10 takes
    // row 3 and local_2 row 4.
    EXPECT_EQ(rows.cellData[3].fileName.value_or(""), "local_10");
    for (size_t i = 5; i < 10; ++i) {
        EXPECT_FALSE(rows.cellData[i].code) << i;
        EXPECT_FALSE(rows.cellData[i].fileName) << i;
    }
    for (const auto& r : rows.cellData) {
        EXPECT_FALSE(r.isShared);
        EXPECT_EQ(r.rating, 0);
    }
}

TEST(CreatorCreateList, SlotCountsForNoneAFewAndTooManyLevels) {
    struct Case {
        size_t levels;
        size_t listed;
    } cases[] = {{0, 0}, {3, 3}, {10, 10}, {12, 10}};
    // With 12 names the list is cut to 10 rows, while rawFileNames keeps all 12; with 3 names, 7
    // rows stay empty.
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (size_t i = 0; i < c.levels; ++i) names.push_back("local_" + std::to_string(i));
        CreateListRows rows = CreateListRows::Build(names);
        ASSERT_EQ(rows.cellData.size(), 10u) << c.levels;
        size_t listed = 0;
        for (const auto& r : rows.cellData) listed += r.fileName ? 1 : 0;
        EXPECT_EQ(listed, c.listed) << c.levels;
        EXPECT_EQ(rows.rawFileNames.size(), c.levels);
    }
}

TEST(CreatorCreateList, CultureOrderIgnoresCaseFirst) {
    EXPECT_TRUE(CreateListRows::CultureLess("local_10", "local_2"));
    EXPECT_TRUE(CreateListRows::CultureLess("Alpha", "beta"));
    EXPECT_FALSE(CreateListRows::CultureLess("beta", "Alpha"));
    // Case decides only when the letters are equal, and then lower case comes first. A plain byte
    // comparison would give the opposite order here.
    EXPECT_TRUE(CreateListRows::CultureLess("abc", "ABC"));
    // Equal strings must not be less than each other, or the function could not serve as an
    // ordering for a standard sort.
    EXPECT_FALSE(CreateListRows::CultureLess("abc", "abc"));
}

TEST(CreatorCodes, OnlyUclAndEightLettersOrDigitsIsALevelCode) {
    struct Case {
        const char* text;
        bool code;
    } cases[] = {{"UCL_AB12cd34", true}, {"UCL_AB12CD3", false}, {"UCL_AB12CD345", false}, {"UCL_", false},
                 {"UCL_1", false},       {"UCL_../../x", false}, {"UCL_AB..CD12", false}, {"ucl_AB12CD34", false},
                 {"UCL_AB/2CD34", false}, {"", false}};
    // Some refused texts have exactly eight characters after the prefix, such as AB..CD12 and
    // AB/2CD34, so length alone is not enough. Seven and nine characters fail too, and the prefix
    // must be in upper case.
    for (const Case& c : cases) EXPECT_EQ(LevelUpload::IsLevelCode(c.text), c.code) << c.text;
}

TEST(CreatorCodes, ListRowsKeepServerOrderAndLeaveOutRowsThatAreNoCode) {
    std::vector<UCLViewResponse> views = {
        {"UCL_AAAA0001", "creator-a", 5, 100, "1.0"}, {"UCL_1", "short", 1, 1, "1.0"},
        {"UCL_../../../etc", "evil", 9, 9, "1.0"},    {"UCL_BBBB0002", "creator-b", -3, 200, "1.0"}};
    std::vector<LevelCreatorCellData> rows = SharedLevelCheck::ListRows(views);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Code(rows[0]), "UCL_AAAA0001");
    EXPECT_EQ(rows[0].index, 0);
    EXPECT_EQ(rows[0].creatorId, "creator-a");
    EXPECT_EQ(rows[0].rating, 5);
    EXPECT_EQ(rows[0].timestampUTC, 100);
    EXPECT_TRUE(rows[0].isShared);
    EXPECT_EQ(Code(rows[1]), "UCL_BBBB0002");
    // The index counts kept rows, not server rows: this view is fourth in the response but becomes
    // row 1.
    EXPECT_EQ(rows[1].index, 1);
    EXPECT_EQ(rows[1].rating, -3);
}

TEST(CreatorCodes, ErrorTextsMapToTheirPopups) {
    EXPECT_STREQ(SharedLevelCheck::DownloadErrorPopup("invalid_key"), "levelcreator_invalidkey");
    EXPECT_STREQ(SharedLevelCheck::DownloadErrorPopup("key_not_found"), "levelcreator_levelnotfound");
    EXPECT_STREQ(SharedLevelCheck::DownloadErrorPopup("empty_data"), "levelcreator_levelnotfound");
    EXPECT_STREQ(SharedLevelCheck::DownloadErrorPopup("http_500"), "error_generic");
    // The match is on exact text and case: "timeout" counts as a lost connection, "Timeout" does
    // not.
    for (const char* e : {"no_internet", "The request timed out", "timeout"}) EXPECT_TRUE(SharedLevelCheck::IsNoConnection(e));
    for (const char* e : {"", "http_500", "invalid_response", "Timeout"}) EXPECT_FALSE(SharedLevelCheck::IsNoConnection(e));
}

TEST(CreatorCodes, AnAppAtOneTenAcceptsALevelMadeWithOneNine) {
    // The parts compare as numbers, 10 against 9. Compared as text, "1.10" would sort before "1.9"
    // and the level would look too new for the app.
    EXPECT_GT(VersionComparer::CompareVersions("1.10", "1.9"), 0);
    EXPECT_LT(VersionComparer::CompareVersions("1.9", "1.10"), 0);
    EXPECT_EQ(VersionComparer::CompareVersions("1.10", "1.10"), 0);
}

class CreatorDownloadedLevel : public tracktest::TrackTest {};

TEST_F(CreatorDownloadedLevel, LevelsTheEditorCouldMakeArePlayable) {
    EXPECT_TRUE(SharedLevelCheck::IsPlayableLevel(TrackText({"Start", "Finish"})));
    // 100 pieces is the largest level accepted; the refusal test below starts at 101.
    EXPECT_TRUE(SharedLevelCheck::IsPlayableLevel(TrackText(Pieces(100))));
}

TEST_F(CreatorDownloadedLevel, HostileOrBrokenLevelsAreRefused) {
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"101 pieces", TrackText(Pieces(101))},
        {"an unknown piece", TrackText({"Start", "NoSuchPiece", "Finish"})},
        {"a piece path leaving the folder", TrackText({"Start", "../../Scenes/MainMenu", "Finish"})},
        {"a piece in a sub-folder", TrackText({"Start", "Old/Straight", "Finish"})},
        {"an empty source", TrackText({"Start", "", "Finish"})},
        {"garbage", "this is no track"},
        {"an unknown version", "{\"trackVersion\":7,\"Blocks\":[]}"},
        {"nothing", ""},
        {"too deep", std::string(5000, '[') + std::string(5000, ']')},
    };
    // The label is printed on failure, because the level text itself may be empty or thousands of
    // characters long.
    for (const Case& c : cases) EXPECT_FALSE(SharedLevelCheck::IsPlayableLevel(c.text)) << c.what;
}

}  // namespace
