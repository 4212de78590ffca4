/*
 * Readies the menu tests' bench and gives it its shared helpers. SetUp and TearDown wrap the
 * profile bench, putting the menus', tutorial's and parallax statics back so that one test's state
 * does not reach the next. Build turns scene JSON into live objects, which Obj then finds by path.
 * StartGameController has to run before a test edits the profile, because it ends by installing a
 * new one.
 */
#include "MenuTestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Transform.h"
#include "menus/MenusLinks.h"
#include "race/GameController.h"
#include "race/tutorial/Tutorial.h"
#include "tracks/Parallax.h"

namespace menutest {

void MenuTest::SetUp() {
    ProfileTest::SetUp();
    MenusLinks::ResetStatics();
    Tutorial::CurrentStep = -1;
    Tutorial::ShouldPlay = false;
    Parallax::Active = false;
}

void MenuTest::TearDown() {
    MenusLinks::ResetStatics();
    Parallax::Active = false;
    ProfileTest::TearDown();
}

void MenuTest::StartGameController() {
    bool installed = false;
    DataManager::OnUpdatedPlayerData().Subscribe([&installed] { installed = true; }, this);
    GameController::Instance();
    // The limit is wall-clock time, since the load runs on worker threads and a frame count would
    // say nothing about its progress.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!installed && std::chrono::steady_clock::now() < until) {
        engine->RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The callback holds a reference to the local flag, so it is dropped before the assertion
    // below can leave the function.
    DataManager::OnUpdatedPlayerData().UnsubscribeOwner(this);
    ASSERT_TRUE(installed) << "the start-up load did not finish";
    DataManager::SetDataSheet(proftest::SmallSheet());
    DataManager::SetPlayerData(std::make_shared<PlayerData>());
    saves.clear();  // the start-up load's own saves
}

eng::SceneObject* MenuTest::Obj(const std::string& path) {
    // The first segment names a root and the rest is looked up beneath it: "Canvas/Row/Check"
    // splits into "Canvas" and "Row/Check". A path without a slash is the root itself.
    size_t slash = path.find('/');
    eng::SceneObject* root = engine->Find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    eng::Transform* t = root->transform()->Find(path.substr(slash + 1));
    return t ? t->gameObject() : nullptr;
}

void MenuTest::Build(const std::string& sceneJson) {
    auto data = eng::SceneFile::ParseScene(eng::JsonData::parse(sceneJson), "test");
    ASSERT_NE(data, nullptr);
    eng::SceneBuilder builder(*engine);
    builder.BuildScene(*data, engine->activeScene());
    for (const auto& e : builder.errors()) ADD_FAILURE() << e;
}

}  // namespace menutest
