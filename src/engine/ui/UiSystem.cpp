#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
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

void UiSystem::UpdateCanvases(bool build, bool layout) {
    auto t0 = std::chrono::steady_clock::now();
    const auto canvases = Canvas::all();
    for (Canvas* c : canvases) {
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        if (auto* s = c->GetComponent<CanvasScaler>(); s && s->enabled())
            c->SetScaleFactor(s->ComputeScale(float(Screen::width()), float(Screen::height()), Screen::dpi()));
        c->FitToScreen(Screen::width(), Screen::height());
        if (layout) LayoutRebuilder::ForceRebuildLayoutImmediate(c->rectTransform());
    }
    if (layout) laidOutStamp_ = Canvas::hierarchyStamp();
    drawOrder_.clear();
    for (Canvas* c : canvases) {
        if (!c->isActiveAndEnabled()) continue;
        if (!c->isRootCanvas() && !c->overrideSorting) continue;
        c->Collect(build);
        drawOrder_.push_back(c);
    }
    std::stable_sort(drawOrder_.begin(), drawOrder_.end(), [](const Canvas* a, const Canvas* b) {
        int ma = a->drawList().renderMode == RenderMode::ScreenSpaceOverlay ? 1 : 0;
        int mb = b->drawList().renderMode == RenderMode::ScreenSpaceOverlay ? 1 : 0;
        if (ma != mb) return ma < mb;
        return a->sortingOrder < b->sortingOrder;
    });
    if (build)
        lastBuildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void UiSystem::OnBeforeUpdate() {
    // Raycasts use last frame's layout, as drawn; the ordering is refreshed (objects may be gone).
    // New or re-enabled objects have never been laid out: do it now for them.
    UpdateCanvases(false, Canvas::hierarchyStamp() != laidOutStamp_);
    float dt = Time::deltaTime(), udt = Time::unscaledDeltaTime();
    for (const Canvas* c : drawOrder_)
        for (Graphic* g : c->graphics())
            if (CanvasRenderer* r = g->canvasRenderer(); r->fading()) r->TickFade(dt, udt);
    Selectable::RefreshAllStates();
    if (EventSystem* es = EventSystem::current()) es->Process();
}

void UiSystem::OnRender() { UpdateCanvases(listsDrawn_); }

std::vector<const UiDrawList*> UiSystem::DrawLists() const {
    std::vector<const UiDrawList*> out;
    out.reserve(drawOrder_.size());
    for (const Canvas* c : drawOrder_) out.push_back(&c->drawList());
    return out;
}

}  // namespace eng
