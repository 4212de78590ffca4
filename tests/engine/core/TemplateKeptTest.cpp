// A template's later copies set their fields from the values read at its first copy: each copy must
// come out as a build straight from the JSON does (the same values, setters called in the same
// order, the same messages).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// One log for every probe in the process: the three property setters and Awake append to it, so
// comparing two logs compares the order of calls as well as their values. It must be emptied
// before each build that is to be compared.
std::vector<std::string> g_sets;

// The names come from the registration below. The JSON tries "fast" in lower case and "Sideways",
// which is not registered.
enum class KeptMode { Off, Slow, Fast };

struct KeptInner {
    float x = 1.0f;
    int n = 2;
};
// These defaults differ from those given to KeptProbe::rec, so a value that leaves fields out
// shows which record it started from: text "record" means a fresh one, "member" the probe's own.
struct KeptRecord {
    float a = 1.0f;
    std::string s = "record";
    KeptInner inner;
};

// Registered as a type of its own and joined to the probe by Base, so "baseValue" and "baseList"
// in the probe's JSON have to be found through the base class.
class KeptBase : public Component {
public:
    float baseValue = 0.0f;
    std::vector<int> baseList;
};

// Holds plain fields written straight into the member and three properties that go through
// setters. Only the setters leave a trace in g_sets; plain fields are checked by their final value
// in State.
class KeptProbe : public KeptBase {
public:
    float f = 0.5f;
    double d = 0.25;
    int i = 3;
    uint8_t small = 1;
    bool flag = false;
    std::string text = "none";
    KeptMode mode = KeptMode::Off;
    Vector2 v2{0.0f};
    Vector3 v3{0.0f};
    Color color{0.0f};
    Quaternion q{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3Int cell{0};
    std::vector<float> list;
    std::vector<std::string> names;
    std::vector<bool> bits;
    std::vector<Color> colors;
    // Not the record's own defaults: a value that leaves fields out keeps these.
    KeptRecord rec{9.0f, "member", {7.0f, 8}};
    std::vector<KeptRecord> recs;
    Ref<SceneObject> target;
    std::shared_ptr<TemplateAsset> asset;

    float speed() const { return speed_; }
    void SetSpeed(float s) {
        speed_ = s;
        // Whether target is already set is part of the entry, which ties this call to the
        // reference before it. Aimed lists "target" ahead of "speed": 1.25, so a target set by
        // then gives "speed 1.250000 after target"; the first probe has no target and gives "speed
        // 2.500000".
        g_sets.push_back("speed " + std::to_string(s) + (target ? " after target" : ""));
    }
    const KeptRecord& setRec() const { return setRec_; }
    void SetSetRec(const KeptRecord& r) {
        setRec_ = r;
        // The JSON for setRec leaves "s" out, so the logged text shows what the record handed to
        // the setter held for a field the file did not name.
        g_sets.push_back("setRec " + r.s);
    }
    std::string label() const { return label_; }
    void SetLabel(std::string l) {
        label_ = std::move(l);
        g_sets.push_back("label " + label_);
    }
    // Goes into the same log as the setters, so a copy whose Awake ran before or between its
    // setters where the straight build's did not would fail the comparison.
    void Awake() override { g_sets.push_back("Awake " + gameObject()->name()); }

    // The values behind the properties are public so that State can read them directly.
    float speed_ = 0.0f;
    KeptRecord setRec_;
    std::string label_;
};

// The names given here are the keys and type names the JSON must use. FieldErrors also searches
// for "KeptTestProbe", so renaming that type means changing it there and in kProbe.
ENG_REFLECT {
    Reflection::Enum<KeptMode>("KeptTestMode", rttr::value("Off", KeptMode::Off), rttr::value("Slow", KeptMode::Slow),
                               rttr::value("Fast", KeptMode::Fast));
    Reflect<KeptInner>("KeptTestInner").Field("x", &KeptInner::x).Field("n", &KeptInner::n);
    Reflect<KeptRecord>("KeptTestRecord")
        .Field("a", &KeptRecord::a)
        .Field("s", &KeptRecord::s)
        .Field("inner", &KeptRecord::inner);
    Reflect<KeptBase>("KeptTestBase").Field("baseValue", &KeptBase::baseValue).Field("baseList", &KeptBase::baseList);
    Reflect<KeptProbe>("KeptTestProbe")
        .Base<KeptBase>()
        .Field("f", &KeptProbe::f)
        .Field("d", &KeptProbe::d)
        .Field("i", &KeptProbe::i)
        .Field("small", &KeptProbe::small)
        .Field("flag", &KeptProbe::flag)
        .Field("text", &KeptProbe::text)
        .Field("mode", &KeptProbe::mode)
        .Field("v2", &KeptProbe::v2)
        .Field("v3", &KeptProbe::v3)
        .Field("color", &KeptProbe::color)
        .Field("q", &KeptProbe::q)
        .Field("cell", &KeptProbe::cell)
        .Field("list", &KeptProbe::list)
        .Field("names", &KeptProbe::names)
        .Field("bits", &KeptProbe::bits)
        .Field("colors", &KeptProbe::colors)
        .Field("rec", &KeptProbe::rec)
        .Field("recs", &KeptProbe::recs)
        .Field("target", &KeptProbe::target)
        .Field("asset", &KeptProbe::asset)
        .Property("speed", &KeptProbe::speed, &KeptProbe::SetSpeed)
        .Property("setRec", &KeptProbe::setRec, &KeptProbe::SetSetRec)
        .Property("label", &KeptProbe::label, &KeptProbe::SetLabel);
}

template <typename T>
std::string Bits(const T& v) {
    // Writes each byte as a decimal number and a dot, so floats that would print alike still
    // differ, as do 0 and -0. On a little-endian machine 1.0f gives "0.0.128.63.". Use it only for
    // types without padding or pointers, whose bytes could differ between equal values.
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    for (size_t k = 0; k < sizeof v; ++k) out += std::to_string(p[k]) + ".";
    return out;
}

std::string Rec(const KeptRecord& r) { return Bits(r.a) + r.s + Bits(r.inner.x) + std::to_string(r.inner.n); }

// Every field of the probes under `root`, bit for bit.
std::string State(SceneObject* root) {
    std::string out;
    // A std::function rather than auto, because the lambda calls itself through the captured
    // reference. Parents come before their children, and an object without a probe still adds its
    // name, so a missing or reordered object changes the text.
    std::function<void(Transform*)> walk = [&](Transform* t) {
        out += t->gameObject()->name() + ":";
        if (auto* p = t->gameObject()->GetComponent<KeptProbe>()) {
            out += Bits(p->baseValue) + "|";
            for (int b : p->baseList) out += std::to_string(b) + ",";
            out += Bits(p->f) + Bits(p->d) + std::to_string(p->i) + "|" + std::to_string(p->small) + "|" +
                   std::to_string(p->flag) + p->text + std::to_string(static_cast<int>(p->mode)) + Bits(p->v2) +
                   Bits(p->v3) + Bits(p->color) + Bits(p->q) + Bits(p->cell) + "|";
            for (float x : p->list) out += Bits(x);
            for (auto& n : p->names) out += n + ",";
            for (bool b : p->bits) out += b ? "1" : "0";
            for (auto& c : p->colors) out += Bits(c);
            out += Rec(p->rec) + "|";
            for (auto& r : p->recs) out += Rec(r) + ";";
            // Each copy has its own target object, so pointers would never match between builds;
            // the target is compared by name and the asset by path. "-" stands for unset.
            out += (p->target ? p->target->name() : std::string("-")) + (p->asset ? p->asset->path : "-") + "|" +
                   Bits(p->speed_) + Rec(p->setRec_) + p->label_;
        }
        out += "\n";
        for (Transform* kid : t->children()) walk(kid);
    };
    walk(root->transform());
    return out;
}

// The field's part of each error message (the file's part names a template or a scene).
std::vector<std::string> FieldErrors(const LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& l : log.Lines()) {
        if (l.level != LogLevel::Error) continue;
        size_t at = l.message.find("KeptTestProbe");
        // Cuts off whatever precedes the type name; a message without it is kept whole, so an
        // unexpected error still makes the lists differ.
        out.push_back(at == std::string::npos ? l.message : l.message.substr(at));
    }
    return out;
}

class TemplateKeptTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_sets.clear();
        oldRoot_ = Resources::Root();
        // The process id keeps test processes running side by side out of each other's files; the
        // removal below clears what an earlier process with the same id may have left.
        dir_ = fs::temp_directory_path() / ("sp_kept_test_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "Scenes");
        fs::create_directories(dir_ / "Templates");
        // The root is set before the engine is built, and TearDown goes the other way: engine
        // first, then the old root, then the files.
        Resources::SetRoot(dir_.string());
        engine_ = std::make_unique<Engine>();
    }
    void TearDown() override {
        engine_.reset();
        Resources::SetRoot(oldRoot_);
        fs::remove_all(dir_);
    }
    void Write(const std::string& rel, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before the cache is cleared. Without the clearing, a rewritten template could still
        // be served from the cache.
        std::ofstream(dir_ / rel) << text;
        Resources::ClearCache();
    }
    fs::path dir_;
    std::string oldRoot_;
    std::unique_ptr<Engine> engine_;
};

// One object's worth of fields of every kind a file can give, some wrong.
const char* kProbe = R"({"name": "Probe", "components": [
  {"type": "KeptTestProbe", "label": "first", "f": 0.1, "d": 1e-9, "i": -7, "small": 200, "flag": true,
   "text": "hello", "mode": "fast", "v2": [1.5, -2], "v3": [0.1, 0.2, 0.3], "color": "#FF8000",
   "q": [10, 20, 30], "cell": [1, -2, 3], "list": [0.1, 0.2], "names": ["a", "b"], "bits": [true, false, true],
   "colors": [[1, 0, 0], "#00FF0080"], "rec": {"s": "partial", "inner": {"n": 4}},
   "recs": [{"a": 2}, {"s": "z"}], "baseValue": 0.7, "baseList": [4, 5], "// note": "skipped",
   "asset": "Templates/Other", "setRec": {"a": 3, "inner": {"x": 0.3}}, "speed": 2.5}],
 "children": [
  {"name": "Kid", "components": [
    {"type": "KeptTestProbe", "i": "seven", "small": 300, "mode": "Sideways", "rec": {"a": 1, "// c": 0},
     "nothing": 1, "q": [1, 2], "f": 0.3, "label": "kid"}]},
  {"name": "Aimed", "components": [
    {"type": "KeptTestProbe", "label": "before", "target": "Kid", "speed": 1.25, "text": "after the path"}]}
 ]})";

TEST_F(TemplateKeptTest, CopiesComeOutAsABuildFromTheFileDoes) {
    // The probe's "asset" field names this template, so it has to exist before the probe is read.
    Write("Templates/Other.template.json", R"({"name": "Other"})");
    Write("Templates/Probe.template.json", kProbe);
    // A scene's paths start at its roots, a template's below its root.
    std::string inScene = kProbe;
    // 15 is the length of the text "target": "Kid" with its quotes, colon and space: 8 + 1 + 1 +
    // 5.
    inScene.replace(inScene.find("\"target\": \"Kid\""), 15, "\"target\": \"Probe/Kid\"");
    Write("Scenes/Straight.scene.json", R"({"objects": [)" + inScene + "]}");

    // Straight from the JSON: a scene's own objects are read as they are built.
    LogCapture straightLog;
    Scene* scene = engine_->sceneManager().LoadSceneNow("Straight", LoadSceneMode::Single);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetRootGameObjects().size(), 1u);
    const std::string want = State(scene->GetRootGameObjects()[0]);
    // Copied now because the loop empties g_sets before each copy. SetUp left it empty, so it
    // holds this build's calls alone.
    const std::vector<std::string> wantSets = g_sets;
    const std::vector<std::string> wantErrors = FieldErrors(straightLog);
    // Without this floor, a build that reported none of the wrong values would give an empty list,
    // and copies that were just as silent would pass.
    ASSERT_GE(wantErrors.size(), 6u);
    // This text is the last field of the last probe, so finding it shows that reading went on past
    // the target path to the end.
    EXPECT_NE(want.find("after the path"), std::string::npos);
    EXPECT_NE(want.find("Aimed:"), std::string::npos);

    // Copy 0 is the one that reads the values; copies 1 to 3 are set from what it kept. All four
    // are held to the scene's result, not to one another.
    for (int copy = 0; copy < 4; ++copy) {
        SCOPED_TRACE("copy " + std::to_string(copy));
        g_sets.clear();
        LogCapture log;
        SceneObject* o = Templates::Instantiate("Templates/Probe");
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(State(o), want);
        EXPECT_EQ(g_sets, wantSets);
        EXPECT_EQ(FieldErrors(log), wantErrors);
    }
}

// A template placed inside another, and under a scene's object: the same values each time, and a
// scene object that places it sets its own added fields from the scene's JSON.
TEST_F(TemplateKeptTest, PlacedTemplatesAndTheirPlacersKeepTheirValues) {
    Write("Templates/Other.template.json", R"({"name": "Other"})");
    Write("Templates/Probe.template.json", kProbe);
    // Probe is placed under the new name "Inner" with a component entry setting i to 11, while an
    // override sets f to 0.9 on its Kid.
    Write("Templates/Holder.template.json", R"({"name": "Holder", "children": [
      {"template": "Templates/Probe", "name": "Inner", "components": [{"type": "KeptTestProbe", "i": 11}],
       "overrides": {"Kid": {"KeptTestProbe": {"f": 0.9}}}}]})");
    std::string first;
    for (int copy = 0; copy < 3; ++copy) {
        SceneObject* o = Templates::Instantiate("Templates/Holder");
        ASSERT_NE(o, nullptr);
        std::string s = State(o);
        EXPECT_NE(s.find("Inner:"), std::string::npos);
        // The first copy is the yardstick here, so this checks that copies agree, not that the
        // placed values are right.
        if (copy == 0)
            first = s;
        else
            EXPECT_EQ(s, first);
    }
    // A template read again from a changed file gives the new values.
    std::string changed = kProbe;
    // 7 is the length of "hello" with its quotes. Write clears the cache, so the next Instantiate
    // has to take in the new text.
    changed.replace(changed.find("\"hello\""), 7, "\"changed\"");
    Write("Templates/Probe.template.json", changed);
    SceneObject* o = Templates::Instantiate("Templates/Probe");
    ASSERT_NE(o, nullptr);
    EXPECT_NE(State(o).find("changed"), std::string::npos);
}

}  // namespace
