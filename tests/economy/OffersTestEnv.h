#pragma once
// The offers' bench: the reward bench with the sheet the game ships (its packs, limited offers,
// powerups and special-offer rows) and the offers' own templates placed on a canvas.

#include <string>

#include "EconomyTestEnv.h"
#include "engine/core/SceneObject.h"

namespace econtest {

class OffersTest : public RewardTest {
public:
    void SetUp() override;
    void TearDown() override;

    // The template instantiated on the test canvas.
    eng::SceneObject* Place(const std::string& templatePath);
    // The object at a path below `root`; null when there is none.
    static eng::SceneObject* At(eng::SceneObject* root, const std::string& path);
    // Active in the hierarchy (a missing object is not).
    static bool Shown(eng::SceneObject* root, const std::string& path);
    static std::string TextAt(eng::SceneObject* root, const std::string& path);

    eng::SceneObject* canvas = nullptr;
};

}  // namespace econtest
