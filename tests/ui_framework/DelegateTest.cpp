/*
 * Checks delegates and property references that find methods and fields by name through
 * reflection. A registered test component supplies the targets, and linked chains of three let
 * dotted paths such as child.Ping be followed. The delegate cases cover lookup, arguments,
 * callback lists that change while they run, and the button that fires them; the property cases
 * cover writing with conversion and changing the target. Failures are expected as return values
 * and log lines, not as exceptions reaching the caller.
 */
#include <string>
#include <vector>

#include "UIFrameworkFixture.h"
#include "engine/core/Reflection.h"
#include "ui_framework/MGButtonAction.h"
#include "ui_framework/MGEventDelegate.h"
#include "ui_framework/MGPropertyReference.h"
#include "ui_framework/MGViewController.h"

using namespace MGGUI;

namespace {

// Target for calls and writes by name. Its counters start at zero, so a test can read from them
// exactly which object was reached and how often.
class Receiver : public eng::Component {
public:
    int pings = 0;
    int total = 0;
    std::string label;
    float ratio = 0.0f;
    Receiver* child = nullptr;
    void Ping() { ++pings; }
    void Add(int n) { total += n; }
    int Answer() { return 42; }
    void Throw() { throw std::runtime_error("handler failed"); }
};

// Delegates and references look members up by these strings. The type is registered as
// DelegateReceiver, and that name, not the C++ one, appears in the messages and texts checked
// below.
ENG_REFLECT {
    eng::Reflect<Receiver>("DelegateReceiver")
        .Field("pings", &Receiver::pings)
        .Field("total", &Receiver::total)
        .Field("label", &Receiver::label)
        .Field("ratio", &Receiver::ratio)
        .Field("child", &Receiver::child)
        .Method("Ping", &Receiver::Ping)
        .Method("Add", &Receiver::Add)
        .Method("Answer", &Receiver::Answer)
        .Method("Throw", &Receiver::Throw);
    MGReflection::RegisterObjectType<Receiver>();
}

class DelegateTest : public UIFrameworkTest {
protected:
    // Builds A, B and C linked through child, and returns A. C has no child, so child.child is the
    // deepest object a path can reach. New objects are made on each call, which keeps the counts
    // of one case out of the next.
    Receiver* Chain() {
        auto* a = Make("A")->AddComponent<Receiver>();
        a->child = Make("B")->AddComponent<Receiver>();
        a->child->child = Make("C")->AddComponent<Receiver>();
        return a;
    }
};

TEST_F(DelegateTest, ResolvesPlainAndDottedPaths) {
    struct Case {
        std::string path;
        int depth;  // which receiver of the chain gets the call
    };
    for (const Case& c : {Case{"Ping", 0}, Case{"child.Ping", 1}, Case{"child.child.Ping", 2}}) {
        Receiver* a = Chain();
        Receiver* chain[] = {a, a->child, a->child->child};
        MGEventDelegate d(a, c.path);
        EXPECT_TRUE(d.Execute()) << c.path;
        // The second run shows that a delegate stays usable after its first call; hence the count
        // of 2 below.
        EXPECT_TRUE(d.Execute());
        // For child.Ping the depth is 1, so the counts must read 0, 2, 0. The zeros prove that the
        // objects passed on the way are not called themselves.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(chain[i]->pings, i == c.depth ? 2 : 0) << c.path << " " << i;
    }
}

TEST_F(DelegateTest, ReportsMissingMethodsAndResults) {
    Receiver* a = Chain();
    MGEventDelegate missing(a, "Nope");
    EXPECT_FALSE(missing.Execute());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Could not find method 'Nope' on DelegateReceiver"));
    MGEventDelegate result(a, "Answer");
    result.Execute();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "DelegateReceiver.Answer must have a 'void' return type."));
}

TEST_F(DelegateTest, PassesArgumentsAndReportsBadOnes) {
    Receiver* a = Chain();
    MGEventDelegate d(a, "Add");
    ASSERT_EQ(d.parameters().size(), 1u);
    // The parameter list comes from the method's signature, so its size and type are known before
    // a value is set.
    EXPECT_EQ(d.parameters()[0]->expectedType, rttr::type::get<int>());
    d.parameters()[0]->SetValue(rttr::variant(5));
    EXPECT_TRUE(d.Execute());
    EXPECT_EQ(a->total, 5);

    // A value read from another object's field.
    a->child->total = 7;
    *d.parameters()[0] = MGEventDelegate::Parameter(a->child, "total");
    // The 5 from the first call plus the 7 read from the child's field gives 12.
    d.Execute();
    EXPECT_EQ(a->total, 12);

    *d.parameters()[0] = MGEventDelegate::Parameter(rttr::variant(std::string("many")));
    // Execute returns true although the text cannot become an int. The result says that the method
    // was found, not that it ran, so the unchanged total and the log carry the real check.
    EXPECT_TRUE(d.Execute());
    EXPECT_EQ(a->total, 12);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Error calling DelegateReceiver.Add: "));
    EXPECT_TRUE(log.Contains("\n  Expected: int"));
    EXPECT_TRUE(log.Contains("\n  Received: std::string"));
}

TEST_F(DelegateTest, EqualityHashAndText) {
    Receiver* a = Chain();
    MGEventDelegate empty;
    EXPECT_TRUE(empty.EqualsNull());
    EXPECT_EQ(empty.ToString(), "");
    MGEventDelegate d(a, "Ping");
    MGEventDelegate same(a, "Ping");
    EXPECT_TRUE(d.Equals(&same));
    EXPECT_FALSE(d.EqualsNull());
    EXPECT_EQ(d.ToString(), "DelegateReceiver/Ping");
    d.description = "Says hi";
    EXPECT_EQ(d.ToString(), "DelegateReceiver/Says hi");
    // With no method name and no description the text falls back to [delegate]. A plain callback
    // has no target either, so the type name and slash disappear too.
    EXPECT_EQ(MGEventDelegate(a, "").ToString(), "DelegateReceiver/[delegate]");
    EXPECT_EQ(MGEventDelegate(MGEventDelegate::Callback::Of([] {})).ToString(), "[delegate]");
    EXPECT_EQ(MGEventDelegate::GetHashCode(), MGEventDelegate::GetHashCode());
}

TEST_F(DelegateTest, ListRunsOneShotsOnceAndSurvivesChanges) {
    std::vector<MGEventDelegate> list;
    std::vector<std::string> ran;
    auto a = MGEventDelegate::Callback::Of([&] { ran.push_back("a"); });
    auto once = MGEventDelegate::Callback::Of([&] { ran.push_back("once"); });
    // Declared before it is assigned because the lambda refers to it by reference: the callback
    // has to hand itself to Remove while it is running.
    MGEventDelegate::Callback self;
    self = MGEventDelegate::Callback::Of([&] {
        ran.push_back("self");
        MGEventDelegate::Remove(&list, self);
    });
    auto c = MGEventDelegate::Callback::Of([&] { ran.push_back("c"); });
    MGEventDelegate::Add(&list, a);
    MGEventDelegate::Add(&list, a);  // the same callback is kept once
    MGEventDelegate::Add(&list, once, true);
    MGEventDelegate::Add(&list, self);
    MGEventDelegate::Add(&list, c);
    // Five calls to Add leave four entries, as the second a is dropped.
    EXPECT_EQ(list.size(), 4u);
    MGEventDelegate::Execute(&list);
    // The entry c comes after both the one-shot and the callback that removes itself, so it would
    // be the one skipped if a removal shifted the list under the loop.
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "once", "self", "c"}));
    ran.clear();
    MGEventDelegate::Execute(&list);
    // The one-shot and the self-removing callback are gone, so a second run reaches just the two
    // lasting entries.
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "c"}));
    // A null list is accepted: Execute does nothing and Add returns null.
    MGEventDelegate::Execute(nullptr);
    EXPECT_EQ(MGEventDelegate::Add(nullptr, a), nullptr);
}

TEST_F(DelegateTest, FailingHandlerIsReportedAndTheRunGoesOn) {
    Receiver* a = Chain();
    std::vector<MGEventDelegate> list;
    // The throwing entry has to come first; the ping behind it then proves that the run continued
    // past the exception.
    list.emplace_back(a, "Throw");
    list.emplace_back(a, "Ping");
    MGEventDelegate::Execute(&list);
    EXPECT_EQ(a->pings, 1);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "handler failed"));
}

TEST_F(DelegateTest, ChangingTheTargetResolvesAgain) {
    Receiver* a = Chain();
    MGEventDelegate d(a, "Ping");
    // Running once before the change makes sure the delegate has already resolved its method on
    // the old target, so a stale result would show up as a second ping there.
    d.Execute();
    d.SetTarget(a->child);
    d.Execute();
    EXPECT_EQ(a->pings, 1);
    EXPECT_EQ(a->child->pings, 1);
}

TEST_F(DelegateTest, ButtonActionGetsAPlaceholderUnderAScreenAndClicksOnlyWithPrimary) {
    auto* screenObj = Make("Screen");
    screenObj->AddComponent<MGViewController>();
    auto* button = Make("Button", screenObj)->AddComponent<MGButtonAction>();
    // The placeholder is added because the button sits under an object with a view controller. It
    // has no target yet and so is not valid until Set fills it in.
    ASSERT_EQ(button->onClick.size(), 1u);
    EXPECT_FALSE(button->onClick[0].isValid());
    Receiver* r = Chain();
    button->onClick[0].Set(r, "Ping");
    eng::PointerEventData right;
    right.button = eng::PointerButton::Right;
    button->OnPointerClick(right);
    EXPECT_EQ(r->pings, 0);
    // A default event stands for the primary button. This click and the submit below make the two
    // pings; the right click before them made none.
    eng::PointerEventData left;
    button->OnPointerClick(left);
    eng::BaseEventData submit;
    button->OnSubmit(submit);
    EXPECT_EQ(r->pings, 2);
    // With no screen above it, a button starts with an empty list.
    EXPECT_TRUE(Make("Loose")->AddComponent<MGButtonAction>()->onClick.empty());
}

// Property references ------------------------------------------------------------------------------

TEST_F(DelegateTest, PropertyReferenceConvertsOnWrite) {
    struct Case {
        std::string field;
        rttr::variant value;
        bool ok;
        std::function<bool(Receiver*)> check;
    };
    // Halves round to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4. Text that is not a
    // number is refused and leaves the field at 0, an empty variant clears a string, and an
    // unknown field fails without touching anything.
    const std::vector<Case> cases = {
        {"total", rttr::variant(std::string("12")), true, [](Receiver* r) { return r->total == 12; }},
        {"total", rttr::variant(std::string("abc")), false, [](Receiver* r) { return r->total == 0; }},
        {"total", rttr::variant(2.5f), true, [](Receiver* r) { return r->total == 2; }},
        {"total", rttr::variant(3.5f), true, [](Receiver* r) { return r->total == 4; }},
        {"label", rttr::variant(7), true, [](Receiver* r) { return r->label == "7"; }},
        {"label", rttr::variant(), true, [](Receiver* r) { return r->label.empty(); }},
        {"ratio", rttr::variant(std::string("0.25")), true, [](Receiver* r) { return r->ratio == 0.25f; }},
        {"missing", rttr::variant(1), false, [](Receiver*) { return true; }},
    };
    for (const auto& c : cases) {
        Receiver* r = Chain();
        // Gives the label a value to lose; with an empty start the empty-variant case would pass
        // even if nothing was written.
        r->label = "old";
        MGPropertyReference ref(r, c.field);
        log.Clear();
        EXPECT_EQ(ref.Set(c.value), c.ok) << c.field;
        EXPECT_TRUE(c.check(r)) << c.field;
    }
    Receiver* r = Chain();
    MGPropertyReference bad(r, "total");
    bad.Set(rttr::variant(std::string("abc")));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Unable to convert "));
}

TEST_F(DelegateTest, PropertyReferenceTypeOnlyConversions) {
    // These checks see types alone, so they are stricter than a write with a value: text to int is
    // refused here though "12" can be written, and float to int is refused though 2.5 can.
    EXPECT_TRUE(MGPropertyReference::Convert(rttr::type::get<float>(), rttr::type::get<std::string>()));
    EXPECT_TRUE(MGPropertyReference::Convert(rttr::type::get<int>(), rttr::type::get<int>()));
    EXPECT_FALSE(MGPropertyReference::Convert(rttr::type::get<std::string>(), rttr::type::get<int>()));
    EXPECT_FALSE(MGPropertyReference::Convert(rttr::type::get<float>(), rttr::type::get<int>()));
}

TEST_F(DelegateTest, PropertyReferenceWalksDottedNamesAndFollowsTargetChanges) {
    Receiver* a = Chain();
    MGPropertyReference ref(a, "child.total");
    EXPECT_TRUE(ref.Set(rttr::variant(9)));
    EXPECT_EQ(a->child->total, 9);
    EXPECT_EQ(ref.Get().get_value<int>(), 9);
    EXPECT_EQ(ref.GetPropertyType(), rttr::type::get<int>());

    Receiver* other = Chain();
    // The whole path is walked again from the new target, so the write must land on the new
    // chain's child and not on the one found earlier.
    ref.SetTarget(other);
    EXPECT_TRUE(ref.Set(rttr::variant(3)));
    EXPECT_EQ(other->child->total, 3);
    EXPECT_EQ(a->child->total, 9);  // the old target is left alone
    EXPECT_EQ(ref.ToString(), "DelegateReceiver.child.total");
    EXPECT_EQ(MGPropertyReference::ToString(a, ""), "DelegateReceiver.[property]");
}

}  // namespace
