// The world map's input: arrow keys between neighbours, and the drag that pans the map with its
// slide after release.

#include <cmath>

#include "app/PopupUtil.h"
#include "economy/rewards/RewardManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "menus/worldmap/LevelSelectionViewController.h"
#include "menus/worldmap/WorldCamera.h"
#include "menus/worldmap/WorldController.h"
#include "menus/worldmap/WorldLevelNode.h"
#include "race/tutorial/Tutorial.h"

namespace {
// Leaves out the square root, which is why the stop threshold is a squared speed as well.
float SquaredLength(const eng::Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
}  // namespace

void WorldController::Update() {
    // A finger that rests before release lets go with no slide.
    if (isDragging && !draggedFrame) dragVelocity = eng::Vector3(0.0f);
    // Cleared only after the check above; clearing it first would make every drag look rested and
    // kill the slide.
    draggedFrame = false;
    HandleKeyboard();
}

void WorldController::HandleKeyboard() {
    // An open popup or reward screen takes precedence: arrow keys must not change the selection
    // behind it.
    if (levelSelectionViewController && SelectionScreenShowsPopup()) return;
    if (SingleSceneSingleton<RewardManager>::Exists() && RewardManager::Instance()->RewardScreenIsShowing()) return;
    // -1 means no key. The other values are the neighbour indices: 0 left, 1 up, 2 right, 3 down.
    // If two keys go down in one frame, the earlier test wins, down before right.
    int direction = -1;
    if (eng::Input::GetKeyDown(eng::KeyCode::DownArrow))
        direction = 3;
    else if (eng::Input::GetKeyDown(eng::KeyCode::RightArrow))
        direction = 2;
    else if (eng::Input::GetKeyDown(eng::KeyCode::UpArrow))
        direction = 1;
    else if (eng::Input::GetKeyDown(eng::KeyCode::LeftArrow))
        direction = 0;
    WorldLevelNode* selected = SelectedNode.Get();
    if (direction < 0 || !selected) return;
    WorldLevelNode* next = selected->Neighbor(direction);
    if (!next) return;
    // A locked neighbour is answered with a popup and the selection stays where it is.
    if (next->Locked()) {
        PopupUtil::Show(WorldLevelNode::kLockedPopup, true, PopupUtil::Action());
        return;
    }
    Select(next, false, false);
}

void WorldController::OnBeginDrag(eng::PointerEventData& e) { BeginDragAt(e.position); }
void WorldController::OnDrag(eng::PointerEventData& e) { DragTo(e.position); }
void WorldController::OnEndDrag(eng::PointerEventData&) { EndDrag(); }

void WorldController::BeginDragAt(const eng::Vector2& screen) {
    eng::Camera* camera = cachedCamera.Get();
    if (!camera) return;
    isDragging = true;
    // A slide still running would go on moving the camera target against the new grab.
    StopRoutine(slideRoutine);
    eng::RaycastHit hit;
    if (eng::Physics::Raycast(camera->ScreenPointToRay(eng::Vector3(screen, 0.0f)), hit, eng::Physics::kInfinity, ~0))
        beginDragPosition = hit.point;
}

void WorldController::DragTo(const eng::Vector2& screen) {
    eng::Camera* camera = cachedCamera.Get();
    if (Tutorial::IsActive() || !camera) return;
    // The camera looks along its negative z axis, so the negated z is the anchor's depth.
    // Unprojecting the pointer at that depth gives a point level with the anchor, which makes the
    // two comparable.
    eng::Vector4 anchor = camera->worldToCameraMatrix() * eng::Vector4(beginDragPosition, 1.0f);
    float depth = -anchor.z;
    eng::Vector3 p = camera->ScreenToWorldPoint(eng::Vector3(screen, depth));
    // Anchor minus pointer: with the anchor at x 5 and the pointer now over x 7, the target moves
    // by -2 and the anchor comes back under the finger.
    eng::Vector3 delta = beginDragPosition - p;
    if (WorldCamera::Exists()) WorldCamera::Instance()->MoveTarget(delta, true);
    float dt = eng::Time::deltaTime();
    // Units per second for the slide: 0.5 units in 0.02 s give 25. A frame with no elapsed time
    // would divide by zero.
    dragVelocity = dt > 0.0f ? delta / dt : eng::Vector3(0.0f);
    draggedFrame = true;
}

void WorldController::EndDrag() {
    if (Tutorial::IsActive()) return;
    isDragging = false;
    StopRoutine(slideRoutine);
    slideRoutine = StartRoutine(SlideRoutine());
}

// Decay by exp(-dt / 0.1) gives the same speed curve at any frame rate: from 25 units per second
// the slide stops after about 0.44 s. Unscaled time is used, so the game's time scale does not
// stretch it. A zero velocity ends the routine before its first move.
eng::Routine WorldController::SlideRoutine() {
    while (SquaredLength(dragVelocity) > kSlideStopSquaredSpeed) {
        float dt = eng::Time::unscaledDeltaTime();
        dragVelocity *= std::exp(-dt / kSlideDamping);
        if (WorldCamera::Exists()) WorldCamera::Instance()->MoveTarget(dragVelocity * dt, true);
        co_await eng::NextFrame{};
    }
}
