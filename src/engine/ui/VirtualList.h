#pragma once
// A scrolling list that keeps only the cells in view alive: a data source gives the number of
// cells, each cell's size along the list and a cell for an index, taken from a pool per template.
// Sits on a ScrollRect; cells are children of its content.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class ScrollRect;
class VirtualList;

// Base of list cells. `cellIdentifier` names the pool the cell returns to.
class VirtualListCell : public Component {
public:
    std::string cellIdentifier;
    int dataIndex = -1;   // the row it shows
    int cellIndex = -1;   // its place among the rows (same as dataIndex; kept for loops)
    bool active = false;  // shown by the list now
    // Called when the list refreshes its visible cells (RefreshActiveCellViews).
    virtual void RefreshCellView() {}
};

class IVirtualListDataSource {
public:
    virtual ~IVirtualListDataSource() = default;
    virtual int GetNumberOfCells(VirtualList& list) = 0;
    // Size along the scroll direction (height of a vertical list's row).
    virtual float GetCellViewSize(VirtualList& list, int dataIndex) = 0;
    // A filled cell, normally from list.GetCellView(template).
    virtual VirtualListCell* GetCellView(VirtualList& list, int dataIndex, int cellIndex) = 0;
};

class VirtualList : public Component {
public:
    enum class Direction { Vertical = 0, Horizontal = 1 };
    using CellFactory = std::function<VirtualListCell*(Transform* parent)>;

    VirtualList();
    ~VirtualList() override;

    Direction scrollDirection = Direction::Vertical;
    float spacing = 0.0f;
    float paddingStart = 0.0f;  // before the first cell (top or left)
    float paddingEnd = 0.0f;
    // Extra distance kept alive beyond the view on each side.
    float lookAheadBefore = 0.0f;
    float lookAheadAfter = 0.0f;
    Ref<ScrollRect> scrollRect;  // null: the one on this object

    void SetDataSource(IVirtualListDataSource* ds);
    IVirtualListDataSource* dataSource() const { return dataSource_; }

    // Makes cells for a pool (code-made templates); without a factory the identifier is a template
    // resource path instantiated by Templates::Instantiate.
    void RegisterCellFactory(const std::string& identifier, CellFactory factory);
    // A cell of that template: recycled from its pool or new; the list activates and places it.
    VirtualListCell* GetCellView(const std::string& identifier);

    // Rebuilds from the data source; scrollPositionFactor 0 is the start, 1 the end.
    void ReloadData(float scrollPositionFactor = 0.0f);
    // Calls RefreshCellView on every live cell.
    void RefreshActiveCellViews();
    // Scrolls so that the cell's point at cellOffset (0 top/left .. 1) lands at listOffset of the
    // view; tweenTime 0 jumps at once, otherwise a linear move over that many real seconds.
    void JumpToDataIndex(int dataIndex, float listOffset = 0.0f, float cellOffset = 0.0f, bool useSpacing = true,
                         float tweenTime = 0.0f, std::function<void()> onComplete = nullptr);
    void SetScrollingEnabled(bool enabled);

    int numberOfCells() const { return static_cast<int>(sizes_.size()); }
    // Distance scrolled from the start, in canvas units.
    float scrollPosition() const;
    void SetScrollPosition(float p);
    float scrollSize() const;  // content length minus view length (at least 0)
    float viewSize() const;
    const std::vector<VirtualListCell*>& activeCells() const { return active_; }
    VirtualListCell* GetCellViewAtDataIndex(int dataIndex) const;
    // Offset of a cell's start from the content's start.
    float GetCellOffset(int dataIndex) const;
    bool isTweening() const { return tweening_; }
    Event<> onVisibleCellsChanged;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Lays out the cells in view now (LateUpdate also does).
    void RefreshVisible();

private:
    ScrollRect* scroll() const;
    RectTransform* content() const;
    void Recycle(VirtualListCell* c);
    void Place(VirtualListCell* c, int index);
    IVirtualListDataSource* dataSource_ = nullptr;
    std::map<std::string, CellFactory> factories_;
    std::map<std::string, std::vector<Ref<VirtualListCell>>> pools_;
    std::vector<float> sizes_, offsets_;
    float contentSize_ = 0.0f;
    std::vector<VirtualListCell*> active_;
    std::vector<Ref<VirtualListCell>> activeRefs_;
    int first_ = -1, last_ = -1;
    bool tweening_ = false;
    float tweenFrom_ = 0, tweenTo_ = 0, tweenTime_ = 0, tweenElapsed_ = 0;
    std::function<void()> tweenDone_;
};

}  // namespace eng
