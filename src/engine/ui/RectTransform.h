#pragma once
// A transform for UI: a rectangle placed by anchors in its parent's rectangle, a pivot, an
// anchored position and a size delta. Local positions follow from those whenever the parent resizes.

#include "engine/core/Transform.h"
#include "engine/ui/UiTypes.h"

namespace eng {

class Canvas;
class ILayoutElement;

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform() = default;

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector3 anchoredPosition3D() const { return Vector3(anchoredPosition_, localPosition().z); }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    // Keeps the anchored position, so the rectangle moves around the new pivot.
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetAnchoredPosition3D(Vector3 v);
    void SetSizeDelta(Vector2 v);
    // Offsets of the lower-left and upper-right corners from their anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // The rectangle in local space (position relative to the pivot).
    Rect rect() const { return rect_; }
    // Corners in order bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(Vector3 out[4]) const;
    void GetWorldCorners(Vector3 out[4]) const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Axis-aligned bounds of the world corners, in screen pixels for screen-space canvases.
    Rect worldRect() const;

    // Screen point (pixels, y up) to this rectangle's local space; false when it cannot be mapped.
    bool ScreenPointToLocal(Vector2 screen, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screen) const;

    // The rectangle of the parent RectTransform (zero size when the parent is not one).
    Rect parentRect() const;
    RectTransform* parentRect_() const;
    // Bumped whenever rect() may have changed; graphics and layouts compare it.
    unsigned rectStamp() const { return rectStamp_; }
    // Bumped (to a value no other rect had) by every set of the anchors, pivot, position or size and
    // by every local pose change: unchanged means every field read back is what it was.
    uint64_t setStamp() const { return setStamp_; }

    // Internal (Layout.cpp): this object's layout elements, found once per layout pass.
    struct LayoutCache {
        unsigned pass = 0;
        bool active = false;
        bool ignores = false;
        int count = 0;  // -1: too many to keep; ask the components
        ILayoutElement* elements[4] = {};
        int priorities[4] = {};
    };
    LayoutCache& layoutCache() const { return layoutCache_; }

protected:
    void OnPoseChanged() override;
    void OnTransformParentChanged() override;

private:
    Vector2 AnchorReference() const;
    // Recomputes local position from anchors; notifies children when the size changed.
    void Apply(bool sizeMayHaveChanged);
    void ChildrenFollow();

    Vector2 anchorMin_{0.5f};
    Vector2 anchorMax_{0.5f};
    Vector2 pivot_{0.5f};
    Vector2 anchoredPosition_{0.0f};
    Vector2 sizeDelta_{100.0f};
    Vector2 expectedLocal_{0.0f};
    bool applying_ = false;
    unsigned rectStamp_ = 1;
    uint64_t setStamp_ = 0;
    static inline uint64_t setStamps_ = 0;
    // The children's order when last seen: a reorder changes what canvases draw on top.
    std::vector<Transform*> seenChildren_;
    Rect rect_{-50.0f, -50.0f, 100.0f, 100.0f};
    mutable LayoutCache layoutCache_;
};

}  // namespace eng
