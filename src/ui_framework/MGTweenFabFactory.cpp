#include "ui_framework/MGTweenFabFactory.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "ui_framework/MGTweenFab.h"
#include "ui_framework/UITweener.h"

namespace MGGUI {

namespace {

// Copies the reflected fields of every component; the fab's entry list is rebuilt afterwards.
eng::SceneObject* CloneTree(eng::Engine& engine, const eng::SceneObject& src, eng::Transform* parent) {
    eng::SceneObject* copy = engine.CreateObject(src.name(), parent);
    copy->SetLayer(src.layer());
    copy->SetTag(src.tag());
    copy->transform()->SetLocalPosition(src.transform()->localPosition());
    copy->transform()->SetLocalRotation(src.transform()->localRotation());
    copy->transform()->SetLocalScale(src.transform()->localScale());
    for (const auto& c : src.components()) {
        if (c.get() == static_cast<eng::Component*>(src.transform())) continue;
        const eng::TypeInfo* t = eng::Reflection::DynamicType(*c);
        if (!t || t->isTransform) continue;
        eng::Component* made = eng::Reflection::AddComponent(*copy, t->name);
        if (!made) continue;
        for (const eng::TypeInfo* level : eng::Reflection::Lineage(*t)) {
            for (const auto& f : level->fields) {
                if (f.name == "tweeners" && dynamic_cast<MGTweenFab*>(made)) continue;
                if (!f.get || !f.set) continue;
                void* from = level->fromComponent ? level->fromComponent(c.get()) : nullptr;
                void* to = level->fromComponent ? level->fromComponent(made) : nullptr;
                if (!from || !to) continue;
                f.set(to, f.get(from));
            }
        }
        made->SetEnabled(c->enabled());
    }
    for (eng::Transform* child : src.transform()->children()) CloneTree(engine, *child->gameObject(), copy->transform());
    copy->SetActive(src.activeSelf());
    return copy;
}

}  // namespace

MGTweenFab* MGTweenFabFactory::Instantiate(const MGTweenFab& templ, eng::Transform* parent) {
    eng::Engine* engine = eng::Engine::Get();
    const eng::SceneObject* src = templ.gameObject();
    if (!engine || !src || !parent) return nullptr;
    // Awake and OnEnable wait until every field of the copy is set.
    engine->BeginConstruction();
    eng::SceneObject* copy = CloneTree(*engine, *src, parent);
    engine->EndConstruction();
    // A dormant (inactive) template still gives a live instance.
    copy->SetActive(true);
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

