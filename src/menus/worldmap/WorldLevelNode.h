#pragma once
// One level of the level selection (least form): its number, its lock, and the press that selects it.

#include "engine/core/Component.h"

namespace eng {
class Text;
}
class LevelSelectionViewController;

class WorldLevelNode : public eng::Component {
public:
    int levelIndex = 1;
    int worldIndex = 1;
    eng::Ref<LevelSelectionViewController> levelSelection;
    eng::Ref<eng::SceneObject> lockedMark;
    eng::Ref<eng::Text> label;

    void OnNodeClick();
    void SetUnlocked(bool unlocked);
};
