/*
 * Keeps one active request apart from those still waiting, with one routine at a time moving
 * requests from the queue to the screen. Callers add and close requests by identifier; the frame
 * callbacks handle input and the back key.
 */
#pragma once
// The popups of a scene: a queue of requests shown one at a time over a dimmed background; while a
// popup shows, the back key goes to it alone.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/PopupUtil.h"
#include "app/SingleSceneSingleton.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

class PopupViewController;

// Ties a request's identifier to the screen that shows it; with duplicate identifiers the first
// entry wins.
struct IdentifiablePopup {
    std::string identifier;
    eng::Ref<PopupViewController> popup;
};

// Shared by pointer, so a routine can still compare or answer a request after it stopped being
// active.
struct QueuedPopup {
    std::string identifier;
    std::vector<std::function<void()>> onYesActions, onNoActions, onCloseActions, onExtraActions1;
};

class PopupController : public SingleSceneSingleton<PopupController> {
public:
    // The background's goal while a popup shows; reaching for this exact value also makes it take
    // pointer hits.
    static constexpr float maxBackgroundAlpha = 0.4f;

    PopupController() { SetFrameCallbacks(eng::kUpdate | eng::kLateUpdate); }

    eng::Ref<eng::SceneObject> popupContainer;
    eng::Ref<eng::Graphic> backgroundImage;
    std::vector<IdentifiablePopup> popupCollection;

    void ShowNewPopup(const std::string& identifier, bool animated, std::function<void()> onYes,
                      std::function<void()> onNo, std::function<void()> onClose, std::function<void()> onExtraAction);
    void ClosePopup(const std::string& popupIdentifier, bool animated, PopupActionType actionType);
    void CloseActivePopup(bool animated, PopupActionType actionType);
    void CloseAllPopups(bool animated);
    bool IsShowingAnyPopup() const;
    bool WasShowingAnyPopup() const { return wasShowingAnyPopup; }
    PopupViewController* GetPopupViewController(const std::string& popupIdentifier) const;

    // The pointer is null when no popup is active and must not be kept, since it points into the
    // active request.
    const std::string* ActiveIdentifier() const { return currentActivePopup ? &currentActivePopup->identifier : nullptr; }
    size_t QueuedCount() const { return popupQueue.size(); }

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void ShowNextPopup();
    eng::Routine SwitchRoutine();
    eng::Routine ShowScreen(PopupViewController* screen, bool animated);
    eng::Routine HideActivePopup(bool animated);
    eng::Routine BackgroundFade(float goal);
    void FadeBackground(float goal);

    std::deque<std::shared_ptr<QueuedPopup>> popupQueue;
    std::shared_ptr<QueuedPopup> currentActivePopup;
    eng::RoutineHandle backgroundFadeRoutine;
    // True while SwitchRoutine runs; prevents a second one from starting.
    bool switching = false;
    // The popup being shown was closed before its opening ended: the switch goes on.
    bool switchAgain = false;
    // Written in LateUpdate and read in the next Update.
    bool wasShowingAnyPopup = false;
    bool lastAnimated = true;
};
