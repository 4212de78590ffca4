/*
 * Drives taps, drags, mouse clicks and the wheel through a running engine and checks which object
 * receives the resulting events. Recorded objects append "Name:event" entries to the fixture's
 * shared log, while buttons are watched through click counters. Among overlapping siblings the
 * later one lies on top, so the order of creation is part of each setup. The log keeps growing
 * across gestures, so tests clear it wherever an older entry would spoil a later check.
 */
#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "support/UiTestUtil.h"

namespace uitest {
namespace {

using EventRouting = UiFixture;

TEST_F(EventRouting, ClickReachesTheTopmostRaycastTargetOnly) {
    SceneObject* below = ImageBox("Below", nullptr, 100, 100, 200, 200);
    SceneObject* above = ImageBox("Above", nullptr, 150, 150, 200, 200);
    Record(below);
    Record(above);
    // Below spans 100 to 300 and Above 150 to 350, so this point lies in both.
    Tap({200, 200});
    EXPECT_TRUE(Logged("Above:click"));
    EXPECT_FALSE(Logged("Below:click"));
    EXPECT_FALSE(Logged("Below:down"));
    log.clear();
    Tap({120, 120});  // only the lower one is there
    EXPECT_TRUE(Logged("Below:click"));
}

TEST_F(EventRouting, FullSequenceOfATapInOrder) {
    Record(ImageBox("B", nullptr, 0, 0, 100, 100));
    Tap({50, 50});
    std::vector<std::string> want = {"B:enter", "B:down", "B:up", "B:click", "B:exit"};
    // Comparing the whole log also catches extra, repeated or misplaced events, which single
    // lookups would miss.
    EXPECT_EQ(log, want);
}

TEST_F(EventRouting, AGroupThatDoesNotBlockRaycastsLetsTheClickThrough) {
    Record(ImageBox("Below", nullptr, 0, 0, 300, 300));
    SceneObject* overlay = ImageBox("Overlay", nullptr, 0, 0, 300, 300);
    Record(overlay);
    // The group's settings are left alone here, so the first tap also pins down that a new group
    // blocks raycasts.
    auto* group = overlay->AddComponent<CanvasGroup>();
    Tap({50, 50});
    EXPECT_TRUE(Logged("Overlay:click")) << "a blocking group's graphics stop the click";
    EXPECT_FALSE(Logged("Below:click"));
    log.clear();
    // A plain field write with no call to announce it; the very next tap has to respect it.
    group->blocksRaycasts = false;
    Tap({50, 50});
    EXPECT_FALSE(Logged("Overlay:click"));
    EXPECT_TRUE(Logged("Below:click"));
}

TEST_F(EventRouting, NestedGroupCannotUndoAParentThatDoesNotBlockUnlessItIgnoresParents) {
    SceneObject* panel = Box("Panel", nullptr, 0, 0, 300, 300);
    // The parent's setting alone keeps Inner from being hit, although Inner's own group still
    // blocks.
    panel->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    SceneObject* inner = ImageBox("Inner", panel->transform(), 0, 0, 100, 100);
    Record(inner);
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    Tap({50, 50});
    EXPECT_FALSE(Logged("Inner:click"));
    // Cuts Inner off from Panel's group, leaving its own group to decide. No log clearing is
    // needed, as no click has been logged so far.
    innerGroup->ignoreParentGroups = true;
    Tap({50, 50});
    EXPECT_TRUE(Logged("Inner:click"));
}

TEST_F(EventRouting, NonInteractableGroupStopsButtonsButStillBlocks) {
    SceneObject* panel = Box("Panel", nullptr, 0, 0, 300, 300);
    auto* group = panel->AddComponent<CanvasGroup>();
    SceneObject* bo = ImageBox("Button", panel->transform(), 0, 0, 100, 100);
    auto* button = bo->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });
    Record(ImageBox("Behind", nullptr, 0, 0, 100, 100))->SetEnabled(true);
    bo->transform()->SetAsLastSibling();
    // Behind was created after Panel and would cover it; moving Panel to the end puts the button
    // on top again.
    panel->transform()->SetAsLastSibling();
    group->interactable = false;
    Tap({50, 50});
    EXPECT_EQ(clicks, 0);
    // The disabled button swallows the tap: its graphic is still hit, so nothing passes to the
    // object behind it.
    EXPECT_FALSE(Logged("Behind:click"));
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
    group->interactable = true;
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventRouting, DisabledRaycasterReceivesNothing) {
    Record(ImageBox("B", nullptr, 0, 0, 100, 100));
    raycaster->SetEnabled(false);
    Tap({50, 50});
    // Not even an enter event may arrive, hence the check on the whole log rather than on the
    // click.
    EXPECT_TRUE(log.empty());
    raycaster->SetEnabled(true);
    Tap({50, 50});
    EXPECT_TRUE(Logged("B:click"));
}

TEST_F(EventRouting, HigherSortingOrderCanvasIsHitFirst) {
    SceneObject* second = engine.CreateObjectWithTransform<RectTransform>("Popup");
    auto* c2 = second->AddComponent<Canvas>();
    // The popup is a canvas of its own and needs its own raycaster for its graphics to be hit.
    second->AddComponent<GraphicRaycaster>();
    Record(ImageBox("Base", nullptr, 0, 0, 200, 200));
    Record(ImageBox("PopupImage", second->transform(), 0, 0, 200, 200));
    // Puts the popup beneath the base canvas, which sorts at 0, although the popup was created
    // later.
    c2->sortingOrder = -1;
    Tap({50, 50});
    EXPECT_TRUE(Logged("Base:click"));
    log.clear();
    c2->sortingOrder = 5;
    Tap({50, 50});
    EXPECT_TRUE(Logged("PopupImage:click"));
    EXPECT_FALSE(Logged("Base:click"));
}

TEST_F(EventRouting, EventsBubbleToTheFirstAncestorWithAHandler) {
    SceneObject* bo = ImageBox("Button", nullptr, 0, 0, 200, 200);
    auto* button = bo->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });
    ImageBox("Label", bo->transform(), 10, 10, 50, 50);  // a child graphic without handlers
    // The point lies on Label, which spans 10 to 60. Label handles nothing, so the click climbs to
    // the Button above it in the tree.
    Tap({20, 20});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventRouting, NonRaycastTargetsAndHiddenObjectsAreIgnored) {
    Record(ImageBox("Below", nullptr, 0, 0, 100, 100));
    SceneObject* deco = ImageBox("Deco", nullptr, 0, 0, 100, 100);
    Record(deco);
    // Deco and Hidden both lie over Below, so either would take the tap if it were not left out of
    // the hit test.
    deco->GetComponent<Image>()->raycastTarget = false;
    SceneObject* hidden = ImageBox("Hidden", nullptr, 0, 0, 100, 100);
    Record(hidden);
    hidden->SetActive(false);
    Tap({50, 50});
    EXPECT_TRUE(Logged("Below:click"));
    EXPECT_FALSE(Logged("Deco:click"));
    EXPECT_FALSE(Logged("Hidden:click"));
}

TEST_F(EventRouting, ClickWithTheSecondaryMouseButtonCarriesItsId) {
    auto* r = Record(ImageBox("B", nullptr, 0, 0, 100, 100));
    ASSERT_TRUE(test::ClickObject(engine, "Canvas/B", 1));
    EXPECT_TRUE(Logged("B:click"));
    // Button id 1 on the input side must arrive as the right button in the event data.
    EXPECT_EQ(r->lastButton, PointerButton::Right);
    // Buttons act on the primary button only.
    auto* button = engine.Find("Canvas/B")->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });
    test::ClickObject(engine, "Canvas/B", 1);
    EXPECT_EQ(clicks, 0);
    test::ClickObject(engine, "Canvas/B", 0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventRouting, DragStartsOnlyPastTheThresholdAndCancelsTheClickUnderneath) {
    // A list that drags, holding a button: the usual scroll view.
    SceneObject* list = ImageBox("List", nullptr, 0, 0, 400, 400);
    Record(list);
    SceneObject* bo = ImageBox("Item", list->transform(), 50, 50, 200, 100);
    int clicks = 0;
    bo->AddComponent<Button>()->onClick.Subscribe([&] { ++clicks; });
    // The finger moves 10 pixels in the first gesture and 60 in the second, one on each side of
    // this limit.
    events->pixelDragThreshold = 20;
    test::DragFinger(engine, {100, 100}, {110, 100}, 2);
    EXPECT_FALSE(Logged("List:begindrag"));
    EXPECT_EQ(clicks, 1) << "a small slide is still a tap";
    log.clear();
    // The press lands on Item, which spans 50 to 250 across. Item has no drag handler, so the drag
    // goes up to List.
    test::DragFinger(engine, {100, 100}, {160, 100}, 3);
    EXPECT_TRUE(Logged("List:begindrag"));
    EXPECT_TRUE(Logged("List:drag"));
    EXPECT_TRUE(Logged("List:enddrag"));
    // The finger lifts at 160, still within List, so List is the drop target as well as the
    // dragged object.
    EXPECT_TRUE(Logged("List:drop"));
    EXPECT_EQ(clicks, 1) << "a drag is not a click";
}

TEST_F(EventRouting, DragThresholdFollowsScreenDpi) {
    // The distance is in centimetres: 0.5 / 2.54 * 254 gives 50 pixels. At 160 dpi the result is
    // about 31.5, which is cut to 31.
    EXPECT_EQ(EventSystem::DragThresholdForDistance(0.5f, 254.0f), 50);
    EXPECT_EQ(EventSystem::DragThresholdForDistance(0.5f, 160.0f), 31) << "rounded toward zero";
    // The density has to be set first, since the next call works out the threshold from it: 0.5 /
    // 2.54 * 508 = 100.
    Screen::SetDpi(508.0f);
    events->SetDragThresholdFromDpi(0.5f);
    EXPECT_EQ(events->pixelDragThreshold, 100);
}

TEST_F(EventRouting, WheelScrollsTheHoveredObject) {
    Record(ImageBox("B", nullptr, 0, 0, 100, 100));
    input.MouseMove({50, 50});
    // This frame makes B the hovered object before the wheel turns, as the scroll goes to what
    // lies under the pointer.
    engine.RunFrames(1);
    input.MouseWheel({0, -1});
    engine.RunFrames(1);
    EXPECT_TRUE(Logged("B:enter"));
    EXPECT_TRUE(Logged("B:scroll"));
}

TEST_F(EventRouting, TapOnObjectByPath) {
    SceneObject* bo = ImageBox("Play", nullptr, 300, 300, 100, 50);
    int clicks = 0;
    bo->AddComponent<Button>()->onClick.Subscribe([&] { ++clicks; });
    EXPECT_TRUE(test::TapObject(engine, "Canvas/Play"));
    EXPECT_EQ(clicks, 1);
    // A path that leads to no object is reported as false, so a mistyped path cannot pass as a
    // tap.
    EXPECT_FALSE(test::TapObject(engine, "Canvas/Missing"));
}

TEST_F(EventRouting, DestroyedTargetBetweenPressAndReleaseIsSafe) {
    SceneObject* b = ImageBox("B", nullptr, 0, 0, 100, 100);
    Record(b);
    // Press and release are sent separately, because the object must vanish while the finger is
    // still down.
    input.TouchDown(0, {50, 50});
    engine.RunFrames(1);
    engine.Destroy(b);
    // Lets the destruction take effect before the release, which then has no living target to
    // click.
    engine.RunFrames(1);
    input.TouchUp(0, {50, 50});
    engine.RunFrames(2);
    EXPECT_FALSE(Logged("B:click"));
}

}  // namespace
}  // namespace uitest
