// Every scene and template under resources/ loads with every type, field and reference resolved.
// This program links every library, so every registered component type is known.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Resource paths of every file under the root with the given double extension.
std::vector<std::string> FilesEndingWith(const std::string& suffix) {
    std::vector<std::string> out;
    fs::path root = Resources::Root();
    // The iterator throws when the root does not exist; the first test below asserts the directory
    // so that this case is reported by name.
    for (auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::string rel = fs::relative(e.path(), root).generic_string();
        // The strict size test leaves out a file whose whole path is just the suffix. For
        // "A/B.scene.json" (14 characters, suffix 11) the comparison starts at 3 and "A/B" is
        // kept, the extensionless form the loaders take.
        if (rel.size() > suffix.size() && rel.compare(rel.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(rel.substr(0, rel.size() - suffix.size()));
    }
    // Directory iteration order is unspecified; sorting gives the tests the same order everywhere.
    std::sort(out.begin(), out.end());
    return out;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += "  " + l + "\n";
    return s;
}

TEST(AllResources, TheResourceRootHasScenesAndABuildList) {
    ASSERT_TRUE(fs::is_directory(Resources::Root())) << Resources::Root();
    // The tests below loop over these lists and would pass without checking anything if no file
    // were found.
    EXPECT_FALSE(FilesEndingWith(".scene.json").empty());
    Engine engine;
    ASSERT_TRUE(engine.sceneManager().LoadBuildList());
    ASSERT_GT(engine.sceneManager().sceneCountInBuildSettings(), 0);
    for (int i = 0; i < engine.sceneManager().sceneCountInBuildSettings(); ++i) {
        std::string path = engine.sceneManager().GetScenePathByBuildIndex(i);
        EXPECT_TRUE(Resources::Exists(path, {".scene.json"})) << "build list entry " << i << ": " << path;
    }
}

// Each twice: read whole (a single load) and built while read (an additive one).
TEST(AllResources, EverySceneLoads) {
    for (const std::string& path : FilesEndingWith(".scene.json")) {
        SCOPED_TRACE(path);
        // Slot 0 holds the counts of the single load, slot 1 those of the additive one.
        int objects[2] = {0, 0}, roots[2] = {0, 0};
        for (LoadSceneMode mode : {LoadSceneMode::Single, LoadSceneMode::Additive}) {
            // A fresh engine for each mode keeps objects and errors of one load out of the other's
            // counts.
            Engine engine;
            Scene* s = engine.sceneManager().LoadSceneNow(path, mode);
            // A null scene ends the whole test, so later paths are not tried; the EXPECT checks
            // let the loop go on.
            ASSERT_NE(s, nullptr) << Join(engine.sceneManager().lastErrors());
            EXPECT_TRUE(engine.sceneManager().lastErrors().empty())
                << path << ":\n" << Join(engine.sceneManager().lastErrors());
            EXPECT_GT(s->rootCount(), 0) << path << " is empty";
            int i = mode == LoadSceneMode::Additive;
            // Counted before any frame runs, so objects that components create or destroy later
            // cannot upset the comparison.
            objects[i] = engine.sceneManager().lastObjectCount();
            roots[i] = s->rootCount();
            engine.RunFrames(2);
        }
        EXPECT_EQ(objects[1], objects[0]);
        EXPECT_EQ(roots[1], roots[0]);
    }
}

TEST(AllResources, EveryTemplateInstantiates) {
    for (const std::string& path : FilesEndingWith(".template.json")) {
        SCOPED_TRACE(path);
        Engine engine;
        auto t = Templates::Load(path);
        // Must stop here on failure, because the builder dereferences the template.
        ASSERT_TRUE(t) << path << " is not valid JSON";
        SceneBuilder builder(engine);
        SceneObject* root = builder.BuildTemplate(*t, nullptr, false);
        EXPECT_NE(root, nullptr);
        // Checked apart from the root, since the builder reports its errors in a separate list.
        EXPECT_TRUE(builder.errors().empty()) << path << ":\n" << Join(builder.errors());
        engine.RunFrames(2);
    }
}

}  // namespace
