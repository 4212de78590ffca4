/*
 * Puts the shipped data sheet and a canvas on top of the reward bench, and gives tests lookups
 * that tolerate missing objects. Place hangs a template under the canvas; Shown and TextAt both
 * resolve their path through At, so a wrong path reads as hidden or as a marker text.
 */
#include "OffersTestEnv.h"

#include "data/DataManager.h"
#include "engine/core/SceneFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "race/tutorial/Tutorial.h"

namespace econtest {

void OffersTest::SetUp() {
    RewardTest::SetUp();
    // Comes after the base SetUp so that the shipped sheet is the one in force when the test body
    // starts.
    DataManager::SetDataSheet(ShippedSheet());
    canvas = engine->CreateObject("OffersCanvas");
    canvas->AddComponent<eng::Canvas>();
}

void OffersTest::TearDown() {
    // Statics outlive the fixture object, so tutorial state left by one test would otherwise reach
    // the next.
    Tutorial::ResetStatics();
    RewardTest::TearDown();
}

eng::SceneObject* OffersTest::Place(const std::string& templatePath) {
    return eng::Templates::Instantiate(templatePath, canvas->transform());
}

eng::SceneObject* OffersTest::At(eng::SceneObject* root, const std::string& path) {
    if (!root) return nullptr;
    eng::Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

bool OffersTest::Shown(eng::SceneObject* root, const std::string& path) {
    eng::SceneObject* o = At(root, path);
    return o && o->activeInHierarchy();
}

std::string OffersTest::TextAt(eng::SceneObject* root, const std::string& path) {
    eng::SceneObject* o = At(root, path);
    eng::Text* t = o ? o->GetComponent<eng::Text>() : nullptr;
    // The marker keeps a missing object or component apart from a label that is really empty.
    return t ? t->text() : std::string("<no text>");
}

}  // namespace econtest
