/*
 * Draws an ellipse as a fan of triangles around its centre. The texture runs outward along u and
 * once around the rim along v.
 */
#include "race/effects/Sunburst.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VertexHelper.h"

void Sunburst::Awake() {
    cachedZeroVector2 = eng::Vector2(0.0f);
    cachedZeroVector3 = eng::Vector3(0.0f);
}

bool Sunburst::Raycast(eng::Vector2 screenPoint) {
    // Hits are tested against the whole rectangle, so the corners outside the ellipse count too.
    eng::RectTransform* rt = rectTransform();
    return rt && rt->ContainsScreenPoint(screenPoint);
}

void Sunburst::OnPopulateMesh(eng::VertexHelper& vh) {
    vh.Clear();
    eng::Color32 c = vertexColor();
    vh.AddVert(cachedZeroVector3, c, cachedZeroVector2);
    eng::Vector2 size = rectTransform() ? rectTransform()->sizeDelta() : eng::Vector2(0.0f);
    // At least one segment, as n divides the angle below.
    int n = std::max(1, resolution);
    // One rim point more than segments: first and last share a place but carry v = 0 and v = 1, so
    // the texture does not run backwards across the last triangle.
    for (int i = 0; i <= n; ++i) {
        float angle = 2.0f * eng::Mathf::PI * static_cast<float>(i) / static_cast<float>(n);
        eng::Vector3 p(std::cos(angle) * size.x * 0.5f, std::sin(angle) * size.y * 0.5f, 0.0f);
        vh.AddVert(p, c, eng::Vector2(1.0f, static_cast<float>(i) / static_cast<float>(n)));
    }
    // Vertex 0 is the centre and the rim starts at 1. With n = 4 there are six vertices, and the
    // last triangle is 0, 4, 5.
    for (int i = 0; i < n; ++i) vh.AddTriangle(0, i + 1, i + 2);
}

ENG_REFLECT {
    eng::Reflect<Sunburst>("Sunburst").Base<eng::Graphic>().Field("resolution", &Sunburst::resolution);
}
