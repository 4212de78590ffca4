#pragma once
// Automatic layout: elements report min/preferred/flexible sizes, controllers size and place
// rectangles. The UI system runs one pass per canvas each frame: sizes bottom-up, then placement
// top-down, width first, then height (text height depends on its width).

#include "engine/ui/RectTransform.h"

namespace eng {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    // Negative values mean "no opinion".
    virtual float minWidth() { return -1.0f; }
    virtual float preferredWidth() { return -1.0f; }
    virtual float flexibleWidth() { return -1.0f; }
    virtual float minHeight() { return -1.0f; }
    virtual float preferredHeight() { return -1.0f; }
    virtual float flexibleHeight() { return -1.0f; }
    virtual int layoutPriority() { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

namespace LayoutUtility {
// The highest-priority opinion among the object's layout elements (0 when none has one).
float GetMinSize(RectTransform* rt, int axis);
float GetPreferredSize(RectTransform* rt, int axis);  // never below the min size
float GetFlexibleSize(RectTransform* rt, int axis);
inline float GetMinWidth(RectTransform* rt) { return GetMinSize(rt, 0); }
inline float GetPreferredWidth(RectTransform* rt) { return GetPreferredSize(rt, 0); }
inline float GetMinHeight(RectTransform* rt) { return GetMinSize(rt, 1); }
inline float GetPreferredHeight(RectTransform* rt) { return GetPreferredSize(rt, 1); }
bool IgnoresLayout(RectTransform* rt);
}  // namespace LayoutUtility

namespace LayoutRebuilder {
// Runs the layout of everything under root now (also what the UI system does each frame).
void ForceRebuildLayoutImmediate(RectTransform* root);
// Kept for callers written against the deferred form: the next frame's pass covers it.
inline void MarkLayoutForRebuild(RectTransform*) {}
}  // namespace LayoutRebuilder

}  // namespace eng
