#include "tracks/editor/LevelEditorBackground.h"

#include "data/DataManager.h"
#include "engine/core/Reflection.h"
#include "profile/PlayerData.h"
#include "tracks/IngameBackgroundLoader.h"

void LevelEditorBackground::Awake() {
    IngameBackgroundLoader* l = loader.Get();
    auto p = DataManager::PlayerData();
    if (!l || !p) return;
    // None chosen yet (0) or a value no world has keeps the scene's own world.
    int world = p->selectedWorldIndex;
    if (world >= 1 && world <= kWorlds) l->DefaultWorldIndex = world;
}

ENG_REFLECT {
    eng::Reflect<LevelEditorBackground>("LevelEditorBackground").Field("loader", &LevelEditorBackground::loader);
}
