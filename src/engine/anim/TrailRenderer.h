#pragma once
// A fading ribbon behind a moving object: world positions it passed, kept for `time` seconds, drawn as
// camera-facing quads that thin and fade with age.

#include <vector>

#include "engine/core/Math.h"
#include "engine/mesh/Renderer.h"
#include "engine/render/Billboards.h"

namespace eng {

class TrailRenderer : public Renderer, public BillboardSource {
public:
    TrailRenderer();
    ~TrailRenderer() override;

    float time = 5.0f;  // seconds a point lasts
    float minVertexDistance = 0.1f;
    float startWidth = 1.0f, endWidth = 0.0f;  // at the head and the tail
    Color startColor{1.0f}, endColor{1.0f, 1.0f, 1.0f, 0.0f};
    // While false the trail adds no points; the ones it has still age out.
    bool emitting = true;

    // Drops every point, so that a teleported object leaves no streak.
    void Clear();
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const;
    // Oldest first.
    std::vector<Vector3> GetPositions() const;

    // Records the object's position and ages the points (the anim system calls it after LateUpdate).
    void Tick();

    Bounds bounds() const override;
    void CollectBillboards(std::vector<Billboard>& out) const override;
    int billboardLayer() const override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Point {
        Vector3 position;
        float born;
    };
    std::vector<Point> points_;
    float clock_ = 0.0f;
};

}  // namespace eng
