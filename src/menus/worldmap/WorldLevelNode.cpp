/*
 * Passes a press on a level node to its level selection and shows either the lock mark or the
 * label, skipping any reference that is not set.
 */
#include "menus/worldmap/WorldLevelNode.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "menus/worldmap/LevelSelectionViewController.h"

void WorldLevelNode::OnNodeClick() {
    if (LevelSelectionViewController* s = levelSelection.Get()) s->OnLevelNodeSelected(*this);
}

void WorldLevelNode::SetUnlocked(bool unlocked) {
    if (eng::SceneObject* l = lockedMark.Get()) l->SetActive(!unlocked);
    if (eng::Text* t = label.Get()) t->gameObject()->SetActive(unlocked);
}

// These strings are the names under which the members are registered; renaming one breaks whatever
// refers to it by that name.
ENG_REFLECT {
    eng::Reflect<WorldLevelNode>("WorldLevelNode")
        .Field("levelIndex", &WorldLevelNode::levelIndex)
        .Field("worldIndex", &WorldLevelNode::worldIndex)
        .Field("levelSelection", &WorldLevelNode::levelSelection)
        .Field("lockedMark", &WorldLevelNode::lockedMark)
        .Field("label", &WorldLevelNode::label)
        .Method("OnNodeClick", &WorldLevelNode::OnNodeClick);
}
