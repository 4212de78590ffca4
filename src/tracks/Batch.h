#pragma once
// Hands a group of scene objects to the engine's static batching when its scene starts.

#include <vector>

#include "engine/core/Component.h"

class Batch : public eng::Component {
public:
    // The objects to combine; when never set, everything under this object.
    const std::vector<eng::Ref<eng::SceneObject>>& batchChildren() const { return batchChildren_; }
    void SetBatchChildren(std::vector<eng::Ref<eng::SceneObject>> children);

    // After every object of the scene has woken, so generated meshes exist.
    void Start() override;

private:
    std::vector<eng::Ref<eng::SceneObject>> batchChildren_;
    bool batchChildrenSet_ = false;
};
