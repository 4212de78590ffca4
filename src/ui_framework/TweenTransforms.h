/*
 * Declares tweeners that blend a transform's position, scale or rotation, or its whole pose
 * towards another transform. The first three share a base that caches the driven transform; their
 * end points are plain values that can be filled from the current pose or applied at once. The
 * whole-pose tweener derives from UITweener directly and keeps its own transform pointer and start
 * pose, since its end points are live transforms.
 */
#pragma once
// Tweeners of a transform's pose: position, scale, rotation and a blend towards another transform.

#include "engine/core/Math.h"
#include "ui_framework/UITweener.h"

namespace MGGUI {

// Base of the tweeners that drive the driven object's own transform, looked up once.
class TransformTweener : public UITweener {
public:
    void Cache() override;

protected:
    eng::Transform* mTrans = nullptr;
    // Kept apart from mTrans because null is a valid lookup result: it tells "looked up, nothing
    // there" from "not looked up yet".
    bool mCached = false;
};

class TweenPosition : public TransformTweener {
public:
    bool tweenX = true;
    bool tweenY = true;
    eng::Vector3 from{0.0f};
    eng::Vector3 to{0.0f};
    // When set, values are world positions and the two axis flags are ignored.
    bool worldSpace = false;

    eng::Vector3 value();
    void SetValue(const eng::Vector3& v);
    static TweenPosition* Begin(eng::SceneObject* go, float duration, const eng::Vector3& pos);
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void SetCurrentValueToStart() { SetValue(from); }
    void SetCurrentValueToEnd() { SetValue(to); }

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

class TweenScale : public TransformTweener {
public:
    eng::Vector3 from{1.0f};
    eng::Vector3 to{1.0f};
    bool updateTable = false;

    eng::Vector3 value();
    void SetValue(const eng::Vector3& v);
    static TweenScale* Begin(eng::SceneObject* go, float duration, const eng::Vector3& scale);
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void SetCurrentValueToStart() { SetValue(from); }
    void SetCurrentValueToEnd() { SetValue(to); }

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

class TweenRotation : public TransformTweener {
public:
    // End points are Euler angles, not quaternions, so they can describe a turn of 360 or more.
    eng::Vector3 from{0.0f};
    eng::Vector3 to{0.0f};
    bool quaternionLerp = false;

    eng::Quaternion rotation();
    void SetRotation(const eng::Quaternion& q);
    static TweenRotation* Begin(eng::SceneObject* go, float duration, const eng::Quaternion& rot);
    void SetStartToCurrentValue() override;
    void SetEndToCurrentValue() override;
    void SetCurrentValueToStart() { SetRotation(eng::Quat::Euler(from)); }
    void SetCurrentValueToEnd() { SetRotation(eng::Quat::Euler(to)); }

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

class TweenTransform : public UITweener {
public:
    // May stay null, in which case the blend starts from the pose held in mPos, mRot and mScale. A
    // null to makes OnUpdate do nothing.
    eng::Transform* from = nullptr;
    eng::Transform* to = nullptr;
    bool parentWhenFinished = false;

    static TweenTransform* Begin(eng::SceneObject* go, float duration, eng::Transform* to);
    static TweenTransform* Begin(eng::SceneObject* go, float duration, eng::Transform* from, eng::Transform* to);

protected:
    void OnUpdate(float factor, bool isFinished) override;
    eng::Transform* mTrans = nullptr;
    // Start pose, filled when mTrans is first resolved; position and rotation are in world space,
    // scale is local.
    eng::Vector3 mPos{0.0f};
    eng::Quaternion mRot{1.0f, 0.0f, 0.0f, 0.0f};
    eng::Vector3 mScale{1.0f};
};

}  // namespace MGGUI
