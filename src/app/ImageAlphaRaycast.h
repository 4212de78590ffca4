#pragma once
// An image that reacts to the pointer only where its picture is opaque (alpha above 0.5).

#include "engine/ui/Image.h"

class ImageAlphaRaycast : public eng::Image {
public:
    static constexpr float kAlphaThreshold = 0.5f;
    bool Raycast(eng::Vector2 screenPoint) override;
};
