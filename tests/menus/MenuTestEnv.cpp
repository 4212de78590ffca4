#include "MenuTestEnv.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Transform.h"
#include "menus/MenusLinks.h"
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

eng::SceneObject* MenuTest::Obj(const std::string& path) {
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
