#pragma once
// One palette cell: a piece's icon, name and how many are left; a sideways drag out of it places
// the piece in the level and carries it under the finger, any other drag scrolls the palette.

#include <optional>

#include "engine/ui/EventHandlers.h"
#include "engine/ui/VirtualList.h"
#include "tracks/TrackPieceViewData.h"

namespace eng {
class Camera;
class Image;
class Text;
}
class LevelEditorViewController;

class LevelEditorTableViewCell : public eng::VirtualListCell,
                                 public eng::IBeginDragHandler,
                                 public eng::IDragHandler,
                                 public eng::IEndDragHandler {
public:
    enum class DragMode { Scroll = 0, CreatePiece = 1, DragPiece = 2 };
    static inline const eng::Color faded{1.0f, 1.0f, 1.0f, 0.25f};

    eng::Ref<LevelEditorViewController> ViewController;
    eng::Ref<eng::Image> backgroundImageGraphic;
    eng::Ref<eng::Text> nameTextGraphic;
    eng::Ref<eng::Text> amountTextGraphic;
    eng::Ref<eng::SceneObject> objectAmount;
    int _available = 4;
    std::optional<TrackPieceViewData> cachedPiece;
    DragMode dragMode = DragMode::Scroll;
    eng::Ref<eng::Camera> cachedMainCamera;

    LevelEditorTableViewCell() { SetFrameCallbacks(eng::kUpdate); }
    void UpdateCellVisuals(const TrackPieceViewData* entry);
    int Available() const { return _available; }
    void SetAvailable(int v);

    void OnEnable() override;
    void Update() override;
    void OnBeginDrag(eng::PointerEventData& e) override;
    void OnDrag(eng::PointerEventData& e) override;
    void OnEndDrag(eng::PointerEventData& e) override;

private:
    eng::Camera* MainCamera();
};
