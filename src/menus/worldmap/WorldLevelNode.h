#pragma once
// One campaign level on the world map: its number, its lock, its stars and glow ring, and its
// neighbours for the arrow keys (0 left, 1 up, 2 right, 3 down).

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

namespace eng {
class Text;
}
class WorldLevelNodeStars;
class WorldLevelNodeGeometry;
class GlowRingAnimation;

class WorldLevelNode : public eng::Component, public eng::IPointerClickHandler {
public:
    static constexpr const char* kLockedPopup = "PopupPlayLevelBefore";

    std::vector<eng::Ref<WorldLevelNode>> Neighbors;
    eng::Ref<eng::Text> IndexText;
    eng::Ref<WorldLevelNodeStars> StarsObject;
    eng::Ref<WorldLevelNodeGeometry> GeometryObject;
    eng::Ref<GlowRingAnimation> NewLevelEffect;
    float SelectedScale = 1.25f;

    int Identifier() const { return identifier; }
    void SetIdentifier(int value);
    bool Locked() const { return locked; }
    void SetLocked(bool value);
    bool Selected() const { return selected; }
    void SetSelected(bool value);
    bool New() const { return isNew; }
    void SetNew(bool value);

    // The neighbour in a direction, or null (also for a direction the scene left out).
    WorldLevelNode* Neighbor(int direction) const;
    void SetNeighbor(int direction, WorldLevelNode* node);

    // Lock, unlock record, stars and ring from the data sheet and the profile.
    void CheckIfNodeNeedsToBeLockedAndDoVisuals();
    // The level's first opening: sound, profile record and quest progress (the lock is left alone).
    void Unlock();
    void Reset();

    void OnPointerClick(eng::PointerEventData& e) override;
    // The same as a tap; for a button bound in a scene.
    void OnNodeClick();

private:
    int identifier = 0;
    bool locked = true;
    bool selected = false;
    bool isNew = false;
};
