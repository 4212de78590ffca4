/*
 * Measures progress along a track by world x and keeps the level box, stored relative to the
 * container so that it follows when the container moves.
 */
#include "tracks/TrackContainer.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"

eng::Bounds TrackContainer::Bounds() const {
    eng::Bounds b = _bounds;
    b.center += transform()->position();
    return b;
}

float TrackContainer::CalculateProgress(const eng::Vector3& worldPos) const {
    eng::Matrix4x4 m = transform()->localToWorldMatrix();
    float a = eng::Mat::MultiplyPoint3x4(m, Nodes[0]).x;
    float b = eng::Mat::MultiplyPoint3x4(m, Nodes[1]).x;
    // An entry and exit at one x would divide by zero: such a container has no way to go.
    if (b == a) return 0.0f;
    // Not clamped: with entry 10 and exit 30, x = 25 gives 0.75 and x = 5 gives -0.25.
    return (worldPos.x - a) / (b - a);
}

bool TrackContainer::CheckHalfWay(const eng::Vector3& worldPos, float& progress) {
    progress = CalculateProgress(worldPos);
    bool h = progress > 0.5f;
    // Reports only a change of side, in either direction; exactly 0.5 still counts as the first
    // half.
    if (h == IsHalfWay) return false;
    IsHalfWay = h;
    return true;
}

void TrackContainer::RecalculateBounds() {
    auto colliders = gameObject()->GetComponentsInChildren<eng::Collider>(false);
    // Without colliders the previous box is kept.
    if (colliders.empty()) return;
    eng::Bounds box = colliders.front()->bounds();
    for (size_t i = 1; i < colliders.size(); ++i) box.Encapsulate(colliders[i]->bounds());
    eng::Vector3 c = box.center - transform()->position();
    eng::Vector3 s = box.size();
    // Raising the centre by 500 and the height by 1000 keeps the floor and lifts only the top: 0
    // to 20 becomes 0 to 1020. The x sides gain 25 each.
    _bounds = eng::Bounds(eng::Vector3(c.x, c.y + 500.0f, c.z), eng::Vector3(s.x + 50.0f, s.y + 1000.0f, std::max(s.z, 25.0f)));
}

ENG_REFLECT {
    eng::Reflect<TrackContainer>("TrackContainer").Field("Index", &TrackContainer::Index).Field("IsHalfWay", &TrackContainer::IsHalfWay);
}
