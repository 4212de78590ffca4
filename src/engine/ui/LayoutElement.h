/*
 * Holds hand-set layout numbers that are handed to the layout system through getters, and a fitter
 * that resizes its own rectangle when the layout system calls it for each axis.
 */
#pragma once
// Per-object layout overrides (LayoutElement) and a controller that sizes a rectangle to its content.

#include "engine/core/Component.h"
#include "engine/ui/Layout.h"

namespace eng {

class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
public:
    bool ignoreLayoutFlag = false;
    // The size fields start at -1, and the getters return them unclamped, so whoever reads them
    // has to cope with negative values.
    float minWidthValue = -1.0f, minHeightValue = -1.0f;
    float preferredWidthValue = -1.0f, preferredHeightValue = -1.0f;
    float flexibleWidthValue = -1.0f, flexibleHeightValue = -1.0f;
    int priority = 1;

    bool ignoreLayout() const override { return ignoreLayoutFlag; }
    float minWidth() override { return minWidthValue; }
    float preferredWidth() override { return preferredWidthValue; }
    float flexibleWidth() override { return flexibleWidthValue; }
    float minHeight() override { return minHeightValue; }
    float preferredHeight() override { return preferredHeightValue; }
    float flexibleHeight() override { return flexibleHeightValue; }
    int layoutPriority() override { return priority; }
};

class ContentSizeFitter : public Component, public ILayoutController {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    // Both axes start unconstrained, so the fitter changes no size until a mode is chosen.
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    // Width and height are fitted in separate calls, so a height that depends on the width can be
    // measured after it.
    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }

private:
    void Fit(int axis);
};

}  // namespace eng
