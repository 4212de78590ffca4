/*
 * Declares two canvas graphics: Image, which draws a sprite in several modes and reports layout
 * sizes, and RawImage, which draws a bare texture. Image leaves most of its settings as public
 * fields and keeps a snapshot of what the last mesh was built from, so changes are found by
 * comparison. RawImage keeps its state private, and its setters mark the mesh dirty.
 */
#pragma once
// Draws a sprite: simple, nine-sliced or filled (bar and radial fills); optional alpha hit test.

#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Sprite.h"

namespace eng {

class Image : public Graphic, public ILayoutElement, public ICanvasRaycastFilter {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // fillOrigin values per method.
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    // Designer settings; changes show at the next canvas update.
    std::shared_ptr<Sprite> sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> s);
    // The override wins while it is set, and clearing it brings the normal sprite back. Drawing,
    // sizes and hit tests all ask here instead of reading sprite_.
    std::shared_ptr<Sprite> overrideSprite() const { return override_ ? override_ : sprite_; }
    // Needs no dirty mark, because the snapshot holds the effective sprite and NeedsRebuild sees
    // the difference.
    void SetOverrideSprite(std::shared_ptr<Sprite> s) { override_ = std::move(s); }
    Type type = Type::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount() const { return fillAmount_; }
    // The clamp keeps the amount within 0 to 1, which the fill geometry depends on.
    void SetFillAmount(float v) { fillAmount_ = Mathf::Clamp01(v); }
    bool fillClockwise = true;
    // Read according to fillMethod, so the same number changes meaning with the method: 1 is the
    // right side for Horizontal but the top left corner for Radial90.
    int fillOrigin = 0;
    // Points where the sprite's alpha is below this are not hits (0: every point of the rectangle).
    float alphaHitTestMinimumThreshold = 0.0f;
    float pixelsPerUnitMultiplier = 1.0f;

    // Sprite texels per canvas unit.
    float pixelsPerUnit() const;
    void SetNativeSize() override;
    std::shared_ptr<Texture2D> mainTexture() const override;
    bool IsRaycastLocationValid(Vector2 screenPoint) override;

    // Zero is a real answer in layout queries, while the -1 of the flexible sizes means that the
    // image has no opinion.
    float minWidth() override { return 0.0f; }
    float preferredWidth() override;
    float flexibleWidth() override { return -1.0f; }
    float minHeight() override { return 0.0f; }
    float preferredHeight() override;
    float flexibleHeight() override { return -1.0f; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    bool NeedsRebuild() override;

private:
    Rect DrawingRect(const Sprite* s) const;
    void Simple(VertexHelper& vh, const Sprite* s);
    void Sliced(VertexHelper& vh, const Sprite* s);
    void Filled(VertexHelper& vh, const Sprite* s);
    struct Snapshot {
        const Sprite* sprite = nullptr;
        // A type of -1 and a fill of -1 do not occur in a snapshot of a real image, so the first
        // comparison asks for a build.
        int type = -1, method = 0, origin = 0;
        float fill = -1.0f, ppuMul = 1.0f;
        bool aspect = false, center = true, clockwise = true;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Take() const;
    std::shared_ptr<Sprite> sprite_, override_;
    float fillAmount_ = 1.0f;
    Snapshot built_;
};

// Draws a texture with a UV rectangle (camera pictures, downloaded images).
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture2D> texture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture2D> t);
    Rect uvRect() const { return uvRect_; }
    void SetUvRect(Rect r);
    std::shared_ptr<Texture2D> mainTexture() const override { return texture_ ? texture_ : Texture2D::White(); }
    void SetNativeSize() override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Texture2D> texture_;
    // The whole texture by default.
    Rect uvRect_{0, 0, 1, 1};
};

}  // namespace eng
