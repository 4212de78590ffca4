#pragma once
// The menus' bench: the profile bench with a scene built from inline JSON, and the menus' statics
// back to a new run's.

#include <string>

#include "engine/core/SceneObject.h"
#include "profile/ProfileTestEnv.h"

namespace menutest {

class MenuTest : public proftest::ProfileTest {
public:
    void SetUp() override;
    void TearDown() override;
    // Builds the objects of a scene file's text into the running engine.
    void Build(const std::string& sceneJson);
    // The object at a path, inactive ones too.
    eng::SceneObject* Obj(const std::string& path);
    template <typename T>
    T* At(const std::string& path) {
        eng::SceneObject* o = Obj(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    void Frames(int n) { engine->RunFrames(n); }
    // Makes the game flow controller and lets its start-up load (sheet, then profile, read on worker
    // threads) finish, then puts the bench's sheet and a new profile back: a load landing mid-test
    // would replace the profile the test is reading.
    void StartGameController();
};

}  // namespace menutest
