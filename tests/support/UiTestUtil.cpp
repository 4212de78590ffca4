/*
 * Feeds made-up touch, mouse and key events into the input system and runs frames so that the
 * engine reacts to them. Helpers that take a path first turn it into a screen point from the
 * current layout and send nothing when that fails. A press and its release are each followed by a
 * frame of their own. The hit query sends no input and only asks the event system what lies under
 * a point.
 */
#include "support/UiTestUtil.h"

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace test {

using namespace eng;

bool ScreenCenterOf(const std::string& path, Vector2& out) {
    Engine* e = Engine::Get();
    SceneObject* o = e ? e->Find(path) : nullptr;
    auto* rt = o ? dynamic_cast<RectTransform*>(o->transform()) : nullptr;
    if (!rt) return false;
    // Layout and screen fitting must be current before positions are read.
    UiSystem::Ensure().UpdateCanvases(false);
    out = rt->worldRect().center();
    return true;
}

// The frame between down and up lets the press be handled before the release arrives; sent
// together, both would fall into one frame.
void TapAt(Engine& engine, Vector2 p, int finger) {
    auto& in = InputSystem::Ensure();
    in.TouchDown(finger, p);
    engine.RunFrames(1);
    in.TouchUp(finger, p);
    engine.RunFrames(1);
}

bool TapObject(Engine& engine, const std::string& path, int finger) {
    Vector2 p;
    if (!ScreenCenterOf(path, p)) return false;
    TapAt(engine, p, finger);
    return true;
}

bool ClickObject(Engine& engine, const std::string& path, int button) {
    Vector2 p;
    if (!ScreenCenterOf(path, p)) return false;
    auto& in = InputSystem::Ensure();
    // Puts the pointer over the object before the button goes down.
    in.MouseMove(p);
    in.MouseDown(button, p);
    engine.RunFrames(1);
    in.MouseUp(button, p);
    engine.RunFrames(1);
    return true;
}

void PressKey(Engine& engine, KeyCode key) {
    auto& in = InputSystem::Ensure();
    in.PressKey(key);
    engine.RunFrames(1);
    in.ReleaseKey(key);
    engine.RunFrames(1);
}

void DragFinger(Engine& engine, Vector2 from, Vector2 to, int steps, int finger) {
    auto& in = InputSystem::Ensure();
    in.TouchDown(finger, from);
    engine.RunFrames(1);
    // Five steps move to 0.2, 0.4, 0.6, 0.8 and 1.0 of the way, so the last move lands on `to`.
    // With the frames for down and up, that takes seven. Zero steps skip the moves, and the finger
    // just lifts at `to`.
    for (int i = 1; i <= steps; ++i) {
        in.TouchMove(finger, from + (to - from) * (float(i) / float(steps)));
        engine.RunFrames(1);
    }
    in.TouchUp(finger, to);
    engine.RunFrames(1);
}

std::string HitsAt(Vector2 screen) {
    std::string hits;
    // Without an event system the result is empty, the same as when nothing is hit.
    if (auto* es = EventSystem::current()) {
        PointerEventData d;
        d.position = screen;
        std::vector<RaycastResult> out;
        es->RaycastAll(d, out);
        for (auto& r : out) hits += (r.gameObject ? r.gameObject->name() : std::string("?")) + " ";
    }
    return hits;
}

}  // namespace test
