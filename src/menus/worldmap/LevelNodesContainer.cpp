/*
 * Makes the levelNodes list reachable by name through the engine's reflection.
 */
#include "menus/worldmap/LevelNodesContainer.h"

#include "engine/core/Reflection.h"
#include "menus/worldmap/WorldLevelNode.h"

ENG_REFLECT {
    eng::Reflect<LevelNodesContainer>("LevelNodesContainer").Field("levelNodes", &LevelNodesContainer::levelNodes);
}
