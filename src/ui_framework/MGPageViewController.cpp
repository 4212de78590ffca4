/*
 * Switches between numbered pages found by object name. A request is range-checked and stored in
 * selectedPage, and then takes one of two paths: an animated change hands both pages to a
 * coroutine, while an immediate one toggles the children of pagesContainer directly. Listeners of
 * OnPageChanged hear of an immediate change before SelectPage returns, but of an animated one when
 * its fade has ended. The previous and next buttons follow selectedPage, so they are refreshed
 * while a fade is still running.
 */
#include "ui_framework/MGPageViewController.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasRenderer.h"
#include "ui_framework/MGGUIUtil.h"

namespace MGGUI {

namespace {
// A null page or one without a CanvasRenderer is skipped, so the fade can go on calling this after
// a page has been destroyed.
void SetOpacity(eng::SceneObject* page, float a) {
    if (auto* r = page ? page->GetComponent<eng::CanvasRenderer>() : nullptr) r->SetAlpha(a);
}
}  // namespace

void MGPageViewController::SelectPage(int newPageIndex, bool animated) {
    if (newPageIndex < 0 || newPageIndex >= numberOfPages) return;
    // Fading the shown page out and into itself would leave it hidden: nothing to change.
    if (animated && newPageIndex == selectedPage) return;
    // Indices start at 0 but page names at 1: with the default prefix, index 0 is "Page_1" and
    // index 2 is "Page_3". The old name has to be built before selectedPage is overwritten.
    const std::string oldName = pagePrefix + std::to_string(selectedPage + 1);
    const std::string newName = pagePrefix + std::to_string(newPageIndex + 1);
    selectedPage = newPageIndex;
    if (animated) {
        auto* oldPage = MGGUIExtensions::FindChildWithName<eng::CanvasRenderer>(transform(), oldName);
        auto* newPage = MGGUIExtensions::FindChildWithName<eng::CanvasRenderer>(transform(), newName);
        if (oldPage && newPage) StartRoutine(FadePageRoutine(oldPage->gameObject(), newPage->gameObject()));
    } else if (pagesContainer) {
        for (eng::Transform* child : pagesContainer->children()) {
            eng::SceneObject* go = child->gameObject();
            const bool isNew = go->name() == newName;
            // Pages already in the wanted state are left alone, opacity included. The others get
            // full or zero alpha together with their active flag.
            if (go->activeSelf() != isNew) {
                go->SetActive(isNew);
                SetOpacity(go, isNew ? 1.0f : 0.0f);
            }
        }
        OnPageChanged.Invoke(selectedPage);
    }
    UpdatePrevNextPageButtons();
}

// Fades the old page out, then the new one in, each over kHalfFadeDuration of unscaled time, so a
// paused or slowed game clock does not hold the change up. The pages are kept as Refs because the
// coroutine spans many frames and either page may be gone when it resumes.
eng::Routine MGPageViewController::FadePageRoutine(eng::SceneObject* oldPageRaw, eng::SceneObject* newPageRaw) {
    eng::Ref<eng::SceneObject> oldPage(oldPageRaw), newPage(newPageRaw);
    SetOpacity(newPage.Get(), 0.0f);
    newPage->SetActive(true);
    float elapsed = 0.0f;
    while (elapsed < kHalfFadeDuration) {
        elapsed += eng::Time::unscaledDeltaTime();
        // Progress is squared, so each half starts slowly: 0.1 s into the 0.2 s half gives p =
        // 0.25 and an old page alpha of 0.75.
        const float p = (elapsed / kHalfFadeDuration) * (elapsed / kHalfFadeDuration);
        SetOpacity(oldPage.Get(), 1.0f - p);
        co_await eng::EndOfFrame{};
    }
    // The last step can overshoot or fall short of the exact end, so the final alpha is set
    // outright before the page is switched off.
    SetOpacity(oldPage.Get(), 0.0f);
    if (oldPage) oldPage->SetActive(false);
    elapsed = 0.0f;
    for (;;) {
        elapsed += eng::Time::unscaledDeltaTime();
        const float p = (elapsed / kHalfFadeDuration) * (elapsed / kHalfFadeDuration);
        SetOpacity(newPage.Get(), p);
        if (elapsed >= kHalfFadeDuration) break;
        co_await eng::EndOfFrame{};
    }
    SetOpacity(newPage.Get(), 1.0f);
    OnPageChanged.Invoke(selectedPage);
}

void MGPageViewController::SelectPreviousPage() {
    // On the first page this asks for index -1, which SelectPage refuses. The check below still
    // holds then, so the selection moves to the end object on that press too.
    SelectPage(selectedPage - 1, true);
    if (selectedPage == 0) UGUIUtil::SetSelectedGameObject(prevButtonEndSelection);
}

void MGPageViewController::SelectNextPage() {
    SelectPage(selectedPage + 1, true);
    if (selectedPage == numberOfPages - 1) UGUIUtil::SetSelectedGameObject(nextButtonEndSelection);
}

void MGPageViewController::UpdatePrevNextPageButtons() {
    // The two flags work independently, and a button whose flag is off keeps its present state.
    if (disableButtonInteractionOnEnd) {
        if (prevPageButton && prevPageButton->interactable() != HasPreviousPage())
            prevPageButton->SetInteractable(HasPreviousPage());
        if (nextPageButton && nextPageButton->interactable() != HasNextPage())
            nextPageButton->SetInteractable(HasNextPage());
    }
    if (disableButtonGameObjectOnEnd) {
        if (prevPageButton) prevPageButton->gameObject()->SetActive(HasPreviousPage());
        if (nextPageButton) nextPageButton->gameObject()->SetActive(HasNextPage());
    }
}

void MGPageViewController::Update() {
    MGViewController::Update();
    // Polled each update, so a change to showPageControls takes effect without a setter.
    if (pageControlsContainer && pageControlsContainer->activeSelf() != showPageControls)
        pageControlsContainer->SetActive(showPageControls);
}

ENG_REFLECT {
    using P = MGPageViewController;
    eng::Reflect<P>("MGPageViewController")
        .Base<MGViewController>()
        .Field("selectedPage", &P::selectedPage)
        .Field("numberOfPages", &P::numberOfPages)
        .Field("showPageControls", &P::showPageControls)
        .Field("pagePrefix", &P::pagePrefix)
        .Field("pagesContainer", &P::pagesContainer)
        .Field("pageControlsContainer", &P::pageControlsContainer)
        .Field("disableButtonInteractionOnEnd", &P::disableButtonInteractionOnEnd)
        .Field("disableButtonGameObjectOnEnd", &P::disableButtonGameObjectOnEnd)
        .Field("prevPageButton", &P::prevPageButton)
        .Field("nextPageButton", &P::nextPageButton)
        .Field("prevButtonEndSelection", &P::prevButtonEndSelection)
        .Field("nextButtonEndSelection", &P::nextButtonEndSelection)
        .Method("SelectPreviousPage", &P::SelectPreviousPage)
        .Method("SelectNextPage", &P::SelectNextPage);
}

}  // namespace MGGUI
