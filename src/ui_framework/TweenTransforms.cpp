/*
 * Turns the eased factor from UITweener into writes to an object's position, scale, rotation or
 * whole pose. A sample arrives in OnUpdate, is blended between from and to, and goes out through a
 * setter that looks up the driven transform on first use. The base Cache must run before
 * DrivenObject, because it finds the component that redirects the tween to the parent object. With
 * no driven object the setters do nothing and the getters return neutral values.
 */
#include "ui_framework/TweenTransforms.h"

#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

namespace MGGUI {

namespace {
// Weights are not clamped, so a curve that overshoots carries the value past its end: from 0 to 10
// with t = 1.2 gives 0 * -0.2 + 10 * 1.2 = 12.
eng::Vector3 LerpUnclamped(const eng::Vector3& a, const eng::Vector3& b, float t) { return a * (1.0f - t) + b * t; }
}  // namespace

// Sets mCached even when no transform is found, so the getters and setters look up once and then
// accept null. Call it again after the driven object changes; otherwise the old pointer stays in
// use.
void TransformTweener::Cache() {
    UITweener::Cache();
    mCached = true;
    eng::SceneObject* go = DrivenObject();
    mTrans = go ? go->transform() : nullptr;
}

// Position ---------------------------------------------------------------------------------------

eng::Vector3 TweenPosition::value() {
    if (!mCached) Cache();
    if (!mTrans) return eng::Vector3(0.0f);
    return worldSpace ? mTrans->position() : mTrans->localPosition();
}

void TweenPosition::SetValue(const eng::Vector3& v) {
    if (!mCached) Cache();
    if (!mTrans) return;
    // A world-space move writes the whole vector and returns before the axis flags are looked at,
    // so tweenX and tweenY matter only for local moves.
    if (worldSpace) {
        mTrans->SetPosition(v);
        return;
    }
    // UI objects move by their anchored position; only the flagged axes change.
    if (auto* rt = dynamic_cast<eng::RectTransform*>(mTrans)) {
        eng::Vector2 cur = rt->anchoredPosition();
        if (tweenX) cur.x = v.x;
        if (tweenY) cur.y = v.y;
        rt->SetAnchoredPosition(cur);
        return;
    }
    // Starts from the current position so that an unflagged axis, and z, keep what they have now.
    // With tweenY off, (5, 7, 2) sent the value (9, 9, 9) becomes (9, 7, 2).
    eng::Vector3 cur = mTrans->localPosition();
    if (tweenX) cur.x = v.x;
    if (tweenY) cur.y = v.y;
    mTrans->SetLocalPosition(cur);
}

void TweenPosition::OnUpdate(float factor, bool) { SetValue(LerpUnclamped(from, to, factor)); }

TweenPosition* TweenPosition::Begin(eng::SceneObject* go, float duration, const eng::Vector3& pos) {
    return UITweener::BeginFromCurrent<TweenPosition>(go, duration, pos);
}

// Scale ------------------------------------------------------------------------------------------

eng::Vector3 TweenScale::value() {
    if (!mCached) Cache();
    return mTrans ? mTrans->localScale() : eng::Vector3(1.0f);
}

void TweenScale::SetValue(const eng::Vector3& v) {
    if (!mCached) Cache();
    if (mTrans) mTrans->SetLocalScale(v);
}

void TweenScale::OnUpdate(float factor, bool) { SetValue(LerpUnclamped(from, to, factor)); }

TweenScale* TweenScale::Begin(eng::SceneObject* go, float duration, const eng::Vector3& scale) {
    return UITweener::BeginFromCurrent<TweenScale>(go, duration, scale);
}

// Rotation ---------------------------------------------------------------------------------------

eng::Quaternion TweenRotation::rotation() {
    if (!mCached) Cache();
    return mTrans ? mTrans->localRotation() : eng::Quat::Identity();
}

void TweenRotation::SetRotation(const eng::Quaternion& q) {
    if (!mCached) Cache();
    if (mTrans) mTrans->SetLocalRotation(q);
}

void TweenRotation::SetStartToCurrentValue() { from = eng::Quat::EulerAngles(rotation()); }
void TweenRotation::SetEndToCurrentValue() { to = eng::Quat::EulerAngles(rotation()); }

// Blending the angles axis by axis can follow a full turn: from 0 to 360 about z passes 180 at
// factor 0.5. The slerp blends orientations, and for it 0 and 360 are the same one, so use it for
// the direct way between two poses and not for spins.
void TweenRotation::OnUpdate(float factor, bool) {
    if (quaternionLerp)
        SetRotation(eng::Quat::Slerp(eng::Quat::Euler(from), eng::Quat::Euler(to), factor));
    else
        SetRotation(eng::Quat::Euler(eng::Vector3(eng::Mathf::Lerp(from.x, to.x, factor),
                                                  eng::Mathf::Lerp(from.y, to.y, factor),
                                                  eng::Mathf::Lerp(from.z, to.z, factor))));
}

// Written out instead of using BeginFromCurrent because the end points are Euler angles while the
// argument is a quaternion. Both must be set before SnapIfInstant, which samples the end value at
// once when the duration is not positive.
TweenRotation* TweenRotation::Begin(eng::SceneObject* go, float duration, const eng::Quaternion& rot) {
    auto* c = UITweener::Begin<TweenRotation>(go, duration);
    if (!c) return nullptr;
    c->from = eng::Quat::EulerAngles(c->rotation());
    c->to = eng::Quat::EulerAngles(rot);
    c->SnapIfInstant(duration);
    return c;
}

// Transform --------------------------------------------------------------------------------------

void TweenTransform::OnUpdate(float factor, bool isFinished) {
    // Without a target there is nothing to blend towards, so the object is left alone and its
    // start pose is not captured yet.
    if (!to) return;
    // The start pose is captured together with the transform, at the first sample that has both a
    // target and a driven object. Position and rotation are taken in world space, but scale is
    // local, so differing parent scales still show.
    if (!mTrans) {
        UITweener::Cache();
        eng::SceneObject* go = DrivenObject();
        if (!go) return;
        mTrans = go->transform();
        mPos = mTrans->position();
        mRot = mTrans->rotation();
        mScale = mTrans->localScale();
    }
    // An explicit start transform is read anew at each sample, as is the target, so the blend
    // follows them while they move. The captured pose is used only when from is null.
    if (from) {
        mTrans->SetPosition(from->position() * (1.0f - factor) + to->position() * factor);
        mTrans->SetLocalScale(from->localScale() * (1.0f - factor) + to->localScale() * factor);
        mTrans->SetRotation(eng::Quat::Slerp(from->rotation(), to->rotation(), factor));
    } else {
        mTrans->SetPosition(mPos * (1.0f - factor) + to->position() * factor);
        mTrans->SetLocalScale(mScale * (1.0f - factor) + to->localScale() * factor);
        mTrans->SetRotation(eng::Quat::Slerp(mRot, to->rotation(), factor));
    }
    // Comes last, after the final pose has been written, and only on a finishing sample.
    if (parentWhenFinished && isFinished) mTrans->SetParent(to, true);
}

// A null start selects the captured pose in OnUpdate.
TweenTransform* TweenTransform::Begin(eng::SceneObject* go, float duration, eng::Transform* target) {
    return Begin(go, duration, nullptr, target);
}

TweenTransform* TweenTransform::Begin(eng::SceneObject* go, float duration, eng::Transform* fromT,
                                      eng::Transform* toT) {
    auto* c = UITweener::Begin<TweenTransform>(go, duration);
    if (!c) return nullptr;
    c->from = fromT;
    c->to = toT;
    c->SnapIfInstant(duration);
    return c;
}

// Reflection finds these fields by the given strings, so renaming a C++ member does not change its
// registered name. Runtime state such as the cached transform is left out.
ENG_REFLECT {
    eng::Reflect<TweenPosition>("TweenPosition")
        .Base<UITweener>()
        .Field("tweenX", &TweenPosition::tweenX)
        .Field("tweenY", &TweenPosition::tweenY)
        .Field("from", &TweenPosition::from)
        .Field("to", &TweenPosition::to)
        .Field("worldSpace", &TweenPosition::worldSpace);
    eng::Reflect<TweenScale>("TweenScale")
        .Base<UITweener>()
        .Field("from", &TweenScale::from)
        .Field("to", &TweenScale::to)
        .Field("updateTable", &TweenScale::updateTable);
    eng::Reflect<TweenRotation>("TweenRotation")
        .Base<UITweener>()
        .Field("from", &TweenRotation::from)
        .Field("to", &TweenRotation::to)
        .Field("quaternionLerp", &TweenRotation::quaternionLerp);
    eng::Reflect<TweenTransform>("TweenTransform")
        .Base<UITweener>()
        .Field("from", &TweenTransform::from)
        .Field("to", &TweenTransform::to)
        .Field("parentWhenFinished", &TweenTransform::parentWhenFinished);
}

}  // namespace MGGUI
