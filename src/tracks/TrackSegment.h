#pragma once
// The per-world segment meshes that dress every track curve: knot types, knots, one segment per
// pair of knot types, and the set of a world.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneFile.h"
#include "engine/mesh/Material.h"
#include "engine/mesh/Mesh.h"

enum class KnotType { None = 0, Open = 1, Closed = 2, Invisible = 3 };

class TrackSegmentKnot {
public:
    static constexpr int typeCount = 4;
    static const eng::Color Gray4;
    static std::shared_ptr<TrackSegmentKnot> Default();

    KnotType Type = KnotType::Open;
    eng::Color Color = Gray4;
    float Speed = 0.0f;
    float Acceleration = 0.0f;

    TrackSegmentKnot() = default;
    TrackSegmentKnot(KnotType type, const eng::Color& color, float speed)
        : Type(type), Color(color), Speed(speed), Acceleration(speed) {}
    TrackSegmentKnot(KnotType type, const eng::Color& color, float speed, float acceleration)
        : Type(type), Color(color), Speed(speed), Acceleration(acceleration) {}
    std::shared_ptr<TrackSegmentKnot> Copy() const { return std::make_shared<TrackSegmentKnot>(*this); }
};

// A fixture template of a segment, with the one field the rebuild reads before instantiating it.
struct SegmentFixture {
    std::string path;
    std::shared_ptr<eng::TemplateAsset> asset;
    bool InEditorOnly = false;
};

struct TrackSegment {
    std::shared_ptr<eng::Mesh> ColliderMesh;
    std::vector<std::shared_ptr<eng::Mesh>> SubMeshes;
    std::vector<SegmentFixture> Fixtures;
    // The collider for -1, otherwise the sub-mesh of that material (null when there is none).
    std::shared_ptr<eng::Mesh> GetMesh(int materialID) const;
};

class TrackSegmentSet {
public:
    std::string Name;
    float SegmentLength = 2.5f;
    std::vector<std::shared_ptr<eng::Material>> Materials;
    std::vector<std::shared_ptr<TrackSegment>> Segments = std::vector<std::shared_ptr<TrackSegment>>(16);

    // Segments[start * 4 + end], or null for an empty entry or a type outside the table.
    const TrackSegment* GetSegment(KnotType start, KnotType end) const;

    // "<path>.segmentset.json": meshes, materials and fixture templates by resource path.
    static std::shared_ptr<TrackSegmentSet> FromJson(const std::string& text, const std::string& where);
};
