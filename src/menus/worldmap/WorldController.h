/*
 * Holds the world map's nodes, the selected node and the drag state for one scene. The pointer
 * handlers hand their screen position to BeginDragAt, DragTo and EndDrag, which share
 * beginDragPosition and dragVelocity. EndDrag starts the slide routine with the last velocity, and
 * the next BeginDragAt stops it. Update handles the arrow keys and clears the velocity when a held
 * finger did not move, so it has to run between drag events.
 */
#pragma once
// The world map: every campaign level as a node, the selection moved by taps and arrow keys, the
// map panned by dragging with a slide after release, and the next level opened after a race.

#include <vector>

#include "app/SingleSceneSingleton.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/ui/EventHandlers.h"

namespace eng {
class Camera;
}
class WorldLevelNode;
class LevelGateViewController;
class LevelSelectionViewController;

class WorldController : public SingleSceneSingleton<WorldController>,
                        public eng::IBeginDragHandler,
                        public eng::IDragHandler,
                        public eng::IEndDragHandler {
public:
    // Compared with a squared length, so the slide ends at a speed of about 0.32 units per second,
    // the root of 0.1.
    static constexpr float kSlideStopSquaredSpeed = 0.1f;
    // Time constant in seconds: every 0.1 s the slide keeps about 37 percent of its speed.
    static constexpr float kSlideDamping = 0.1f;

    eng::Ref<LevelSelectionViewController> levelSelectionViewController;
    eng::Ref<LevelGateViewController> levelGatePopup;
    std::vector<eng::Ref<WorldLevelNode>> Nodes;
    eng::Ref<WorldLevelNode> SelectedNode;
    bool IsInitialised = false;
    // The world point grabbed at the start of a drag; DragTo moves the camera target so that this
    // point stays under the finger.
    eng::Vector3 beginDragPosition{0.0f};
    eng::Vector3 dragVelocity{0.0f};
    bool isDragging = false;
    // Set by DragTo and cleared by every Update, so it tells whether a drag step came since the
    // last Update.
    bool draggedFrame = false;
    eng::Ref<WorldLevelNode> lastNodeRegistered;
    eng::Ref<eng::Camera> cachedCamera;

    WorldController() { SetFrameCallbacks(eng::kUpdate); }

    void Init();
    void Select(WorldLevelNode* target, bool instant, bool showStart);
    void OnLevelNodeClicked(WorldLevelNode* node);
    void SelectAndUnlockNextNode(bool useAnimation);
    void UnlockLevel(int levelIdentifier);
    void CheckIfAllNodesNeedToBeLocked();
    void ShowLevelGatePopup(int playerLevel, int requiredLevel);
    static bool HasWorldLevelselectionsLoaded();

    void OnBeginDrag(eng::PointerEventData& e) override;
    void OnDrag(eng::PointerEventData& e) override;
    void OnEndDrag(eng::PointerEventData& e) override;
    // The drag steps by screen position, as the pointer handlers call them.
    void BeginDragAt(const eng::Vector2& screen);
    void DragTo(const eng::Vector2& screen);
    void EndDrag();
    bool IsSliding() const { return static_cast<bool>(slideRoutine); }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void FillNodesList();
    void InitializeWorldNodes();
    void ReconnectEdgeWorldNodes();
    LevelSelectionViewController* FindLevelSelection();
    bool SelectionScreenShowsPopup();
    void HandleKeyboard();
    eng::Routine StartUpRoutine();
    eng::Routine SlideRoutine();

    eng::RoutineHandle slideRoutine;
    bool startUpDone = false;
    eng::RoutineHandle startUp;
    eng::Event<>::Id profileSubscription = 0;
    bool subscribed = false;
};
