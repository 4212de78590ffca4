/*
 * Checks that components can be created, filled, read and called by name through the Reflection
 * layer. The ENG_REFLECT blocks declare the test types with their fields, properties and methods,
 * and the tests then work through those names alone and look at the C++ members to see what
 * arrived. Values come in two ways: as JSON, with errors gathered in the list of a FieldContext,
 * or as rttr variants, with errors sent to the log or returned in an InvokeResult. The fixture
 * owns the engine and the error list, so both are fresh for each test.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

using namespace eng;

namespace {

// The values have gaps on purpose of the checks below: 7 must give Wild by its value, as there is
// no eighth entry to find by position.
enum class Mood { Calm = 0, Happy = 3, Wild = 7 };

// A plain record, not a Component: it can be filled as a nested field, but AddComponent refuses
// its name.
struct Settings {
    int turns = 0;
    std::string label;
};

class BaseWidget : public Component {
public:
    float speed = 1.0f;
    // Not declared to the reflection layer; the tests read it directly to see that Ping really
    // ran.
    int pings = 0;
    void Ping() { ++pings; }
};

// Has a member for each kind of value the JSON reader is tested with: numbers, text, an enum,
// vectors, references, lists and a nested record. A new kind needs a member here, a line in
// ENG_REFLECT and a key in the JSON test.
class Spinner : public BaseWidget {
public:
    int count = 0;
    int64_t ticks = 0;
    double precise = 0;
    bool on = false;
    std::string title;
    Mood mood = Mood::Calm;
    Vector3 axis{0.0f};
    Color tint{1.0f};
    Quaternion turn{1, 0, 0, 0};
    Ref<SceneObject> target;
    Ref<Transform> anchor;
    // A raw component pointer, beside the Ref members above: the same path text has to resolve to
    // a component of this type.
    BaseWidget* peer = nullptr;
    std::vector<int> steps;
    std::vector<Ref<SceneObject>> others;
    Settings settings;
    std::string lastMessage;
    int messages = 0;

    // The brackets show that a write went through the setter: "Go" is stored as "[Go]", where a
    // direct write would leave "Go".
    void SetTitle(const std::string& t) { title = "[" + t + "]"; }
    const std::string& Title() const { return title; }
    // The cast drops the fraction of b, so the tests pass whole numbers: from 0, Add(2, 3.0f)
    // gives 5.
    void Add(int a, float b) { count += a + static_cast<int>(b); }
    void Hello(const std::string& who) { lastMessage = who; }
    void Poke() { ++messages; }
};

// A subclass nobody registered: it is handled as its registered base.
class FancySpinner : public Spinner {};

// The names given here are the ones used in JSON, in calls and in error texts, so renaming one
// means changing the tests too. lastMessage and messages are left out, since the tests read them
// directly.
ENG_REFLECT {
    Reflection::Enum<Mood>("Mood", rttr::value("Calm", Mood::Calm), rttr::value("Happy", Mood::Happy),
                           rttr::value("Wild", Mood::Wild));
    Reflect<Settings>("TestSettings").Field("turns", &Settings::turns).Field("label", &Settings::label);
    Reflect<BaseWidget>("TestBaseWidget").Field("speed", &BaseWidget::speed).Method("Ping", &BaseWidget::Ping);
    Reflect<Spinner>("TestSpinner")
        .Base<BaseWidget>()
        .Field("count", &Spinner::count)
        .Field("ticks", &Spinner::ticks)
        .Field("precise", &Spinner::precise)
        .Field("on", &Spinner::on)
        .Property("title", &Spinner::Title, &Spinner::SetTitle)
        .Field("mood", &Spinner::mood)
        .Field("axis", &Spinner::axis)
        .Field("tint", &Spinner::tint)
        .Field("turn", &Spinner::turn)
        .Field("target", &Spinner::target)
        .Field("anchor", &Spinner::anchor)
        .Field("peer", &Spinner::peer)
        .Field("steps", &Spinner::steps)
        .Field("others", &Spinner::others)
        .Field("settings", &Spinner::settings)
        .Method("Add", &Spinner::Add)
        .Method("Hello", &Spinner::Hello)
        .Method("Poke", &Spinner::Poke);
}

class ReflectionTest : public ::testing::Test {
protected:
    Engine engine;
    std::vector<std::string> errors;
    // Returns the context by value, but it points at the fixture's list, so errors from separate
    // contexts of one test land together. A context must not outlive the fixture.
    FieldContext Ctx() {
        FieldContext c;
        c.errors = &errors;
        return c;
    }
};

TEST_F(ReflectionTest, CreatesComponentsByNameAndKnowsTheirBases) {
    SceneObject* o = engine.CreateObject("o");
    Component* c = Reflection::AddComponent(*o, "TestSpinner");
    ASSERT_NE(c, nullptr);
    EXPECT_NE(dynamic_cast<Spinner*>(c), nullptr);
    EXPECT_EQ(c->TypeName(), "TestSpinner");
    const TypeInfo* t = Reflection::FindType("TestSpinner");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(Reflection::IsA(*t, "TestBaseWidget"));
    EXPECT_TRUE(Reflection::IsA(*t, "Component"));
    // Made before the failing call, so that the error it logs is captured.
    LogCapture log;
    EXPECT_EQ(Reflection::AddComponent(*o, "NoSuchType"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown component type 'NoSuchType'"));
    EXPECT_EQ(Reflection::AddComponent(*o, "TestSettings"), nullptr);  // a record is not a component
}

// Answers are kept per type once found, and found again once a type is declared later.
class LateSpinner : public Spinner {};

TEST_F(ReflectionTest, ADynamicTypeIsItsNearestRegisteredBaseUntilItIsDeclaredItself) {
    SceneObject* o = engine.CreateObject("o");
    Component* fancy = o->AddComponent<FancySpinner>();
    Component* late = o->AddComponent<LateSpinner>();
    EXPECT_EQ(fancy->TypeName(), "TestSpinner");
    // Asked twice: the second answer may be the kept one, and it must be the same as the first.
    EXPECT_EQ(late->TypeName(), "TestSpinner");
    EXPECT_EQ(late->TypeName(), "TestSpinner");
    // The kept answer has to give way here, for the instance that already exists as well as for
    // one added afterwards. FancySpinner, still undeclared, keeps its base's name.
    Reflection::RegisterDynamicType<LateSpinner>("TestLateSpinner");
    EXPECT_EQ(late->TypeName(), "TestLateSpinner");
    EXPECT_EQ(o->AddComponent<LateSpinner>()->TypeName(), "TestLateSpinner");
    EXPECT_EQ(fancy->TypeName(), "TestSpinner");
}

TEST_F(ReflectionTest, ReadsEveryKindOfFieldFromJson) {
    SceneObject* root = engine.CreateObject("Root");
    SceneObject* child = engine.CreateObject("Child", root->transform());
    // The child carries a BaseWidget so that the one path "Root/Child" can be read three ways: as
    // the object for target, as its transform for anchor and as this component for peer.
    auto* peer = child->AddComponent<BaseWidget>();
    auto* s = root->AddComponent<Spinner>();
    JsonData j = JsonData::parse(R"({
        "speed": 2.5, "count": -4, "ticks": 636000000000000001, "precise": 0.1, "on": true,
        "title": "Go", "mood": "happy", "axis": [1, 2, 3], "tint": "#FF000080", "turn": [0, 90, 0],
        "target": "Root/Child", "anchor": "Root/Child", "peer": "Root/Child",
        "steps": [1, 2, 3], "others": ["Root", null], "settings": {"turns": 3, "label": "x"},
        "enabled": false
    })");
    FieldContext ctx = Ctx();
    // speed is declared on the base type and enabled is not declared in this test's types at all,
    // yet both are set by the same call as Spinner's own fields.
    for (auto it = j.begin(); it != j.end(); ++it)
        EXPECT_TRUE(Reflection::SetFieldJson(*s, it.key(), it.value(), ctx)) << it.key();
    // errors.front() is evaluated only when the check fails, as gtest skips the streamed part on
    // success; on an empty list it would be undefined.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_FLOAT_EQ(s->speed, 2.5f);
    EXPECT_EQ(s->count, -4);
    EXPECT_EQ(s->ticks, 636000000000000001LL);  // above 2^53: never through a double
    EXPECT_DOUBLE_EQ(s->precise, 0.1);
    EXPECT_TRUE(s->on);
    EXPECT_EQ(s->title, "[Go]");  // through the setter
    EXPECT_EQ(s->mood, Mood::Happy);
    EXPECT_EQ(s->axis, Vector3(1, 2, 3));
    // The last two hex digits are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(s->tint.a, 128.0f / 255.0f, 1e-6);
    // Three numbers for a rotation are Euler angles in degrees, so [0, 90, 0] is a quarter turn
    // about y.
    EXPECT_NEAR(Quat::EulerAngles(s->turn).y, 90.0f, 1e-3);
    EXPECT_EQ(s->target.Get(), child);
    EXPECT_EQ(s->anchor.Get(), child->transform());
    EXPECT_EQ(s->peer, peer);
    EXPECT_EQ(s->steps, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(s->others.size(), 2u);
    EXPECT_EQ(s->others[0].Get(), root);
    // A null in a list keeps its place as an empty reference, which is why the size is 2 and not
    // 1.
    EXPECT_FALSE(s->others[1]);
    EXPECT_EQ(s->settings.turns, 3);
    EXPECT_EQ(s->settings.label, "x");
    EXPECT_FALSE(s->enabled());
    // An enum takes its number as well as its name; the name above matched without regard to the
    // case of its first letter.
    EXPECT_TRUE(Reflection::SetFieldJson(*s, "mood", 7, ctx));
    EXPECT_EQ(s->mood, Mood::Wild);
}

TEST_F(ReflectionTest, BadValuesAreReportedAndLeaveTheFieldAlone) {
    auto* s = engine.CreateObject("o")->AddComponent<Spinner>();
    engine.CreateObject("bare");
    // A value none of the cases holds, so the last check shows that 1.5 and 3000000000 were
    // refused without a partial write.
    s->count = 9;
    struct Case {
        const char* field;
        const char* json;
        const char* message;
    };
    // Each message is a fragment looked for inside the reported error. 3000000000 is a whole
    // number but above the int limit of 2147483647, so it fails on range and not on type. The last
    // case shows that an error inside a nested record names the record's type, not the
    // component's.
    const Case cases[] = {
        {"count", "1.5", "expected an integer"},
        {"count", "3000000000", "out of range"},
        {"on", "1", "expected true or false"},
        {"mood", "\"Sleepy\"", "not a value of"},
        {"axis", "[1, 2]", "expected a vector"},
        {"tint", "\"#12\"", "bad colour"},
        {"target", "\"Nowhere/At/All\"", "unresolved reference 'Nowhere/At/All'"},
        {"peer", "\"bare\"", "no component of the referenced type"},
        {"nothing", "1", "unknown field 'nothing' on TestSpinner"},
        {"settings", "{\"turns\": 1, \"colour\": 2}", "unknown field 'colour' on TestSettings"},
    };
    for (const auto& c : cases) {
        // Without this, front() would still show the error of an earlier case.
        errors.clear();
        EXPECT_FALSE(Reflection::SetFieldJson(*s, c.field, JsonData::parse(c.json), Ctx())) << c.field;
        ASSERT_FALSE(errors.empty()) << c.field;
        EXPECT_NE(errors.front().find(c.message), std::string::npos) << errors.front();
    }
    EXPECT_EQ(s->count, 9);
}

TEST_F(ReflectionTest, FieldsByNameWithConversion) {
    auto* s = engine.CreateObject("o")->AddComponent<Spinner>();
    // Variants are converted to the field's type: the text "12" becomes the int 12, and below the
    // int 3 becomes 3.0f.
    EXPECT_TRUE(Reflection::SetField(*s, "count", rttr::variant(std::string("12"))));
    EXPECT_EQ(s->count, 12);
    EXPECT_TRUE(Reflection::SetField(*s, "speed", rttr::variant(3)));
    EXPECT_FLOAT_EQ(s->speed, 3.0f);
    EXPECT_EQ(Reflection::GetField(*s, "count").to_int(), 12);
    LogCapture log;
    // An int has no conversion to a vector. This and the unknown name below log one error apiece,
    // hence the count of 2.
    EXPECT_FALSE(Reflection::SetField(*s, "axis", rttr::variant(3)));
    EXPECT_FALSE(Reflection::SetField(*s, "nope", rttr::variant(3)));
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST_F(ReflectionTest, InvokesMethodsOnTheDerivedInstanceWithClearMismatchErrors) {
    SceneObject* o = engine.CreateObject("o");
    auto* fancy = o->AddComponent<FancySpinner>();
    // The calls go through the base pointer, so the methods must be found from the object's
    // dynamic type, here an undeclared subclass of Spinner.
    Component* asComponent = fancy;
    EXPECT_EQ(asComponent->TypeName(), "TestSpinner");
    EXPECT_TRUE(Reflection::Invoke(*asComponent, "Add", {2, 3.0f}));
    EXPECT_EQ(fancy->count, 5);
    EXPECT_TRUE(Reflection::Invoke(*asComponent, "Add", {std::string("1"), 1}));  // converted
    EXPECT_EQ(fancy->count, 7);
    EXPECT_TRUE(Reflection::Invoke(*asComponent, "Ping"));  // declared on the base
    EXPECT_EQ(fancy->pings, 1);

    // found and ok tell two failures apart: here the name exists but the call does not fit, while
    // for "Missing" found itself is false.
    InvokeResult r = Reflection::Invoke(*asComponent, "Add", {1});
    EXPECT_TRUE(r.found);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "TestSpinner.Add takes 2 argument(s), 1 given");
    r = Reflection::Invoke(*asComponent, "Add", {Vector3(1.0f), 1});
    // Arguments are numbered from 1 in the message, so this is the vector passed first.
    EXPECT_NE(r.error.find("argument 1 must be int"), std::string::npos) << r.error;
    // Arguments written in files arrive as JSON scalars.
    EXPECT_TRUE(Reflection::Invoke(*asComponent, "Add", {Reflection::VariantFromJson(JsonData(1)),
                                                          Reflection::VariantFromJson(JsonData(2.0))}));
    // 7 + 1 + 2 = 10, which also shows that the two refused calls added nothing.
    EXPECT_EQ(fancy->count, 10);
    EXPECT_TRUE(Reflection::Invoke(*asComponent, "Hello", {Reflection::VariantFromJson(JsonData("hi"))}));
    EXPECT_EQ(fancy->lastMessage, "hi");
    r = Reflection::Invoke(*asComponent, "Missing");
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.error, "TestSpinner has no method 'Missing'");
}

TEST_F(ReflectionTest, BindsNoArgumentMethodsAndForgetsDestroyedTargets) {
    SceneObject* o = engine.CreateObject("o");
    auto* s = o->AddComponent<Spinner>();
    // Bind is for methods without arguments and gives an invalid result for others; BindAny
    // accepts those and tells their count through paramCount.
    Reflection::BoundMethod poke = Reflection::Bind(s, "Poke");
    ASSERT_TRUE(poke.valid());
    poke();
    poke();
    EXPECT_EQ(s->messages, 2);
    LogCapture log;
    EXPECT_FALSE(Reflection::Bind(s, "Hello").valid());  // takes an argument
    EXPECT_TRUE(log.Contains("it takes arguments"));
    EXPECT_EQ(Reflection::BindAny(s, "Hello").paramCount(), 1);
    // Destroys at once, with no frame to wait for. The bound method notices that its target is
    // gone, and Invoke reports failure.
    engine.DestroyImmediate(o);
    EXPECT_FALSE(poke.valid());
    EXPECT_FALSE(poke.Invoke().ok);
}

TEST_F(ReflectionTest, SendMessageNeedsNoReceiverAndLetsReceiversIgnoreTheArgument) {
    SceneObject* o = engine.CreateObject("NubraSDK");
    o->AddComponent<BaseWidget>();  // no such methods: nothing happens, nothing is logged
    auto* s = o->AddComponent<Spinner>();
    LogCapture log;
    // The text reaches methods of that name on the object's components. Poke takes no argument, so
    // below the same call with one still runs it and drops the text.
    o->SendMessage("Hello", "AdAvailable");
    EXPECT_EQ(s->lastMessage, "AdAvailable");
    o->SendMessage("Poke", "ignored");
    o->SendMessage("Poke");
    EXPECT_EQ(s->messages, 2);
    o->SendMessage("NobodyListens", "x");
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace

namespace {

// Accessor pairs RTTR itself refuses (const& getter, by-value setter) and base-class members.
class Mixed : public BaseWidget {
public:
    const Vector3& center() const { return center_; }
    // Doubles the value so that a write through the setter can be told from a direct one: [1, 2,
    // 3] is read back as (2, 4, 6).
    void SetCenter(Vector3 c) { center_ = c * 2.0f; }
    float weight() const { return weight_; }
    // Returns a value where a setter normally returns none; the property must accept that shape
    // too.
    bool SetWeight(float w) {
        weight_ = w;
        return true;
    }

private:
    Vector3 center_{0.0f};
    float weight_ = 0;
};

// TestMixed declares no Base, so speed is listed here itself. In C++ &Mixed::speed has the type
// float BaseWidget::*, so Field has to take a member pointer of a base class.
ENG_REFLECT {
    Reflect<Mixed>("TestMixed")
        .Property("center", &Mixed::center, &Mixed::SetCenter)
        .Property("weight", &Mixed::weight, &Mixed::SetWeight)
        .Field("speed", &Mixed::speed);  // a member of the base
}

TEST_F(ReflectionTest, AccessorPairsOfDifferentShapesStillWork) {
    auto* m = engine.CreateObject("o")->AddComponent<Mixed>();
    FieldContext ctx = Ctx();
    EXPECT_TRUE(Reflection::SetFieldJson(*m, "center", JsonData::parse("[1, 2, 3]"), ctx));
    EXPECT_EQ(m->center(), Vector3(2, 4, 6));
    EXPECT_TRUE(Reflection::SetFieldJson(*m, "weight", 1.5, ctx));
    EXPECT_FLOAT_EQ(m->weight(), 1.5f);
    EXPECT_TRUE(Reflection::SetFieldJson(*m, "speed", 4, ctx));
    EXPECT_FLOAT_EQ(m->speed, 4.0f);
    // The same accessors serve the variant route: 2.5 goes in through SetWeight and comes back
    // through weight().
    EXPECT_TRUE(Reflection::SetField(*m, "weight", rttr::variant(2.5f)));
    EXPECT_FLOAT_EQ(Reflection::GetField(*m, "weight").get_value<float>(), 2.5f);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
