#include "app/ImageAlphaRaycast.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

bool ImageAlphaRaycast::Raycast(eng::Vector2 screenPoint) {
    eng::RectTransform* rt = rectTransform();
    if (!rt) return false;
    eng::Vector2 local;
    if (!rt->ScreenPointToLocal(screenPoint, local)) return false;
    if (!Image::Raycast(screenPoint)) return false;
    // Without a picture the image draws a plain rectangle: the ordinary test decides.
    std::shared_ptr<eng::Sprite> s = overrideSprite();
    if (!s || !s->texture()) return true;
    const eng::Texture2D& tex = *s->texture();
    if (!tex.isReadable) {
        eng::Log::Warnf("ImageAlphaRaycast", "'{}': texture '{}' is not readable; every point counts",
                        gameObject()->name(), tex.name());
        return true;
    }
    // The rectangle's actual size: with stretched anchors the size delta is not the size.
    eng::Rect r = rt->rect();
    if (r.width <= 0.0f || r.height <= 0.0f) return false;
    float u = local.x / r.width + rt->pivot().x;
    float v = local.y / r.height + rt->pivot().y;
    if (!std::isfinite(u) || !std::isfinite(v)) return false;
    return tex.GetPixelBilinear(u, v).a > kAlphaThreshold;
}

ENG_REFLECT { eng::Reflect<ImageAlphaRaycast>("ImageAlphaRaycast").Base<eng::Image>(); }
