/*
 * Tests how values become text and text becomes values: composite formatting, number parsing,
 * rounding, Unicode string helpers and GUIDs. Many tests are tables whose rows pair an input or a
 * computed result with the expected one, and a loop compares them. Formatting and parsing meet in
 * a round trip, where a float written with the right format must read back unchanged. Bad patterns
 * and bad input give a defined fallback instead of an exception, and that fallback is checked as
 * closely as the good results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/data/Format.h"
#include "engine/data/Guid.h"
#include "engine/data/NumberParse.h"
#include "engine/data/Rounding.h"
#include "engine/data/Text.h"

namespace {
using namespace eng;

TEST(Format, CompositeAndNumberFormatsTable) {
    struct Case {
        // The text is computed while the table is being built, so the loop below only compares.
        std::string got;
        const char* want;
    };
    // Fixed formats round halves away from zero, so 2.5 gives 3 with N0 and 2.25 gives 2.3 with
    // F1, and a result that rounds to zero loses its minus sign. Doubled braces print one brace.
    // In custom patterns 0 forces a digit and # drops a needless zero. The 64-bit rows lie above
    // 2^53, so a detour through double would change their last digits.
    const Case cases[] = {
        {Str::Format("{0}", 42), "42"},
        {Str::Format("{1} {0}", "a", "b"), "b a"},
        {Str::Format("{0:N0}", 1234567), "1,234,567"},
        {Str::Format("{0:N0}", -1234567), "-1,234,567"},
        {Str::Format("{0:N0}", 999), "999"},
        {Str::Format("{0:N0}", 2.5), "3"},
        {Str::Format("{0:N2}", 1234.567), "1,234.57"},
        {Str::Format("{0:N}", 1000), "1,000.00"},
        {Str::Format("{0:F2}", 3.14159f), "3.14"},
        {Str::Format("{0:F2}", 1.005f), "1.01"},  // 7 digits first: 1.005000, then away from zero
        {Str::Format("{0:F2}", -0.001), "0.00"},
        {Str::Format("{0:F0}", 0.5), "1"},
        {Str::Format("{0:F1}", 7), "7.0"},
        {Str::Format("{0:D2}", 5), "05"},
        {Str::Format("{0:D3}", -5), "-005"},
        {Str::Format("{0:D2}", 123), "123"},
        {Str::Format("{0:P0}", 0.256), "26 %"},
        {Str::Format("{0:P1}", 1.0f), "100.0 %"},
        {Str::Format("{0:X}", 255), "FF"},
        {Str::Format("{0:x4}", 255), "00ff"},
        {Str::Format("{0:X}", -1), "FFFFFFFF"},
        {Str::Format("{0:E2}", 12345.0), "1.23E+004"},
        {Str::Format("{0,5}|{1,-5}|", 42, "ab"), "   42|ab   |"},
        {Str::Format("{0,6:F1}", 2.25), "   2.3"},
        {Str::Format("{{{0}}}", 1), "{1}"},
        {Str::Format("{0} {1}", true, false), "True False"},
        {Str::Format("{0:0.00}", 2.5), "2.50"},
        {Str::Format("{0:#,##0}", 1234567.4), "1,234,567"},
        {Str::Format("{0:0.##}", 2.5), "2.5"},
        {Str::Format("{0:0.##}", 2.0), "2"},
        {Str::Format("{0:#.##}", 0.5), ".5"},
        {Str::Format("{0:00}", 7), "07"},
        {Str::Format("{0:0%}", 0.5), "50%"},
        {Str::Format("x{0:'+'0}", 3), "x+3"},
        {Str::Format("{0}", static_cast<int64_t>(638000000000000001)), "638000000000000001"},
        {Str::Format("{0}", std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
        {Str::Format("{0}", std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, GeneralFloatFormatTable) {
    struct Case {
        std::string got;
        const char* want;
    };
    // A float shows up to 7 digits and a double up to 15. 1234567 fits, but 12345678 needs 8
    // digits and turns into 1.234568E+07. 0.1 + 0.2 is stored slightly above 0.3, and rounding to
    // 15 digits hides that. Small values switch to an exponent after 0.0001, and negative zero
    // prints without its sign.
    const Case cases[] = {
        {Str::ToString(0.1f), "0.1"},
        {Str::ToString(1.0f / 3.0f), "0.3333333"},
        {Str::ToString(2.0f / 3.0f), "0.6666667"},
        {Str::ToString(123456.789f), "123456.8"},
        {Str::ToString(1234567.0f), "1234567"},
        {Str::ToString(12345678.0f), "1.234568E+07"},
        {Str::ToString(0.0001f), "0.0001"},
        {Str::ToString(0.00001f), "1E-05"},
        {Str::ToString(-1.5f), "-1.5"},
        {Str::ToString(-0.0f), "0"},
        {Str::ToString(0.1 + 0.2), "0.3"},
        {Str::ToString(1.0 / 3.0), "0.333333333333333"},
        {Str::ToString(1e15), "1E+15"},
        {Str::ToString(123456789012345.0), "123456789012345"},
        {Str::ToString(std::numeric_limits<float>::infinity()), "Infinity"},
        {Str::ToString(-std::numeric_limits<double>::infinity()), "-Infinity"},
        {Str::ToString(std::nanf("")), "NaN"},
        {Str::ToString(0.1f, "R"), "0.1"},
        {Str::ToString(0.1, "G17"), "0.10000000000000001"},
        {Str::ToString(3.4028235e38f), "3.402823E+38"},
        {Str::ToString(12345, "G3"), "1.23E+04"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// Where the platform's digits differ from a correctly rounded printf: a tie at the last of the
// 7 (float) or 15 (double) digits goes away from zero, and E and G asking for more digits than
// that start from 9 (float) or 17 (double) digits, then round again.
TEST(Format, PlatformDigitRulesTable) {
    struct Case {
        std::string got;
        const char* want;
    };
    // With G8, 422.10699462890625 first becomes 422.106995 at 9 digits and then 422.10700 at 8,
    // printed as 422.107; rounding once would give 422.10699. E8 on 0.1f needs 9 digits, so it
    // shows the stored error that E6, with its 7 digits, hides. 1234566.5f is a tie at the seventh
    // digit and goes up to 1234567, where half to even would stay at 1234566.
    const Case cases[] = {
        {Str::ToString(1234566.5f), "1234567"},
        {Str::ToString(-1234566.5f), "-1234567"},
        {Str::Format("{0:F0}", 1234566.5f), "1234567"},
        {Str::ToString(1000000000000005.0), "1.00000000000001E+15"},
        {Str::Format("{0:E8}", 0.1f), "1.00000001E-001"},
        {Str::Format("{0:E6}", 0.1f), "1.000000E-001"},
        {Str::ToString(422.10699462890625f, "G8"), "422.107"},
        {Str::ToString(422.10699462890625f, "G7"), "422.107"},
        {Str::ToString(0.25092835796554125, "G16"), "0.2509283579655413"},
        {Str::ToString(0.25092835796554125, "E15"), "2.509283579655413E-001"},
        {Str::ToString(0.25092835796554125, "E14"), "2.50928357965541E-001"},
        {Str::ToString(0.1, "G17"), "0.10000000000000001"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, BadPatternsAreLoggedNotThrown) {
    // The capture must exist before the calls, since it has to see what they log.
    LogCapture log;
    // A malformed pattern comes back whole and unfilled, so the text on screen shows the mistake.
    EXPECT_EQ(Str::Format("{0", 1), "{0");
    EXPECT_EQ(Str::Format("a}b", 1), "a}b");
    EXPECT_EQ(Str::Format("{x}", 1), "{x}");
    // An index with no argument spoils only its own item: {0} is still filled in and {2} stays as
    // written.
    EXPECT_EQ(Str::Format("{0} {2}", 1, 2), "1 {2}");
    EXPECT_EQ(Str::Format("{0:D2}", 1.5), "1.5");  // D is for integers only
    // These are lower bounds over the five bad calls above, so extra messages do not fail the
    // test.
    EXPECT_GE(log.Count(LogLevel::Error), 3u);
    EXPECT_GE(log.Count(LogLevel::Warning), 2u);
}

TEST(NumberParse, IntegerTryParseTable) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    // Whitespace around the number, one sign and leading zeros are accepted. Group commas, a
    // decimal point even in 1.0, exponents and hex are not. The limits are tested on both sides:
    // 2147483647 passes, and 2147483648 fails instead of wrapping round.
    const Case cases[] = {
        {"42", true, 42},           {"  -17 ", true, -17},      {"+8", true, 8},
        {"\t9\n", true, 9},         {"007", true, 7},           {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<int32_t>::min()},
        {"2147483648", false, 0},   {"-2147483649", false, 0},  {"99999999999999999999", false, 0},
        {"1.5", false, 0},          {"1.0", false, 0},          {"12abc", false, 0},
        {"abc", false, 0},          {"", false, 0},             {"   ", false, 0},
        {"-", false, 0},            {"+-1", false, 0},          {"1 000", false, 0},
        {"1,000", false, 0},        {"0x10", false, 0},         {"1e3", false, 0},
    };
    for (const auto& c : cases) {
        // The start value of 123 proves that a failed parse writes 0 and does not leave the
        // variable alone.
        int32_t v = 123;
        EXPECT_EQ(Str::TryParseInt(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    int64_t l = 0;
    EXPECT_TRUE(Str::TryParseLong(" 638400000000000123 ", l));
    EXPECT_EQ(l, 638400000000000123);
    // One more than the largest 64-bit value. The variable still holds the number parsed before,
    // so the 0 below shows it was reset.
    EXPECT_FALSE(Str::TryParseLong("9223372036854775808", l));
    EXPECT_EQ(l, 0);
    EXPECT_EQ(Str::ParseIntOr("x", -1), -1);
}

TEST(NumberParse, FloatTryParseTable) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // Commas between digits are skipped without checking group sizes, so 1,5 reads as 15, but a
    // comma before the first digit fails. A value too small for a float becomes 0 and counts as
    // success, while 1e40, beyond the largest float of about 3.4e38, fails.
    const Case cases[] = {
        {"1.5", true, 1.5f},       {" -0.25 ", true, -0.25f}, {".5", true, 0.5f},   {"5.", true, 5.0f},
        {"1e3", true, 1000.0f},    {"1E-2", true, 0.01f},     {"1,234.5", true, 1234.5f},
        {"+3", true, 3.0f},        {"1e-60", true, 0.0f},     {"1e40", false, 0.0f}, {"1,5", true, 15.0f},
        {"abc", false, 0},         {"1.5x", false, 0},        {"", false, 0},       {".", false, 0},
        {"1e", false, 0},          {",5", false, 0},          {"0x1p3", false, 0},  {"1..2", false, 0},
    };
    for (const auto& c : cases) {
        float v = 9;
        EXPECT_EQ(Str::TryParseFloat(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    float f = 0;
    EXPECT_TRUE(Str::TryParseFloat("-Infinity", f));
    EXPECT_TRUE(std::isinf(f) && f < 0);
    EXPECT_TRUE(Str::TryParseFloat("NaN", f));
    // NaN is unequal to everything, itself included, so it needs isnan rather than a comparison.
    EXPECT_TRUE(std::isnan(f));
    // Invariant: the text written for a float reads back to the same float.
    for (float x : {0.1f, 1.0f / 3.0f, 123456.789f, 1e-30f, 3.4028235e38f}) {
        float back = 0;
        // The R format is needed here: the default 7 digits turn 123456.789f into 123456.8, which
        // reads back as another float.
        ASSERT_TRUE(Str::TryParseFloat(Str::ToString(x, "R"), back));
        EXPECT_EQ(back, x);
    }
}

TEST(Rounding, HalfToEvenTable) {
    struct Case {
        double in;
        double round;
        int roundToInt;
    };
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The integer form stops at the
    // largest int, so 1e10 gives 2147483647. The sign of a zero result is not tested, since -0.0
    // equals 0.0.
    const Case cases[] = {{0.5, 0, 0},   {1.5, 2, 2},    {2.5, 2, 2},     {3.5, 4, 4},     {-0.5, -0, 0},
                          {-1.5, -2, -2}, {-2.5, -2, -2}, {2.4999, 2, 2},  {2.5001, 3, 3},  {1e10, 1e10, 2147483647}};
    for (const auto& c : cases) {
        EXPECT_EQ(Num::Round(c.in), c.round) << c.in;
        EXPECT_EQ(Num::RoundToInt(c.in), c.roundToInt) << c.in;
        EXPECT_EQ(Num::RoundToInt(static_cast<float>(c.in)), c.roundToInt) << c.in;
        // Mathf is compared only where the result fits an int, which leaves out the 1e10 row.
        if (std::fabs(c.in) < 1e9) {
            EXPECT_EQ(Mathf::RoundToInt(static_cast<float>(c.in)), c.roundToInt) << c.in;
        }
    }
    // Scaled by 100 this is 112.5, which goes to 112, while the 37.5 of the next line goes to 38.
    EXPECT_EQ(Num::Round(1.125, 2), 1.12);  // exact in binary: a true half, to even
    EXPECT_EQ(Num::Round(0.375, 2), 0.38);
    EXPECT_EQ(Num::Round(2.355, 2), 2.36);  // 2.355 is stored just above, so it rounds up
    EXPECT_EQ(Num::Round(0.125, 2), 0.12);
    // Scaled and rounded while |x| < 1e16, as the platform does, even where the scaled value is
    // already whole: the division back can move the last bit.
    EXPECT_EQ(Num::Round(75648.89, 15), 75648.88999999998);
    EXPECT_EQ(Num::Round(45667.124418, 15), 45667.12441800001);
    // At 1e16 and above the value is returned as it is, since doubles of that size have no
    // fraction left to round.
    EXPECT_EQ(Num::Round(1e16 + 2, 3), 1e16 + 2);
    EXPECT_EQ(Num::RoundAwayFromZero(2.5), 3);
    // NaN has no integer form, and 0 is the agreed result.
    EXPECT_EQ(Num::RoundToInt(std::nan("")), 0);
    EXPECT_EQ(Num::TruncateToInt(-2.9), -2);
}

TEST(Text, UnicodeCaseAndUtf16Lengths) {
    // Case mapping replaces one character with one character, so ß stays as it is instead of
    // growing to SS.
    EXPECT_EQ(Str::ToUpper("straße élan жук ωmega abc"), "STRAßE ÉLAN ЖУК ΩMEGA ABC");
    EXPECT_EQ(Str::ToLower("ÉLAN ЖУК ABC"), "élan жук abc");
    // A byte that is not valid UTF-8 passes through unchanged. The literal is split because a hex
    // escape would otherwise take the following b as another digit.
    EXPECT_EQ(Str::ToUpper(std::string("a\xFF" "b")), std::string("A\xFF" "B"));
    struct Case {
        const char* text;
        size_t units;
    };
    // Lengths count UTF-16 units, not bytes or characters: é is 1, an emoji outside the basic
    // plane is a pair and counts 2, and a stray invalid byte counts 1.
    const Case cases[] = {{"", 0}, {"abc", 3}, {"é", 1}, {"日本", 2}, {"😀", 2}, {"a😀b", 4}, {"\xFF", 1}};
    for (const auto& c : cases) EXPECT_EQ(Str::Utf16Length(c.text), c.units) << c.text;
    EXPECT_EQ(Str::Utf16Left("héllo wörld", 5), "héllo");
    EXPECT_EQ(Str::Utf16Left("ab😀c", 3), "ab");  // the pair would be split: dropped whole
    EXPECT_EQ(Str::Utf16Left("ab😀c", 4), "ab😀");
    EXPECT_EQ(Str::Utf16Left("abc", 10), "abc");
    // Start and length are in UTF-16 units too: x and y are skipped, then z and é are taken.
    EXPECT_EQ(Str::Utf16Substring("xyzé😀", 2, 2), "zé");
    // The order is reversed by whole characters, so the bytes of é and the emoji stay together.
    EXPECT_EQ(Str::Reverse("aé😀"), "😀éa");
}

TEST(Text, PlatformStringHelpers) {
    // The bytes C2 A0 are a no-break space in UTF-8, which counts as whitespace here.
    EXPECT_EQ(Str::Trim(" \t a b \n\xC2\xA0"), "a b");
    EXPECT_EQ(Str::TrimStart("  x "), "x ");
    EXPECT_EQ(Str::TrimEnd("  x "), "  x");
    EXPECT_EQ(Str::Trim("--x-", "-"), "x");
    EXPECT_TRUE(Str::StartsWith("UCL_ABCDEFGH", "UCL_"));
    EXPECT_FALSE(Str::StartsWith("ucl_abcdefgh", "UCL_"));
    EXPECT_TRUE(Str::StartsWith("ucl_abcdefgh", "UCL_", true));
    EXPECT_TRUE(Str::EndsWith("file.json", ".JSON", true));
    EXPECT_TRUE(Str::EqualsIgnoreCase("RewardVideo", "rewardvideo"));
    // Ignoring case covers letters beyond ASCII as well.
    EXPECT_TRUE(Str::EqualsIgnoreCase("Éa", "éA"));
    // Empty pieces are kept, including the one after the final comma, unless RemoveEmpty is given.
    EXPECT_EQ(Str::Split("a,,b,", ','), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(Str::Split("a,,b,", ',', Str::SplitOptions::RemoveEmpty), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Str::Split("1.2.3", "."), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Str::Join({"a", "b"}, ", "), "a, b");
    EXPECT_EQ(Str::Replace("01:05.25", ":", "-"), "01-05.25");
    // The search goes from left to right without overlap: the first two letters become b and the
    // last a is left over.
    EXPECT_EQ(Str::Replace("aaa", "aa", "b"), "ba");
    // An empty search text matches nothing and the input comes back unchanged.
    EXPECT_EQ(Str::Replace("abc", "", "x"), "abc");
    EXPECT_TRUE(Str::IsNullOrWhiteSpace(" \t"));
    // The width counts é as one although it takes two bytes, so two zeros are added, not one.
    EXPECT_EQ(Str::PadLeft("é", 3, '0'), "00é");
}

TEST(Guid, TextHashAndParse) {
    Guid g;
    ASSERT_TRUE(Guid::TryParse("0f8fad5b-d9cb-469f-a165-70867728950e", g));
    EXPECT_EQ(g.ToString(), "0f8fad5b-d9cb-469f-a165-70867728950e");
    // a ^ ((b << 16) | c) ^ ((f << 24) | k) with a=0x0f8fad5b, b=0xd9cb, c=0x469f, f=0x70, k=0x0e.
    EXPECT_EQ(static_cast<uint32_t>(g.GetHashCode()), 0x0f8fad5bu ^ 0xd9cb469fu ^ 0x7000000eu);
    Guid upper;
    // Braces and capital digits are accepted, and the parsed value is the same.
    ASSERT_TRUE(Guid::TryParse("{0F8FAD5B-D9CB-469F-A165-70867728950E}", upper));
    EXPECT_EQ(upper, g);
    // The rows are empty text, one digit too few, a wrong separator and a letter that is not hex.
    for (const char* bad : {"", "0f8fad5b-d9cb-469f-a165-70867728950", "0f8fad5bxd9cb-469f-a165-70867728950e",
                            "0f8fad5b-d9cb-469f-a165-70867728950g"}) {
        // Starting from a known value shows that a failed parse leaves the output untouched,
        // unlike the number parsers, which reset it to 0.
        Guid out = g;
        EXPECT_FALSE(Guid::TryParse(bad, out)) << bad;
        EXPECT_EQ(out, g);
    }
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string s = Guid::New().ToString();
        // This must be an ASSERT, because the next line reads a fixed index.
        ASSERT_EQ(s.size(), 36u);
        // Index 14 follows 8 digits, a hyphen, 4 digits and another hyphen. It holds the version
        // digit, and 4 means random.
        EXPECT_EQ(s[14], '4');
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_TRUE(Guid().IsEmpty());
}

}  // namespace
