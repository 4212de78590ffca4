#include "engine/ui/Layout.h"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiCast.h"

namespace eng {

namespace LayoutUtility {

namespace {
float Query(RectTransform* rt, float (ILayoutElement::*get)(), float fallback) {
    if (!rt || !rt->gameObject()->activeInHierarchy()) return fallback;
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
    return std::max(pref, GetMinSize(rt, axis));
}
float GetFlexibleSize(RectTransform* rt, int axis) {
    return Query(rt, axis == 0 ? &ILayoutElement::flexibleWidth : &ILayoutElement::flexibleHeight, 0.0f);
}
bool IgnoresLayout(RectTransform* rt) {
    for (auto& c : rt->gameObject()->components())
        if (auto* ig = uicast::As<ILayoutIgnorer>(c.get()); ig && c->enabled() && ig->ignoreLayout()) return true;
    return false;
}

}  // namespace LayoutUtility

namespace LayoutRebuilder {

namespace {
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
