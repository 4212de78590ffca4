/*
 * Derives a sprite's quad from its rect, pivot and pixels per unit, then its world box from that
 * quad. Both bounds() and the render system's sprite gathering use GetLocalCorners, so culling and
 * drawing work on the same corners.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace eng {

SpriteRenderer::SpriteRenderer() { SetSharedMaterial(DefaultMaterial()); }

// One material is made on first use and shared, so changing it affects every renderer still
// holding it.
std::shared_ptr<Material> SpriteRenderer::DefaultMaterial() {
    static const auto m = [] {
        auto mat = std::make_shared<Material>("Sprites-Default", "Sprites/Default");
        mat->renderQueue = 3000;
        return mat;
    }();
    return m;
}

Vector2 SpriteRenderer::size() const {
    if (!sprite_) return Vector2(0.0f);
    // A pixels-per-unit value of zero or less falls back to 100, which avoids dividing by zero.
    float ppu = sprite_->pixelsPerUnit() > 0.0f ? sprite_->pixelsPerUnit() : 100.0f;
    return Vector2(sprite_->rect().width, sprite_->rect().height) / ppu;
}

void SpriteRenderer::GetLocalCorners(Vector3 out[4]) const {
    Vector2 s = size();
    Vector2 pivot = sprite_ ? sprite_->pivot() : Vector2(0.5f);
    // The pivot is a fraction of the size: width 2 with pivot.x 0.25 spans -0.5 to 1.5, and flipX
    // makes that 0.5 to -1.5.
    float x0 = -pivot.x * s.x, x1 = x0 + s.x;
    float y0 = -pivot.y * s.y, y1 = y0 + s.y;
    if (flipX) {
        x0 = -x0;
        x1 = -x1;
    }
    if (flipY) {
        y0 = -y0;
        y1 = -y1;
    }
    out[0] = Vector3(x0, y0, 0.0f);
    out[1] = Vector3(x0, y1, 0.0f);
    out[2] = Vector3(x1, y1, 0.0f);
    out[3] = Vector3(x1, y0, 0.0f);
}

Bounds SpriteRenderer::bounds() const {
    Vector3 c[4];
    GetLocalCorners(c);
    Matrix4x4 m = transform()->localToWorldMatrix();
    Bounds b;
    // Growing the box from a real corner avoids stretching it to the world origin; rotation can
    // make any corner the outermost, so all four count.
    b.center = Vector3(m * Vector4(c[0], 1.0f));
    for (int i = 1; i < 4; ++i) b.Encapsulate(Vector3(m * Vector4(c[i], 1.0f)));
    return b;
}

ENG_REFLECT {
    Reflect<SpriteRenderer>("SpriteRenderer")
        .Base<Renderer>()
        .Property("sprite", &SpriteRenderer::sprite, &SpriteRenderer::SetSprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY);
}

}  // namespace eng
