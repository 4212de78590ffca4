#include "ui_framework/MGTweenFabFactory.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "ui_framework/MGTweenFab.h"
#include "ui_framework/UITweener.h"

namespace MGGUI {

eng::SceneObject* MGTweenFabFactory::CloneObject(const eng::SceneObject& src, eng::Transform* parent) {
    if (!parent) return nullptr;
    eng::SceneObject* copy = eng::Templates::Clone(const_cast<eng::SceneObject*>(&src), parent, false);
    // A dormant (inactive) template still gives a live instance.
    if (copy) copy->SetActive(true);
    return copy;
}

MGTweenFab* MGTweenFabFactory::Instantiate(const MGTweenFab& templ, eng::Transform* parent) {
    const eng::SceneObject* src = templ.gameObject();
    if (!src) return nullptr;
    eng::SceneObject* copy = CloneObject(*src, parent);
    if (!copy) return nullptr;
    auto* fab = copy->GetComponent<MGTweenFab>();
    if (!fab) return nullptr;
    // Map each template entry to the tweener at the same place in the copy.
    std::vector<UITweener*> srcTweeners = src->GetComponentsInChildren<UITweener>(true);
    std::vector<UITweener*> dstTweeners = copy->GetComponentsInChildren<UITweener>(true);
    fab->tweeners.clear();
    for (const auto& e : templ.tweeners) {
        MGTweenFab::TweenObject entry;
        auto it = std::find(srcTweeners.begin(), srcTweeners.end(), e.tween);
        if (it != srcTweeners.end()) {
            size_t i = static_cast<size_t>(it - srcTweeners.begin());
            if (i < dstTweeners.size()) entry.tween = dstTweeners[i];
        }
        fab->tweeners.push_back(entry);
    }
    for (UITweener* t : dstTweeners) t->tweenFab = nullptr;  // found again by Cache on the copy
    return fab;
}

}  // namespace MGGUI

