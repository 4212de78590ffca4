/*
 * Answers size questions about UI objects and runs the layout controllers below a root.
 * ForceRebuildLayoutImmediate opens a numbered pass, gathers the active controllers and calls
 * their width steps, then their height steps. While a pass is open, Query and IgnoresLayout read
 * each object's components from a cache stamped with the pass number; outside one they walk the
 * components afresh.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiCast.h"

namespace eng {

namespace {
// The layout pass running (0 outside one). A pass asks each object for its sizes many times over;
// what its components are, whether they are enabled and whether the object is active cannot change
// during one, so that is looked up once per pass.
unsigned g_pass = 0;
// Last number handed out. It is not set back when a pass ends, so the next pass gets a new number
// and older cache stamps do not match it.
unsigned g_passes = 0;

// Fills the object's cache on its first use in a pass and returns it as it is afterwards. Only
// enabled elements that do not ask to be ignored are listed.
const RectTransform::LayoutCache& Cached(RectTransform* rt) {
    RectTransform::LayoutCache& lc = rt->layoutCache();
    if (lc.pass == g_pass) return lc;
    lc.pass = g_pass;
    lc.active = rt->gameObject()->activeInHierarchy();
    lc.ignores = false;
    lc.count = 0;
    for (auto& c : rt->gameObject()->components()) {
        auto* ig = uicast::As<ILayoutIgnorer>(c.get());
        bool ignoring = ig && ig->ignoreLayout();
        if (ignoring && c->enabled()) lc.ignores = true;
        auto* e = uicast::As<ILayoutElement>(c.get());
        if (!e || !c->enabled() || ignoring || lc.count < 0) continue;
        if (lc.count == 4) {
            // The cache holds four elements. A fifth sets the count to -1, which sends Query to
            // the full component walk; the loop still goes on, as a later component may set
            // ignores.
            lc.count = -1;
            continue;
        }
        lc.elements[lc.count] = e;
        lc.priorities[lc.count] = e->layoutPriority();
        ++lc.count;
    }
    return lc;
}
}  // namespace

namespace LayoutUtility {

namespace {
// Picks the value with the highest priority, and the largest among equals: 80 at priority 1 beats
// 120 at priority 0, but at equal priority 120 wins. Negative answers are skipped, so a lower
// priority can still decide. Inactive objects give the fallback.
float Query(RectTransform* rt, float (ILayoutElement::*get)(), float fallback) {
    if (!rt) return fallback;
    if (g_pass) {
        const RectTransform::LayoutCache& lc = Cached(rt);
        if (!lc.active) return fallback;
        if (lc.count >= 0) {
            float best = fallback;
            int bestPriority = -1000000;
            for (int i = 0; i < lc.count; ++i) {
                // Sizes are asked for anew each time, because they change while the pass runs;
                // only the element list and the priorities are cached.
                float v = (lc.elements[i]->*get)();
                if (v < 0.0f) continue;
                int p = lc.priorities[i];
                if (p > bestPriority) {
                    bestPriority = p;
                    best = v;
                } else if (p == bestPriority && v > best) {
                    best = v;
                }
            }
            return best;
        }
    }
    if (!rt->gameObject()->activeInHierarchy()) return fallback;
    float best = fallback;
    int bestPriority = -1000000;
    for (auto& c : rt->gameObject()->components()) {
        auto* e = uicast::As<ILayoutElement>(c.get());
        if (!e || !c->enabled()) continue;
        if (auto* ig = uicast::As<ILayoutIgnorer>(c.get()); ig && ig->ignoreLayout()) continue;
        float v = (e->*get)();
        if (v < 0.0f) continue;
        int p = e->layoutPriority();
        if (p > bestPriority) {
            bestPriority = p;
            best = v;
        } else if (p == bestPriority && v > best) {
            best = v;
        }
    }
    return best;
}
}  // namespace

float GetMinSize(RectTransform* rt, int axis) {
    return Query(rt, axis == 0 ? &ILayoutElement::minWidth : &ILayoutElement::minHeight, 0.0f);
}
float GetPreferredSize(RectTransform* rt, int axis) {
    float pref = Query(rt, axis == 0 ? &ILayoutElement::preferredWidth : &ILayoutElement::preferredHeight, 0.0f);
    // A preferred size of 20 with a minimum of 50 gives 50.
    return std::max(pref, GetMinSize(rt, axis));
}
float GetFlexibleSize(RectTransform* rt, int axis) {
    return Query(rt, axis == 0 ? &ILayoutElement::flexibleWidth : &ILayoutElement::flexibleHeight, 0.0f);
}
bool IgnoresLayout(RectTransform* rt) {
    if (g_pass) return Cached(rt).ignores;
    for (auto& c : rt->gameObject()->components())
        if (auto* ig = uicast::As<ILayoutIgnorer>(c.get()); ig && c->enabled() && ig->ignoreLayout()) return true;
    return false;
}

}  // namespace LayoutUtility

namespace LayoutRebuilder {

namespace {
// Lists a parent's controllers before those of its children, the order both directions of the pass
// rely on. Testing activeSelf is enough, because the caller has checked the root's ancestors and
// an inactive object ends the descent.
void CollectControllers(Transform* t, std::vector<Component*>& out) {
    SceneObject* o = t->gameObject();
    if (!o->activeSelf()) return;
    for (auto& c : o->components())
        if (uicast::As<ILayoutController>(c.get()) && c->enabled()) out.push_back(c.get());
    for (Transform* ch : t->children()) CollectControllers(ch, out);
}
}  // namespace

void ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root || !root->gameObject()->activeInHierarchy()) return;
    // Restores the previous pass number on every way out, including the early return. A rebuild
    // started from within another gets its own number and then hands the outer one back.
    struct Pass {
        unsigned outer = g_pass;
        Pass() {
            if (++g_passes == 0) ++g_passes;  // 0 means no pass
            g_pass = g_passes;
        }
        ~Pass() { g_pass = outer; }
    } pass;
    // Held as bare pointers, so the layout calls must not destroy any of these components.
    // Elements that are not controllers get no Calculate calls here; Query simply asks them for
    // their sizes.
    std::vector<Component*> controllers;
    CollectControllers(root, controllers);
    if (controllers.empty()) return;
    // Children before parents for the sizes; parents before children for the placement.
    for (auto it = controllers.rbegin(); it != controllers.rend(); ++it)
        if (auto* e = uicast::As<ILayoutElement>(*it)) e->CalculateLayoutInputHorizontal();
    for (Component* c : controllers) uicast::As<ILayoutController>(c)->SetLayoutHorizontal();
    for (auto it = controllers.rbegin(); it != controllers.rend(); ++it)
        if (auto* e = uicast::As<ILayoutElement>(*it)) e->CalculateLayoutInputVertical();
    for (Component* c : controllers) uicast::As<ILayoutController>(c)->SetLayoutVertical();
}

}  // namespace LayoutRebuilder

}  // namespace eng
