#pragma once
// Shows scene meshes only while the level is edited: hidden in a test run and outside the editor.

#include <optional>
#include <vector>

#include "engine/core/Component.h"

namespace eng {
class MeshRenderer;
}

class LevelEditorOnlyMesh : public eng::Component {
public:
    std::vector<eng::Ref<eng::MeshRenderer>> renderers;
    bool isEnabled = true;
    std::optional<bool> previousTestingState;

    LevelEditorOnlyMesh() { SetFrameCallbacks(eng::kFixedUpdate); }
    void FixedUpdate() override;

private:
    void SetRenderers(bool on);
};
