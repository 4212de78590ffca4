#pragma once
// Shows the scene content that belongs to the player's selected world, one object per frame.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class ContentSwitch : public eng::Component {
public:
    struct Group {
        std::string Name;
        std::vector<eng::Ref<eng::SceneObject>> Contents;
    };
    std::vector<Group> ContentGroups;

    void Start() override;
    // Names the groups "World 1", "World 2", ... in list order (what editing the list does).
    void NameGroups();

private:
    eng::Routine Switch();
};
