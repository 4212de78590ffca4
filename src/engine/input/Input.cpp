/*
 * Turns SDL events and scripted calls into a per-frame snapshot that game code polls. Key, text,
 * pointer and wheel events are queued, and OnFrameStart feeds them in order to Apply, which edits
 * the shared State. Apply may refuse an event that would hide an earlier edge of the same frame;
 * that event and those behind it then wait for the next frame. Joystick axes and motion sensors
 * skip the queue and overwrite State at once. The static Input functions read this State through
 * InputSystem::Ensure, which finds or creates the system.
 */
#include "engine/input/Input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Screen.h"

namespace eng {

namespace {
// Folds every code outside the state arrays to 0, which the callers treat as "no key", so a bad
// KeyCode reads as not pressed instead of indexing past the end.
int Idx(KeyCode k) {
    int i = static_cast<int>(k);
    return (i > 0 && i < kKeyCodeCount) ? i : 0;
}
// The finger id the left mouse button shows as when it simulates a touch.
constexpr int kMouseFinger = 0;
const InputSystem::State& S() { return InputSystem::Ensure().state(); }
}  // namespace

// Input facade --------------------------------------------------------------------------

bool Input::GetKey(KeyCode key) { return Idx(key) && S().held[Idx(key)]; }
bool Input::GetKeyDown(KeyCode key) { return Idx(key) && S().down[Idx(key)]; }
bool Input::GetKeyUp(KeyCode key) { return Idx(key) && S().up[Idx(key)]; }
// Mouse and joystick buttons share the held array with the keyboard, so they count here too.
bool Input::anyKey() {
    const auto& s = S();
    return std::any_of(std::begin(s.held), std::end(s.held), [](bool b) { return b; });
}
bool Input::anyKeyDown() {
    const auto& s = S();
    return std::any_of(std::begin(s.down), std::end(s.down), [](bool b) { return b; });
}
const std::string& Input::inputString() { return S().text; }

// The range check comes before the addition; otherwise button 3 would read whichever key code
// follows the three mouse buttons.
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && GetKey(static_cast<KeyCode>(int(KeyCode::Mouse0) + b)); }
bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < 3 && GetKeyDown(static_cast<KeyCode>(int(KeyCode::Mouse0) + b));
}
bool Input::GetMouseButtonUp(int b) {
    return b >= 0 && b < 3 && GetKeyUp(static_cast<KeyCode>(int(KeyCode::Mouse0) + b));
}
Vector3 Input::mousePosition() { return Vector3(S().mouse, 0.0f); }
Vector2 Input::mouseScrollDelta() { return S().wheel; }
bool Input::mousePresent() { return S().mouseSeen; }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
// Returns a copy. A bad index yields a default Touch, whose phase is Began and finger id 0, so
// callers should check touchCount first rather than inspect the result.
Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) {
        Log::Errorf("Input", "touch index {} out of range ({} touches)", index, t.size());
        return Touch{};
    }
    return t[static_cast<size_t>(index)];
}
// The reference is to live state: the next OnFrameStart removes ended touches and may reallocate
// the list, so don't keep it or its elements across frames.
const std::vector<Touch>& Input::touches() { return S().touches; }
bool Input::touchSupported() { return true; }
bool Input::simulateTouchWithMouse() { return S().simulateTouch; }
void Input::SetSimulateTouchWithMouse(bool on) { InputSystem::Ensure().mutableState().simulateTouch = on; }

float Input::GetJoystickAxis(int axis) { return axis >= 0 && axis < 8 ? S().axes[axis] : 0.0f; }

float Input::GetAxis(const std::string& name) {
    // Opposite keys cancel: left and right held together give 0, and then the stick decides.
    auto keyAxis = [](KeyCode neg, KeyCode pos, KeyCode neg2, KeyCode pos2) {
        float v = 0.0f;
        if (GetKey(neg) || GetKey(neg2)) v -= 1.0f;
        if (GetKey(pos) || GetKey(pos2)) v += 1.0f;
        return v;
    };
    // The stronger input wins, with ties going to the keys. With the left arrow held (-1) and the
    // stick at 0.4 the result is -1; with no key held it is 0.4.
    auto pick = [](float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; };
    if (name == "Horizontal")
        return pick(keyAxis(KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::A, KeyCode::D), GetJoystickAxis(0));
    if (name == "Vertical")
        return pick(keyAxis(KeyCode::DownArrow, KeyCode::UpArrow, KeyCode::S, KeyCode::W), GetJoystickAxis(1));
    if (name == "Mouse ScrollWheel") return S().wheel.y;
    Log::Warnf("Input", "unknown axis '{}'", name);
    return 0.0f;
}

Vector3 Input::acceleration() { return S().acceleration; }
Gyroscope& Input::gyro() { return InputSystem::Ensure().mutableState().gyro; }

void Input::HandleSdlEvent(const SDL_Event& e) { InputSystem::Ensure().HandleSdlEvent(e); }
InputSystem& Input::System() { return InputSystem::Ensure(); }

// Matching ignores case. Letters and digits are cast straight from their ASCII code, which relies
// on KeyCode using the same values; anything unrecognised gives None.
KeyCode KeyCodeFromName(std::string_view name) {
    std::string n(name);
    // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes, hence the detour through unsigned char.
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return static_cast<KeyCode>(n[0]);
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') return static_cast<KeyCode>(n[0]);
    static const std::pair<const char*, KeyCode> names[] = {
        {"escape", KeyCode::Escape}, {"space", KeyCode::Space}, {"return", KeyCode::Return},
        {"enter", KeyCode::Return}, {"backspace", KeyCode::Backspace}, {"tab", KeyCode::Tab},
        {"delete", KeyCode::Delete}, {"up", KeyCode::UpArrow}, {"down", KeyCode::DownArrow},
        {"left", KeyCode::LeftArrow}, {"right", KeyCode::RightArrow}, {"left shift", KeyCode::LeftShift},
        {"right shift", KeyCode::RightShift}, {"left ctrl", KeyCode::LeftControl},
        {"right ctrl", KeyCode::RightControl}, {"left alt", KeyCode::LeftAlt}, {"right alt", KeyCode::RightAlt},
        {"home", KeyCode::Home}, {"end", KeyCode::End}, {"page up", KeyCode::PageUp},
        {"page down", KeyCode::PageDown}, {"insert", KeyCode::Insert}, {"mouse 0", KeyCode::Mouse0},
        {"mouse 1", KeyCode::Mouse1}, {"mouse 2", KeyCode::Mouse2},
    };
    for (auto& [s, k] : names)
        if (n == s) return k;
    const std::string_view joy = "joystick button ";
    if (n.rfind(joy, 0) == 0) {
        // std::stoi throws when no number follows the prefix or when it overflows; both end as
        // None.
        try {
            return JoystickButton(std::stoi(n.substr(joy.size())));
        } catch (...) {
            return KeyCode::None;
        }
    }
    // A lone "f" was already taken as a letter above. "f5" parses to 5 and becomes F1 + 4; numbers
    // outside 1 to 12 and text that doesn't parse fall through to None.
    if (n.size() >= 2 && n[0] == 'f') {
        try {
            int f = std::stoi(n.substr(1));
            if (f >= 1 && f <= 12) return static_cast<KeyCode>(int(KeyCode::F1) + f - 1);
        } catch (...) {
        }
    }
    return KeyCode::None;
}

// InputSystem -----------------------------------------------------------------------------

InputSystem::InputSystem() : state_(new State) { current_ = this; }

InputSystem::~InputSystem() {
    delete state_;
    // A newer instance may have taken over current_ in its constructor, so it is cleared only when
    // it still points here.
    if (current_ == this) current_ = nullptr;
}

// current_ is trusted only if the running engine has that same object registered. An instance left
// from another engine, or the detached one, is passed over and a new one is added to the engine.
InputSystem& InputSystem::Ensure() {
    Engine* engine = Engine::Get();
    if (current_ && engine && engine->GetSystem<InputSystem>() == current_) return *current_;
    if (engine) return *engine->AddOwnedSystem<InputSystem>();
    // No engine (tools): a process-wide instance that never sees a frame.
    static InputSystem detached;
    return detached;
}

const InputSystem::State& InputSystem::state() const { return *state_; }
InputSystem::State& InputSystem::mutableState() { return *state_; }

void InputSystem::OnShutdown() {}

// Queued events change nothing visible until OnFrameStart, so Input gives the same answers before
// and after this call within a frame.
void InputSystem::Push(Pending p) { queue_.push_back(std::move(p)); }

void InputSystem::PressKey(KeyCode key) { Push({Pending::KeyDown, static_cast<int>(key)}); }
void InputSystem::ReleaseKey(KeyCode key) { Push({Pending::KeyUp, static_cast<int>(key)}); }
void InputSystem::TypeText(const std::string& utf8) {
    Pending p{Pending::Text};
    p.text = utf8;
    Push(std::move(p));
}
void InputSystem::TouchDown(int id, Vector2 pos) { Push({Pending::TouchBegin, id, pos, true}); }
void InputSystem::TouchMove(int id, Vector2 pos) { Push({Pending::TouchMove, id, pos, true}); }
void InputSystem::TouchUp(int id, Vector2 pos) { Push({Pending::TouchEnd, id, pos, true}); }
// Without a position, hasPos stays false and the touch ends where it was last seen.
void InputSystem::TouchUp(int id) { Push({Pending::TouchEnd, id, {}, false}); }
void InputSystem::MouseMove(Vector2 pos) { Push({Pending::MouseMove, 0, pos, true}); }
void InputSystem::MouseDown(int b, Vector2 pos) { Push({Pending::MouseDown, b, pos, true}); }
void InputSystem::MouseUp(int b, Vector2 pos) { Push({Pending::MouseUp, b, pos, true}); }
void InputSystem::MouseWheel(Vector2 d) { Push({Pending::Wheel, 0, d, true}); }
// Written directly, not queued, so the new value is visible at once and the last write wins. An
// axis outside 0 to 7 is ignored.
void InputSystem::SetJoystickAxis(int axis, float v) {
    if (axis >= 0 && axis < 8) state_->axes[axis] = std::clamp(v, -1.0f, 1.0f);
}
void InputSystem::SetAcceleration(Vector3 g) { state_->acceleration = g; }
void InputSystem::SetGyroRotationRate(Vector3 r) {
    state_->gyro.rotationRate = r;
    state_->gyro.rotationRateUnbiased = r;
}
void InputSystem::SetGyroAttitude(Quaternion q) { state_->gyro.attitude = q; }

// Releases go through the queue like real ones, so game code sees ordinary up edges and ended
// touches at a following frame start instead of state that silently vanishes.
void InputSystem::ResetAll() {
    for (int k = 1; k < kKeyCodeCount; ++k)
        if (state_->held[k]) Push({Pending::KeyUp, k});
    for (const Touch& t : state_->touches)
        if (t.type != TouchType::Mouse) Push({Pending::TouchEnd, t.fingerId});
}

// The order matters: last frame's edges, text and wheel are cleared first, and only then are
// queued events applied, so whatever Apply records lasts until the next frame start.
void InputSystem::OnFrameStart() {
    State& s = *state_;
    std::fill(std::begin(s.down), std::end(s.down), false);
    std::fill(std::begin(s.up), std::end(s.up), false);
    s.text.clear();
    s.wheel = Vector2(0.0f);
    // Ended touches have been visible for one frame by now. Dropping them before the queue runs
    // also frees their finger id for a TouchBegin that was waiting on it.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : s.touches) {
        // Began and Moved hold for a single frame; a finger that doesn't move again reads
        // Stationary with zero delta.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.0f);
    }
    // Apply in order; an event that would hide an earlier edge of this frame waits for the next.
    size_t i = 0;
    // Stops at the first refused event so that order is kept. A press, release and press of one
    // key queued together take three frames: down, up, down. Unrelated events queued behind a
    // refused one wait as well.
    for (; i < queue_.size(); ++i)
        if (!Apply(queue_[i])) break;
    // Only the applied events are removed; a refused one becomes the head of the queue and is
    // tried first next frame.
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(i));
}

namespace {
// Mouse touches and finger touches are matched separately, because the simulated one uses id 0 and
// a real finger may have that id too. The pointer is into the vector, so adding or erasing touches
// invalidates it.
Touch* FindTouch(std::vector<Touch>& ts, int id, TouchType type) {
    for (Touch& t : ts)
        if (t.fingerId == id && (t.type == TouchType::Mouse) == (type == TouchType::Mouse)) return &t;
    return nullptr;
}
}  // namespace

// True means the event is consumed, even if it had no effect; false means try again next frame.
// State must be untouched whenever false is returned, since the same event will be applied again
// from the start.
bool InputSystem::Apply(const Pending& p) {
    State& s = *state_;
    auto keyEdge = [&](int k, bool press) {
        // An invalid code is consumed; refusing it would block the queue for good.
        if (k <= 0 || k >= kKeyCodeCount) return true;
        // One edge per key and frame. If a release were applied in the frame of its press, held
        // would already be false and polling GetKey would miss the tap.
        if (s.down[k] || s.up[k]) return false;
        if (s.held[k] == press) return true;  // no change: a repeated press or a stray release
        s.held[k] = press;
        (press ? s.down : s.up)[k] = true;
        return true;
    };
    auto touchBegin = [&](int id, Vector2 pos, TouchType type) {
        Touch* t = FindTouch(s.touches, id, type);
        // A touch with this id began or ended in this frame, so a second begin waits until that
        // phase has been seen.
        if (t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Began)) return false;
        if (t) return true;  // already down: a lost release; keep the touch
        Touch n;
        n.fingerId = id;
        // rawPosition keeps the point of first contact; later moves update only position.
        n.position = n.rawPosition = pos;
        n.phase = TouchPhase::Began;
        n.type = type;
        s.touches.push_back(n);
        return true;
    };
    // A move for an unknown finger is dropped. Several moves in one frame add up: from x 10 to 13
    // and then to 15 gives a delta of 5, not 2.
    auto touchMove = [&](int id, Vector2 pos, TouchType type) {
        Touch* t = FindTouch(s.touches, id, type);
        if (!t) return true;
        if (t->phase == TouchPhase::Ended) return false;
        // In its first frame a touch follows the finger but keeps phase Began and zero delta, so
        // code waiting for Began doesn't miss it.
        if (t->phase != TouchPhase::Began) {
            t->deltaPosition += pos - t->position;
            if (pos != t->position) t->phase = TouchPhase::Moved;
        }
        t->position = pos;
        return true;
    };
    auto touchEnd = [&](int id, const Pending& e, TouchType type) {
        Touch* t = FindTouch(s.touches, id, type);
        if (!t) return true;
        // A down and up within one frame must show as Began and then Ended, so the end waits a
        // frame.
        if (t->phase == TouchPhase::Began || t->phase == TouchPhase::Ended) return false;
        if (e.hasPos) {
            // The last stretch of movement is counted, so a flick that ends with the finger
            // lifting keeps its final delta.
            t->deltaPosition += e.pos - t->position;
            t->position = e.pos;
        }
        t->phase = TouchPhase::Ended;
        return true;
    };
    switch (p.kind) {
        case Pending::KeyDown: return keyEdge(p.code, true);
        case Pending::KeyUp: return keyEdge(p.code, false);
        case Pending::Text: s.text += p.text; return true;
        case Pending::TouchBegin: return touchBegin(p.code, p.pos, TouchType::Direct);
        case Pending::TouchMove: return touchMove(p.code, p.pos, TouchType::Direct);
        case Pending::TouchEnd: return touchEnd(p.code, p, TouchType::Direct);
        case Pending::MouseMove:
            s.mouseSeen = true;
            s.mouse = p.pos;
            // Moving the mouse without the left button held only updates the pointer; hovering
            // makes no touch.
            if (s.simulateTouch && s.held[int(KeyCode::Mouse0)]) touchMove(kMouseFinger, p.pos, TouchType::Mouse);
            return true;
        case Pending::MouseDown:
        case Pending::MouseUp: {
            if (p.code < 0 || p.code > 2) return true;
            bool press = p.kind == Pending::MouseDown;
            int k = int(KeyCode::Mouse0) + p.code;
            // Both the button and its simulated touch are checked before anything is changed. They
            // have to switch in the same frame, and a refusal halfway would leave the event partly
            // applied when it is retried. This is also why the results of the calls below can be
            // ignored.
            if (s.down[k] || s.up[k]) return false;
            if (p.code == 0 && s.simulateTouch) {
                Touch* t = FindTouch(s.touches, kMouseFinger, TouchType::Mouse);
                if (t && (t->phase == TouchPhase::Began || t->phase == TouchPhase::Ended)) return false;
            }
            s.mouseSeen = true;
            s.mouse = p.pos;
            keyEdge(k, press);
            if (p.code == 0 && s.simulateTouch) {
                if (press) touchBegin(kMouseFinger, p.pos, TouchType::Mouse);
                else touchEnd(kMouseFinger, p, TouchType::Mouse);
            }
            return true;
        }
        // Adds rather than assigns, so several wheel events in one frame aren't lost.
        case Pending::Wheel: s.wheel += p.pos; return true;
    }
    return true;
}

// SDL ------------------------------------------------------------------------------------

namespace {
// SDL key codes for letters and digits are their ASCII values and pass straight through. The
// function keys are consecutive, so F5 becomes F1 + 4. Keys without a mapping give None, and the
// caller drops them.
KeyCode FromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(k);
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(k);
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(int(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        // SDL reports Android's back button as SDLK_AC_BACK, so it acts as Escape.
        case SDLK_ESCAPE: case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return KeyCode::None;
    }
}

// SDL counts left, middle, right, while the engine counts left, right, middle, so the numbers
// can't simply be shifted by one. Extra buttons give -1 and are dropped.
int FromSdlButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// Pad buttons in the order a mobile gamepad reports them ("joystick button 0" is A).
int FromSdlPadButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return 0;
        case SDL_CONTROLLER_BUTTON_B: return 1;
        case SDL_CONTROLLER_BUTTON_X: return 2;
        case SDL_CONTROLLER_BUTTON_Y: return 3;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 4;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 5;
        case SDL_CONTROLLER_BUTTON_BACK: return 6;
        case SDL_CONTROLLER_BUTTON_START: return 7;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return 8;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return 9;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return 10;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return 11;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return 12;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return 13;
        default: return -1;
    }
}

// SDL measures y down from the top edge, the engine up from the bottom: in a window 1080 high, y
// 100 becomes 980.
Vector2 FlipY(int x, int y) { return Vector2(float(x), float(Screen::height() - y)); }
}  // namespace

// Runs once, on the first event handled. The sensor subsystem has to be initialised by then,
// because the flag is set either way and there is no second try. SDL sends updates only for
// sensors that have been opened.
void InputSystem::OpenSdlDevices() {
    sdlOpened_ = true;
    if (SDL_WasInit(SDL_INIT_SENSOR)) {
        for (int i = 0; i < SDL_NumSensors(); ++i) {
            SDL_SensorType t = SDL_SensorGetDeviceType(i);
            if (t == SDL_SENSOR_ACCEL || t == SDL_SENSOR_GYRO) SDL_SensorOpen(i);
        }
    }
}

void InputSystem::HandleSdlEvent(const SDL_Event& e) {
    if (!sdlOpened_) OpenSdlDevices();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is noise here, as held already covers a key that stays down.
            if (e.key.repeat) break;
            KeyCode k = FromSdl(e.key.keysym.sym);
            if (k != KeyCode::None) Push({e.type == SDL_KEYDOWN ? Pending::KeyDown : Pending::KeyUp, int(k)});
            break;
        }
        case SDL_TEXTINPUT: TypeText(e.text.text); break;
        case SDL_MOUSEMOTION:
            // SDL also synthesises mouse events from touches; letting them through would report
            // each finger twice, once as a touch and once as the mouse.
            if (e.motion.which != SDL_TOUCH_MOUSEID) MouseMove(FlipY(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events too
            int b = FromSdlButton(e.button.button);
            if (b < 0) break;
            Vector2 p = FlipY(e.button.x, e.button.y);
            if (e.type == SDL_MOUSEBUTTONDOWN) MouseDown(b, p);
            else MouseUp(b, p);
            break;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) MouseWheel(Vector2(float(e.wheel.x), float(e.wheel.y)));
            break;
        // Finger coordinates arrive normalised to the window, so they are scaled to pixels and y
        // is flipped: y 0.25 in a window 1000 high becomes 750.
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL finger ids are large; hand out small stable ids like a device does.
            Vector2 p(e.tfinger.x * float(Screen::width()), (1.0f - e.tfinger.y) * float(Screen::height()));
            int id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
            if (e.type == SDL_FINGERDOWN) TouchDown(id, p);
            else if (e.type == SDL_FINGERMOTION) TouchMove(id, p);
            else TouchUp(id, p);
            break;
        }
        // SDL delivers button and axis events only for controllers that have been opened.
        case SDL_CONTROLLERDEVICEADDED: SDL_GameControllerOpen(e.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            int b = FromSdlPadButton(e.cbutton.button);
            if (b >= 0)
                Push({e.type == SDL_CONTROLLERBUTTONDOWN ? Pending::KeyDown : Pending::KeyUp, int(JoystickButton(b))});
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // The raw range is -32768 to 32767, so the lowest value lands just below -1 and
            // SetJoystickAxis clamps it.
            float v = float(e.caxis.value) / 32767.0f;
            // Sticks report y down; our axis 1 is up.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
            // SDL's axis numbers are used as they are; left stick x and y are 0 and 1, which is
            // what GetAxis reads.
            SetJoystickAxis(e.caxis.axis, v);
            break;
        }
        case SDL_SENSORUPDATE: {
            // Null when the sensor isn't open, for example if it was closed while its event was
            // still queued.
            SDL_Sensor* sensor = SDL_SensorFromInstanceID(e.sensor.which);
            if (!sensor) break;
            const float* d = e.sensor.data;
            // SDL reports acceleration in metres per second squared; dividing by standard gravity
            // gives g. Gyroscope values are already radians per second and pass unchanged.
            if (SDL_SensorGetType(sensor) == SDL_SENSOR_ACCEL)
                SetAcceleration(Vector3(d[0], d[1], d[2]) / SDL_STANDARD_GRAVITY);
            else if (SDL_SensorGetType(sensor) == SDL_SENSOR_GYRO)
                SetGyroRotationRate(Vector3(d[0], d[1], d[2]));
            break;
        }
        case SDL_WINDOWEVENT:
            // Releases made while another window has the focus may not arrive here, which would
            // leave keys stuck down.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ResetAll();
            // FlipY and the finger scaling read the Screen size, so it has to follow the window or
            // later positions would be off.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Screen::SetSize(e.window.data1, e.window.data2);
            break;
        default: break;
    }
}

}  // namespace eng
