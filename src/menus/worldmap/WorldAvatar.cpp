/*
 * Moves the marker to a world position along an arc, one hop at a time. JumpTo ends the current
 * hop and starts HopRoutine from wherever the marker is, which then places it each frame.
 */
#include "menus/worldmap/WorldAvatar.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void WorldAvatar::JumpTo(const eng::Vector3& pos, bool instant) {
    // Two hops left running would both write the position in the same frame.
    StopRoutine(hop);
    float duration = instant ? 0.0f : JumpDuration;
    // An inactive avatar cannot run a hop: it is placed at once.
    if (!gameObject()->activeInHierarchy()) {
        transform()->SetPosition(pos);
        return;
    }
    hop = StartRoutine(HopRoutine(transform()->position(), pos, duration));
}

eng::Routine WorldAvatar::HopRoutine(eng::Vector3 from, eng::Vector3 to, float duration) {
    float start = eng::Time::time();
    for (;;) {
        float t = duration == 0.0f ? 1.0f : eng::Mathf::Min((eng::Time::time() - start) / duration, 1.0f);
        eng::Vector3 p = eng::Vec::LerpUnclamped(from, to, t);
        // 4t(1 - t) is 0 at both ends and 1 at t = 0.5, so a JumpHeight of 2 peaks 2 units above
        // the straight line.
        p.y += JumpHeight * 4.0f * t * (1.0f - t);
        transform()->SetPosition(p);
        if (t >= 1.0f) break;
        co_await eng::NextFrame{};
    }
    co_await eng::NextFrame{};
}

ENG_REFLECT {
    eng::Reflect<WorldAvatar>("WorldAvatar")
        .Field("JumpHeight", &WorldAvatar::JumpHeight)
        .Field("JumpDuration", &WorldAvatar::JumpDuration);
}
