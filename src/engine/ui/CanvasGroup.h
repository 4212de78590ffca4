#pragma once
// Opacity, interactivity and raycast blocking for a whole UI subtree; groups nest by multiplying.

#include "engine/core/Component.h"

namespace eng {

class SceneObject;

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Stops the walk up: groups above this one do not apply to the subtree.
    bool ignoreParentGroups = false;

    float GetAlpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }

    // What the groups on the object and its ancestors allow, stopping at a group that ignores its parents.
    static bool AllowsInteraction(const SceneObject* o);
    static bool AllowsRaycasts(const SceneObject* o);
    static float CombinedAlpha(const SceneObject* o);

    void OnEnable() override;
    void OnDisable() override;
    // Internal (UiSystem): whether alpha, blocksRaycasts or ignoreParentGroups changed since the last call.
    bool TakeChanges();

private:
    float seenAlpha_ = 1.0f;
    bool seenBlocks_ = true;
    bool seenIgnore_ = false;
};

}  // namespace eng
