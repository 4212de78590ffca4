/*
 * Sets up the scene that the UI tests derive from and turns input into text that they can check.
 * Box and ImageBox place widgets at plain coordinates, Record attaches a Recorder to an object,
 * and Tap plays a touch over two frames. Events that reach a Recorder end up in the fixture's log,
 * which Logged searches. Input is only queued by the input calls, so a test has to run a frame
 * before it looks for the effect.
 */
#pragma once
// A screen with one canvas (scaler, raycaster) and an event system, and helpers to add widgets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

using namespace eng;

// Records every event it receives, by name, with the object it sits on.
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler,
                 public IScrollHandler {
public:
    // The log belongs to the caller; several recorders can share one, which keeps their events in
    // the order they arrived.
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerEnter(PointerEventData&) override { Add("enter"); }
    void OnPointerExit(PointerEventData&) override { Add("exit"); }
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData& e) override {
        Add("click");
        // Kept apart from the log text, so entries read the same for all buttons; a later click
        // overwrites it.
        lastButton = e.button;
    }
    void OnBeginDrag(PointerEventData&) override { Add("begindrag"); }
    void OnDrag(PointerEventData&) override { Add("drag"); }
    void OnEndDrag(PointerEventData&) override { Add("enddrag"); }
    void OnDrop(PointerEventData&) override { Add("drop"); }
    void OnScroll(PointerEventData&) override { Add("scroll"); }
    PointerButton lastButton = PointerButton::Left;

private:
    // Entries read like "A:click", the form that Logged expects.
    void Add(const char* what) { log_->push_back(name() + ":" + what); }
    std::vector<std::string>* log_;
};

struct UiFixture : ::testing::Test {
    // Declared first, so it is constructed before InputSystem::Ensure runs for the next member and
    // destroyed after the members below.
    Engine engine;
    InputSystem& input = InputSystem::Ensure();
    SceneObject* canvasObj = nullptr;
    Canvas* canvas = nullptr;
    CanvasScaler* scaler = nullptr;
    GraphicRaycaster* raycaster = nullptr;
    EventSystem* events = nullptr;
    std::vector<std::string> log;

    // Runs before the constructors of derived fixtures, which can therefore add widgets to a
    // finished canvas. Tests count on the 800x600 size for their touch points and expected
    // rectangles.
    UiFixture() {
        Screen::SetSize(800, 600);
        Screen::SetDpi(96.0f);
        canvasObj = engine.CreateObjectWithTransform<RectTransform>("Canvas");
        canvas = canvasObj->AddComponent<Canvas>();
        scaler = canvasObj->AddComponent<CanvasScaler>();
        raycaster = canvasObj->AddComponent<GraphicRaycaster>();
        events = engine.CreateObject("EventSystem")->AddComponent<EventSystem>();
    }
    // The screen size is set through a static call and would outlast this fixture, so the next
    // test would otherwise start at 800x600.
    ~UiFixture() override { Screen::SetSize(1280, 720); }

    // A rectangle at a fixed place: bottom-left corner (x, y) in canvas units, size (w, h).
    SceneObject* Box(const std::string& name, Transform* parent, float x, float y, float w, float h) {
        // A null parent means directly on the canvas.
        SceneObject* o = engine.CreateObjectWithTransform<RectTransform>(name, parent ? parent : canvasObj->transform());
        auto* rt = static_cast<RectTransform*>(o->transform());
        // Anchors and pivot at the parent's bottom-left corner make the anchored position that of
        // the box's own corner and the size delta its full size.
        rt->SetAnchors(Vector2(0), Vector2(0));
        rt->SetPivot(Vector2(0));
        rt->SetAnchoredPosition({x, y});
        rt->SetSizeDelta({w, h});
        return o;
    }
    // The image gives the box a graphic, which makes it a target for pointer raycasts; a plain Box
    // has nothing to hit.
    SceneObject* ImageBox(const std::string& name, Transform* parent, float x, float y, float w, float h) {
        SceneObject* o = Box(name, parent, x, y, w, h);
        o->AddComponent<Image>();
        return o;
    }
    Recorder* Record(SceneObject* o) { return o->AddComponent<Recorder>(&log); }
    // Press and release each get a frame of their own, so the event system sees the finger down
    // before it sees it lifted.
    void Tap(Vector2 p) {
        input.TouchDown(0, p);
        engine.RunFrames(1);
        input.TouchUp(0, p);
        engine.RunFrames(1);
    }
    // Needs the whole entry to match and says nothing about order or count; clear the log to test
    // for a new event.
    bool Logged(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }
};

}  // namespace uitest
