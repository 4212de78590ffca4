/*
 * Turns the row sizes given by a data source into offsets along the content, and keeps cells only
 * for the rows that meet the view. ReloadData measures the rows, sizes the content and sets the
 * scroll position. RefreshVisible then recycles cells that left the range and asks the data source
 * for those that entered it, which normally comes back to GetCellView for a pooled or new cell.
 * LateUpdate repeats this after moving a running tween. SetDataSource alone builds nothing, so
 * ReloadData has to follow it.
 */
#include "engine/ui/VirtualList.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Time.h"
#include "engine/ui/ScrollRect.h"

namespace eng {

VirtualList::VirtualList() { SetFrameCallbacks(kLateUpdate); }
VirtualList::~VirtualList() = default;

void VirtualList::Awake() {
    if (!scrollRect) scrollRect = Ref<ScrollRect>(GetComponent<ScrollRect>());
}

// The data source is borrowed, not owned. With a null one RefreshVisible returns at once.
void VirtualList::OnDestroy() { dataSource_ = nullptr; }

ScrollRect* VirtualList::scroll() const { return scrollRect ? scrollRect.Get() : GetComponent<ScrollRect>(); }

RectTransform* VirtualList::content() const {
    ScrollRect* s = scroll();
    return s ? s->content.Get() : nullptr;
}

void VirtualList::SetDataSource(IVirtualListDataSource* ds) { dataSource_ = ds; }

void VirtualList::RegisterCellFactory(const std::string& id, CellFactory f) { factories_[id] = std::move(f); }

VirtualListCell* VirtualList::GetCellView(const std::string& id) {
    auto& pool = pools_[id];
    // A pooled cell may have been destroyed while it waited, leaving an empty reference; such
    // entries are dropped until a live one turns up.
    while (!pool.empty()) {
        Ref<VirtualListCell> r = pool.back();
        pool.pop_back();
        if (r) return r.Get();
    }
    RectTransform* parent = content();
    VirtualListCell* cell = nullptr;
    // A registered factory wins over a template of the same name.
    if (auto it = factories_.find(id); it != factories_.end()) {
        cell = it->second(parent);
    } else if (SceneObject* o = Templates::Instantiate(id, parent, false)) {
        cell = o->GetComponent<VirtualListCell>();
        if (!cell) Log::Errorf("VirtualList", "template '{}' has no list cell component", id);
    }
    if (!cell) return nullptr;
    // Recycle picks the pool by this name, so it must match the one asked for, whatever the
    // factory or template had set.
    cell->cellIdentifier = id;
    if (parent && cell->transform()->parent() != parent) cell->transform()->SetParent(parent, false);
    return cell;
}

float VirtualList::viewSize() const {
    ScrollRect* s = scroll();
    RectTransform* v = s ? s->viewRect() : nullptr;
    if (!v) return 0.0f;
    return scrollDirection == Direction::Vertical ? v->rect().height : v->rect().width;
}

float VirtualList::scrollSize() const { return std::max(0.0f, contentSize_ - viewSize()); }

float VirtualList::scrollPosition() const {
    RectTransform* c = content();
    if (!c) return 0.0f;
    // With y up, scrolling down moves the content up and y grows. Scrolling right moves it left,
    // so x is negated to keep the position positive.
    return scrollDirection == Direction::Vertical ? c->anchoredPosition().y : -c->anchoredPosition().x;
}

void VirtualList::SetScrollPosition(float p) {
    RectTransform* c = content();
    if (!c) return;
    p = std::clamp(p, 0.0f, scrollSize());
    Vector2 ap = c->anchoredPosition();
    if (scrollDirection == Direction::Vertical) ap.y = p;
    else ap.x = -p;
    c->SetAnchoredPosition(ap);
    if (ScrollRect* s = scroll()) s->StopMovement();
}

float VirtualList::GetCellOffset(int i) const {
    if (i < 0 || i >= numberOfCells()) return 0.0f;
    return offsets_[static_cast<size_t>(i)];
}

VirtualListCell* VirtualList::GetCellViewAtDataIndex(int i) const {
    for (VirtualListCell* c : active_)
        if (c->dataIndex == i) return c;
    return nullptr;
}

// Leaves active_ and activeRefs_ to the caller, which must drop the cell from both.
void VirtualList::Recycle(VirtualListCell* c) {
    c->active = false;
    c->gameObject()->SetActive(false);
    pools_[c->cellIdentifier].emplace_back(c);
}

void VirtualList::Place(VirtualListCell* c, int i) {
    auto* rt = dynamic_cast<RectTransform*>(c->transform());
    float off = offsets_[static_cast<size_t>(i)], size = sizes_[static_cast<size_t>(i)];
    if (rt) {
        if (scrollDirection == Direction::Vertical) {
            // Anchored along the content's top edge with the pivot at its own top, the cell fills
            // the width, and -off puts its top that far below the start.
            rt->SetAnchors(Vector2(0, 1), Vector2(1, 1));
            rt->SetPivot(Vector2(0.5f, 1.0f));
            rt->SetSizeDelta(Vector2(0.0f, size));
            rt->SetAnchoredPosition(Vector2(0.0f, -off));
        } else {
            rt->SetAnchors(Vector2(0, 0), Vector2(0, 1));
            rt->SetPivot(Vector2(0.0f, 0.5f));
            rt->SetSizeDelta(Vector2(size, 0.0f));
            rt->SetAnchoredPosition(Vector2(off, 0.0f));
        }
    }
    c->dataIndex = i;
    c->cellIndex = i;
    c->active = true;
    // Activated last, so code that runs on activation finds the index, size and position already
    // set.
    if (!c->gameObject()->activeSelf()) c->gameObject()->SetActive(true);
}

void VirtualList::ReloadData(float factor) {
    // Recycling before the refresh makes rows that stay in view get filled again, from pooled
    // cells.
    for (VirtualListCell* c : active_) Recycle(c);
    active_.clear();
    activeRefs_.clear();
    first_ = last_ = -1;
    sizes_.clear();
    offsets_.clear();
    contentSize_ = 0.0f;
    if (dataSource_) {
        int n = std::max(0, dataSource_->GetNumberOfCells(*this));
        float pos = paddingStart;
        for (int i = 0; i < n; ++i) {
            float s = std::max(0.0f, dataSource_->GetCellViewSize(*this, i));
            offsets_.push_back(pos);
            sizes_.push_back(s);
            // Spacing goes between rows only. With paddings of 10, spacing 5 and sizes 40 and 60,
            // the offsets are 10 and 55 and the content is 125 long.
            pos += s + (i + 1 < n ? spacing : 0.0f);
        }
        contentSize_ = pos + paddingEnd;
    }
    if (RectTransform* c = content()) {
        if (scrollDirection == Direction::Vertical) {
            c->SetAnchors(Vector2(0, 1), Vector2(1, 1));
            c->SetPivot(Vector2(0.5f, 1.0f));
            c->SetSizeDelta(Vector2(0.0f, contentSize_));
        } else {
            c->SetAnchors(Vector2(0, 0), Vector2(0, 1));
            c->SetPivot(Vector2(0.0f, 0.5f));
            c->SetSizeDelta(Vector2(contentSize_, 0.0f));
        }
    }
    // A running tween ends here without its callback; its target was worked out from the old
    // offsets.
    tweening_ = false;
    // Needs the new contentSize_, since scrollSize comes from it, and must precede RefreshVisible,
    // which reads the position.
    SetScrollPosition(Mathf::Clamp01(factor) * scrollSize());
    RefreshVisible();
}

void VirtualList::RefreshVisible() {
    // Cells handed out by a data source that went away are kept, not refilled.
    if (!dataSource_) return;
    // Drop cells destroyed by someone else.
    for (size_t i = 0; i < active_.size();) {
        // The raw pointer in active_ can't show that its cell is gone, so the reference at the
        // same index is tested, and both lists are erased together to stay in step.
        if (!activeRefs_[i]) {
            active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
            activeRefs_.erase(activeRefs_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    int n = numberOfCells();
    int first = -1, last = -1;
    if (n > 0) {
        float start = scrollPosition() - lookAheadBefore;
        float end = scrollPosition() + viewSize() + lookAheadAfter;
        for (int i = 0; i < n; ++i) {
            float o = offsets_[static_cast<size_t>(i)], s = sizes_[static_cast<size_t>(i)];
            // Rows that only touch the range are left out. With rows at 10 to 50 and 55 to 115 and
            // a range of 50 to 150, just the second is taken. The break below counts on offsets
            // that don't decrease.
            if (o + s > start && o < end) {
                if (first < 0) first = i;
                last = i;
            } else if (o >= end) {
                break;
            }
        }
    }
    // The count is compared too, so a row whose cell was destroyed or never delivered is asked for
    // again even though the range stands still.
    if (first == first_ && last == last_ && static_cast<int>(active_.size()) == (first < 0 ? 0 : last - first + 1)) return;
    first_ = first;
    last_ = last;
    std::vector<VirtualListCell*> keep;
    for (VirtualListCell* c : active_) {
        // Cells that left are pooled before new ones are requested, so they can be reused at once:
        // going from rows 0-4 to 1-5 frees cell 0 for row 5.
        if (first >= 0 && c->dataIndex >= first && c->dataIndex <= last) keep.push_back(c);
        else Recycle(c);
    }
    active_ = keep;
    if (first >= 0) {
        for (int i = first; i <= last; ++i) {
            if (GetCellViewAtDataIndex(i)) continue;
            VirtualListCell* c = dataSource_->GetCellView(*this, i, i);
            if (!c) {
                Log::Errorf("VirtualList", "no cell for index {}", i);
                continue;
            }
            Place(c, i);
            active_.push_back(c);
        }
    }
    // New cells were appended at the end; sorting restores row order, and activeRefs_ is then
    // rebuilt to match it index by index.
    std::sort(active_.begin(), active_.end(), [](auto* a, auto* b) { return a->dataIndex < b->dataIndex; });
    activeRefs_.clear();
    for (VirtualListCell* c : active_) activeRefs_.emplace_back(c);
    onVisibleCellsChanged.Invoke();
}

void VirtualList::RefreshActiveCellViews() {
    // Works on a copy, because a cell's refresh may reload or scroll the list and so change
    // active_ during the loop.
    auto cells = active_;
    for (VirtualListCell* c : cells) c->RefreshCellView();
}

void VirtualList::JumpToDataIndex(int i, float listOffset, float cellOffset, bool useSpacing, float tweenTime,
                                  std::function<void()> onComplete) {
    int n = numberOfCells();
    if (n == 0) {
        if (onComplete) onComplete();
        return;
    }
    i = std::clamp(i, 0, n - 1);
    float start = offsets_[static_cast<size_t>(i)], len = sizes_[static_cast<size_t>(i)];
    if (useSpacing) {
        // The cell's share of the gaps on both sides belongs to it.
        start -= i > 0 ? spacing * 0.5f : 0.0f;
        len += (i > 0 ? spacing * 0.5f : 0.0f) + (i + 1 < n ? spacing * 0.5f : 0.0f);
    }
    // For a row at 55 of length 60, both offsets 0.5 and a view of 100, without spacing: 55 + 30 -
    // 50 = 35. If the content is 125 long, this is clamped to 25.
    float target = std::clamp(start + cellOffset * len - listOffset * viewSize(), 0.0f, scrollSize());
    if (tweenTime <= 0.0f) {
        tweening_ = false;
        SetScrollPosition(target);
        RefreshVisible();
        if (onComplete) onComplete();
        return;
    }
    // Only records the move; LateUpdate carries it out. A tween already running is replaced, along
    // with its callback.
    tweening_ = true;
    tweenFrom_ = scrollPosition();
    tweenTo_ = target;
    tweenTime_ = tweenTime;
    tweenElapsed_ = 0.0f;
    tweenDone_ = std::move(onComplete);
}

void VirtualList::SetScrollingEnabled(bool enabled) {
    if (ScrollRect* s = scroll()) {
        // Only the list's own axis is ever switched on. SetScrollPosition and jumps still work
        // while scrolling is disabled.
        s->horizontal = enabled && scrollDirection == Direction::Horizontal;
        s->vertical = enabled && scrollDirection == Direction::Vertical;
        if (!enabled) s->StopMovement();
    }
}

void VirtualList::LateUpdate() {
    if (tweening_) {
        tweenElapsed_ += Time::unscaledDeltaTime();
        float t = Mathf::Clamp01(tweenElapsed_ / tweenTime_);
        SetScrollPosition(tweenFrom_ + (tweenTo_ - tweenFrom_) * t);
        if (t >= 1.0f) {
            tweening_ = false;
            RefreshVisible();
            // Taken out and cleared before the call, so that a callback starting another tween
            // keeps the new callback it stores.
            auto done = std::move(tweenDone_);
            tweenDone_ = nullptr;
            if (done) done();
        }
    }
    // Runs without a tween too, to follow scrolling done through the scroll rect.
    RefreshVisible();
}

// The data source isn't registered, so code has to set it; until then ReloadData gives an empty
// list.
ENG_REFLECT {
    Reflection::Enum<VirtualList::Direction>("VirtualList.Direction",
                                             rttr::value("Vertical", VirtualList::Direction::Vertical),
                                             rttr::value("Horizontal", VirtualList::Direction::Horizontal));
    Reflect<VirtualListCell>("VirtualListCell").Field("cellIdentifier", &VirtualListCell::cellIdentifier);
    Reflect<VirtualList>("VirtualList")
        .Field("scrollDirection", &VirtualList::scrollDirection)
        .Field("spacing", &VirtualList::spacing)
        .Field("paddingStart", &VirtualList::paddingStart)
        .Field("paddingEnd", &VirtualList::paddingEnd)
        .Field("lookAheadBefore", &VirtualList::lookAheadBefore)
        .Field("lookAheadAfter", &VirtualList::lookAheadAfter)
        .Field("scrollRect", &VirtualList::scrollRect)
        .Method("ReloadData", &VirtualList::ReloadData)
        .Method("RefreshActiveCellViews", &VirtualList::RefreshActiveCellViews);
}

}  // namespace eng
