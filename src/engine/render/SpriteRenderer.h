#pragma once
// A sprite drawn as a quad in the 3D world (pickups, signs, flat props): tinted, flippable,
// alpha-blended after opaque meshes in sorting order, then back to front.

#include <memory>

#include "engine/mesh/Renderer.h"
#include "engine/ui/Sprite.h"

namespace eng {

class SpriteRenderer : public Renderer {
public:
    // Starts with the shared default sprite material ("Sprites-Default").
    SpriteRenderer();

    std::shared_ptr<Sprite> sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
    // Multiplies the sprite's texels; alpha fades it.
    Color color{1.0f};
    // Mirrors the quad about the object's origin (the sprite's pivot).
    bool flipX = false;
    bool flipY = false;

    // Quad corners in the object's space, bottom-left, top-left, top-right, bottom-right as the
    // sprite shows them (flips applied); all at the origin without a sprite.
    void GetLocalCorners(Vector3 out[4]) const;
    // Size of the sprite in world units before the object's scale (rect / pixels per unit).
    Vector2 size() const;
    Bounds bounds() const override;

    // The material every sprite renderer starts with.
    static std::shared_ptr<Material> DefaultMaterial();

private:
    std::shared_ptr<Sprite> sprite_;
};

}  // namespace eng
