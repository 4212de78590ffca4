#pragma once
// The input facade: keys, touches, mouse, gamepad and motion sensors as seen in the current frame.
// Devices (SDL events or a test script) queue events; the input system applies them at frame start,
// so a frame sees one consistent state and every press and release shows for exactly one frame.

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

union SDL_Event;

namespace eng {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
enum class TouchType { Direct = 0, Indirect = 1, Stylus = 2, Mouse = 3 };

// Positions are in screen pixels with the origin at the bottom-left corner, y up.
struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};
    Vector2 rawPosition{0.0f};
    Vector2 deltaPosition{0.0f};
    float deltaTime = 0.0f;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
    TouchType type = TouchType::Direct;
    float pressure = 1.0f;
};

struct Gyroscope {
    bool enabled = false;
    float updateInterval = 0.05f;
    Vector3 rotationRate{0.0f};          // radians per second, as the sensor reports it
    Vector3 rotationRateUnbiased{0.0f};  // with the sensor's drift removed
    Vector3 gravity{0.0f, -1.0f, 0.0f};
    Vector3 userAcceleration{0.0f};
    Quaternion attitude{1.0f, 0.0f, 0.0f, 0.0f};
};

class InputSystem;

class Input {
public:
    // Keys and buttons (KeyCode::Mouse0.., KeyCode::JoystickButton0..).
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();
    // Text typed this frame (UTF-8), for text fields.
    static const std::string& inputString();

    // Mouse: buttons 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();
    static bool mousePresent();

    // Touches of this frame; an ended touch is listed in the frame it ends, then dropped.
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool touchSupported();
    // The left mouse button also shows as a touch (type Mouse), so touch-driven code plays on desktop.
    static bool simulateTouchWithMouse();
    static void SetSimulateTouchWithMouse(bool on);

    // Gamepad.
    static bool GetJoystickButton(int button) { return GetKey(JoystickButton(button)); }
    static bool GetJoystickButtonDown(int button) { return GetKeyDown(JoystickButton(button)); }
    // Axis 0 left stick x, 1 left stick y (up positive), 2.. others; in [-1, 1].
    static float GetJoystickAxis(int axis);
    // "Horizontal" / "Vertical": arrows and the left stick; "Mouse ScrollWheel".
    static float GetAxis(const std::string& name);

    // Motion sensors; accelerometer in g, device held upright: gravity reads (0, -1, 0).
    static Vector3 acceleration();
    static Gyroscope& gyro();

    // The window loop forwards every SDL event here.
    static void HandleSdlEvent(const SDL_Event& e);

    // Current system (created on first use; the engine owns it).
    static InputSystem& System();
};

// Queues device events and applies them at frame start; also the scripted source for tests.
class InputSystem : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;
    static InputSystem* Get() { return current_; }
    // The input of the running engine, made and registered on first call.
    static InputSystem& Ensure();

    int Order() const override { return -1000; }
    void OnFrameStart() override;
    void OnShutdown() override;

    // Scripted input: takes effect at the next frame start, like device events.
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    void TypeText(const std::string& utf8);
    void TouchDown(int fingerId, Vector2 position);
    void TouchMove(int fingerId, Vector2 position);
    void TouchUp(int fingerId, Vector2 position);
    void TouchUp(int fingerId);
    void MouseMove(Vector2 position);
    void MouseDown(int button, Vector2 position);
    void MouseUp(int button, Vector2 position);
    void MouseWheel(Vector2 delta);
    void SetJoystickAxis(int axis, float value);
    void SetAcceleration(Vector3 g);
    void SetGyroRotationRate(Vector3 radiansPerSecond);
    void SetGyroAttitude(Quaternion q);
    // Drops held keys, touches and buttons (focus lost).
    void ResetAll();
    bool HasPendingEvents() const { return !queue_.empty(); }

    void HandleSdlEvent(const SDL_Event& e);

    // Frame state read by Input.
    struct State;
    const State& state() const;
    State& mutableState();

private:
    struct Pending;
    void Push(Pending p);
    bool Apply(const Pending& p);
    void OpenSdlDevices();

    static inline InputSystem* current_ = nullptr;
    std::vector<Pending> queue_;
    State* state_;
    bool sdlOpened_ = false;
};

struct InputSystem::Pending {
    enum Kind { KeyDown, KeyUp, Text, TouchBegin, TouchMove, TouchEnd, MouseMove, MouseDown, MouseUp, Wheel };
    Pending(Kind k, int c = 0, Vector2 p = Vector2(0.0f), bool hp = false) : kind(k), code(c), pos(p), hasPos(hp) {}
    Kind kind;
    int code = 0;  // key, finger or mouse button
    Vector2 pos{0.0f};
    bool hasPos = false;
    std::string text;
};

struct InputSystem::State {
    bool held[kKeyCodeCount] = {};
    bool down[kKeyCodeCount] = {};
    bool up[kKeyCodeCount] = {};
    std::string text;
    Vector2 mouse{0.0f};
    Vector2 wheel{0.0f};
    bool mouseSeen = false;
    bool simulateTouch = true;
    std::vector<Touch> touches;
    float axes[8] = {};
    Vector3 acceleration{0.0f, -1.0f, 0.0f};
    Gyroscope gyro;
};

}  // namespace eng
