#pragma once
// Base of the library's tweeners: moves one value of the driven object from `from` to `to` over time.

#include <memory>
#include <string>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "ui_framework/AnimationOrTween.h"
#include "ui_framework/UITweenerEvent.h"

namespace MGGUI {

class MGTweenFab;

class UITweener : public eng::Component {
public:
    enum class Method : int { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3, BounceIn = 4, BounceOut = 5 };
    enum class Style : int { Once = 0, Loop = 1, PingPong = 2 };

    // The tweener whose finish listeners are running, null otherwise.
    static UITweener* current;

    UITweener();

    std::string TweenName;
    MGTweenFab* tweenFab = nullptr;
    Method method = Method::Linear;
    Style style = Style::Once;
    eng::AnimationCurve animationCurve = IdentityCurve();
    bool ignoreTimeScale = true;
    float delay = 0.0f;
    float duration = 1.0f;
    bool steeperCurves = false;
    bool hasTweenGroup = false;
    std::unique_ptr<UITweenerEvent> onFinished;
    eng::SceneObject* eventReceiver = nullptr;
    std::string callWhenFinished;

    float amountPerDelta();
    float tweenFactor() const { return mFactor; }
    void SetTweenFactor(float f);
    AnimationOrTween::Direction direction() { return amountPerDelta() < 0.0f ? AnimationOrTween::Direction::Reverse
                                                                             : AnimationOrTween::Direction::Forward; }

    void Play(bool forward);
    void Play() { Play(true); }
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Toggle();
    void ResetToBeginning();
    void ResetToBeginningManual(bool doSample);
    void Sample(float factor, bool isFinished);
    // Removes from the live event and from the one being raised.
    void RemoveOnFinished(const void* target, const std::string& method);
    // Adds a finish listener, creating the event when missing.
    void AddOnFinished(const void* target, std::string method, UITweenerEvent::Handler handler);

    virtual void SetStartToCurrentValue() {}
    virtual void SetEndToCurrentValue() {}
    virtual void Cache();

    // The object whose value is driven: the parent while the tweener sits in a tween fab.
    eng::SceneObject* DrivenObject() const;

    static eng::AnimationCurve IdentityCurve();
    static std::string GetHierarchy(const eng::SceneObject* go);
    // The shaping of a clamped factor by method (no curve); exposed for tests.
    static float Ease(Method method, bool steeperCurves, float v);
    static float Bounce(float x);

    // Prepares a fresh forward Once run of a T on go (added when missing); null when it cannot be added.
    template <typename T>
    static T* Begin(eng::SceneObject* go, float duration);
    // Begin from the object's current value towards target (T has a `to` field).
    template <typename T, typename V>
    static T* BeginFromCurrent(eng::SceneObject* go, float duration, const V& target);

    // Per-frame hooks.
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Test access.
    bool started() const { return mStarted; }
    float startTime() const { return mStartTime; }

protected:
    virtual void OnUpdate(float factor, bool isFinished) = 0;
    void Step();
    void PrepareBegin(float newDuration);
    // Ends a Begin: with no duration the tweener lands on its end value at once and stops.
    void SnapIfInstant(float newDuration);
    static void ReportAddFailure(const std::string& typeName, eng::SceneObject* go);

    bool mStarted = false;
    float mStartTime = 0.0f;
    float mDuration = 0.0f;
    float mAmountPerDelta = 1000.0f;
    float mFactor = 0.0f;
    std::unique_ptr<UITweenerEvent> mTemp;
};

template <typename T>
T* UITweener::Begin(eng::SceneObject* go, float newDuration) {
    if (!go) {
        ReportAddFailure(typeid(T).name(), go);
        return nullptr;
    }
    T* comp = go->GetComponent<T>();
    if (comp && comp->hasTweenGroup) {
        comp = nullptr;
        for (T* t : go->GetComponents<T>())
            if (!t->hasTweenGroup) {
                comp = t;
                break;
            }
    }
    if (!comp) comp = go->AddComponent<T>();
    if (!comp) {
        ReportAddFailure(typeid(T).name(), go);
        return nullptr;
    }
    comp->PrepareBegin(newDuration);
    return comp;
}

template <typename T, typename V>
T* UITweener::BeginFromCurrent(eng::SceneObject* go, float newDuration, const V& target) {
    T* comp = Begin<T>(go, newDuration);
    if (!comp) return nullptr;
    comp->SetStartToCurrentValue();
    comp->to = target;
    comp->SnapIfInstant(newDuration);
    return comp;
}

}  // namespace MGGUI
