#pragma once
// Scripted UI input for tests: tap or click an object by its path, press keys, drag.

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace test {

// Centre of the object's rectangle in screen pixels; false when there is no such UI object.
bool ScreenCenterOf(const std::string& path, eng::Vector2& out);
// A finger goes down on the object's centre and lifts a frame later; false when not found.
bool TapObject(eng::Engine& engine, const std::string& path, int fingerId = 0);
void TapAt(eng::Engine& engine, eng::Vector2 screen, int fingerId = 0);
// The left mouse button pressed and released over the object.
bool ClickObject(eng::Engine& engine, const std::string& path, int button = 0);
// Presses for one frame and releases in the next.
void PressKey(eng::Engine& engine, eng::KeyCode key);
// The names of what a finger at a point would reach, top first (says what swallowed a tap).
std::string HitsAt(eng::Vector2 screen);
// A finger drag in `steps` moves of one frame each, then lifted.
void DragFinger(eng::Engine& engine, eng::Vector2 from, eng::Vector2 to, int steps = 5, int fingerId = 0);

}  // namespace test
