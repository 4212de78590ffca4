#pragma once
// A region of a texture drawn by images: rectangle in texels, nine-slice border, pivot.

#include <memory>
#include <string>

#include "engine/ui/Texture2D.h"
#include "engine/ui/UiTypes.h"

namespace eng {

class Sprite {
public:
    // rect in texels (bottom-left origin); pivot normalised within rect; border = left, bottom, right, top texels.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f, Vector4 border = Vector4(0.0f));
    // The whole texture as a sprite.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture2D> texture);
    // A resource image as a whole-texture sprite; a "<path>.border" text file beside it ("l b r t")
    // gives the nine-slice border. Cached per path.
    static std::shared_ptr<Sprite> LoadResource(const std::string& path);

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    const Rect& textureRect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    Vector4 border() const { return border_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Outer UV rectangle (min u, min v, max u, max v).
    Vector4 uv() const;
    // UVs of the inner (border-inset) rectangle.
    Vector4 innerUv() const;

private:
    std::string name_;
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_{0.5f};
    Vector4 border_{0.0f};
    float pixelsPerUnit_ = 100.0f;
};

}  // namespace eng
