/*
 * Works out what the canvas groups on an object and its ancestors add up to: whether it may be
 * interacted with, whether it takes raycasts, and its total opacity. The three queries share one
 * upward walk and read the fields live. TakeChanges keeps a second copy of some fields, which lets
 * a caller that polls it learn of plain field writes, since the setter reports nothing.
 */
#include "engine/ui/CanvasGroup.h"

#include <cstring>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiCast.h"

namespace eng {

namespace {
// Goes from the object up to the root, skipping disabled groups. A visitor returning false ends
// the walk at once, while ignoreParentGroups ends it only after the other groups on the same
// object are seen.
template <typename F>
void WalkGroups(const SceneObject* o, F&& visit) {
    for (const Transform* t = o ? o->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (auto& c : t->gameObject()->components()) {
            auto* g = uicast::As<CanvasGroup>(c.get());
            if (!g || !g->enabled()) continue;
            if (!visit(*g)) return;
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) return;
    }
}
}  // namespace

bool CanvasGroup::AllowsInteraction(const SceneObject* o) {
    bool ok = true;
    WalkGroups(o, [&](const CanvasGroup& g) {
        if (!g.interactable) ok = false;
        return ok;
    });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject* o) {
    bool ok = true;
    WalkGroups(o, [&](const CanvasGroup& g) {
        if (!g.blocksRaycasts) ok = false;
        return ok;
    });
    return ok;
}

float CanvasGroup::CombinedAlpha(const SceneObject* o) {
    float a = 1.0f;
    WalkGroups(o, [&](const CanvasGroup& g) {
        // Nested groups at 0.5 and 0.5 give 0.25; nothing is clamped.
        a *= g.alpha;
        return true;
    });
    return a;
}

// The canvases' walks read the groups: a group coming or going, or changing, redoes them.
void CanvasGroup::OnEnable() {
    // Refreshes the seen copies, so edits made while disabled are not reported again later.
    TakeChanges();
    Canvas::MarkWalkDirty();
}

void CanvasGroup::OnDisable() { Canvas::MarkWalkDirty(); }

bool CanvasGroup::TakeChanges() {
    // Compared bit for bit: a NaN alpha that stays NaN is no change.
    bool changed = std::memcmp(&alpha, &seenAlpha_, sizeof alpha) != 0 || blocksRaycasts != seenBlocks_ ||
                   ignoreParentGroups != seenIgnore_;
    seenAlpha_ = alpha;
    seenBlocks_ = blocksRaycasts;
    seenIgnore_ = ignoreParentGroups;
    return changed;
}

ENG_REFLECT {
    Reflect<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace eng
