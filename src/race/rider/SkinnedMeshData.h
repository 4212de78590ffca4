#pragma once
// The bone transforms kept with a skinned mesh in the templates; nothing reads them at run time.

#include <vector>

#include "engine/core/Component.h"

class SkinnedMeshData : public eng::Component {
public:
    std::vector<eng::Ref<eng::Transform>> bones;
};
