#pragma once
// Camera-facing quads from systems above the renderer (particles); they register a source here.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Texture2D;
struct UiDrawVertex;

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

// The texture every billboard is drawn with: a soft white dot, transparent towards its corners.
std::shared_ptr<Texture2D> MakeDotTexture();
// How far in from each corner of the dot texture (u + v, in texture coordinates) every bilinear sample
// is fully transparent.
float DotCornerCut();
// Appends one billboard as triangles with the dot texture's coordinates: an octagon, the quad without
// the corners `DotCornerCut` leaves clear (they would blend nothing and still be shaded).
void AppendQuad(const Billboard& q, const Vector3& right, const Vector3& up, std::vector<UiDrawVertex>& verts,
                std::vector<std::uint32_t>& indices);
// AppendQuad, then takes the octagon back out when all its corners lie beyond one side of the view
// `viewProj` (by more than rounding could move them): it would make no pixel, yet its vertices would be
// transformed and clipped all the same. True when it stays.
bool AppendQuadInView(const Billboard& q, const Vector3& right, const Vector3& up, const Matrix4x4& viewProj,
                      std::vector<UiDrawVertex>& verts, std::vector<std::uint32_t>& indices);
}  // namespace Billboards

}  // namespace eng
