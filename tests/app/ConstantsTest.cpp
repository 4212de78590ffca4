/*
 * Checks the app layer's small helpers by calling them directly and comparing with fixed results;
 * no engine is made. Where many inputs share one check, a local table of cases is looped over and
 * the failing input is printed. The quest enum and its member table serve the enum test at the
 * end. Order matters inside two tests: the time texts are asked for again after other values went
 * through the same cache, and the enum test carries one variable from parse to parse.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <limits>

#include "app/Constants.h"
#include "app/EnumExtensions.h"
#include "app/Extensions.h"
#include "app/IdentifierUtil.h"
#include "app/StringUtil.h"
#include "app/TimeToStringUtil.h"
#include "app/VersionComparer.h"

namespace {
// Two values whose identifier differs from their name and one without an identifier cover the
// parsing cases. CollectGold is 0, which is also what a failed parse leaves behind.
enum class TestQuestType { CollectGold = 0, Stunts = 1, Plain = 2 };
}
// The specialization stands outside the unnamed namespace because it has to be declared in a
// namespace that encloses the template, and before the first use with this enum.
template <>
struct EnumMembers<TestQuestType> {
    static std::span<const EnumMember<TestQuestType>> Get() {
        // Static because the returned span does not own its elements; a plain local array would be
        // gone when Get returns.
        static const EnumMember<TestQuestType> members[] = {
            {TestQuestType::CollectGold, "CollectGold", "collect_gold"},
            {TestQuestType::Stunts, "Stunts", "do_stunts"},
            {TestQuestType::Plain, "Plain", nullptr},
        };
        return members;
    }
};

TEST(ConstantsTest, SceneListsInTheirOrder) {
    const std::vector<std::string> menu = {"MainMenu",        "GUI",
                                           "PopupScene",      "CharacterRideInMenu",
                                           "Level_selection", "Level_selection_world1",
                                           "Level_selection_world2", "Level_selection_world3"};
    EXPECT_EQ(Constants::MENU_SCENE_UNLOADS, menu);
    // ASSERT rather than EXPECT, since the indexes below would read past the end of a shorter
    // list.
    ASSERT_EQ(Constants::GAME_SCENE_UNLOADS.size(), 16u);
    EXPECT_EQ(Constants::GAME_SCENE_UNLOADS.front(), "LevelEditor");
    EXPECT_EQ(Constants::GAME_SCENE_UNLOADS[4], "PopupScene");
    EXPECT_EQ(Constants::GAME_SCENE_UNLOADS[10], "GameBackground_World_3_lowend");
    EXPECT_EQ(Constants::GAME_SCENE_UNLOADS.back(), "IngameGUI_DailyChallenge");
}

TEST(ConstantsTest, ValuesThatOtherSubsystemsMatchOn) {
    struct Case {
        const char* actual;
        const char* expected;
    } cases[] = {
        {Constants::C_SCENE_LAUNCHSCENE, "LaunchScene"},
        {Constants::C_SCENE_MAINMENU, "MainMenu"},
        {Constants::C_SCENE_GAMEENDLESS, "GameEndless"},
        {Constants::C_REWARD_PACK_PREFIX, "PACK_"},
        {Constants::C_REWARD_DAILYCHALLENGELEAGUE_PREFIX, "DCL_"},
        {Constants::C_ITEM_CATEGORY_DIAMONDS, "diamonds"},
        {Constants::C_DIAMOND, "diamond"},
        {Constants::C_POWERUP_BALLOON, "PU_HotAirBalloon"},
        {Constants::C_DAILYCHALLENGE_RESET_IN_HOURS, "dailychallenge_server_reset_after_hours"},
        {Constants::C_HOURS_UNTIL_CLAIM_YOUR_REWARD_NOTIFICATION_TRIGGERS_REMOTESETTINGS_KEY,
         "HoursUntilDailyQuestClaimYourRewardNotificationTriggers"},
        {Constants::C_SHOW_BUTTON_WATCH_AD_FOR_FREE_DIAMONDS, "show_watch_ad_for_free_diamonds_button_mainmenu_and_shop"},
    };
    // STREQ compares the characters; EXPECT_EQ on two char pointers would compare addresses.
    for (const auto& c : cases) EXPECT_STREQ(c.actual, c.expected);
    EXPECT_EQ(Constants::C_MAX_TIMEOUT_WEBREQUESTS, 10);
    EXPECT_EQ(Constants::C_LEVELEDITOR_MAXPIECES, 100);
}

TEST(ConstantsTest, EditorBoundsAreAFreshRectangleOnEachRead) {
    Constants::Rect r = Constants::C_LEVELEDITOR_BOUNDS();
    EXPECT_EQ(r.x, -100.0f);
    EXPECT_EQ(r.y, 0.0f);
    // The right edge is x plus width, -100 + 1000 = 900, and the top is 0 + 300 = 300.
    EXPECT_EQ(r.x + r.width, 900.0f);
    EXPECT_EQ(r.y + r.height, 300.0f);
    r.width = 1;
    EXPECT_EQ(Constants::C_LEVELEDITOR_BOUNDS().width, 1000.0f);
}

// The prefix counts with its underscore and in capitals: "CH" alone and "ch_anna" match nothing,
// while "CH_ALL" counts as a character like a single one does.
TEST(IdentifierUtilTest, PrefixTests) {
    struct Case {
        const char* id;
        bool character, ride, wheel;
    } cases[] = {
        {"CH_Anna", true, false, false}, {"ch_anna", false, false, false}, {"RI_Tube", false, true, false},
        {"PW_1", false, false, true},    {"CH_ALL", true, false, false},  {"RI_ALL", false, true, false},
        {"", false, false, false},       {"CH", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IdentifierUtil::IsCharacterId(c.id), c.character) << c.id;
        EXPECT_EQ(IdentifierUtil::IsRideId(c.id), c.ride) << c.id;
        EXPECT_EQ(IdentifierUtil::IsPrizeWheelId(c.id), c.wheel) << c.id;
    }
    EXPECT_FALSE(IdentifierUtil::IsCharacterId(static_cast<const char*>(nullptr)));
}

TEST(StringUtilTest, OrdinalPrefixAndSuffix) {
    // A null text has no prefix and gives false.
    EXPECT_FALSE(StringUtil::StartsWithFast(static_cast<const char*>(nullptr), "UCL_"));
    EXPECT_TRUE(StringUtil::StartsWithFast("UCL_ABC", "UCL_"));
    EXPECT_FALSE(StringUtil::StartsWithFast("ucl_abc", "UCL_"));
    EXPECT_TRUE(StringUtil::StartsWithFast("ucl_abc", "UCL_", true));
    EXPECT_TRUE(StringUtil::StartsWithFast("", ""));
    // A text shorter than the prefix cannot match, even where all its letters agree.
    EXPECT_FALSE(StringUtil::StartsWithFast("UC", "UCL_"));
    EXPECT_TRUE(StringUtil::EndsWithFast("level.json", ".json"));
    // Same length as the real ending and different in the first character alone, so a comparison
    // that skipped the dot would show.
    EXPECT_FALSE(StringUtil::EndsWithFast("level.json", "xjson"));
    EXPECT_TRUE(StringUtil::EndsWithFast("LEVEL.JSON", ".json", true));
}

// Lengths are counted in characters, not bytes: "ı" takes two bytes in UTF-8 and "I" one, yet each
// is a prefix of the other. "Straße" has six characters and "STRASSE" seven, so that pair already
// fails on length.
TEST(StringUtilTest, IgnoringCaseUpperCasesLettersBeyondAscii) {
    struct Case {
        const char* str;
        const char* affix;
        bool starts, ends;
    } cases[] = {
        {"ÉTÉ_plage", "été_", true, false},
        {"Straße", "STRASSE", false, false},   // one letter to one: "ß" stays
        {"Straße", "straße", true, true},
        {"Ωmega", "ω", true, false},
        {"naïve", "ÏVE", false, true},
        {"ı", "I", true, true},                // the dotless i upper-cases to I: one character each
        {"I", "ı", true, true},
        {"été", "étés", false, false},         // the length test first
        {"ÄÖÜ", "äöü", true, true},
        {"äöü", "aou", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtil::StartsWithFast(c.str, c.affix, true), c.starts) << c.str << " / " << c.affix;
        EXPECT_EQ(StringUtil::EndsWithFast(c.str, c.affix, true), c.ends) << c.str << " / " << c.affix;
    }
    // Case still counts without the flag.
    EXPECT_FALSE(StringUtil::StartsWithFast("ÉTÉ", "été"));
    EXPECT_TRUE(StringUtil::StartsWithFast("été", "été"));
}

// Parts are compared as numbers, so 10 beats 9. Only parts that both versions have count: "1.2"
// equals "1.2.5", and an empty version equals "1". Empty parts are dropped, making "1..2" the same
// as "1.2", and a part that is no number counts as 0.
TEST(VersionComparerTest, Table) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"1.10", "1.9", 1}, {"1.9", "1.10", -1}, {"1.0", "1.0.0", 0}, {"1..2", "1.2", 0},
        {"a.1", "0.1", 0},  {"1.2", "1.2.5", 0}, {"2", "10", -1},      {"", "1", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(VersionComparer::CompareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    // A null on either side gives 1, so the sign does not tell which one was null.
    EXPECT_EQ(VersionComparer::CompareVersions(nullptr, "1.0"), 1);
    EXPECT_EQ(VersionComparer::CompareVersions("1.0", nullptr), 1);
    EXPECT_EQ(VersionComparer().Compare("1.1", "1.0"), 1);
}

// Fractions are cut, not rounded: 5999.99 seconds stay at 99:59. Without an hour field the minutes
// run on: 3725 is 1 h 2 min 5 s, or 62:05. Negative times show as zero.
TEST(TimeToStringUtilTest, Table) {
    struct Case {
        float seconds;
        const char* hhmmss;
        const char* mmss;
        const char* mmsszz;
    } cases[] = {
        {3725.0f, "01:02:05", "62:05", "62:05.00"},
        {65.25f, "00:01:05", "01:05", "01:05.25"},
        {-3.0f, "00:00:00", "00:00", "00:00.00"},
        {0.0f, "00:00:00", "00:00", "00:00.00"},
        {6000.0f, "01:40:00", "100:00", "100:00.00"},  // 100 minutes keep every digit
        {360000.0f, "100:00:00", "6000:00", "6000:00.00"},
        {5999.99f, "01:39:59", "99:59", "99:59.99"},
        {4500.5f, "01:15:00", "75:00", "75:00.50"},
        // Outside data: NaN counts as 0, and overlarge times are capped, never negative digits.
        {std::numeric_limits<float>::quiet_NaN(), "00:00:00", "00:00", "00:00.00"},
        {-std::numeric_limits<float>::infinity(), "00:00:00", "00:00", "00:00.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeToStringUtil::SecondsToStringHHMMSS(c.seconds), c.hhmmss) << c.seconds;
        EXPECT_EQ(TimeToStringUtil::SecondsToStringMMSS(c.seconds), c.mmss) << c.seconds;
        EXPECT_EQ(TimeToStringUtil::SecondsToStringMMSSZZ(c.seconds), c.mmsszz) << c.seconds;
    }
    // Overlarge times are capped: the texts keep their form, the leading number with all its digits.
    for (float big : {std::numeric_limits<float>::infinity(), 1e30f}) {
        // Checks the shape without fixing the cap's value. Leading digits are skipped, at least
        // two, and the rest must fit the tail, where a 9 stands for any digit: "6000:00.00" leaves
        // ":00.00", which fits ":99.99". A minus sign in front leaves no leading digits and fails.
        auto form = [](const std::string& s, const char* tail) {
            size_t lead = 0;
            while (lead < s.size() && std::isdigit(static_cast<unsigned char>(s[lead]))) ++lead;
            // The length test below comes before the loop, so the index stays inside both texts.
            std::string rest = s.substr(lead);
            if (lead < 2 || rest.size() != std::strlen(tail)) return false;
            for (size_t i = 0; i < rest.size(); ++i)
                if (tail[i] == '9' ? !std::isdigit(static_cast<unsigned char>(rest[i])) : rest[i] != tail[i]) return false;
            return true;
        };
        EXPECT_TRUE(form(TimeToStringUtil::SecondsToStringHHMMSS(big), ":99:99")) << big;
        EXPECT_TRUE(form(TimeToStringUtil::SecondsToStringMMSS(big), ":99")) << big;
        EXPECT_TRUE(form(TimeToStringUtil::SecondsToStringMMSSZZ(big), ":99.99")) << big;
    }
    // The table already asked for 6000, and other values have been formatted since.
    EXPECT_EQ(TimeToStringUtil::SecondsToStringMMSS(6000.0f), "100:00");  // from the cache
    // Cached texts stay right after other values overwrote the shared buffers.
    EXPECT_EQ(TimeToStringUtil::SecondsToStringMMSSZZ(65.25f), "01:05.25");
}

TEST(ExtensionsTest, ToIntArrayChunkByAndJoin) {
    // Pieces are trimmed and may carry a sign. Those that are not whole numbers within int are
    // left out, not cut or clamped: 2.5 and 99999999999 both vanish.
    struct Case {
        const char* text;
        std::vector<int> expected;
    } cases[] = {
        {"1, 2,x,,3", {1, 2, 3}}, {"", {}}, {" 7 ", {7}}, {"-4,+5,2.5,99999999999", {-4, 5}}, {"1;2", {}},
    };
    for (const auto& c : cases) {
        // The second argument makes no difference to the result. Commas separate in both calls, so
        // "1;2" is a single unreadable piece and gives an empty list.
        EXPECT_EQ(ToIntArray(c.text, ";"), c.expected) << c.text;
        EXPECT_EQ(ToIntArray(c.text, ","), c.expected) << c.text;
    }
    auto chunks = ChunkBy(std::vector<int>{1, 2, 3, 4, 5, 6, 7}, 3);
    ASSERT_EQ(chunks.size(), 3u);
    // Seven by three makes 3, 3 and 1; the remainder keeps its own shorter chunk.
    EXPECT_EQ(chunks[2], std::vector<int>{7});
    // An empty list still gives one chunk, so a caller cannot take the count as a sign of content.
    EXPECT_EQ(ChunkBy(std::vector<int>{}, 3).size(), 1u);
    // Size 0 ends without an error: an empty chunk comes first, then one with all the elements.
    auto zero = ChunkBy(std::vector<int>{1, 2}, 0);
    ASSERT_EQ(zero.size(), 2u);
    EXPECT_TRUE(zero[0].empty());
    EXPECT_EQ(zero[1].size(), 2u);
    EXPECT_EQ(ToStringNonLinq({"a", "b"}, ", "), "a, b");
    EXPECT_EQ(ToStringNonLinq({}, ", "), "");
    std::vector<int> list{1, 2};
    // Two elements make 0 and 1 the valid indexes; the count itself is already outside.
    EXPECT_TRUE(IsInRange(list, 1));
    EXPECT_FALSE(IsInRange(list, 2));
    EXPECT_FALSE(IsInRange(list, -1));
}

TEST(EnumExtensionsTest, IdentifiersParseInAnyLetterCase) {
    TestQuestType v = TestQuestType::Plain;
    EXPECT_TRUE(EnumExtensions::TryParseIdentifierEnum("COLLECT_GOLD", v));
    EXPECT_EQ(v, TestQuestType::CollectGold);
    EXPECT_TRUE(EnumExtensions::TryParseIdentifierEnum("Do_Stunts", v));
    EXPECT_EQ(v, TestQuestType::Stunts);
    EXPECT_TRUE(EnumExtensions::TryParseIdentifierEnum("plain", v));  // the name where no identifier is set
    EXPECT_EQ(v, TestQuestType::Plain);
    EXPECT_FALSE(EnumExtensions::TryParseIdentifierEnum("Stunts", v));  // a named value parses by its identifier
    // A failed parse does not leave the variable alone; it sets it to the value 0.
    EXPECT_EQ(v, TestQuestType::CollectGold);
    // Moved off 0 again, so the next failure's write can be seen.
    v = TestQuestType::Plain;
    EXPECT_FALSE(EnumExtensions::TryParseIdentifierEnum("", v));
    EXPECT_EQ(v, TestQuestType::CollectGold);
    EXPECT_EQ(EnumExtensions::GetIdentifier(TestQuestType::Stunts), "do_stunts");
    EXPECT_EQ(EnumExtensions::GetIdentifier(TestQuestType::Plain), "Plain");
    // GetIdentifier falls back to the name, but the attribute itself is reported as absent, as it
    // is for 9, which is no member.
    EXPECT_FALSE(EnumExtensions::GetAttribute<Identifier>(TestQuestType::Plain).has_value());
    EXPECT_FALSE(EnumExtensions::GetAttribute<Identifier>(static_cast<TestQuestType>(9)).has_value());
}
