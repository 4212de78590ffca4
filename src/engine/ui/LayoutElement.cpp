/*
 * Gives a rectangle the minimum or preferred size of its content on one axis at a time, and
 * registers both component types with reflection under their public names.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/Reflection.h"

namespace eng {

// Axis 0 is width and 1 is height, and each axis has its own mode. A transform that isn't a
// RectTransform is left alone.
void ContentSizeFitter::Fit(int axis) {
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (mode == FitMode::Unconstrained || !rt) return;
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
    // The cast relies on Axis numbering Horizontal 0 and Vertical 1. Anchors stay put; only
    // sizeDelta changes to reach the size.
    rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

// The registered names drop the Value and Flag endings, which the members carry because the plain
// names belong to the virtual getters.
ENG_REFLECT {
    Reflect<LayoutElement>("LayoutElement")
        .Field("ignoreLayout", &LayoutElement::ignoreLayoutFlag)
        .Field("minWidth", &LayoutElement::minWidthValue)
        .Field("minHeight", &LayoutElement::minHeightValue)
        .Field("preferredWidth", &LayoutElement::preferredWidthValue)
        .Field("preferredHeight", &LayoutElement::preferredHeightValue)
        .Field("flexibleWidth", &LayoutElement::flexibleWidthValue)
        .Field("flexibleHeight", &LayoutElement::flexibleHeightValue)
        .Field("layoutPriority", &LayoutElement::priority);
    Reflection::Enum<ContentSizeFitter::FitMode>(
        "ContentSizeFitter.FitMode", rttr::value("Unconstrained", ContentSizeFitter::FitMode::Unconstrained),
        rttr::value("MinSize", ContentSizeFitter::FitMode::MinSize),
        rttr::value("PreferredSize", ContentSizeFitter::FitMode::PreferredSize));
    Reflect<ContentSizeFitter>("ContentSizeFitter")
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);
}

}  // namespace eng
