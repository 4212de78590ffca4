#pragma once
// Camera-facing quads from systems above the renderer (particles); they register a source here.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

struct Billboard {
    Vector3 position{0.0f};  // world
    float size = 1.0f;       // world units, edge length
    float rotation = 0.0f;   // degrees about the view axis
    Color color{1.0f};
};

class BillboardSource {
public:
    virtual ~BillboardSource() = default;
    // Appends this frame's quads; `layer` is the object layer the cameras' culling masks test.
    virtual void CollectBillboards(std::vector<Billboard>& out) const = 0;
    virtual int billboardLayer() const { return 0; }
    // Additive blending (glows, sparks) instead of alpha blending.
    virtual bool billboardsAdditive() const { return false; }
};

namespace Billboards {
void Register(BillboardSource* s);
void Unregister(BillboardSource* s);
const std::vector<BillboardSource*>& sources();
}  // namespace Billboards

}  // namespace eng
