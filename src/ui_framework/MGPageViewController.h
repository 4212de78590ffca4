/*
 * Holds the page index, the page count and the scene objects that the page switching works on.
 * SelectPreviousPage and SelectNextPage both go through SelectPage, which keeps selectedPage
 * within 0 to numberOfPages - 1.
 */
#pragma once
// A screen that shows one of several child pages ("Page_1", "Page_2", ...) with a cross-fade.

#include <string>

#include "engine/core/Event.h"
#include "ui_framework/MGViewController.h"

namespace eng {
class Button;
}

namespace MGGUI {

class MGPageViewController : public MGViewController {
public:
    // Length of one half in seconds; a full change takes two halves, 0.4 s.
    static constexpr float kHalfFadeDuration = 0.2f;

    MGPageViewController() { SetFrameCallbacks(eng::kUpdate); }

    // Zero-based, while the numbers in the page names start at 1.
    int selectedPage = 0;
    int numberOfPages = 1;
    bool showPageControls = true;
    std::string pagePrefix = "Page_";
    eng::Transform* pagesContainer = nullptr;
    eng::SceneObject* pageControlsContainer = nullptr;
    bool disableButtonInteractionOnEnd = false;
    bool disableButtonGameObjectOnEnd = true;
    eng::Button* prevPageButton = nullptr;
    eng::Button* nextPageButton = nullptr;
    eng::SceneObject* prevButtonEndSelection = nullptr;
    eng::SceneObject* nextButtonEndSelection = nullptr;
    // Carries the zero-based index of the selected page.
    eng::Event<int> OnPageChanged;

    void SelectPage(int newPageIndex, bool animated = true);
    void SelectPreviousPage();
    void SelectNextPage();
    bool HasPreviousPage() const { return selectedPage > 0; }
    // With 3 pages this is true for indices 0 and 1 and false for 2.
    bool HasNextPage() const { return selectedPage < numberOfPages - 1; }
    void UpdatePrevNextPageButtons();

    void OnEnable() override { UpdatePrevNextPageButtons(); }
    void Update() override;

protected:
    eng::Routine FadePageRoutine(eng::SceneObject* oldPage, eng::SceneObject* newPage);
};

}  // namespace MGGUI
