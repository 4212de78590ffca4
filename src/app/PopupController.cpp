/*
 * Runs a scene's popups one after another. ShowNewPopup queues a request, and SwitchRoutine hides
 * the active popup, takes the next request from the queue and opens its screen; ClosePopup runs
 * the callbacks of the chosen answer first and then switches on or hides. The routines wait for
 * transitions while other calls can change the queue and the active popup, so they compare the
 * shared state again after a wait and hold screens through eng::Ref. Update passes input to the
 * active screen and keeps the back-key block in step.
 */
#include "app/PopupController.h"

#include <algorithm>

#include "app/AppServices.h"
#include "app/PopupViewController.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "ui_framework/MGBackPressHandler.h"

namespace {
constexpr const char* kSource = "PopupController";

// Walks the caller's own list, so a caller whose callbacks may change that list passes a copy.
void RunAll(const std::vector<std::function<void()>>& list) {
    for (const auto& cb : list)
        if (cb) cb();
}

// What the player's dismissal would have run: the close callbacks, else the "no" ones.
void RunDismissal(const QueuedPopup& p) {
    if (!p.onCloseActions.empty())
        RunAll(p.onCloseActions);
    else
        RunAll(p.onNoActions);
}
}  // namespace

void PopupController::Awake() { SetInstance(this); }

void PopupController::OnDestroy() {
    // The flag is static and outlives this object; left set, it would go on blocking the back key
    // with no Update to clear it.
    MGGUI::MGBackPressHandler::BlockBackFunctionality = false;
    SingleSceneSingleton<PopupController>::OnDestroy();
}

PopupViewController* PopupController::GetPopupViewController(const std::string& id) const {
    for (const auto& entry : popupCollection)
        if (entry.identifier == id) return entry.popup.Get();
    eng::Log::Error(kSource, "Unable find matching PopupViewController to identifier [" + id + "]");
    return nullptr;
}

bool PopupController::IsShowingAnyPopup() const {
    // Waiting requests count as showing, which bridges the gap between two popups. An active popup
    // with an empty identifier does not count.
    return !popupQueue.empty() || (currentActivePopup && !currentActivePopup->identifier.empty());
}

void PopupController::ShowNewPopup(const std::string& identifier, bool animated, std::function<void()> onYes,
                                   std::function<void()> onNo, std::function<void()> onClose,
                                   std::function<void()> onExtraAction) {
    auto request = std::make_shared<QueuedPopup>();
    request->identifier = identifier;
    if (onYes) request->onYesActions.push_back(std::move(onYes));
    if (onNo) request->onNoActions.push_back(std::move(onNo));
    if (onClose) request->onCloseActions.push_back(std::move(onClose));
    if (onExtraAction) request->onExtraActions1.push_back(std::move(onExtraAction));
    // Only waiting requests are compared: the identifier of the popup now on screen may be queued
    // again.
    bool queued = std::any_of(popupQueue.begin(), popupQueue.end(),
                              [&](const auto& q) { return q->identifier == identifier; });
    if (queued) {
        // The first request shows; the caller of the second still hears back.
        eng::Log::Error(kSource, "Popup [" + identifier + "] is already queued; the new request is dismissed");
        RunDismissal(*request);
        return;
    }
    // Read when the previous popup is hidden; opening is animated regardless.
    lastAnimated = animated;
    popupQueue.push_back(std::move(request));
    // With a popup active the request just waits, and ClosePopup moves the queue on.
    if (!currentActivePopup) ShowNextPopup();
}

void PopupController::ShowNextPopup() {
    if (eng::Graphic* bg = backgroundImage.Get()) bg->gameObject()->SetActive(true);
    FadeBackground(maxBackgroundAlpha);
    // One switch at a time: a request that arrives while one runs is picked up by it.
    if (!switching)
        StartRoutine(SwitchRoutine());
    else
        switchAgain = true;
}

eng::Routine PopupController::SwitchRoutine() {
    switching = true;
    for (;;) {
        // Does nothing when no popup is active, as on the first request.
        co_await HideActivePopup(lastAnimated);
        if (popupQueue.empty()) {
            FadeBackground(0.0f);
            break;
        }
        std::shared_ptr<QueuedPopup> next = popupQueue.front();
        popupQueue.pop_front();
        // Made active before its screen opens, so it can already be closed during the opening.
        currentActivePopup = next;
        PopupViewController* screen = next->identifier.empty() ? nullptr : GetPopupViewController(next->identifier);
        if (screen) {
            switchAgain = false;
            co_await ShowScreen(screen, true);
            // Closed while it opened: hide it (if still up) and go on with the queue.
            if (!switchAgain && currentActivePopup == next) break;
            continue;
        }
        if (next->identifier.empty()) break;  // the per-frame step drops the queue
        // No screen: nothing could ever close it, so it is answered as dismissed and the queue moves on.
        currentActivePopup.reset();
        RunDismissal(*next);
    }
    switching = false;
}

eng::Routine PopupController::ShowScreen(PopupViewController* screen, bool animated) {
    eng::Ref<PopupViewController> ref(screen);
    AppServices::Get().playEffect("sfx_gui_popup");
    // Keeps the panel invisible until the transition in takes over.
    if (eng::CanvasGroup* panel = screen->ViewControllerPanel()) panel->SetAlpha(0.0f);
    if (eng::SceneObject* container = popupContainer.Get())
        screen->transform()->SetParent(container->transform(), false);
    if (screen->gameObject()->activeSelf()) {
        eng::Log::Warn(kSource, "Popup should be inactive! " + screen->gameObject()->name() + " is not :(");
        screen->gameObject()->SetActive(false);
    }
    screen->ViewWillAppear(animated);
    eng::RoutineHandle transition = screen->StartTransitionIn(animated);
    if (animated && transition) co_await transition;
    // The screen may have been destroyed during the wait, so it is looked up again.
    if (PopupViewController* s = ref.Get()) s->ViewDidAppear(animated);
}

eng::Routine PopupController::HideActivePopup(bool animated) {
    if (!currentActivePopup) co_return;
    std::shared_ptr<QueuedPopup> active = currentActivePopup;
    // Dropped without being run: the answer's callbacks have run in ClosePopup, and CloseAllPopups
    // runs none.
    active->onYesActions.clear();
    active->onNoActions.clear();
    active->onCloseActions.clear();
    active->onExtraActions1.clear();
    PopupViewController* screen = active->identifier.empty() ? nullptr : GetPopupViewController(active->identifier);
    // Cleared before the transition out, so a request arriving meanwhile starts a switch instead
    // of waiting for a close that will not come.
    currentActivePopup.reset();
    if (!screen) co_return;
    eng::Ref<PopupViewController> ref(screen);
    screen->ViewWillDisappear(animated);
    eng::RoutineHandle transition = screen->StartTransitionOut(animated);
    if (animated && transition) co_await transition;
    if (PopupViewController* s = ref.Get()) {
        s->ViewDidDisappear(animated);
        s->gameObject()->SetActive(false);
    }
}

void PopupController::ClosePopup(const std::string& id, bool animated, PopupActionType actionType) {
    if (currentActivePopup && currentActivePopup->identifier == id) {
        // Keeps the request alive while its callbacks run, as one of them may close or replace the
        // active popup.
        std::shared_ptr<QueuedPopup> active = currentActivePopup;
        switch (actionType) {
            case PopupActionType::Close: RunAll(std::vector(active->onCloseActions)); break;
            case PopupActionType::Yes: RunAll(std::vector(active->onYesActions)); break;
            case PopupActionType::No: RunAll(std::vector(active->onNoActions)); break;
            case PopupActionType::ExtraAction1: RunAll(std::vector(active->onExtraActions1)); break;
            default: eng::Log::Info(kSource, "Popup Close called with type \"None\" or unknown."); break;
        }
        lastAnimated = animated;
        // Checked after the callbacks, so a popup requested by one of them follows directly.
        if (!popupQueue.empty()) {
            ShowNextPopup();
        } else if (currentActivePopup == active) {
            StartRoutine(HideActivePopup(animated));
            FadeBackground(0.0f);
        }
        return;
    }
    auto it = std::find_if(popupQueue.begin(), popupQueue.end(), [&](const auto& q) { return q->identifier == id; });
    // A waiting request is removed without running its callbacks.
    if (it != popupQueue.end()) popupQueue.erase(it);
}

void PopupController::CloseActivePopup(bool animated, PopupActionType actionType) {
    if (currentActivePopup) ClosePopup(currentActivePopup->identifier, animated, actionType);
}

void PopupController::CloseAllPopups(bool animated) {
    popupQueue.clear();
    StartRoutine(HideActivePopup(animated));
    FadeBackground(0.0f);
}

void PopupController::FadeBackground(float goal) {
    // Two fades at once would overwrite each other's alpha; the new one starts from the alpha
    // reached so far.
    if (backgroundFadeRoutine) StopRoutine(backgroundFadeRoutine);
    backgroundFadeRoutine = StartRoutine(BackgroundFade(goal));
}

eng::Routine PopupController::BackgroundFade(float goal) {
    eng::Graphic* bg = backgroundImage.Get();
    if (!bg) co_return;
    eng::Ref<eng::Graphic> ref(bg);
    // Takes pointer hits as soon as dimming starts and releases them as soon as fading out starts.
    // The exact comparison holds because callers pass the constant itself.
    bg->raycastTarget = goal == maxBackgroundAlpha;
    float start = bg->color().a;
    float elapsed = 0.0f;
    while (elapsed < 0.1f) {
        // Unscaled time lets the fade run while the game's time is stopped.
        elapsed += eng::Time::unscaledDeltaTime();
        float t = elapsed / 0.1f;
        if (eng::Graphic* g = ref.Get()) {
            eng::Color c = g->color();
            // Squaring makes a slow start: halfway, at 0.05 s, a fade from 0 to 0.4 has reached
            // 0.1.
            c.a = eng::Mathf::Lerp(start, goal, t * t);
            g->SetColor(c);
        }
        co_await eng::EndOfFrame{};
    }
    // The last step rarely lands on 0.1 s exactly, so the goal is set outright.
    if (eng::Graphic* g = ref.Get()) {
        eng::Color c = g->color();
        c.a = goal;
        g->SetColor(c);
    }
}

void PopupController::Update() {
    // The state of the last LateUpdate is included, so a popup closed since then still blocks the
    // back key for this frame.
    MGGUI::MGBackPressHandler::BlockBackFunctionality = IsShowingAnyPopup() || wasShowingAnyPopup;
    if (!currentActivePopup) return;
    // An empty identifier has no screen that could close it; it is dropped together with the
    // waiting requests.
    if (currentActivePopup->identifier.empty()) {
        popupQueue.clear();
        currentActivePopup.reset();
        return;
    }
    PopupViewController* screen = GetPopupViewController(currentActivePopup->identifier);
    if (!screen) return;
    screen->HandleInput();
    if (eng::Input::GetKeyDown(eng::KeyCode::Escape) && MGGUI::MGBackPressHandler::BlockBackFunctionality)
        screen->Back();
}

void PopupController::LateUpdate() { wasShowingAnyPopup = IsShowingAnyPopup(); }

#include "engine/core/Reflection.h"

ENG_REFLECT {
    eng::Reflect<IdentifiablePopup>("IdentifiablePopup")
        .Field("identifier", &IdentifiablePopup::identifier)
        .Field("popup", &IdentifiablePopup::popup);
    eng::Reflect<PopupController>("PopupController")
        .Field("popupContainer", &PopupController::popupContainer)
        .Field("backgroundImage", &PopupController::backgroundImage)
        .Field("popupCollection", &PopupController::popupCollection);
}
