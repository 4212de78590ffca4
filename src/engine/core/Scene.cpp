/*
 * Maintains a scene's ordered root list: an index outside the list appends, and removing an absent
 * object changes nothing.
 */
#include "engine/core/Scene.h"

#include <algorithm>

namespace eng {

void Scene::AddRoot(SceneObject* o, int index) {
    if (index < 0 || index >= static_cast<int>(roots_.size())) {
        roots_.push_back(o);
    } else {
        roots_.insert(roots_.begin() + index, o);
    }
}

void Scene::RemoveRoot(SceneObject* o) { roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end()); }

}  // namespace eng
