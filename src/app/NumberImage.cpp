/*
 * Shows a digit's sprite, fits the image's width to it and keeps a copy of the digit for later
 * layout questions.
 */
#include "app/NumberImage.h"

#include "engine/core/Reflection.h"

void NumberImage::SetSpriteNumber(const SpriteNumber* spriteNumber) {
    if (!spriteNumber) return;
    SetSprite(spriteNumber->sprite);
    if (spriteNumber->sprite) {
        float width = spriteNumber->sprite->rect().width;
        // The remembered width starts at -1, so the first sprite sets the size; later digits of
        // equal width leave the rectangle alone.
        if (width != lastSetWidth) {
            if (eng::RectTransform* rt = rectTransform())
                rt->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Horizontal, width);
            lastSetWidth = width;
        }
    }
    // Stored even when the digit has no sprite, so its layout width still counts.
    cachedSpriteNumber_ = *spriteNumber;
}

float NumberImage::GetLayoutWidth() const {
    if (cachedSpriteNumber_) return cachedSpriteNumber_->layoutWidth;
    eng::RectTransform* rt = rectTransform();
    return rt ? rt->rect().width : 0.0f;
}

ENG_REFLECT {
    eng::Reflect<SpriteNumber>("ImageNumberTimer.SpriteNumber")
        .Field("sprite", &SpriteNumber::sprite)
        .Field("layoutWidth", &SpriteNumber::layoutWidth)
        .Field("number", &SpriteNumber::number);
    eng::Reflect<NumberImage>("NumberImage").Base<eng::Image>();
}
