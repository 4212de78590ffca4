#pragma once
// A filled ellipse fan over the graphic's rectangle, for the ray-burst backgrounds of reward screens:
// texture u runs from the centre to the rim and v once around. Every point of its rectangle hits.

#include <cstdint>

#include "engine/ui/Graphic.h"

class Sunburst : public eng::Graphic {
public:
    int32_t resolution = 16;
    eng::Vector2 cachedZeroVector2{0.0f};
    eng::Vector3 cachedZeroVector3{0.0f};

    void Awake() override;
    // Any point of its rectangle hits, whatever filters the objects above it carry.
    bool Raycast(eng::Vector2 screenPoint) override;

protected:
    void OnPopulateMesh(eng::VertexHelper& vh) override;
};
