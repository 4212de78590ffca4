/*
 * Checks how C++ structs turn into JSON text and back through field lists declared by macros. The
 * jt structs cover the supported field types; tests write them, read them and compare text, values
 * or error messages. Reading fills an object that already has its defaults, and a failed read
 * leaves it unchanged. A table of bad inputs fixes the error wording and the path to the faulty
 * value. The rest covers limits on size and depth, and the free-form tree that keeps key order.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/data/JsonRecord.h"

namespace jt {

// The gaps are deliberate test data: Character is written as 7, so an enum travels as its value
// and not as its position.
enum class Kind { None = 0, Ride = 3, Character = 7 };

struct Item {
    std::string id;
    int amount = 1;
};
// The order of names here is the order of keys in the text.
SP_JSON_FIELDS(Item, id, amount)

struct Base {
    std::string LoginToken = "tok";
    int version = 2;
};
SP_JSON_FIELDS(Base, LoginToken, version)

struct Profile : Base {
    int64_t ticks = 0;
    float speed = 0.5f;
    double distance = 0;
    bool premium = false;
    Kind kind = Kind::None;
    std::vector<Item> items;
    std::vector<int> counts;
    std::vector<std::string> names;
    std::vector<float> weights;
    // vector<bool> hands out proxies instead of bool references, so it can't be read element by
    // element like the other vectors.
    std::vector<bool> flags;
    Item best;
    std::optional<Item> extra;
    std::map<std::string, int> totals;
    glm::vec3 spot{0, 0, 0};
};
SP_JSON_FIELDS_DERIVED(Profile, Base, ticks, speed, distance, premium, kind, items, counts, names, weights, flags,
                       best, extra, totals, spot)

struct Outer {
    // Here the macro sits inside the struct, the form for nested types; at namespace scope the
    // fields are listed after the struct.
    struct Inner {
        int a = 5;
        SP_JSON_MEMBER_FIELDS(Inner, a)
    };
    std::vector<Inner> inner;
    uint8_t small = 0;
    eng::Json::Tree free;
};
SP_JSON_FIELDS(Outer, inner, small, free)

}  // namespace jt

namespace {
using namespace eng;
using jt::Profile;

TEST(JsonRecord, WritesDeclarationOrderBaseFirstWithoutWhiteSpace) {
    Profile p;
    // Doubles near this size are 128 apart, so passing through one would turn the final 1 into 0.
    p.ticks = 638000000000000001;
    p.items = {{"a", 2}, {"b\"q", 3}};
    p.counts = {1, -2};
    p.names = {"x"};
    // A float is written with the digits it needs as a float: 0.1, not the longer decimal it would
    // show as a double.
    p.weights = {0.1f};
    p.flags = {true, false};
    p.kind = jt::Kind::Character;
    p.totals = {{"k", 4}};
    EXPECT_EQ(Json::ToJson(p),
              R"({"LoginToken":"tok","version":2,"ticks":638000000000000001,"speed":0.5,"distance":0,)"
              R"("premium":false,"kind":7,"items":[{"id":"a","amount":2},{"id":"b\"q","amount":3}],)"
              R"("counts":[1,-2],"names":["x"],"weights":[0.1],"flags":[true,false],)"
              R"("best":{"id":"","amount":1},"extra":null,"totals":{"k":4},"spot":{"x":0,"y":0,"z":0}})");
}

TEST(JsonRecord, RoundTripKeepsEveryValueExactly) {
    Profile p;
    p.LoginToken = "\xE4\xB8\xAD\n\t\x01";
    p.ticks = std::numeric_limits<int64_t>::max() - 7;  // far above 2^53
    // The float right next to one third differs in its last bit only, so text with too few digits
    // would read back as its neighbour.
    p.speed = std::nextafter(1.0f / 3.0f, 1.0f);
    p.distance = 0.1 + 0.2;
    p.premium = true;
    p.kind = jt::Kind::Ride;
    p.items = {{"x", -5}};
    // Holds the largest float, the smallest normal one, a value below that and a negative zero.
    p.weights = {1e-38f, 3.4028235e38f, -0.0f, 1.17549435e-38f, 123456.789f};
    p.extra = jt::Item{"e", 9};
    p.spot = {1.5f, -2.25f, 1e-7f};
    std::string text = Json::ToJson(p);
    Profile q;
    std::string err;
    ASSERT_TRUE(Json::FromJson(text, q, &err)) << err;
    EXPECT_EQ(q.LoginToken, p.LoginToken);
    EXPECT_EQ(q.ticks, p.ticks);
    // Compared as bits, since == takes -0.0 and 0.0 as equal and would miss a lost sign.
    EXPECT_EQ(std::bit_cast<uint32_t>(q.speed), std::bit_cast<uint32_t>(p.speed));
    EXPECT_EQ(std::bit_cast<uint64_t>(q.distance), std::bit_cast<uint64_t>(p.distance));
    ASSERT_EQ(q.weights.size(), p.weights.size());
    for (size_t i = 0; i < p.weights.size(); ++i) {
        EXPECT_EQ(std::bit_cast<uint32_t>(q.weights[i]), std::bit_cast<uint32_t>(p.weights[i])) << i;
    }
    EXPECT_TRUE(q.premium);
    EXPECT_EQ(q.kind, jt::Kind::Ride);
    ASSERT_TRUE(q.extra.has_value());
    EXPECT_EQ(q.extra->amount, 9);
    EXPECT_EQ(q.spot, p.spot);
    // Writing the copy again also covers the fields not compared one by one above.
    EXPECT_EQ(Json::ToJson(q), text);
}

TEST(JsonRecord, MissingKeysKeepDefaultsUnknownKeysAndNullIgnored) {
    Profile q;
    std::string err;
    // A null member leaves the default, so version stays 2. A null in a list still takes a place:
    // items gets two elements, the second a default Item. In best only amount changes.
    ASSERT_TRUE(Json::FromJson(R"( {"unknown":{"deep":[1,{"x":null}]},"version":null,"ticks":638400000000000000,
        "best":{"amount":4,"zzz":"?"}, "items":[{"id":"k"}, null]} )",
                               q, &err))
        << err;
    EXPECT_EQ(q.LoginToken, "tok");
    EXPECT_EQ(q.version, 2);
    EXPECT_EQ(q.ticks, 638400000000000000);
    EXPECT_EQ(q.speed, 0.5f);
    EXPECT_EQ(q.best.id, "");
    EXPECT_EQ(q.best.amount, 4);
    ASSERT_EQ(q.items.size(), 2u);
    EXPECT_EQ(q.items[0].amount, 1);
    EXPECT_EQ(q.items[1].id, "");
}

TEST(JsonRecord, NestedMemberFieldsSmallIntsAndFreeTree) {
    jt::Outer o;
    std::string err;
    ASSERT_TRUE(Json::FromJson(R"({"inner":[{"a":1},{}],"small":200,"free":{"b":[1,2.5,"s"],"a":null}})", o, &err))
        << err;
    ASSERT_EQ(o.inner.size(), 2u);
    EXPECT_EQ(o.inner[0].a, 1);
    EXPECT_EQ(o.inner[1].a, 5);
    // 200 needs the full range of uint8_t and must be written as a number, not as a character.
    EXPECT_EQ(o.small, 200);
    EXPECT_EQ(Json::ToJson(o), R"({"inner":[{"a":1},{"a":5}],"small":200,"free":{"b":[1,2.5,"s"],"a":null}})");
}

struct BadCase {
    const char* text;
    const char* errorPart;
};

class JsonRecordBadInput : public ::testing::TestWithParam<BadCase> {};

// 99 marks the object as untouched. Some texts hold a valid version or a valid first item before
// the fault, so values read up to that point must not reach q.
TEST_P(JsonRecordBadInput, FailsWithPathAndLeavesOutUnchanged) {
    Profile q;
    q.version = 99;
    std::string err;
    EXPECT_FALSE(Json::FromJson(GetParam().text, q, &err));
    EXPECT_NE(err.find(GetParam().errorPart), std::string::npos) << err;
    EXPECT_EQ(q.version, 99);
    EXPECT_TRUE(q.items.empty());
}

// The range cases sit just past the edge: 4294967296 is 2^32, too big for an int, and
// 9223372036854775808 is one above the int64_t maximum. In [01] the number ends after 0, so the
// parser misses a comma. In paths $ is the root and list positions count from zero.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonRecordBadInput,
    ::testing::Values(BadCase{R"({"version":"2"})", "$.version: expected a number, found a string"},
                      BadCase{R"({"version":2.5})", "$.version: expected an integer"},
                      BadCase{R"({"version":4294967296})", "$.version: integer out of range"},
                      BadCase{R"({"ticks":9223372036854775808})", "$.ticks: integer 9223372036854775808 is out"},
                      BadCase{R"({"items":[{"id":"a"},{"amount":true}]})", "$.items[1].amount: expected a number"},
                      BadCase{R"({"items":{}})", "$.items: expected an array, found an object"},
                      BadCase{R"({"premium":1})", "$.premium: expected a boolean"},
                      BadCase{R"({"speed":1e40})", "out of range for a float"},
                      BadCase{R"({"version":1,})", "expected a string"},
                      BadCase{R"({"version":1)", "expected ','"},
                      BadCase{R"({"version":1} x)", "unexpected text after the value"},
                      BadCase{R"({"LoginToken":"a)", "unterminated string"},
                      BadCase{"{\"LoginToken\":\"a\x01\"}", "control character"},
                      BadCase{R"({"LoginToken":"\q"})", "invalid escape"},
                      BadCase{R"({"counts":[1,]})", "trailing comma"},
                      BadCase{R"({"counts":[01]})", "expected ','"},
                      BadCase{R"({"counts":[-]})", "invalid number"},
                      BadCase{R"({"version":nul})", "invalid literal"},
                      BadCase{"", "empty text"},
                      BadCase{"   ", "empty text"},
                      BadCase{"[1]", "expected an object, found an array"}));

TEST(JsonRecord, DepthAndSizeLimitsRefuseOutsideData) {
    // Never closed, but the depth limit stops the parser at level 64, long before it reaches the
    // end of the text.
    std::string deep(10000, '[');
    Json::Tree tree;
    std::string err;
    EXPECT_FALSE(Json::Parse(deep, tree, &err));
    EXPECT_NE(err.find("nesting deeper than 64"), std::string::npos) << err;

    jt::Outer o;
    // Valid JSON with 100 lists inside an object: refused under the default depth, accepted below
    // once the limit is raised to 200.
    std::string nested = R"({"free":)" + std::string(100, '[') + std::string(100, ']') + "}";
    EXPECT_FALSE(Json::FromJson(nested, o, &err));
    EXPECT_NE(err.find("nesting deeper"), std::string::npos) << err;
    // Skipped unknown members are bounded the same way.
    EXPECT_FALSE(Json::FromJson(R"({"zz":)" + deep, o, &err));
    EXPECT_TRUE(Json::FromJson(nested, o, &err, JsonLimits{1 << 20, 200})) << err;

    // The text is 11 bytes long, so the size limit of 5 refuses it.
    EXPECT_FALSE(Json::FromJson(R"({"small":1})", o, &err, JsonLimits{5, 64}));
    EXPECT_NE(err.find("exceeds the limit of 5 bytes"), std::string::npos) << err;
}

TEST(JsonRecord, FailureWithoutErrorPointerIsLogged) {
    LogCapture log;
    Profile q;
    EXPECT_FALSE(Json::FromJson("{", q));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "expected a string, found the end"));
}

TEST(JsonTree, ParseKeepsOrderAndExactIntegers) {
    Json::Tree t;
    std::string err;
    ASSERT_TRUE(Json::Parse("\xEF\xBB\xBF{\"z\":1,\"a\":[true,null,-0.5,18446744073709551615,-9223372036854775808],"
                            "\"m\":\"\\u00e9\\ud83d\\ude00\\ud800\"}",
                            t, &err))
        << err;
    EXPECT_EQ(t.begin().key(), "z");
    EXPECT_EQ(t["a"][3].get<uint64_t>(), 18446744073709551615ull);
    EXPECT_EQ(t["a"][4].get<int64_t>(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(t["m"].get<std::string>(), "\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD");
    EXPECT_EQ(Json::Dump(t), "{\"z\":1,\"a\":[true,null,-0.5,18446744073709551615,-9223372036854775808],"
                             "\"m\":\"\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD\"}");
    // Negative zero keeps its sign through a write and a read (found by fuzzing).
    Json::Tree zeros;
    ASSERT_TRUE(Json::Parse("[-0,-0e4,0]", zeros, &err));
    EXPECT_EQ(Json::Dump(zeros), "[-0,-0,0]");
    // Bad UTF-8 in a tree string must not throw on writing.
    t["bad"] = std::string("\xFF");
    EXPECT_NE(Json::Dump(t).find("\"bad\":\"\xFF\""), std::string::npos);
}

TEST(JsonRecord, TopLevelListsMapsAndNonFiniteFloats) {
    std::vector<jt::Item> items;
    ASSERT_TRUE(Json::FromJson(R"([{"id":"a"},{"id":"b","amount":0}])", items));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(Json::ToJson(items), R"([{"id":"a","amount":1},{"id":"b","amount":0}])");
    // JSON has no way to write NaN or infinity, so both become null.
    std::vector<float> f{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 2.0f};
    EXPECT_EQ(Json::ToJson(f), "[null,null,2]");
    // 5e-324 is the smallest positive double and 2.0000000000000004 the next one after 2, so one
    // digit too few would show.
    std::vector<double> d{1e300, 5e-324, 2.0000000000000004};
    std::vector<double> back;
    ASSERT_TRUE(Json::FromJson(Json::ToJson(d), back));
    EXPECT_EQ(back, d);
    int64_t whole = 0;
    // An integer field accepts a fraction or exponent as long as the value is whole: 3.0e2 is 300,
    // while 2.5 is refused in the table above.
    EXPECT_TRUE(Json::FromJson("3.0e2", whole));
    EXPECT_EQ(whole, 300);
}

}  // namespace
