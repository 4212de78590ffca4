/*
 * Declares frame-time spring smoothing for floats, vectors and quaternions, a component that moves
 * an object with a spring, and a tweener for audio volume. The smoothing class has no data
 * members, so whatever must last between frames, such as a velocity, stays with the caller. The
 * two components instead keep their targets in public fields and do their work in overridden frame
 * or tween callbacks.
 */
#pragma once
// Spring smoothing helpers (one step per millisecond of frame time) and the spring mover built on them.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "ui_framework/UITweener.h"

namespace eng {
class AudioSource;
}

namespace MGGUI {

class TweenMath {
public:
    // Milliseconds of the frame, at most 1000, rounded half to even.
    static int Steps(float deltaTime);
    static float SpringLerp(float strength, float deltaTime);
    static float SpringLerp(float from, float to, float strength, float deltaTime);
    static eng::Vector2 SpringLerp(eng::Vector2 from, eng::Vector2 to, float strength, float deltaTime);
    static eng::Vector3 SpringLerp(eng::Vector3 from, eng::Vector3 to, float strength, float deltaTime);
    static eng::Quaternion SpringLerp(eng::Quaternion from, eng::Quaternion to, float strength, float deltaTime);
    // The velocity comes in by non-const reference, so a call can change the caller's copy. Pass
    // the variable that lives on to the next frame.
    static eng::Vector2 SpringDampen(eng::Vector2& velocity, float strength, float deltaTime);
    static eng::Vector3 SpringDampen(eng::Vector3& velocity, float strength, float deltaTime);
};

class SpringPosition : public eng::Component {
public:
    static SpringPosition* current;

    // Subscribes to the per-frame update, through which the spring advances.
    SpringPosition() { SetFrameCallbacks(eng::kUpdate); }

    eng::Vector3 target{0.0f};
    float strength = 10.0f;
    bool worldSpace = false;
    bool ignoreTimeScale = false;
    bool updateScrollView = false;
    std::function<void()> onFinished;
    eng::SceneObject* eventReceiver = nullptr;
    std::string callWhenFinished;

    static SpringPosition* Begin(eng::SceneObject* go, eng::Vector3 pos, float strength);
    void Start() override;
    void Update() override;

private:
    eng::Transform* mTrans = nullptr;
    float mThreshold = 0.0f;
};

class TweenVolume : public UITweener {
public:
    float from = 1.0f, to = 1.0f;
    float volume();
    void SetVolume(float v);
    static TweenVolume* Begin(eng::SceneObject* go, float duration, float volume);
    // A snapshot: later volume changes leave the stored end point alone.
    void SetStartToCurrentValue() override { from = volume(); }
    void SetEndToCurrentValue() override { to = volume(); }

protected:
    void OnUpdate(float factor, bool) override;
};

}  // namespace MGGUI
