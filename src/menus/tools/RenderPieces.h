#pragma once
// Development tool: shows one track piece at a time; each Return photographs it and shows the next.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {
class SceneObject;
struct TemplateAsset;
}  // namespace eng

class RenderPieces : public eng::Component {
public:
    RenderPieces() { SetFrameCallbacks(eng::kUpdate); }

    std::vector<std::shared_ptr<eng::TemplateAsset>> Pieces;
    eng::Ref<eng::SceneObject> currentPiece;
    int currentIndex = 0;

    void MakeSnapShot(const std::string& name);
    void Start() override;
    void Update() override;

private:
    eng::Routine NextPiece();
};
