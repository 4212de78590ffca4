#pragma once
// Our own key codes: keyboard keys, mouse buttons and gamepad ("joystick") buttons.

#include <string_view>

namespace eng {

enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,  // also the device's back button
    Space = 32,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    UpArrow = 273, DownArrow, RightArrow, LeftArrow,
    Insert = 277, Home, End, PageUp, PageDown,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    RightShift = 303, LeftShift, RightControl, LeftControl, RightAlt, LeftAlt,
    Mouse0 = 323, Mouse1, Mouse2,
    JoystickButton0 = 330, JoystickButton1, JoystickButton2, JoystickButton3, JoystickButton4,
    JoystickButton5, JoystickButton6, JoystickButton7, JoystickButton8, JoystickButton9,
    JoystickButton10, JoystickButton11, JoystickButton12, JoystickButton13, JoystickButton14,
    JoystickButton15, JoystickButton16, JoystickButton17, JoystickButton18, JoystickButton19,
    Count = 350,
};

constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

inline KeyCode JoystickButton(int index) {
    if (index < 0 || index > 19) return KeyCode::None;
    return static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + index);
}

// "escape", "space", "up", "a", "joystick button 0" ... (names used in settings and scripts).
KeyCode KeyCodeFromName(std::string_view name);

}  // namespace eng
