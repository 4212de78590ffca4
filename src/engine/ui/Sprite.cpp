/*
 * Builds sprites from textures and converts their texel rectangles to UVs by dividing by the
 * texture size.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/Resources.h"

namespace eng {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border) {
    if (!texture) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->name_ = texture->name();
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    // Zero or negative values fall back to 100, keeping the scale usable as a divisor.
    s->pixelsPerUnit_ = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    s->border_ = glm::max(border, Vector4(0.0f));
    return s;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture2D> texture) {
    // Checked here as well as in Create, because the size is read first.
    if (!texture) return nullptr;
    Rect r(0, 0, float(texture->width()), float(texture->height()));
    return Create(std::move(texture), r);
}

std::shared_ptr<Sprite> Sprite::LoadResource(const std::string& path) { return Resources::Load<Sprite>(path); }

Vector4 Sprite::uv() const {
    float w = float(texture_->width()), h = float(texture_->height());
    return {rect_.x / w, rect_.y / h, rect_.xMax() / w, rect_.yMax() / h};
}

Vector4 Sprite::innerUv() const {
    float w = float(texture_->width()), h = float(texture_->height());
    // With a texture 100 wide, a rect from x 20 to 70 and borders of 10 left and 5 right, u runs
    // from 0.3 to 0.65.
    return {(rect_.x + border_.x) / w, (rect_.y + border_.y) / h, (rect_.xMax() - border_.z) / w,
            (rect_.yMax() - border_.w) / h};
}

}  // namespace eng
