// JsonHelper: payload maps to JSON objects, sorting, and reading records from outside text.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "services/JsonHelper.h"

namespace {

// Comparing the dumped text checks key order and spacing as well as the values.
std::string DictJson(const SdkPayload& p) { return eng::Json::Dump(JsonHelper::DictToJSONObject(p)); }

SdkPayloadPtr Nested(SdkPayload p) { return std::make_shared<const SdkPayload>(std::move(p)); }

}  // namespace

TEST(SdkJson, PayloadValuesBecomeJsonByKind) {
    // Expected texts are whole objects with the value under "k". Typed lists come out as a string
    // that contains JSON, so a reader has to parse twice, while an already parsed tree is placed
    // as it is. 0.1f must not be widened to double first: that would print 0.10000000149011612.
    struct Case {
        const char* name;
        SdkValue value;
        const char* json;
    } cases[] = {
        {"text", std::string("a\"b"), R"({"k":"a\"b"})"},
        {"empty text", std::string(), R"({"k":""})"},
        {"absent value gives an empty string", std::monostate{}, R"({"k":""})"},
        {"int", 7, R"({"k":7})"},
        {"negative int", -1, R"({"k":-1})"},
        {"float keeps its short form", 0.1f, R"({"k":0.1})"},
        {"double", 12.5, R"({"k":12.5})"},
        {"flag", true, R"({"k":true})"},
        {"list of texts is a string holding its JSON", std::vector<std::string>{"a", "b"}, R"({"k":"[\"a\",\"b\"]"})"},
        {"list of ints", std::vector<int>{1, 2}, R"({"k":"[1,2]"})"},
        {"list of flags", std::vector<bool>{true, false}, R"({"k":"[true,false]"})"},
        {"parsed array stays an array", eng::Json::Tree::parse(R"([1,{"x":2}])"), R"({"k":[1,{"x":2}]})"},
        {"nested map is a nested object", Nested(SdkPayload().Add("b", 1).Add("a", "x")), R"({"k":{"b":1,"a":"x"}})"},
        {"absent nested map", SdkPayloadPtr(), R"({"k":""})"},
    };
    for (const auto& c : cases) {
        SdkPayload p;
        p.Add("k", c.value);
        EXPECT_EQ(DictJson(p), c.json) << c.name;
    }
}

TEST(SdkJson, UnacceptedKindsCostOnlyTheirKey) {
    // An int is accepted but a long long is not, even when the number is as small as 5.
    const SdkValue unaccepted[] = {'c', 5LL, eng::DateTime(2020, 1, 2)};
    for (const auto& v : unaccepted) {
        SdkPayload p;
        p.Add("before", 1).Add("odd", v).Add("after", "x");
        eng::LogCapture log;
        // The key is left out altogether, not written as null or an empty string, and its
        // neighbours keep their order.
        EXPECT_EQ(DictJson(p), R"({"before":1,"after":"x"})");
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains("\"odd\""));
    }
}

TEST(SdkJson, KeysKeepTheirOrderAndAReAddedKeyItsPlace) {
    SdkPayload p;
    // The second "z" replaces the value 1 by 3 but stays in front of "a".
    p.Add("z", 1).Add("a", 2).Add("z", 3);
    EXPECT_EQ(DictJson(p), R"({"z":3,"a":2})");
    EXPECT_EQ(DictJson(SdkPayload()), "{}");
}

TEST(SdkJson, SortOrdersEveryObjectAndKeepsArrays) {
    // Inside the array 3 stays before 1, while the object next to them has its keys sorted.
    EXPECT_EQ(JsonHelper::SortJSONAlphabetically(std::string(R"({"b":1,"a":{"z":1,"y":[{"q":1,"p":2},3,1]}})")),
              R"({"a":{"y":[{"p":2,"q":1},3,1],"z":1},"b":1})");
    EXPECT_EQ(JsonHelper::SortJSONAlphabetically(std::string(R"([{"b":1,"a":2},"s"])")), R"([{"a":2,"b":1},"s"])");
    EXPECT_EQ(JsonHelper::SortJSONAlphabetically(std::string(R"([[{"b":1,"a":null}],[]])")), R"([[{"a":null,"b":1}],[]])");
    // A repeated key is one key by the time the tree is sorted: no throw, the last value stays.
    EXPECT_EQ(JsonHelper::SortJSONAlphabetically(std::string(R"({"b":1,"a":2,"b":3})")), R"({"a":2,"b":3})");
    EXPECT_THROW(JsonHelper::SortJSONAlphabetically(std::string("{")), JsonHelperError);
}

namespace {
// The defaults are neither zero nor empty, so a field that reading left alone can be told from one
// that was cleared.
struct Sample {
    int id = 5;
    std::string name = "default";
    std::vector<int> list;
    std::optional<std::string> note;
};
SP_JSON_FIELDS(Sample, id, name, list, note)
}  // namespace

TEST(SdkJson, ReadingFillsNamedFieldsOnly) {
    auto s = JsonHelper::getObjectFromJson<Sample>(std::string(R"({"name":"n","extra":{"deep":[1]},"list":[3,4]})"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->id, 5);
    EXPECT_EQ(s->name, "n");
    EXPECT_EQ(s->list, (std::vector<int>{3, 4}));
    EXPECT_FALSE(s->note);
    // A null text is a valid answer without an object, so it gives an empty result and does not
    // throw.
    EXPECT_FALSE(JsonHelper::getObjectFromJson<Sample>(std::string(" null ")));
    // Fields are written in the order of the field list; the unset note becomes null and "extra"
    // is not carried over.
    EXPECT_EQ(JsonHelper::getJSONFromObject(*s), R"({"id":5,"name":"n","list":[3,4],"note":null})");
}

TEST(SdkJson, BadTextIsLoggedOnceAndThrows) {
    // The last text nests 100000 arrays and must end in the same exception as the others, not in
    // exhausted stack space.
    const SdkText bad[] = {std::nullopt, std::string(""), std::string("{\"id\":\"x\"}"), std::string("[1,2]"),
                           std::string("{\"id\":1"), std::string(100000, '[')};
    for (const auto& t : bad) {
        eng::LogCapture log;
        EXPECT_THROW(JsonHelper::getObjectFromJson<Sample>(t), JsonHelperError) << t.value_or("<none>").substr(0, 20);
        // Counted before the Try form runs, so it covers the throwing call alone.
        EXPECT_EQ(log.Lines().size(), 1u) << t.value_or("<none>").substr(0, 20);
        Sample out;
        // With 9 instead of the default 5, a failed read that reset the object would show.
        out.id = 9;
        EXPECT_FALSE(JsonHelper::TryGetObjectFromJson(t, out));
        EXPECT_EQ(out.id, 9);
    }
}
