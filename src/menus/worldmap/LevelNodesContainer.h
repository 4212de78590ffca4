#pragma once
// The root of one world's part of the map: its level nodes in level order.

#include <vector>

#include "engine/core/Component.h"

class WorldLevelNode;

class LevelNodesContainer : public eng::Component {
public:
    std::vector<eng::Ref<WorldLevelNode>> levelNodes;
};
