/*
 * Tests how scenes and templates written as JSON become live objects: loading and unloading,
 * reference resolution, overrides, cloning, error messages and the two ways of reading a file. The
 * fixture points the resource root at a private temporary directory, a test writes its files
 * there, and a new engine loads them. A reflected test component and the scene event handlers
 * append to one shared log, so a test can compare the order of lifecycle calls and scene events as
 * plain strings. Objects are awake once an immediate load returns, but Start waits for a frame,
 * which is why tests run frames before clearing or reading the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneFileReader.h"
#include "engine/core/SceneManager.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Shared by the component callbacks and the fixture's event handlers, so their relative order can
// be checked. It outlives each engine, and tests clear it midway to drop what their preparation
// logged.
std::vector<std::string> g_log;

// Component that records when it was woken and what its fields held at that moment. Scene files
// set its reflected members by key, while valueAtAwake and otherSetAtProbe are not reflected and
// serve only as evidence for the tests.
class Marker : public Component {
public:
    std::string label;
    int value = 0;
    // Written as an object path in a file, such as "B/Child". The same path given to `other`
    // yields the marker component on that object instead.
    Ref<SceneObject> target;
    Ref<Marker> other;
    // Stays -1 until Awake runs, which tells a marker that never woke from one that woke with the
    // default value of 0.
    int valueAtAwake = -1;
    // Tells whether `other` (a reference, read earlier in key order) was set when this was.
    int probe() const { return probe_; }
    // Reached through the reflected property, so it runs at the moment the loader writes "probe".
    // Capturing the state of `other` here shows whether the loader kept the order of keys even
    // when the reference pointed at an object further down the file.
    void SetProbe(int v) {
        probe_ = v;
        otherSetAtProbe = other.Get() != nullptr;
    }
    bool otherSetAtProbe = false;
    int probe_ = 0;
    void Awake() override {
        valueAtAwake = value;
        g_log.push_back("Awake " + name());
    }
    void Start() override { g_log.push_back("Start " + name()); }
    void OnDestroy() override { g_log.push_back("OnDestroy " + name()); }
};

// Files refer to the component by the registered string, not by the class name. The error tests
// also expect this string in their messages, so renaming it means changing the JSON and the
// expected texts together.
ENG_REFLECT {
    Reflect<Marker>("SceneTestMarker")
        .Field("label", &Marker::label)
        .Field("value", &Marker::value)
        .Field("target", &Marker::target)
        .Field("other", &Marker::other)
        .Property("probe", &Marker::probe, &Marker::SetProbe);
}

// A resource root of its own, with the files each test writes.
class SceneTest : public ::testing::Test {
protected:
    // The root is switched before the engine is created, so nothing the engine loads can come from
    // the previous root. The subscriptions belong to this engine's scene manager; a test that
    // replaces engine_ gets a log without scene events unless it subscribes again.
    void SetUp() override {
        g_log.clear();
        oldRoot_ = Resources::Root();
        // The process id keeps test processes running side by side out of each other's files.
        // Removing the directory first clears leftovers from an earlier run that had the same id.
        dir_ = fs::temp_directory_path() / ("sp_scene_test_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "Scenes");
        fs::create_directories(dir_ / "Templates");
        Resources::SetRoot(dir_.string());
        engine_ = std::make_unique<Engine>();
        sm().sceneLoaded.Subscribe([](Scene* s, LoadSceneMode m) {
            g_log.push_back(std::string("loaded ") + s->name() + (m == LoadSceneMode::Single ? " single" : " additive"));
        });
        sm().sceneUnloaded.Subscribe([](Scene* s) { g_log.push_back("unloaded " + s->name()); });
        // Either scene may be null, which is logged as "-".
        sm().activeSceneChanged.Subscribe([](Scene* a, Scene* b) {
            g_log.push_back("active " + (a ? a->name() : std::string("-")) + " -> " + (b ? b->name() : "-"));
        });
    }
    // The engine goes first, while its files and root are still in place; then the old root
    // returns and the directory is deleted.
    void TearDown() override {
        engine_.reset();
        Resources::SetRoot(oldRoot_);
        fs::remove_all(dir_);
    }
    // The stream is a temporary, so it is closed and its text is on disk before the cache is
    // cleared. Clearing matters when a test rewrites the same path, as the bad-file cases do: a
    // cached copy would hide the new text. The parent directory must exist already, because
    // ofstream does not create it.
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(dir_ / rel) << text;
        Resources::ClearCache();
    }
    // A scene with one root object carrying a marker.
    void WriteSimpleScene(const std::string& name, const std::string& object) {
        // Both strings are pasted in without JSON escaping, so they must not contain quotes or
        // backslashes.
        Write("Scenes/" + name + ".scene.json", R"({"objects": [{"name": ")" + object +
                                                    R"(", "components": [{"type": "SceneTestMarker", "value": 7}]}]})");
    }
    // Looks the manager up through engine_ on each call, so it stays right after a test replaces
    // the engine.
    SceneManager& sm() { return engine_->sceneManager(); }
    Engine& engine() { return *engine_; }

    fs::path dir_;
    std::string oldRoot_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(SceneTest, AdditiveLoadAndUnloadKeepPersistentObjectsAndRaiseEventsInOrder) {
    WriteSimpleScene("Menu", "MenuRoot");
    WriteSimpleScene("Popups", "PopupRoot");
    Scene* menu = sm().LoadSceneNow("Menu", LoadSceneMode::Single);
    ASSERT_NE(menu, nullptr);
    SceneObject* keeper = engine().CreateObject("Keeper");
    keeper->AddComponent<Marker>();
    engine().DontDestroyOnLoad(keeper);
    Ref<SceneObject> keeperRef(keeper);
    // Lets the pending Start calls of the menu and the keeper run now; otherwise they would land
    // in the log after it is cleared and upset the positions checked below.
    engine().RunFrames(1);
    g_log.clear();

    auto op = sm().LoadSceneAsync("Popups", LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    // The asynchronous call only queues the work: nothing is loaded until frames run. The limit of
    // 10 frames below keeps a load that never finishes from hanging the test.
    EXPECT_FALSE(op->isDone());
    EXPECT_FALSE(sm().IsSceneLoaded("Popups"));
    EXPECT_TRUE(engine().RunUntil([&] { return op->isDone(); }, 10));
    EXPECT_TRUE(sm().IsSceneLoaded("Popups"));
    EXPECT_EQ(sm().GetActiveScene(), menu);  // additive keeps the active scene
    EXPECT_NE(engine().Find("PopupRoot"), nullptr);
    // Only the first two entries are fixed. Start may already have been logged by the time the
    // operation is seen as done, so the size is a lower bound.
    ASSERT_GE(g_log.size(), 2u);
    EXPECT_EQ(g_log[0], "Awake PopupRoot");
    EXPECT_EQ(g_log[1], "loaded Popups additive");

    g_log.clear();
    auto un = sm().UnloadSceneAsync("Popups");
    ASSERT_TRUE(un);
    EXPECT_TRUE(engine().RunUntil([&] { return un->isDone(); }, 5));
    EXPECT_EQ(g_log, (std::vector<std::string>{"OnDestroy PopupRoot", "unloaded Popups"}));
    EXPECT_EQ(engine().Find("PopupRoot"), nullptr);
    EXPECT_TRUE(keeperRef);

    // A single load replaces the menu; the persistent object stays.
    g_log.clear();
    ASSERT_NE(sm().LoadSceneNow("Popups", LoadSceneMode::Single), nullptr);
    EXPECT_TRUE(keeperRef);
    EXPECT_FALSE(menu->isLoaded());
    // The order is the contract: the old scene's objects are destroyed and its unload announced
    // before the new objects wake, and listeners hear of the new active scene and then of the load
    // after Awake. The keeper has no entry because it was neither destroyed nor woken again.
    EXPECT_EQ(g_log, (std::vector<std::string>{"OnDestroy MenuRoot", "unloaded Menu", "Awake PopupRoot",
                                               "active Menu -> Popups", "loaded Popups single"}));
    engine().RunFrames(1);
    EXPECT_EQ(g_log.back(), "Start PopupRoot");
}

TEST_F(SceneTest, ImmediateLoadFinishesAtTheNextFrame) {
    WriteSimpleScene("Race", "Track");
    // The return value only says that the request was accepted; the scene is built during the next
    // frame.
    ASSERT_TRUE(sm().LoadScene("Race", LoadSceneMode::Additive));
    // The caller's next lines run before the scene's objects exist.
    EXPECT_EQ(engine().Find("Track"), nullptr);
    EXPECT_FALSE(sm().IsSceneLoaded("Race"));
    engine().RunFrames(1);
    EXPECT_NE(engine().Find("Track"), nullptr);
    EXPECT_TRUE(sm().IsSceneLoaded("Race"));
    // Start ran within that first frame, before the first update.
    EXPECT_EQ(g_log.back(), "Start Track");
}

TEST_F(SceneTest, AsyncLoadReportsProgressAndWaitsForActivation) {
    WriteSimpleScene("Big", "BigRoot");
    auto op = sm().LoadSceneAsync("Big", LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    // Holds the load just before its objects are created. Progress climbs to 0.9 and stays there
    // however many frames pass, and reaches 1.0 only when activation is allowed again.
    op->allowSceneActivation = false;
    int completions = 0;
    op->completed.Subscribe([&](SceneOperation*) { ++completions; });
    float last = op->progress();
    engine().RunFrames(5);
    EXPECT_GT(op->progress(), last);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine().Find("BigRoot"), nullptr);
    op->allowSceneActivation = true;
    engine().RunFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    // The event fires once, although frames ran both before and after activation was allowed.
    EXPECT_EQ(completions, 1);
    EXPECT_NE(engine().Find("BigRoot"), nullptr);
}

TEST_F(SceneTest, BuildListGivesIndicesAndNames) {
    WriteSimpleScene("First", "A");
    WriteSimpleScene("Second", "B");
    Write("Scenes/BuildList.json", R"({"scenes": ["Scenes/First", "Scenes/Second"]})");
    // Asked before LoadBuildList is called, and the file was written after the engine was created,
    // so the count has to come from reading the list on demand.
    EXPECT_EQ(sm().sceneCountInBuildSettings(), 2);
    ASSERT_TRUE(sm().LoadBuildList());
    Scene* s = sm().LoadSceneNow("Second");
    ASSERT_NE(s, nullptr);
    // The build index is the zero-based position in the list: First is 0 and Second is 1. Index 7,
    // used below, is therefore out of range.
    EXPECT_EQ(s->buildIndex(), 1);
    EXPECT_EQ(sm().GetSceneByBuildIndex(1), s);
    auto op = sm().LoadSceneAsync(0, LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    engine().RunUntil([&] { return op->isDone(); }, 10);
    // The scene takes its name from the last part of the listed path "Scenes/First".
    EXPECT_EQ(op->scene()->name(), "First");
    LogCapture log;
    EXPECT_FALSE(sm().LoadScene("Nowhere"));
    EXPECT_FALSE(sm().LoadScene(7));
    // An unknown scene gives no operation at all, unlike a scene whose file exists but is
    // malformed, which gives an operation that fails later.
    EXPECT_EQ(sm().LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scene 'Nowhere' couldn't be loaded"));
}

TEST_F(SceneTest, TheLastSceneCannotBeUnloaded) {
    WriteSimpleScene("Only", "X");
    ASSERT_NE(sm().LoadSceneNow("Only"), nullptr);
    LogCapture log;
    // The refusal is immediate: null is returned and the reason logged, with no operation to wait
    // for.
    EXPECT_EQ(sm().UnloadSceneAsync("Only"), nullptr);
    EXPECT_TRUE(log.Contains("last loaded scene"));
}

TEST_F(SceneTest, FieldsAndReferencesAreSetBeforeAwakeAndInactiveObjectsSleep) {
    // A refers to B/Child before B appears in the file, so its references can only be filled once
    // later objects exist, yet still before A wakes.
    Write("Scenes/Refs.scene.json", R"({
      "objects": [
        { "name": "A", "position": [1, 2, 3], "rotation": [0, 90, 0], "layer": "UI", "tag": "Player",
          "components": [ { "type": "SceneTestMarker", "value": 5, "target": "B/Child", "other": "B/Child" } ] },
        { "name": "B", "static": true, "children": [
            { "name": "Child", "components": [ { "type": "SceneTestMarker", "label": "kid" } ] },
            { "name": "Sleeper", "active": false, "components": [ { "type": "SceneTestMarker" } ] } ] }
      ]
    })");
    ASSERT_NE(sm().LoadSceneNow("Refs"), nullptr);
    // The streamed message is evaluated only if the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(sm().lastErrors().empty()) << sm().lastErrors().front();
    SceneObject* a = engine().Find("A");
    ASSERT_NE(a, nullptr);
    auto* m = a->GetComponent<Marker>();
    EXPECT_EQ(m->valueAtAwake, 5);
    EXPECT_EQ(m->target->name(), "Child");
    EXPECT_EQ(m->other->label, "kid");
    EXPECT_EQ(a->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_NEAR(a->transform()->localEulerAngles().y, 90.0f, 1e-3);
    // The file gives the layer by name; "UI" resolves to index 5.
    EXPECT_EQ(a->layer(), 5);
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_TRUE(engine().Find("B")->isStatic());
    // Inactive objects wake when first activated.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "Awake Sleeper"), 0);
    SceneObject* sleeper = engine().Find("B")->transform()->Find("Sleeper")->gameObject();
    sleeper->SetActive(true);
    // No frame runs between the two counts, so activation wakes the object within SetActive
    // itself.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "Awake Sleeper"), 1);
}

TEST_F(SceneTest, TemplatesArePlacedWithOverridesAndTheirOwnReferences) {
    // Three levels are nested here: the scene places Bar, and Bar places Button twice. Override
    // keys are paths from the root of the placed template, so the scene reaches the first button's
    // label as "Left/Label". A reference written in the scene starts at the scene's roots
    // ("Canvas/TopBar/Right"), while one written in a template starts at that template's root
    // ("Label").
    Write("Templates/Button.template.json", R"({
      "name": "Button", "position": [10, 0, 0],
      "components": [ { "type": "SceneTestMarker", "label": "button", "target": "Label" } ],
      "children": [ { "name": "Label", "components": [ { "type": "SceneTestMarker", "label": "OK" } ] } ]
    })");
    Write("Templates/Bar.template.json", R"({
      "name": "Bar",
      "children": [ { "template": "Templates/Button", "name": "Left" },
                    { "template": "Templates/Button", "name": "Right",
                      "overrides": { "Label": { "SceneTestMarker": { "label": "Cancel" } } } } ]
    })");
    Write("Scenes/Shop.scene.json", R"({
      "objects": [
        { "name": "Canvas", "children": [
            { "template": "Templates/Bar", "name": "TopBar", "position": [0, 5, 0],
              "overrides": { "Left/Label": { "SceneTestMarker": { "label": "Buy", "target": "Canvas/TopBar/Right" } },
                             "Right": { "active": false } } } ] }
      ]
    })");
    ASSERT_NE(sm().LoadSceneNow("Shop"), nullptr);
    ASSERT_TRUE(sm().lastErrors().empty()) << sm().lastErrors().front();
    Transform* bar = engine().Find("Canvas/TopBar")->transform();
    EXPECT_EQ(bar->localPosition(), Vector3(0, 5, 0));  // the placement's pose wins
    auto* left = bar->Find("Left")->gameObject()->GetComponent<Marker>();
    auto* leftLabel = bar->Find("Left/Label")->gameObject()->GetComponent<Marker>();
    auto* rightLabel = bar->Find("Right/Label")->gameObject()->GetComponent<Marker>();
    EXPECT_EQ(leftLabel->label, "Buy");
    // Bar's own override survives, because the scene's overrides name only Left/Label and Right.
    EXPECT_EQ(rightLabel->label, "Cancel");
    // The template's own path points inside each instance.
    EXPECT_EQ(left->target.Get(), leftLabel->gameObject());
    EXPECT_EQ(leftLabel->target.Get(), bar->Find("Right")->gameObject());
    EXPECT_FALSE(bar->Find("Right")->gameObject()->activeSelf());
    // Bar gives Left no position, so the one stored in Button remains. Only a pose written at the
    // placement replaces the template's.
    EXPECT_EQ(bar->Find("Left")->localPosition(), Vector3(10, 0, 0));
}

// Values are set as each object is built and references once their paths lead somewhere: the
// outcome must be what setting everything after the whole file would give.
TEST_F(SceneTest, ValuesKeepTheirOrderAndPathsResolveAsAfterTheWholeFile) {
    Write("Templates/Inner.template.json", R"({
      "name": "Inner", "components": [ { "type": "SceneTestMarker", "target": "Icon" } ],
      "children": [ { "name": "Spare" }, { "name": "Icon" } ]
    })");
    Write("Templates/Outer.template.json", R"({
      "name": "Outer", "children": [ { "template": "Templates/Inner", "name": "In" } ]
    })");
    // Keys are applied in sorted order, so A gets "other", then "probe", then "target". B comes
    // later in the file, which means the probe value has to wait for the reference ahead of it.
    // "X/Kid" is ambiguous in its first part: the first X has no children, so resolving must go on
    // to the second X rather than stop at the first match.
    Write("Scenes/Order.scene.json", R"({
      "objects": [
        { "name": "X" },
        { "name": "A", "components": [ { "type": "SceneTestMarker", "other": "B", "probe": 1, "target": "X/Kid" } ] },
        { "name": "Lost", "components": [ { "type": "SceneTestMarker", "other": "Nowhere", "value": 4 } ] },
        { "name": "X", "children": [ { "name": "Kid" } ] },
        { "name": "B", "components": [ { "type": "SceneTestMarker" } ] },
        { "template": "Templates/Outer", "name": "Box", "overrides": { "In/Spare": { "name": "Icon" } } }
      ]
    })");
    ASSERT_NE(sm().LoadSceneNow("Order"), nullptr);
    auto* a = engine().Find("A")->GetComponent<Marker>();
    // A later reference stays before the value after it.
    EXPECT_TRUE(a->otherSetAtProbe);
    EXPECT_EQ(a->other.Get(), engine().Find("B")->GetComponent<Marker>());
    // The first X has no Kid; the later one has.
    ASSERT_NE(a->target.Get(), nullptr);
    // A parent with one child can only be the second X.
    EXPECT_EQ(a->target->transform()->parent()->childCount(), 1);
    EXPECT_EQ(a->target->name(), "Kid");
    // The outer file renames a child of the inner template before its path is resolved.
    Transform* in = engine().Find("Box/In")->transform();
    // The override turns Spare into a second Icon placed ahead of the original one. The first
    // match wins, so the target is child 0; had the path been resolved before the rename, it would
    // be child 1.
    EXPECT_EQ(in->gameObject()->GetComponent<Marker>()->target.Get(), in->GetChild(0)->gameObject());
    // A path that leads nowhere is reported once, and the values after it are still set.
    auto* lost = engine().Find("Lost")->GetComponent<Marker>();
    EXPECT_EQ(lost->value, 4);
    EXPECT_EQ(lost->valueAtAwake, 4);
    // Exactly one error, so an unresolved path is not reported again by a later attempt.
    ASSERT_EQ(sm().lastErrors().size(), 1u);
    EXPECT_NE(sm().lastErrors()[0].find("Nowhere"), std::string::npos) << sm().lastErrors()[0];
}

TEST_F(SceneTest, TemplatesInstantiateUnderAParentKeepingOrNotKeepingWorldPlacement) {
    Write("Templates/Coin.template.json", R"({"name": "Coin", "position": [1, 0, 0],
        "components": [{"type": "SceneTestMarker", "value": 3}]})");
    SceneObject* parent = engine().CreateObject("Parent");
    parent->transform()->SetPosition(Vector3(10, 0, 0));
    // The last argument says whether the template's pose counts as a world pose. With false, its
    // (1, 0, 0) is local to the parent at x = 10, giving a world x of 11; with true, the world x
    // stays 1 whatever the parent.
    SceneObject* local = Templates::Instantiate("Templates/Coin", parent->transform(), false);
    SceneObject* world = Templates::Instantiate("Templates/Coin", parent->transform(), true);
    ASSERT_TRUE(local && world);
    EXPECT_EQ(local->transform()->position(), Vector3(11, 0, 0));
    EXPECT_EQ(world->transform()->position(), Vector3(1, 0, 0));
    EXPECT_EQ(local->GetComponent<Marker>()->valueAtAwake, 3);
    // This overload replaces the template's own position instead of adding to it.
    SceneObject* posed = Templates::Instantiate("Templates/Coin", Vector3(0, 4, 0), Quat::Identity());
    EXPECT_EQ(posed->transform()->position(), Vector3(0, 4, 0));
    LogCapture log;
    EXPECT_EQ(Templates::Instantiate("Templates/Missing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no template at 'Templates/Missing'"));
}

// What a parsed file holds, as one comparable text.
std::string Describe(const SceneNode& n) {
    std::string s = "{" + n.name + "|" + n.templatePath + "|" + (n.position ? "p" : "") + (n.layer ? "l" : "");
    for (const auto& c : n.components)
        s += "[" + c.type + (c.optional ? "?" : "") + c.fields.dump() + "]";
    if (!n.overrides.is_null()) s += n.overrides.dump();
    for (const auto& ch : n.children) s += Describe(ch);
    return s + "}";
}
// Parse errors come first, one to a line, so the comparison covers their wording and order too.
std::string Describe(const SceneFileData& f) {
    std::string s;
    for (const auto& e : f.parseErrors) s += e + "\n";
    for (const auto& n : f.objects) s += Describe(n);
    return s;
}

TEST(SceneFileReaderTest, StreamingReadGivesWhatTheParsedTreeGives) {
    // Covers nested values, comment keys, unknown keys that contain their own "objects", repeated
    // "objects" keys, entries of the wrong type and roots that are not objects. The parsed tree is
    // the reference: whatever it makes of a repeated key, the streaming reader must give the same.
    const char* texts[] = {
        R"({"objects": [{"name": "A", "position": [1, 2, 3], "components": [{"type": "T", "x": [1, [2, {"y": null}]],
            "// note": 1, "optional": true, "s": "t"}], "children": [{"name": "B"}, 7, {"template": "Tp",
            "overrides": {"B": {"T": {"x": 1}}}}]}]})",
        R"({"// top": {"objects": 1}, "zeta": [1, {"objects": []}], "objects": [{"name": "A"}], "alpha": null})",
        R"({"objects": [{"name": "First"}], "objects": [{"name": "Second", "layer": 3}, "text", null, []]})",
        R"({"objects": [{"name": "Kept"}], "objects": {"name": "no"}})",
        R"({"objects": 3, "extra": true})",
        R"({"other": 1})",
        R"({})",
        R"([{"objects": []}])",
        R"("just text")",
        R"({"objects": [{"name": "A", "components": [{"type": 4}, {"nope": 1}, 5, {"type": "U", "optional": "x"}]}]})",
        R"({"objects": [{"name": "\u00e4", "children": [{"children": [{"name": "deep", "active": false}]}]}]})",
    };
    for (const char* text : texts) {
        JsonData tree = JsonData::parse(text);
        auto parsed = SceneFile::ParseScene(tree, "Scenes/X");
        auto streamed = SceneFileReader::ReadScene(text, "Scenes/X");
        // Valid JSON of the wrong shape still yields a result, with the problems listed inside it.
        // Null is kept for text that is not JSON: cut short, empty, or followed by something
        // extra, as checked after the loop.
        ASSERT_TRUE(streamed) << text;
        EXPECT_EQ(Describe(*streamed), Describe(*parsed)) << text;
    }
    EXPECT_EQ(SceneFileReader::ReadScene(R"({"objects": [ {"name": )", "Scenes/X"), nullptr);
    EXPECT_EQ(SceneFileReader::ReadScene("", "Scenes/X"), nullptr);
    EXPECT_EQ(SceneFileReader::ReadScene(R"({"objects": []} extra)", "Scenes/X"), nullptr);
}

TEST_F(SceneTest, BadFilesGiveClearErrorsAndASafeResult) {
    struct Case {
        const char* scene;
        const char* message;
    };
    // Each message is matched as a substring of any reported error, so a case may cause further
    // errors without failing.
    const Case cases[] = {
        // Messages name the file, the object's path and the component.
        {R"({"objects": [ {"name": "A", "components": [ {"type": "NoSuchComponent"} ]} ]})",
         "Scenes/Bad: A: unknown component type 'NoSuchComponent'"},
        {R"({"objects": [ {"name": "A", "children": [ {"name": "B", "components": [
            {"type": "SceneTestMarker", "colour": 1} ]} ]} ]})",
         "Scenes/Bad: A/B: SceneTestMarker: unknown field 'colour' on SceneTestMarker"},
        {R"({"objects": [ {"template": "Templates/Pad", "name": "P",
                           "overrides": {"Kid": {"SceneTestMarker": {"colour": 1}}}} ]})",
         "Scenes/Bad: P (override 'Kid'): SceneTestMarker: unknown field 'colour' on SceneTestMarker"},
        {R"({"objects": [ {"name": "A", "components": [ {"type": "SceneTestMarker", "target": "Z"} ]} ]})",
         "unresolved reference 'Z'"},
        {R"({"objects": [ {"template": "Templates/Gone"} ]})", "missing template 'Templates/Gone'"},
        {R"({"objects": [ {"template": "Templates/Loop"} ]})", "places itself"},
        {R"({"objects": [ {"name": "A", "position": "up"} ]})", "expected a vector"},
        {R"({"objects": [ {"name": "A", "layer": "Nope"} ]})", "unknown layer 'Nope'"},
        {R"({"objects": [ {"name": "A", "colour": 2} ]})", "unknown key 'colour'"},
        {R"({"objects": [ {"template": "Templates/Loop", "overrides": {"Nope": {}}} ]})", "places itself"},
        {R"({"objects": 3})", "\"objects\" must be an array"},
        {R"([1, 2])", "must be a JSON object"},
    };
    // Loop contains itself, so loading it must end with an error instead of recursing forever. Pad
    // supplies the Kid that the override case addresses.
    Write("Templates/Loop.template.json", R"({"name": "Loop", "children": [ {"template": "Templates/Loop"} ]})");
    Write("Templates/Pad.template.json",
          R"({"name": "Pad", "children": [ {"name": "Kid", "components": [ {"type": "SceneTestMarker"} ]} ]})");
    for (const auto& c : cases) {
        Write("Scenes/Bad.scene.json", c.scene);
        Scene* s = sm().LoadSceneNow("Bad", LoadSceneMode::Single);
        // Mistakes in content still give a loaded scene along with the errors; only text that is
        // not valid JSON makes the load return null.
        ASSERT_NE(s, nullptr) << c.scene;
        ASSERT_FALSE(sm().lastErrors().empty()) << c.scene;
        bool found = false;
        for (const auto& e : sm().lastErrors()) found = found || e.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << c.message << " not in " << sm().lastErrors().front();
    }
    LogCapture log;
    Write("Scenes/Broken.scene.json", R"({"objects": [ {"name": )");
    EXPECT_EQ(sm().LoadSceneNow("Broken"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scenes/Broken: not valid JSON"));
    // The file is found, so an operation is returned; the bad text shows only as it runs, and it
    // then ends both done and failed.
    auto op = sm().LoadSceneAsync("Broken", LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    engine().RunUntil([&] { return op->isDone(); }, 5);
    EXPECT_TRUE(op->failed());
    EXPECT_FALSE(sm().IsSceneLoaded("Broken"));
}

// Names, markers and where their references lead, root by root.
std::string Tree(const Scene& scene) {
    std::string out;
    // Held in a std::function so that the lambda can call itself by name.
    std::function<void(Transform*, int)> walk = [&](Transform* t, int depth) {
        SceneObject* o = t->gameObject();
        out += std::string(static_cast<size_t>(depth) * 2, ' ') + o->name();
        for (auto& c : o->components())
            if (auto* m = dynamic_cast<Marker*>(c.get()))
                out += " [" + m->label + " " + std::to_string(m->valueAtAwake) + " -> " +
                       (m->target ? m->target->name() : std::string("-")) + "]";
        out += "\n";
        for (Transform* kid : t->children()) walk(kid, depth + 1);
    };
    for (SceneObject* root : scene.GetRootGameObjects()) walk(root->transform(), 0);
    return out;
}

// An additive load builds each root as it is read; a single one reads the file whole first.
TEST_F(SceneTest, BuildingWhileReadingGivesWhatReadingTheWholeFileGives) {
    struct Case {
        const char* text;
        // When left empty, the prefix check at the end of the loop compares two empty strings and
        // passes.
        const char* saidFirst = "";
    };
    const Case cases[] = {
        // References forward and back across roots, into and out of a placed template.
        {R"({"objects": [{"name": "A", "components": [{"type": "SceneTestMarker", "target": "B/Kid", "value": 1}]},
            {"template": "Templates/Pad", "name": "B",
             "overrides": {"Kid": {"SceneTestMarker": {"label": "k", "target": "A"}}}}]})"},
        // A later "objects" replaces the earlier list: what its objects said is not said.
        {R"({"objects": [{"name": "Gone", "components": [{"type": "NoSuch"}]}],
            "objects": [{"name": "Kept", "components": [{"type": "SceneTestMarker", "target": "Kept"}]}]})"},
        {R"({"objects": [{"name": "Gone", "components": [{"type": "SceneTestMarker"}]}], "objects": 5})"},
        // The file's own problems are said before those of building it.
        {R"({"objects": [{"name": "A", "components": [{"type": "NoSuch"}]}], "extra": 1})",
         "Scenes/X: unknown key 'extra'\n"},
        {R"({"objects": [{"name": "A", "colour": 2, "components": [{"type": "SceneTestMarker", "target": "Z"}]},
            7]})",
         "Scenes/X: A: unknown key 'colour'\n"},
    };
    Write("Templates/Pad.template.json",
          R"({"name": "Pad", "children": [ {"name": "Kid", "components": [ {"type": "SceneTestMarker"} ]} ]})");
    for (const auto& [text, saidFirst] : cases) {
        Write("Scenes/X.scene.json", text);
        std::string tree[2], said[2], log[2];
        for (int additive = 0; additive < 2; ++additive) {
            // Each mode starts from an empty engine, so neither run sees the other's scene. The
            // log is cleared after the swap because destroying the old engine may add to it. The
            // new engine has no event subscriptions, which keeps the words "single" and "additive"
            // out of the logs being compared.
            engine_.reset();
            engine_ = std::make_unique<Engine>();
            g_log.clear();
            Scene* s = sm().LoadSceneNow("X", additive ? LoadSceneMode::Additive : LoadSceneMode::Single);
            ASSERT_NE(s, nullptr) << text;
            tree[additive] = Tree(*s);
            for (const auto& e : sm().lastErrors()) said[additive] += e + "\n";
            for (const auto& l : g_log) log[additive] += l + "\n";
        }
        EXPECT_EQ(tree[1], tree[0]) << text;
        EXPECT_EQ(said[1], said[0]) << text;
        EXPECT_EQ(log[1], log[0]) << text;
        // Objects from a list that a later "objects" replaced must leave neither a live object nor
        // an error behind.
        EXPECT_EQ(tree[0].find("Gone"), std::string::npos) << text;
        EXPECT_EQ(said[0].substr(0, std::string_view(saidFirst).size()), saidFirst) << said[0];
    }

    // Text found broken after objects were built: none of them stays, none woke, nothing else said.
    const char* broken[] = {
        R"({"objects": [{"name": "Early", "components": [{"type": "SceneTestMarker"}]}, {"name": )",
        R"({"objects": [{"name": "Early", "components": [{"type": "NoSuch"}]}]} trailing)",
    };
    for (const char* text : broken) {
        Write("Scenes/Broken.scene.json", text);
        engine().RunFrames(1);  // the last scene's starts
        g_log.clear();
        // Taken before the failed load, to show that the scene count and the active scene are back
        // to what they were.
        Scene* active = engine().activeScene();
        size_t scenes = engine().scenes().size();
        EXPECT_EQ(sm().LoadSceneNow("Broken", LoadSceneMode::Additive), nullptr) << text;
        // The whole list is compared: in the second text an object with an unknown component
        // precedes the broken end, and its error must be dropped in favour of this one.
        EXPECT_EQ(sm().lastErrors(), std::vector<std::string>{"Scenes/Broken: not valid JSON"}) << text;
        EXPECT_EQ(engine().Find("Early"), nullptr) << text;
        EXPECT_FALSE(sm().IsSceneLoaded("Broken")) << text;
        EXPECT_EQ(engine().scenes().size(), scenes) << text;
        EXPECT_EQ(engine().activeScene(), active) << text;
        // Gives any leftover object the chance to wake, start or be destroyed, which would then
        // show in the log.
        engine().RunFrames(2);
        EXPECT_TRUE(g_log.empty()) << g_log.front();
    }
}

}  // namespace

namespace {

// The source has one reference down to its child, one from the child back up, and one to an object
// outside the tree, so both remapped and untouched references are covered.
TEST_F(SceneTest, CloningCopiesFieldsAndPointsInnerReferencesAtTheCopies) {
    SceneObject* outside = engine().CreateObject("Outside");
    SceneObject* cell = engine().CreateObject("Cell");
    cell->SetTag("Cell");
    cell->transform()->SetLocalPosition(Vector3(1, 2, 3));
    SceneObject* label = engine().CreateObject("Label", cell->transform());
    auto* m = cell->AddComponent<Marker>();
    m->value = 4;
    m->label = "cell";
    m->target = label;
    m->other = outside->AddComponent<Marker>();
    auto* lm = label->AddComponent<Marker>();
    lm->other = m;
    label->SetActive(false);
    SceneObject* list = engine().CreateObject("List");
    list->transform()->SetPosition(Vector3(100, 0, 0));

    g_log.clear();
    // With false the local pose is copied: the clone keeps local (1, 2, 3) and so sits at x = 101
    // under the list at x = 100.
    SceneObject* copy = Templates::Clone(cell, list->transform(), false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Cell");
    EXPECT_EQ(copy->tag(), "Cell");
    EXPECT_EQ(copy->transform()->localPosition(), Vector3(1, 2, 3));
    auto* cm = copy->GetComponent<Marker>();
    ASSERT_NE(cm, nullptr);
    EXPECT_NE(cm, m);
    EXPECT_EQ(cm->valueAtAwake, 4);  // fields were in place before Awake
    EXPECT_EQ(cm->label, "cell");
    SceneObject* copiedLabel = copy->transform()->Find("Label")->gameObject();
    EXPECT_EQ(cm->target.Get(), copiedLabel);              // inside the tree: the copy
    EXPECT_EQ(cm->other.Get(), m->other.Get());            // outside: the same object
    EXPECT_EQ(copiedLabel->GetComponent<Marker>()->other.Get(), cm);
    EXPECT_FALSE(copiedLabel->activeSelf());
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "Awake Label"), 0);  // inactive: not awake yet

    // With true the world position is kept instead, so the clone's local x has to become 1 - 100 =
    // -99.
    SceneObject* kept = Templates::Clone(cell, list->transform(), true);
    EXPECT_EQ(kept->transform()->position(), Vector3(1, 2, 3));
}

}  // namespace
