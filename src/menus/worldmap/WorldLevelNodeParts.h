#pragma once
// The pieces a level node on the world map shows: its locked or open model, its stars and each star.

#include <vector>

#include "engine/core/Component.h"

namespace eng {
class MeshRenderer;
class Image;
class CanvasGroup;
}  // namespace eng

// Draws the locked model exactly while locked and the open one exactly while not.
class WorldLevelNodeGeometry : public eng::Component {
public:
    bool Locked = true;
    eng::Ref<eng::MeshRenderer> LockedMesh;
    eng::Ref<eng::MeshRenderer> UnlockedMesh;

    void Refresh();
    // A node starts locked: its model shows so before the first refresh.
    void Awake() override { Refresh(); }
};

// One star: the lit image while on, the dark one while off.
class WorldLevelNodeStar : public eng::Component {
public:
    eng::Ref<eng::Image> ImageOn;
    eng::Ref<eng::Image> ImageOff;

    bool On() const { return on; }
    void SetOn(bool value);
    void Refresh();

private:
    bool on = false;
};

// The node's row of stars; -1 hides the row (the level has no result yet).
class WorldLevelNodeStars : public eng::Component {
public:
    std::vector<eng::Ref<WorldLevelNodeStar>> StarObjects;
    eng::Ref<eng::CanvasGroup> groupAlpha;

    int Stars() const { return stars; }
    void SetStars(int value);
    void Refresh();

private:
    int stars = -1;
};
