#pragma once
// The editor's build area: a rectangle in the plane z = 0 and the frame mesh drawn around it.

#include "app/SingleSceneSingleton.h"
#include "engine/core/Routine.h"
#include "engine/ui/UiTypes.h"

namespace eng {
class MeshFilter;
}

class LevelEditorBounds : public SingleSceneSingleton<LevelEditorBounds> {
public:
    float width = 2.0f;
    eng::Ref<eng::MeshFilter> meshFilter;
    eng::Rect Bounds;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Rebuilds the frame of `width` around Bounds.
    void UpdateMesh();

private:
    eng::Routine WaitForDataSheet();
};
