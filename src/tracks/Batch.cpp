/*
 * Chooses between batching a whole subtree and batching an explicit list, with this object as the
 * root either way.
 */
#include "tracks/Batch.h"

#include "engine/core/Reflection.h"
#include "engine/mesh/StaticBatching.h"

void Batch::SetBatchChildren(std::vector<eng::Ref<eng::SceneObject>> children) {
    batchChildren_ = std::move(children);
    // Lets an empty list that was set on purpose differ from no list at all.
    batchChildrenSet_ = true;
}

void Batch::Start() {
    if (!batchChildrenSet_) {
        eng::StaticBatching::Combine(gameObject());
        return;
    }
    std::vector<eng::SceneObject*> objects;
    for (auto& r : batchChildren_)
        if (r) objects.push_back(r.Get());
    eng::StaticBatching::Combine(objects, gameObject());
}

ENG_REFLECT {
    eng::Reflect<Batch>("Batch").Property("batchChildren", &Batch::batchChildren, &Batch::SetBatchChildren);
}
