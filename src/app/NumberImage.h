#pragma once
// One digit (or separator) of an image-drawn timer: shows a digit sprite and sizes itself to it.

#include <memory>
#include <optional>

#include "engine/ui/Image.h"

// A digit sprite with how far the next digit is placed after it (ImageNumberTimer::SpriteNumber).
struct SpriteNumber {
    std::shared_ptr<eng::Sprite> sprite;
    float layoutWidth = 0.0f;
    int number = 0;
};

class NumberImage : public eng::Image {
public:
    // Nothing for null; the image takes the sprite's width when it changed (height kept).
    void SetSpriteNumber(const SpriteNumber* spriteNumber);
    // The shown digit's layout width, or the image's own width when it shows none.
    float GetLayoutWidth() const;
    const std::optional<SpriteNumber>& cachedSpriteNumber() const { return cachedSpriteNumber_; }

private:
    std::optional<SpriteNumber> cachedSpriteNumber_;
    float lastSetWidth = -1.0f;
};
