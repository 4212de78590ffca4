/*
 * Declares the shared base, which keeps the child list and the measured totals, and the row,
 * column and grid groups built on it. Rows and columns run the same two axis routines and differ
 * only in the flag they pass, while the grid has its own measuring and placing. The totals come
 * back out through the layout element getters, so a group can itself be measured as a child of
 * another group.
 */
#pragma once
// Layout groups: place the active children of their object in a row, a column or a grid.

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiCast.h"
#include "engine/ui/UiTypes.h"

namespace eng {

class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Refreshes the child list only. Derived groups call it before measuring, and it stores no
    // totals itself.
    void CalculateLayoutInputHorizontal() override;
    // The getters return what the last input pass stored and compute nothing, so they are stale
    // until that pass runs again.
    float minWidth() override { return total_[0].min; }
    float preferredWidth() override { return total_[0].preferred; }
    float flexibleWidth() override { return total_[0].flexible; }
    float minHeight() override { return total_[1].min; }
    float preferredHeight() override { return total_[1].preferred; }
    float flexibleHeight() override { return total_[1].flexible; }

    // The placing code uses the result without a null check, so a group must sit on an object with
    // a RectTransform.
    RectTransform* rectTransform() const { return uicast::As<RectTransform>(transform()); }
    const std::vector<RectTransform*>& rectChildren() const { return children_; }

protected:
    // Sizes include the padding. Index 0 of total_ is the horizontal axis and 1 the vertical.
    struct Totals {
        float min = 0, preferred = 0, flexible = -1;
    };
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) { total_[axis] = {min, preferred, flexible}; }
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos);
    Totals total_[2];
    // Borrowed pointers, valid only while the children exist; the horizontal input pass replaces
    // them.
    std::vector<RectTransform*> children_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    // With control on, the group sets the child's size from its layout values; with it off, the
    // child keeps its size and is only moved.
    bool childControlWidth = true;
    bool childControlHeight = true;
    // Affects the placing order only; the totals don't depend on it.
    bool reverseArrangement = false;

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(RectTransform* child, int axis, bool control, bool expand, float& min, float& pref, float& flex) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    // The children must be collected before they are summed. The vertical pass reuses the same
    // list, so it can't run first.
    void CalculateLayoutInputHorizontal() override {
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, false);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

// Mirrors the row group with the flag set to true, which makes height the summed axis and width
// the one where the largest child counts.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override {
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, true);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

class GridLayoutGroup : public LayoutGroup {
public:
    // The numeric values matter: SetCells takes the column side from the remainder by 2 and the
    // row side from the quotient.
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Corner startCorner = Corner::UpperLeft;
    // The direction that fills up first before the next line starts.
    Axis startAxis = Axis::Horizontal;
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing{0.0f};
    Constraint constraint = Constraint::Flexible;
    // Ignored while the constraint is Flexible; values below 1 count as 1.
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCells(0); }
    void SetLayoutVertical() override { SetCells(1); }

private:
    void SetCells(int axis);
};

}  // namespace eng
