/*
 * Checks page switching in MGPageViewController, both at once and animated. The fixture builds
 * three pages with the first one shown and collects the indices raised by OnPageChanged, so a test
 * can tell when a switch is complete and not just requested. Page indices start at 0 although the
 * object names start at 1.
 */
#include "UIFrameworkFixture.h"
#include "engine/ui/CanvasRenderer.h"
#include "ui_framework/MGPageViewController.h"

using namespace MGGUI;

namespace {

class PageViewTest : public UIFrameworkTest {
protected:
    PageViewTest() {
        auto* go = Make("Pages");
        pages = go->AddComponent<MGPageViewController>();
        pages->numberOfPages = 3;
        pages->pagesContainer = go->transform();
        for (int i = 1; i <= 3; ++i) {
            auto* p = Make("Page_" + std::to_string(i), go);
            p->AddComponent<eng::CanvasRenderer>();
            // The shown page has to agree with selectedPage, which starts at 0.
            p->SetActive(i == 1);
        }
        pages->OnPageChanged.Subscribe([this](int i) { changed.push_back(i); });
    }
    eng::SceneObject* Page(int n) { return engine.Find("Pages/Page_" + std::to_string(n)); }
    MGPageViewController* pages = nullptr;
    std::vector<int> changed;
};

TEST_F(PageViewTest, OutOfRangeRequestsChangeNothing) {
    // With three pages the valid indices are 0 to 2, so 3 is the first one past the end.
    pages->SelectPage(3, false);
    pages->SelectPage(-1, false);
    EXPECT_EQ(pages->selectedPage, 0);
    EXPECT_TRUE(changed.empty());
}

TEST_F(PageViewTest, NotAnimatedSwitchRaisesAtOnce) {
    pages->SelectPage(2, false);
    EXPECT_EQ(changed, std::vector<int>{2});
    EXPECT_FALSE(pages->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_TRUE(pages->transform()->GetChild(2)->gameObject()->activeSelf());
}

TEST_F(PageViewTest, AnimatedSwitchRaisesAfterBothHalvesAlsoWhilePaused) {
    eng::SceneObject* first = pages->transform()->GetChild(0)->gameObject();
    eng::SceneObject* second = pages->transform()->GetChild(1)->gameObject();
    // Game time stands still from here, so the switch can complete only on real time.
    eng::Time::SetTimeScale(0.0f);
    engine.Frame(0.05);
    pages->SelectPage(1, true);
    // The selection changes at the request, while the event waits for the animation to end.
    EXPECT_EQ(pages->selectedPage, 1);
    EXPECT_TRUE(changed.empty());
    engine.RunUntil([&] { return !changed.empty(); }, 60);
    EXPECT_EQ(changed, std::vector<int>{1});
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(second->activeSelf());
    EXPECT_EQ(second->GetComponent<eng::CanvasRenderer>()->GetAlpha(), 1.0f);
    eng::Time::SetTimeScale(1.0f);
}

TEST_F(PageViewTest, AnimatedRequestForTheShownPageIsIgnored) {
    pages->SelectPage(0, true);
    // Enough frames for a wrongly started animation to show up as a hidden page or an event.
    engine.RunFrames(40);
    EXPECT_TRUE(pages->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_TRUE(changed.empty());
}

}  // namespace
