/*
 * Measures and places the children of rows, columns and grids. The horizontal input pass collects
 * the participating children in children_, and the later passes reuse that list. Each input pass
 * stores the totals of its axis, which the row and column set passes read back to share out the
 * space, so input must come before placement on the same axis. The grid computes its cell counts
 * again from the current rectangle when it places its children. Widths should be settled before
 * the vertical input pass, because a flexible grid derives its row count from its width.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace eng {

// Rebuilds the child list from scratch, so children added, removed or switched off since the last
// pass are picked up here and nowhere else.
void LayoutGroup::CalculateLayoutInputHorizontal() {
    children_.clear();
    for (Transform* t : transform()->children()) {
        auto* rt = uicast::As<RectTransform>(t);
        // Skipped children take no room and leave no gap, since spacing is counted over children_
        // alone.
        if (!rt || !rt->gameObject()->activeSelf() || LayoutUtility::IgnoresLayout(rt)) continue;
        children_.push_back(rt);
    }
}

// Turns a column or row index of 0, 1 or 2 into 0, 0.5 or 1: the share of spare room that goes
// before the children.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    return axis == 0 ? AnchorColumn(childAlignment) * 0.5f : AnchorRow(childAlignment) * 0.5f;
}

// Takes the space without padding and adds the padding itself. With a width of 300, padding of 10
// on both sides and 200 required, the surplus is 80, so centred content starts at 10 + 40 = 50.
// When the content is too large the surplus is negative, and centred or end-aligned content starts
// before the padding.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    float available = rectTransform()->rect().size()[axis];
    float surplus = available - required;
    return float(axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

// Positions count from the left or the top edge, so a growing pos moves right or down. The call
// also replaces the child's anchors on this axis.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

// Moves the child without resizing it. The call pins both anchors to one edge, after which
// sizeDelta and the size are the same on this axis.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    SetChildAlongAxis(child, axis, pos, child->sizeDelta()[axis]);
}

// Gives the three sizes the totals and the placement both work from, so the two agree. A child
// whose size isn't controlled reports its current size as both minimum and preferred.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool control, bool expand,
                                                     float& min, float& pref, float& flex) const {
    if (!control) {
        min = child->sizeDelta()[axis];
        pref = min;
        flex = 0.0f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        pref = LayoutUtility::GetPreferredSize(child, axis);
        flex = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Forced expansion gives a child at least one flexible share. An uncontrolled child then gets
    // a larger cell but keeps its own size inside it.
    if (expand) flex = std::max(flex, 1.0f);
}

// Adds up the children along the stacking direction, or takes the largest across it, and stores
// the result for SetChildrenAlongAxis.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float pad = float(axis == 0 ? padding.horizontal() : padding.vertical());
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = pad, totalPref = pad, totalFlex = 0.0f;
    // True when the axis crosses the stacking direction: the width of a column or the height of a
    // row.
    bool alongOther = isVertical ^ (axis == 1);
    for (RectTransform* c : children_) {
        float mn, pf, fx;
        GetChildSizes(c, axis, control, expand, mn, pf, fx);
        if (alongOther) {
            totalMin = std::max(mn + pad, totalMin);
            totalPref = std::max(pf + pad, totalPref);
            totalFlex = std::max(fx, totalFlex);
        } else {
            totalMin += mn + spacing;
            totalPref += pf + spacing;
            totalFlex += fx;
        }
    }
    // The loop added a gap after each child, one too many. Three children of 50 with spacing 10
    // give 180, corrected to 170. With no children nothing was added, so the total stays at the
    // padding.
    if (!alongOther && !children_.empty()) {
        totalMin -= spacing;
        totalPref -= spacing;
    }
    // Keeps preferred from falling below minimum, which the interpolation in SetChildrenAlongAxis
    // depends on.
    totalPref = std::max(totalMin, totalPref);
    SetLayoutInputForAxis(totalMin, totalPref, totalFlex, axis);
}

// Places the children from the totals of the same axis, so CalcAlongAxis must have run for it.
// Across the stacking direction each child is fitted on its own; along it they share the space.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    float size = rectTransform()->rect().size()[axis];
    float pad = float(axis == 0 ? padding.horizontal() : padding.vertical());
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float align = GetAlignmentOnAxis(axis);
    bool alongOther = isVertical ^ (axis == 1);
    // Reverses a copy, because children_ is shared with the other passes and with callers of
    // rectChildren.
    std::vector<RectTransform*> order = children_;
    if (reverseArrangement) std::reverse(order.begin(), order.end());
    if (alongOther) {
        float inner = size - pad;
        for (RectTransform* c : order) {
            float mn, pf, fx;
            GetChildSizes(c, axis, control, expand, mn, pf, fx);
            // A flexible child may fill the inner space, others stop at their preferred size, and
            // none goes below its minimum. With inner 200, minimum 50 and preferred 120, the
            // result is 120 without flexibility and 200 with it. The inner max calls keep the
            // upper bound at or above the lower one, as std::clamp requires.
            float required = std::clamp(inner, mn, fx > 0.0f ? std::max(mn, size) : std::max(mn, pf));
            float start = GetStartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(c, axis, start, required);
            } else {
                // The child keeps its size and is aligned in its cell: 80 wide in a cell of 200,
                // centred, it moves in by 60.
                float offsetInCell = (required - c->sizeDelta()[axis]) * align;
                SetChildAlongAxis(c, axis, start + offsetInCell);
            }
        }
        return;
    }
    float pos = float(axis == 0 ? padding.left : padding.top);
    float flexMul = 0.0f;
    // Space beyond the preferred total either shifts the whole block by the alignment or, if some
    // child is flexible, is shared out. A surplus of 90 over 3 flexible units gives 30 for each
    // unit.
    float surplus = size - total_[axis].preferred;
    if (surplus > 0.0f) {
        // The stored total already contains the padding, which GetStartOffset adds again, so it is
        // taken off first.
        if (total_[axis].flexible == 0.0f) pos = GetStartOffset(axis, total_[axis].preferred - pad);
        else if (total_[axis].flexible > 0.0f) flexMul = surplus / total_[axis].flexible;
    }
    float lerp = 0.0f;
    // Between minimum and preferred, all children grow by the same fraction. With totals of 100
    // and 200 and a size of 150 the fraction is 0.5, so a child ranging from 20 to 60 gets 40.
    // Below the total minimum it stays 0 and the children run past the end. Equal totals skip the
    // division by zero.
    if (total_[axis].min != total_[axis].preferred)
        lerp = Mathf::Clamp01((size - total_[axis].min) / (total_[axis].preferred - total_[axis].min));
    for (RectTransform* c : order) {
        float mn, pf, fx;
        GetChildSizes(c, axis, control, expand, mn, pf, fx);
        float childSize = mn + (pf - mn) * lerp + fx * flexMul;
        if (control) {
            SetChildAlongAxis(c, axis, pos, childSize);
        } else {
            float offsetInCell = (childSize - c->sizeDelta()[axis]) * align;
            SetChildAlongAxis(c, axis, pos + offsetInCell);
        }
        // Advances by the cell, not by the child's own size, so an uncontrolled child doesn't pull
        // its neighbours out of place.
        pos += childSize + spacing;
    }
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    // Must come first: the column counts below depend on the refreshed children_.
    LayoutGroup::CalculateLayoutInputHorizontal();
    int n = static_cast<int>(children_.size());
    int minCols = 0, prefCols = 0;
    if (constraint == Constraint::FixedColumnCount) {
        minCols = prefCols = std::max(1, constraintCount);
    } else if (constraint == Constraint::FixedRowCount) {
        // Division rounded up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns. Raising the
        // count to at least 1 avoids dividing by zero.
        minCols = prefCols = (n + std::max(1, constraintCount) - 1) / std::max(1, constraintCount);
    } else {
        // A free grid can shrink to one column but prefers a nearly square shape: 7 children ask
        // for ceil(2.65) = 3 columns.
        minCols = 1;
        prefCols = static_cast<int>(std::ceil(std::sqrt(float(n))));
    }
    float pad = float(padding.horizontal());
    // Each column brings one spacing, and the last has no gap after it, so one is removed: 3
    // columns of 100 with spacing 10 need 320 plus padding.
    SetLayoutInputForAxis(pad + (cellSize.x + spacing.x) * minCols - spacing.x,
                          pad + (cellSize.x + spacing.x) * prefCols - spacing.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int n = static_cast<int>(children_.size());
    int rows = 0;
    if (constraint == Constraint::FixedColumnCount) {
        rows = (n + std::max(1, constraintCount) - 1) / std::max(1, constraintCount);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
    } else {
        // Uses the width the rectangle has now, so the row count only fits the final layout if the
        // width was set before this pass.
        float width = rectTransform()->rect().width;
        // One spacing is added because the last cell needs no gap: a width of 320 holds 330 / 110
        // = 3 cells of 100 with spacing 10. The small tolerance keeps rounding from losing a cell
        // that fits exactly.
        int perRow = std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                                             (cellSize.x + spacing.x))));
        rows = (n + perRow - 1) / perRow;
    }
    // Minimum and preferred are equal because cells have a fixed height and rows can't be
    // squeezed.
    float v = float(padding.vertical()) + (cellSize.y + spacing.y) * rows - spacing.y;
    SetLayoutInputForAxis(v, v, -1.0f, 1);
}

// Axis 0 only sizes the children; axis 1 sets both their x and y, since the cell arrangement can
// depend on width and height together.
void GridLayoutGroup::SetCells(int axis) {
    int n = static_cast<int>(children_.size());
    if (axis == 0) {
        // Sizes first; positions once the height is known.
        for (RectTransform* c : children_) {
            // With both anchors on the same point, sizeDelta is the child's exact size, whatever
            // the parent measures.
            c->SetAnchors(Vector2(0, 1), Vector2(0, 1));
            c->SetSizeDelta(cellSize);
        }
        return;
    }
    Rect r = rectTransform()->rect();
    int cx = 1, cy = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cx = std::max(1, constraintCount);
        // Rounds up to whole rows: 7 children in 3 columns give 2 + 1 = 3. Up to 3 children stay
        // in one row.
        if (n > cx) cy = n / cx + (n % cx > 0 ? 1 : 0);
    } else if (constraint == Constraint::FixedRowCount) {
        cy = std::max(1, constraintCount);
        if (n > cy) cx = n / cy + (n % cy > 0 ? 1 : 0);
    } else {
        auto count = [](float avail, float cell, float sp) {
            if (cell + sp <= 0.0f) return INT_MAX;
            return std::max(1, static_cast<int>(std::floor((avail + sp + 0.001f) / (cell + sp))));
        };
        cx = count(r.width - padding.horizontal(), cellSize.x, spacing.x);
        cy = count(r.height - padding.vertical(), cellSize.y, spacing.y);
    }
    // Relies on the numbering of Corner: odd values are on the right, values from 2 up are at the
    // bottom. LowerLeft is 2, giving 0 and 1.
    int cornerX = static_cast<int>(startCorner) % 2, cornerY = static_cast<int>(startCorner) / 2;
    int perMain, ax, ay;
    // perMain is where a line wraps, while ax and ay count the columns and rows used for
    // alignment. With room for 5 columns and only 3 children, ax is 3, so the block is centred by
    // the cells it fills, not by the empty ones.
    if (startAxis == Axis::Horizontal) {
        perMain = cx;
        ax = std::clamp(cx, 1, std::max(1, n));
        ay = std::clamp(cy, 1, std::max(1, (n + perMain - 1) / perMain));
    } else {
        perMain = cy;
        ay = std::clamp(cy, 1, std::max(1, n));
        ax = std::clamp(cx, 1, std::max(1, (n + perMain - 1) / perMain));
    }
    Vector2 required(ax * cellSize.x + (ax - 1) * spacing.x, ay * cellSize.y + (ay - 1) * spacing.y);
    Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < n; ++i) {
        int px, py;
        // With 3 cells to a line, child 5 lands in column 2 of row 1 when filling rows, and in
        // column 1 of row 2 when filling columns.
        if (startAxis == Axis::Horizontal) {
            px = i % perMain;
            py = i / perMain;
        } else {
            px = i / perMain;
            py = i % perMain;
        }
        // Starting from the right or the bottom mirrors the index: with 3 columns, column 0
        // becomes 2.
        if (cornerX == 1) px = ax - 1 - px;
        if (cornerY == 1) py = ay - 1 - py;
        SetChildAlongAxis(children_[static_cast<size_t>(i)], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
        SetChildAlongAxis(children_[static_cast<size_t>(i)], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
    }
}

// The row and column groups have no fields of their own; what they expose comes through their
// registered base.
ENG_REFLECT {
    Reflect<RectOffset>("RectOffset")
        .Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
    Reflection::Enum<TextAnchor>(
        "TextAnchor", rttr::value("UpperLeft", TextAnchor::UpperLeft), rttr::value("UpperCenter", TextAnchor::UpperCenter),
        rttr::value("UpperRight", TextAnchor::UpperRight), rttr::value("MiddleLeft", TextAnchor::MiddleLeft),
        rttr::value("MiddleCenter", TextAnchor::MiddleCenter), rttr::value("MiddleRight", TextAnchor::MiddleRight),
        rttr::value("LowerLeft", TextAnchor::LowerLeft), rttr::value("LowerCenter", TextAnchor::LowerCenter),
        rttr::value("LowerRight", TextAnchor::LowerRight));
    Reflect<LayoutGroup>("LayoutGroup").Field("padding", &LayoutGroup::padding).Field("childAlignment", &LayoutGroup::childAlignment);
    Reflect<HorizontalOrVerticalLayoutGroup>("HorizontalOrVerticalLayoutGroup")
        .Base<LayoutGroup>()
        .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
        .Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
    Reflect<HorizontalLayoutGroup>("HorizontalLayoutGroup").Base<HorizontalOrVerticalLayoutGroup>();
    Reflect<VerticalLayoutGroup>("VerticalLayoutGroup").Base<HorizontalOrVerticalLayoutGroup>();
    Reflection::Enum<GridLayoutGroup::Corner>(
        "GridLayoutGroup.Corner", rttr::value("UpperLeft", GridLayoutGroup::Corner::UpperLeft),
        rttr::value("UpperRight", GridLayoutGroup::Corner::UpperRight),
        rttr::value("LowerLeft", GridLayoutGroup::Corner::LowerLeft),
        rttr::value("LowerRight", GridLayoutGroup::Corner::LowerRight));
    Reflection::Enum<GridLayoutGroup::Axis>("GridLayoutGroup.Axis",
                                            rttr::value("Horizontal", GridLayoutGroup::Axis::Horizontal),
                                            rttr::value("Vertical", GridLayoutGroup::Axis::Vertical));
    Reflection::Enum<GridLayoutGroup::Constraint>(
        "GridLayoutGroup.Constraint", rttr::value("Flexible", GridLayoutGroup::Constraint::Flexible),
        rttr::value("FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount),
        rttr::value("FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount));
    Reflect<GridLayoutGroup>("GridLayoutGroup")
        .Base<LayoutGroup>()
        .Field("startCorner", &GridLayoutGroup::startCorner)
        .Field("startAxis", &GridLayoutGroup::startAxis)
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

}  // namespace eng
