#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"

namespace eng {

UiSystem::UiSystem() { current_ = this; }
UiSystem::~UiSystem() {
    if (current_ == this) current_ = nullptr;
}

UiSystem& UiSystem::Ensure() {
    Engine* engine = Engine::Get();
    if (current_ && engine && engine->GetSystem<UiSystem>() == current_) return *current_;
    InputSystem::Ensure();
    if (engine) return *engine->AddOwnedSystem<UiSystem>();
    static UiSystem detached;
    return detached;
}

void UiSystem::OnShutdown() { drawOrder_.clear(); }

void UiSystem::OnObjectDestroyed(Object* o) {
    std::erase_if(drawOrder_, [o](const Canvas* c) {
        return static_cast<const Object*>(c) == o || c->gameObject() == o;
    });
}

namespace {
// The root canvases with an enabled layout controller under them: the others need no layout pass,
// and finding the controllers through the engine's list spares walking every canvas tree.
void CanvasesToLayOut(std::vector<const Canvas*>& out) {
    out.clear();
    Engine* engine = Engine::Get();
    if (!engine) return;
    engine->ForEachEnabledComponent<ILayoutController>([&](Component* lc) {
        const Canvas* root = nullptr;
        for (Transform* t = lc->transform(); t; t = t->parent())
            if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
        if (root && std::find(out.begin(), out.end(), root) == out.end()) out.push_back(root);
    });
}

// Overlay canvases after the others, then by sorting order; equal ones keep their order. A handful
// of canvases: sorted in place, with no buffer to allocate each frame.
bool DrawsBefore(const Canvas* a, const Canvas* b) {
    int ma = a->drawList().renderMode == RenderMode::ScreenSpaceOverlay ? 1 : 0;
    int mb = b->drawList().renderMode == RenderMode::ScreenSpaceOverlay ? 1 : 0;
    if (ma != mb) return ma < mb;
    return a->sortingOrder < b->sortingOrder;
}

void SortForDrawing(std::vector<const Canvas*>& list) {
    for (size_t i = 1; i < list.size(); ++i) {
        const Canvas* c = list[i];
        size_t j = i;
        for (; j > 0 && DrawsBefore(c, list[j - 1]); --j) list[j] = list[j - 1];
        list[j] = c;
    }
}
}  // namespace

inline bool UiSystem::EntriesHold() const {
    return entriesValid_ && entriesWalk_ == Canvas::walkStamp() && entriesScalers_ == CanvasScaler::madeOrGone();
}

void UiSystem::FillEntries(std::vector<CanvasEntry>& out) {
    out.clear();
    for (Canvas* c : Canvas::all()) out.push_back({c, c->GetComponent<CanvasScaler>(), c->isRootCanvas()});
}

inline bool UiSystem::RootOf(const CanvasEntry& e, bool held) const {
    return held && EntriesHold() ? e.root : e.canvas->isRootCanvas();
}

inline CanvasScaler* UiSystem::ScalerOf(const CanvasEntry& e, bool held) const {
    return held && EntriesHold() ? e.scaler : e.canvas->GetComponent<CanvasScaler>();
}

inline bool UiSystem::Collected(const CanvasEntry& e, bool held) const {
    return e.canvas->isActiveAndEnabled() && (RootOf(e, held) || e.canvas->overrideSorting);
}

bool UiSystem::GroupsRestated(const std::vector<CanvasEntry>& canvases, bool held,
                              const std::vector<CanvasGroup*>& groups) const {
    // Each group must lie in some canvas's last walk, and nowhere above a nested canvas's own.
    for (const CanvasGroup* g : groups) {
        bool met = false;
        for (const CanvasEntry& e : canvases) {
            if (!Collected(e, held)) continue;
            const int place = e.canvas->GroupPlace(*g);
            if (place < 0) return false;
            met = met || place > 0;
        }
        if (!met) return false;
    }
    return true;
}

void UiSystem::UpdateCanvases(bool build, bool layout, bool order) {
    // Only a build is timed.
    const auto t0 = build ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
    // Fitting and laying out may enable or disable canvases: the loops walk a copy, kept from frame
    // to frame with what it found of each canvas (a call made from inside one, should a layout
    // callback make it, takes its own). Once a stamp moves, each canvas is asked again.
    std::vector<CanvasEntry> ownEntries;
    const bool outer = !updating_;
    std::vector<CanvasEntry>& canvases = outer ? entries_ : ownEntries;
    updating_ = true;
    const bool held = outer;
    if (!outer || !EntriesHold()) {
        FillEntries(canvases);
        if (outer) {
            entriesValid_ = true;
            entriesWalk_ = Canvas::walkStamp();
            entriesScalers_ = CanvasScaler::madeOrGone();
        }
    }
    std::vector<const Canvas*> ownLayOut;
    std::vector<const Canvas*>& toLayOut = outer ? toLayOut_ : ownLayOut;
    toLayOut.clear();
    if (layout) CanvasesToLayOut(toLayOut);
    for (const CanvasEntry& e : canvases) {
        Canvas* c = e.canvas;
        if (!c->isActiveAndEnabled() || !RootOf(e, held)) continue;
        if (auto* s = ScalerOf(e, held); s && s->enabled())
            c->SetScaleFactor(s->ComputeScale(float(Screen::width()), float(Screen::height()), Screen::dpi()));
        c->FitToScreen(Screen::width(), Screen::height());
        if (layout && std::find(toLayOut.begin(), toLayOut.end(), c) != toLayOut.end())
            LayoutRebuilder::ForceRebuildLayoutImmediate(c->rectTransform());
    }
    if (layout) laidOutStamp_ = Canvas::hierarchyStamp();
    if (!order && !build) {
        if (outer) updating_ = false;
        return;
    }
    // Group and canvas fields are plain fields that game code sets; a change redoes every walk, but
    // for a group's own fields (a fade) when no draw list is built: the walks that met the group
    // restate the graphics below it.
    bool changed = false;
    std::vector<CanvasGroup*> ownGroups;
    std::vector<CanvasGroup*>& groups = outer ? changedGroups_ : ownGroups;
    groups.clear();
    if (Engine* engine = Engine::Get())
        engine->ForEachEnabled<CanvasGroup>([&](CanvasGroup* g) {
            if (g->TakeChanges()) groups.push_back(g);
        });
    for (const CanvasEntry& e : canvases) changed = e.canvas->TakeChanges() || changed;
    if (!changed && !groups.empty()) changed = build || !GroupsRestated(canvases, held, groups);
    if (changed) {
        Canvas::MarkWalkDirty();
        groups.clear();
    }
    drawOrder_.clear();
    for (const CanvasEntry& e : canvases) {
        if (!Collected(e, held)) continue;
        e.canvas->Collect(build, groups);
        drawOrder_.push_back(e.canvas);
    }
    SortForDrawing(drawOrder_);
    if (outer) updating_ = false;
    if (build)
        lastBuildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void UiSystem::OnBeforeUpdate() {
    // Raycasts use last frame's layout, as drawn; the ordering is refreshed (objects may be gone).
    // New or re-enabled objects have never been laid out: do it now for them.
    UpdateCanvases(false, Canvas::hierarchyStamp() != laidOutStamp_);
    float dt = Time::deltaTime(), udt = Time::unscaledDeltaTime();
    for (const Canvas* c : drawOrder_)
        for (CanvasRenderer* r : c->renderers())
            if (r->fading()) r->TickFade(dt, udt);
    Selectable::RefreshAllStates();
    if (EventSystem* es = EventSystem::current()) es->Process();
}

// Without a renderer the frame's end only lays out what the frame changed; the order and the draw
// states that taps read are refreshed before the next frame's input.
void UiSystem::OnRender() { UpdateCanvases(listsDrawn_, true, listsDrawn_); }

std::vector<const UiDrawList*> UiSystem::DrawLists() const {
    std::vector<const UiDrawList*> out;
    out.reserve(drawOrder_.size());
    for (const Canvas* c : drawOrder_) out.push_back(&c->drawList());
    return out;
}

}  // namespace eng
