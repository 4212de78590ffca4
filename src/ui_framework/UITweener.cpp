/*
 * Runs the clock shared by the tweeners: it advances a factor, shapes it and hands it to the
 * derived class's OnUpdate. Start and Update both lead to Step, which waits out the delay, moves
 * mFactor by a signed rate, applies the style and calls Sample. The sign of mAmountPerDelta is the
 * direction of play, so code that changes the rate must keep or set it on purpose. When a Once run
 * ends, Step disables the component and then raises the callbacks, with the static current naming
 * the tweener that raises them.
 */
#include "ui_framework/UITweener.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "ui_framework/MGGUIDebug.h"
#include "ui_framework/MGTweenFab.h"

namespace MGGUI {

UITweener* UITweener::current = nullptr;

namespace {
// Pi / 2 and 2 * pi at float precision.
constexpr float kHalfPi = 1.5707963705062866f;
constexpr float kTwoPi = 6.2831854820251465f;

// The platform's float sine: computed in double, rounded once to float.
float Sinf(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
}  // namespace

UITweener::UITweener() { SetFrameCallbacks(eng::kUpdate); }

// Slopes of 1 facing each other make the span a straight line, so the curve returns its input and
// leaves the easing as it is.
eng::AnimationCurve UITweener::IdentityCurve() {
    return eng::AnimationCurve({eng::Keyframe(0.0f, 0.0f, 0.0f, 1.0f), eng::Keyframe(1.0f, 1.0f, 1.0f, 0.0f)});
}

// Factor change per second, recomputed only when duration differs from the value last used, and
// with the direction kept. A duration of 0.5 gives 2, or -2 in reverse; zero or less gives 1000,
// which avoids a division by zero. Call this instead of reading the field after changing duration.
float UITweener::amountPerDelta() {
    if (mDuration != duration) {
        mDuration = duration;
        const float sign = mAmountPerDelta < 0.0f ? -1.0f : 1.0f;
        mAmountPerDelta = std::fabs(duration > 0.0f ? 1.0f / duration : 1000.0f) * sign;
    }
    return mAmountPerDelta;
}

// Only stores the factor; the object does not move until the next sample.
void UITweener::SetTweenFactor(float f) { mFactor = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f); }

// Four parabola arcs, each shifted to its own centre. In the second, x = 0.545454 gives the low
// point 0.75, and x = 0.727272 gives 7.5625 * 0.0331 + 0.75, about 1.
float UITweener::Bounce(float x) {
    if (x < 0.363636f) return 7.5685f * x * x;
    if (x < 0.727272f) {
        x -= 0.545454f;
        return 7.5625f * x * x + 0.75f;
    }
    if (x < 0.90909f) {
        x -= 0.818181f;
        return 7.5625f * x * x + 0.9375f;
    }
    x -= 0.9545454f;
    return 7.5625f * x * x + 0.984375f;
}

float UITweener::Ease(Method m, bool steeper, float v) {
    switch (m) {
        case Method::Linear:
            break;
        case Method::EaseIn:
            // At v = 0.5 this gives about 0.293, and squaring it for steeper curves about 0.086.
            v = 1.0f - Sinf(kHalfPi * (1.0f - v));
            if (steeper) v *= v;
            break;
        case Method::EaseOut:
            v = Sinf(kHalfPi * v);
            if (steeper) {
                v = 1.0f - v;
                v = 1.0f - v * v;
            }
            break;
        case Method::EaseInOut:
            v -= Sinf(v * kTwoPi) / kTwoPi;
            // Squares the distance from the nearer end, on either side of the middle. For an input
            // of 0.25, v is about 0.091 here and ends near 0.017.
            if (steeper) {
                v = v * 2.0f - 1.0f;
                const float sign = v < 0.0f ? -1.0f : 1.0f;
                v = 1.0f - std::fabs(v);
                v = 1.0f - v * v;
                v = sign * v * 0.5f + 0.5f;
            }
            break;
        case Method::BounceIn:
            v = Bounce(v);
            break;
        case Method::BounceOut:
            v = 1.0f - Bounce(1.0f - v);
            break;
    }
    return v;
}

// The factor is clamped before easing, but the curve's result is not, so OnUpdate must cope with
// values outside 0 to 1. A curve without keys is skipped.
void UITweener::Sample(float factor, bool isFinished) {
    float v = factor < 0.0f ? 0.0f : (factor > 1.0f ? 1.0f : factor);
    v = Ease(method, steeperCurves, v);
    if (animationCurve.length() > 0) v = animationCurve.Evaluate(v);
    OnUpdate(v, isFinished);
}

void UITweener::Start() { Step(); }

void UITweener::Update() { Step(); }

// Makes the next Step after re-enabling wait out the delay again; mFactor is kept, so the run goes
// on from where it stopped.
void UITweener::OnDisable() { mStarted = false; }

void UITweener::Step() {
    const float delta = ignoreTimeScale ? eng::Time::unscaledDeltaTime() : eng::Time::deltaTime();
    const float time = ignoreTimeScale ? eng::Time::unscaledTime() : eng::Time::time();
    // The delay counts from the first step, not from the moment of enabling.
    if (!mStarted) {
        mStarted = true;
        mStartTime = time + delay;
    }
    if (time < mStartTime) return;

    mFactor += amountPerDelta() * delta;
    // A zero-length run ends at the far end of its direction even when no time passed this frame.
    if (duration == 0.0f) mFactor = mAmountPerDelta < 0.0f ? -1.0f : 2.0f;

    if (style == Style::Loop) {
        // Keeps the overshoot so that the loop's timing does not drift: 1.25 continues at 0.25.
        if (mFactor > 1.0f) mFactor -= std::floor(mFactor);
    } else if (style == Style::PingPong) {
        if (mFactor > 1.0f) {
            // Reflects the overshoot at the end and turns round: 1.25 becomes 0.75, and at the
            // other end -0.25 becomes 0.25.
            mFactor = 1.0f - (mFactor - std::floor(mFactor));
            mAmountPerDelta = -mAmountPerDelta;
        } else if (mFactor < 0.0f) {
            mFactor = -mFactor;
            mFactor -= std::floor(mFactor);
            mAmountPerDelta = -mAmountPerDelta;
        }
    }

    // The comparisons are strict, so a factor of exactly 1 is sampled as unfinished and the run
    // ends on the next step.
    if (style == Style::Once && (duration == 0.0f || mFactor > 1.0f || mFactor < 0.0f)) {
        mFactor = mFactor < 0.0f ? 0.0f : (mFactor > 1.0f ? 1.0f : mFactor);
        Sample(mFactor, true);
        // Disabling comes before the callbacks, so a listener that starts this tweener again is
        // not undone afterwards.
        if (duration == 0.0f || (mFactor == 1.0f && mAmountPerDelta > 0.0f) ||
            (mFactor == 0.0f && mAmountPerDelta < 0.0f))
            SetEnabled(false);

        // Also blocks nesting: a tweener that finishes inside another's callback still stops, but
        // raises no callbacks of its own.
        if (current == nullptr) {
            current = this;
            if (onFinished) {
                // Raise a detached copy: listeners added meanwhile land on the fresh event.
                mTemp = std::move(onFinished);
                onFinished = std::make_unique<UITweenerEvent>();
                mTemp->Invoke(this);
                onFinished = std::move(mTemp);
                mTemp.reset();
            }
            if (eventReceiver && !callWhenFinished.empty()) {
                for (auto& c : eventReceiver->components()) {
                    // Several components on the receiver may have the method, and each is called:
                    // first with this tweener as argument, then without arguments if that fails.
                    if (!eng::Reflection::HasMethod(*c, callWhenFinished)) continue;
                    auto r = eng::Reflection::Invoke(*c, callWhenFinished, {rttr::variant(this)});
                    if (!r.ok) eng::Reflection::Invoke(*c, callWhenFinished);
                }
            }
            current = nullptr;
        }
    } else {
        Sample(mFactor, false);
    }
}

// Steps at once, so with no delay pending the first change shows before the next frame.
void UITweener::Play(bool forward) {
    mAmountPerDelta = std::fabs(amountPerDelta());
    if (!forward) mAmountPerDelta = -mAmountPerDelta;
    SetEnabled(true);
    Step();
}

// Away from the start it reverses the current direction; at exactly 0 it plays forward. A run
// finished at 1 therefore goes back, and one finished at 0 goes out again.
void UITweener::Toggle() {
    if (mFactor > 0.0f)
        mAmountPerDelta = -amountPerDelta();
    else
        mAmountPerDelta = std::fabs(amountPerDelta());
    SetEnabled(true);
}

// The beginning depends on direction: a reversed tweener goes back to 1. The enabled state is left
// alone.
void UITweener::ResetToBeginning() {
    mStarted = false;
    mFactor = amountPerDelta() < 0.0f ? 1.0f : 0.0f;
    Sample(mFactor, false);
}

// Unlike ResetToBeginning, this stops the tweener and forces forward play from 0. Without doSample
// the object keeps its present look.
void UITweener::ResetToBeginningManual(bool doSample) {
    SetEnabled(false);
    mStarted = false;
    mAmountPerDelta = std::fabs(amountPerDelta());
    mFactor = 0.0f;
    if (doSample) Sample(0.0f, false);
}

void UITweener::RemoveOnFinished(const void* target, const std::string& methodName) {
    if (onFinished) onFinished->Remove(target, methodName);
    // While listeners are being raised they sit in mTemp, which is moved back afterwards; without
    // this line, a listener removed from inside a callback would return.
    if (mTemp) mTemp->Remove(target, methodName);
}

void UITweener::AddOnFinished(const void* target, std::string methodName, UITweenerEvent::Handler handler) {
    if (!onFinished) onFinished = std::make_unique<UITweenerEvent>();
    onFinished->Add(target, std::move(methodName), std::move(handler));
}

// The component matters only when there is a parent to redirect to. Once found it is kept, so
// later calls are cheap.
void UITweener::Cache() {
    if (!tweenFab && gameObject() && transform()->parent()) tweenFab = GetComponent<MGTweenFab>();
}

// Checks the parent again, so a tweener detached after Cache drives its own object.
eng::SceneObject* UITweener::DrivenObject() const {
    if (tweenFab && transform()->parent()) return transform()->parent()->gameObject();
    return gameObject();
}

// Walks up and puts each parent's name in front, giving for example "Root/Panel/Button"; null
// gives an empty string.
std::string UITweener::GetHierarchy(const eng::SceneObject* go) {
    if (!go) return "";
    std::string path = go->name();
    for (eng::Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
    return path;
}

// Duration must be set before amountPerDelta is called, so that the rate fits the new run. Method,
// delay and the onFinished listeners are not reset here.
void UITweener::PrepareBegin(float newDuration) {
    mStarted = false;
    duration = newDuration;
    mFactor = 0.0f;
    mAmountPerDelta = std::fabs(amountPerDelta());
    style = Style::Once;
    animationCurve = IdentityCurve();
    eventReceiver = nullptr;
    callWhenFinished.clear();
    SetEnabled(true);
}

// Set the end points first, since the final value is sampled immediately. This bypasses Step, so
// no finish callbacks are raised.
void UITweener::SnapIfInstant(float newDuration) {
    if (newDuration > 0.0f) return;
    Sample(1.0f, true);
    SetEnabled(false);
}

void UITweener::ReportAddFailure(const std::string& typeName, eng::SceneObject* go) {
    MGGUIDebug::LogError("Unable to add " + typeName + " to " + GetHierarchy(go), go);
}

// Play is overloaded, so the cast is needed to select the version without arguments.
ENG_REFLECT {
    eng::Reflection::Enum<UITweener::Method>(
        "UITweener.Method", rttr::value("Linear", UITweener::Method::Linear),
        rttr::value("EaseIn", UITweener::Method::EaseIn), rttr::value("EaseOut", UITweener::Method::EaseOut),
        rttr::value("EaseInOut", UITweener::Method::EaseInOut), rttr::value("BounceIn", UITweener::Method::BounceIn),
        rttr::value("BounceOut", UITweener::Method::BounceOut));
    eng::Reflection::Enum<UITweener::Style>("UITweener.Style", rttr::value("Once", UITweener::Style::Once),
                                            rttr::value("Loop", UITweener::Style::Loop),
                                            rttr::value("PingPong", UITweener::Style::PingPong));
    eng::Reflection::Enum<AnimationOrTween::Direction>(
        "AnimationOrTween.Direction", rttr::value("Reverse", AnimationOrTween::Direction::Reverse),
        rttr::value("Toggle", AnimationOrTween::Direction::Toggle),
        rttr::value("Forward", AnimationOrTween::Direction::Forward));
    eng::Reflect<UITweener>("UITweener")
        .Field("TweenName", &UITweener::TweenName)
        .Field("method", &UITweener::method)
        .Field("style", &UITweener::style)
        .Field("ignoreTimeScale", &UITweener::ignoreTimeScale)
        .Field("delay", &UITweener::delay)
        .Field("duration", &UITweener::duration)
        .Field("steeperCurves", &UITweener::steeperCurves)
        .Field("hasTweenGroup", &UITweener::hasTweenGroup)
        .Field("eventReceiver", &UITweener::eventReceiver)
        .Field("callWhenFinished", &UITweener::callWhenFinished)
        .Method("Play", static_cast<void (UITweener::*)()>(&UITweener::Play))
        .Method("PlayForward", &UITweener::PlayForward)
        .Method("PlayReverse", &UITweener::PlayReverse)
        .Method("Toggle", &UITweener::Toggle)
        .Method("ResetToBeginning", &UITweener::ResetToBeginning);
}

}  // namespace MGGUI
