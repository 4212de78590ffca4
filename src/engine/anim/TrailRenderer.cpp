/*
 * Samples an object's position into a list of timestamped points and turns that list into
 * billboards. Tick advances a private clock, drops expired points from the front and appends new
 * ones at the back, so the list stays in order of birth. CollectBillboards and bounds read that
 * same list. Enabling registers the trail with AnimSystem and Billboards, and both disabling and
 * destruction take it out again.
 */
#include "engine/anim/TrailRenderer.h"

#include <algorithm>

#include "engine/anim/AnimSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/mesh/Material.h"

namespace eng {

namespace {
// A long trail on a slow frame rate must not grow without bound.
constexpr size_t kMaxPoints = 4096;
}  // namespace

TrailRenderer::TrailRenderer() = default;

TrailRenderer::~TrailRenderer() {
    AnimSystem::Unregister(this);
    Billboards::Unregister(this);
}

void TrailRenderer::Awake() { AnimSystem::Ensure(); }

void TrailRenderer::OnEnable() {
    AnimSystem::Register(this);
    Billboards::Register(this);
}

void TrailRenderer::OnDisable() {
    AnimSystem::Unregister(this);
    Billboards::Unregister(this);
}

void TrailRenderer::Clear() { points_.clear(); }

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3(0.0f);
    return points_[static_cast<size_t>(index)].position;
}

std::vector<Vector3> TrailRenderer::GetPositions() const {
    std::vector<Vector3> out;
    out.reserve(points_.size());
    for (const Point& p : points_) out.push_back(p.position);
    return out;
}

void TrailRenderer::Tick() {
    clock_ += Time::deltaTime();
    // Births only grow along the list, so the first point still young enough ends the expired run.
    // With time 5 and the clock at 12, a point born at 6 goes and one born at 8 stays.
    auto old = std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return clock_ - p.born <= time; });
    points_.erase(points_.begin(), old);
    if (!emitting || !transform()) return;
    Vector3 here = transform()->position();
    // Distance is measured from the last stored point, not the last frame, so slow movement still
    // adds up to a new point.
    if (points_.empty() || Vec::Distance(points_.back().position, here) >= minVertexDistance) {
        if (points_.size() >= kMaxPoints) points_.erase(points_.begin());
        points_.push_back({here, clock_});
    }
}

Bounds TrailRenderer::bounds() const {
    Vector3 head = transform() ? transform()->position() : Vector3(0.0f);
    // Starts as an empty box at the object, so a trail without points still has a place.
    Bounds b(head, Vector3(0.0f));
    for (const Point& p : points_) b.Encapsulate(p.position);
    b.Expand(std::max(startWidth, endWidth));
    return b;
}

int TrailRenderer::billboardLayer() const { return gameObject() ? gameObject()->layer() : 0; }

void TrailRenderer::CollectBillboards(std::vector<Billboard>& out) const {
    if (!isActiveAndEnabled() || points_.empty() || time <= 0.0f) return;
    // The material's tint fades every trail that shares it, as the game's speed effects expect.
    Color tint{1.0f};
    if (auto m = sharedMaterial(); m && m->HasProperty("_TintColor")) tint = m->GetColor("_TintColor");
    for (const Point& p : points_) {
        // The early return for a time of zero or less keeps this division valid. The clamp covers
        // a time shortened since the last Tick. With the default widths and time 5, a point 2
        // seconds old has age 0.4 and width 0.6.
        float age = Mathf::Clamp01((clock_ - p.born) / time);
        Color c = (startColor + (endColor - startColor) * age) * tint;
        float width = startWidth + (endWidth - startWidth) * age;
        if (c.a <= 0.0f || width <= 0.0f) continue;
        out.push_back({p.position, width, 0.0f, c});
    }
}

}  // namespace eng
