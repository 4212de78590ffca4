#pragma once
// Static batching: the meshes drawn by a group of objects that never move are merged into one
// renderer per material under a root, and the originals stop drawing.

#include <vector>

namespace eng {

class SceneObject;

namespace StaticBatching {
// Combines what the objects and their active descendants draw; returns the number of merged renderers made.
int Combine(const std::vector<SceneObject*>& objects, SceneObject* root);
// Everything drawn under the root.
int Combine(SceneObject* root);
}  // namespace StaticBatching

}  // namespace eng
