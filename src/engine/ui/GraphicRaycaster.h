#pragma once
// Finds the graphics of its canvas under a screen point; switching it off makes the canvas deaf.

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/EventData.h"

namespace eng {

class Canvas;

class GraphicRaycaster : public Component {
public:
    bool ignoreReversedGraphics = true;
    // Appends hits, topmost first within this canvas.
    void Raycast(const PointerEventData& data, std::vector<RaycastResult>& out);
    Canvas* canvas() const;
    void OnEnable() override;
};

}  // namespace eng
