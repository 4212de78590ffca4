#pragma once
// The root object of one spawned track: its entry and exit points, progress along it, and the level
// box outside which the rider has fallen out.

#include <array>

#include "engine/core/Component.h"
#include "engine/mesh/Bounds.h"

class TrackContainer : public eng::Component {
public:
    int Index = 0;
    std::array<eng::Vector3, 2> Nodes{eng::Vector3(0.0f), eng::Vector3(0.0f)};
    bool IsHalfWay = false;
    // Relative to the container's position.
    eng::Bounds _bounds;

    eng::Bounds Bounds() const;
    float heightDelta() const { return Nodes[1].y - Nodes[0].y; }
    // Fraction of the way from entry to exit along world x; 0 when entry and exit share an x.
    float CalculateProgress(const eng::Vector3& worldPos) const;
    bool CheckHalfWay(const eng::Vector3& worldPos, float& progress);
    void RecalculateBounds();
};
