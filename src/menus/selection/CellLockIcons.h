#pragma once
// The level lock of a selection cell: the player level from which a character or ride is sold.

#include <string>

#include "engine/core/Component.h"
#include "menus/selection/SelectionTypes.h"

namespace eng {
class Text;
}

class CellLockIcons : public eng::Component {
public:
    eng::Ref<eng::Text> textUnlockLevel;
    eng::Ref<eng::SceneObject> objectLevelContainer;

    void SetValues(IdentifierType type, const std::string& identifier, bool isPackExclusiveCell);
};
