/*
 * Checks the engine's lists of enabled components by kind, which ForEachEnabled walks and
 * CountEnabled counts. The tests change components and objects through enabling, activation,
 * destruction and construction, then compare the listed pointers and their order with what is
 * expected. A kind can be a component class, a base of it or an interface beside it, so the small
 * class hierarchy below covers both straight and sideways casts. The last test holds the cached
 * casts and the component lookups on an object against dynamic_cast and the order of adding.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/CachedCast.h"
#include "engine/core/Engine.h"

using namespace eng;

namespace {

// A small hierarchy of kinds: Drawn <- Shape <- Round, and an interface reached by a side cast.
class Drawn : public Component {};
class Shape : public Drawn {};
class Round : public Shape {};
class Plain : public Component {};
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 7;
};
class Marked : public Plain, public Tagged {};

// Turns another component off from inside its own OnEnable.
class DisablesOnEnable : public Component {
public:
    Component* target = nullptr;
    // AddComponent enables the component while target is still null, so that first call does
    // nothing; the test sets target later and enables again.
    void OnEnable() override {
        if (target) target->SetEnabled(false);
    }
};

// Copies the walk's pointers in walk order, so a test can compare content and order at once. T may
// be a component class or an interface such as Tagged. The copied pointers dangle once their
// components are destroyed.
template <typename T>
std::vector<T*> Listed(Engine& e) {
    std::vector<T*> out;
    e.ForEachEnabled<T>([&](T* c) { out.push_back(c); });
    return out;
}

class ComponentListTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(ComponentListTest, ListsFollowEnableDisableActiveAndDestroy) {
    SceneObject* parent = engine.CreateObject("parent");
    SceneObject* child = engine.CreateObject("child", parent->transform());
    auto* a = parent->AddComponent<Shape>();
    auto* b = child->AddComponent<Round>();
    EXPECT_EQ(Listed<Drawn>(engine), (std::vector<Drawn*>{a, b}));

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<Drawn*> listed;
    };
    // The steps build on one another: each starts from the state the one before it left, so their
    // order matters. For example, the child's own flag is switched off in the fourth step, which
    // is why bringing the parent back lists a alone.
    const std::vector<Step> steps = {
        {"component disabled", [&] { a->SetEnabled(false); }, {b}},
        {"component enabled again: to the back", [&] { a->SetEnabled(true); }, {b, a}},
        {"parent deactivated: both go", [&] { parent->SetActive(false); }, {}},
        {"child off while its parent is off", [&] { child->SetActive(false); }, {}},
        {"parent back: only its own", [&] { parent->SetActive(true); }, {a}},
        {"child back", [&] { child->SetActive(true); }, {a, b}},
        {"destroy is deferred", [&] { engine.Destroy(child); }, {a, b}},
        {"gone at the frame's end", [&] { engine.RunFrames(1); }, {a}},
        {"a component destroyed alone", [&] {
             engine.Destroy(a);
             engine.RunFrames(1);
         }, {}},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(Listed<Drawn>(engine), s.listed) << s.what;
        EXPECT_EQ(engine.CountEnabled<Drawn>(), s.listed.size()) << s.what;
    }
}

TEST_F(ComponentListTest, EachKindHoldsItsOwnAndItsDerivedTypes) {
    SceneObject* o = engine.CreateObject("o");
    auto* shape = o->AddComponent<Shape>();
    auto* round = o->AddComponent<Round>();
    auto* plain = o->AddComponent<Plain>();
    auto* marked = o->AddComponent<Marked>();
    EXPECT_EQ(Listed<Drawn>(engine), (std::vector<Drawn*>{shape, round}));
    EXPECT_EQ(Listed<Round>(engine), (std::vector<Round*>{round}));
    EXPECT_EQ(Listed<Plain>(engine), (std::vector<Plain*>{plain, marked}));
    // Side cast: the pointer is the interface part, not the component's address.
    std::vector<Tagged*> tagged = Listed<Tagged>(engine);
    ASSERT_EQ(tagged.size(), 1u);
    EXPECT_EQ(tagged[0], static_cast<Tagged*>(marked));
    EXPECT_EQ(tagged[0]->tag, 7);
}

TEST_F(ComponentListTest, AKindAskedLateFindsWhatIsAlreadyEnabledInSceneOrder) {
    SceneObject* root = engine.CreateObject("root");
    SceneObject* first = engine.CreateObject("first", root->transform());
    SceneObject* second = engine.CreateObject("second", root->transform());
    // The second child gets its component first, so that tree order and order of adding differ and
    // the expected {s1, s2} shows which one was used.
    auto* s2 = second->AddComponent<Round>();
    auto* s1 = first->AddComponent<Round>();
    // Sits on the root, ahead of both children in tree order, but is off when the list is first
    // filled. Enabled later, it goes to the back: tree order decides the first fill, enable order
    // what follows.
    auto* off = root->AddComponent<Round>();
    off->SetEnabled(false);
    SceneObject* hidden = engine.CreateObject("hidden");
    hidden->AddComponent<Round>();
    hidden->SetActive(false);
    // Nothing asked for Round's kind before: it is filled from the scene, tree order.
    EXPECT_EQ(Listed<Round>(engine), (std::vector<Round*>{s1, s2}));
    off->SetEnabled(true);
    EXPECT_EQ(Listed<Round>(engine), (std::vector<Round*>{s1, s2, off}));
    // And the late kind lets go of them like any other.
    engine.DestroyImmediate(first);
    EXPECT_EQ(Listed<Round>(engine), (std::vector<Round*>{s2, off}));
}

TEST_F(ComponentListTest, ConstructionHoldsComponentsBackUntilItEnds) {
    engine.BeginConstruction();
    SceneObject* o = engine.CreateObject("built");
    auto* r = o->AddComponent<Round>();
    EXPECT_TRUE(Listed<Round>(engine).empty()) << "not enabled before the tree is built";
    engine.EndConstruction();
    EXPECT_EQ(Listed<Round>(engine), (std::vector<Round*>{r}));
}

TEST_F(ComponentListTest, ChangesDuringAWalkKeepTheWalkSafe) {
    SceneObject* o = engine.CreateObject("o");
    std::vector<Round*> all;
    for (int i = 0; i < 100; ++i) all.push_back(o->AddComponent<Round>());
    // Every walked component disables the next one and destroys the one after that.
    std::vector<Round*> visited;
    // Component 0 switches off 1 and destroys 2, so the walk goes on at 3, and so on up to 99: 34
    // of the 100 are visited. Both changes hit entries the walk has yet to reach, and it must pass
    // over them without using the destroyed one.
    engine.ForEachEnabled<Round>([&](Round* r) {
        visited.push_back(r);
        size_t i = static_cast<size_t>(std::find(all.begin(), all.end(), r) - all.begin());
        if (i + 1 < all.size()) all[i + 1]->SetEnabled(false);
        if (i + 2 < all.size()) {
            engine.DestroyImmediate(all[i + 2]);
            // Clears the pointer to the destroyed component. The cleared places are 2, 5, 8 and so
            // on, which the comparison below does not read.
            all[i + 2] = nullptr;
        }
    });
    std::vector<Round*> everyThird;
    for (size_t i = 0; i < all.size(); i += 3) everyThird.push_back(all[i]);
    EXPECT_EQ(visited, everyThird);
    // The holes were closed: the survivors are walked in order.
    EXPECT_EQ(Listed<Round>(engine), everyThird);
    EXPECT_EQ(engine.CountEnabled<Round>(), everyThird.size());
}

TEST_F(ComponentListTest, ADisableInsideOnEnableLeavesTheListRight) {
    SceneObject* o = engine.CreateObject("o");
    auto* r = o->AddComponent<Round>();
    auto* d = o->AddComponent<DisablesOnEnable>();
    d->SetEnabled(false);
    // Set while d is off, so the next enabling is the first one that acts on r, from inside d's
    // own.
    d->target = r;
    EXPECT_EQ(Listed<Round>(engine).size(), 1u);
    d->SetEnabled(true);
    EXPECT_TRUE(Listed<Round>(engine).empty());
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_TRUE(Listed<Round>(engine).empty()) << "the target stays off once the object comes back";
}

TEST(ComponentTypeIdTest, OneIdPerConcreteTypeAndCastsAgreeWithDynamicCast) {
    Engine engine;
    SceneObject* o = engine.CreateObject("o");
    auto* r1 = o->AddComponent<Round>();
    auto* r2 = o->AddComponent<Round>();
    auto* s = o->AddComponent<Shape>();
    auto* m = o->AddComponent<Marked>();
    EXPECT_EQ(r1->typeId(), r2->typeId());
    EXPECT_NE(r1->typeId(), s->typeId());
    for (Component* c : {static_cast<Component*>(r1), static_cast<Component*>(s), static_cast<Component*>(m),
                         static_cast<Component*>(o->transform())}) {
        // Asked twice: the second answer comes from the table.
        for (int twice = 0; twice < 2; ++twice) {
            // The failing casts count as well: a Shape is no Round, and both ways must give null
            // on the first and on the repeated call.
            EXPECT_EQ(CachedCast<Drawn>(c), dynamic_cast<Drawn*>(c));
            EXPECT_EQ(CachedCast<Round>(c), dynamic_cast<Round*>(c));
            EXPECT_EQ(CachedCast<Tagged>(c), dynamic_cast<Tagged*>(c));
            EXPECT_EQ(CachedCast<Transform>(c), dynamic_cast<Transform*>(c));
        }
    }
    // r1 is a Round, and so also a Shape; it was added before s, and the order of adding decides.
    EXPECT_EQ(o->GetComponent<Shape>(), r1) << "the first component that is a Shape";
    EXPECT_EQ(o->GetComponents<Shape>(), (std::vector<Shape*>{r1, r2, s}));
    EXPECT_EQ(o->GetComponent<Tagged>(), static_cast<Tagged*>(m));
}

}  // namespace
