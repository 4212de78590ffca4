#pragma once
// Makes the instance of a tween fab template under the object it animates.

#include "engine/core/SceneObject.h"

namespace MGGUI {

class MGTweenFab;

class MGTweenFabFactory {
public:
    // A copy of the template's object (its components and fields, and its children) under `parent`,
    // named like the template; the copy's entries point at the copy's own tweeners. Null on failure.
    static MGTweenFab* Instantiate(const MGTweenFab& templ, eng::Transform* parent);
    // A live copy of a template object (components with their reflected fields, children) under `parent`.
    static eng::SceneObject* CloneObject(const eng::SceneObject& src, eng::Transform* parent);
    // The copy of the component's object, answered as the copy's component of the same kind.
    template <typename T>
    static T* CloneComponent(const T& templ, eng::Transform* parent) {
        const eng::SceneObject* src = templ.gameObject();
        if (!src) return nullptr;
        eng::SceneObject* copy = CloneObject(*src, parent);
        if (!copy) return nullptr;
        auto mine = src->GetComponents<T>();
        auto theirs = copy->GetComponents<T>();
        for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i)
            if (mine[i] == &templ) return theirs[i];
        return nullptr;
    }
};

}  // namespace MGGUI
