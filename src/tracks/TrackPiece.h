#pragma once
// A piece of track: a Piece whose render mesh and collider are assembled from the world's segment
// meshes bent along its curve, joined seamlessly to the pieces linked at its ends.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/physics/MeshCollider.h"
#include "tracks/Curve3D.h"
#include "tracks/Piece.h"
#include "tracks/TrackSegment.h"

class TrackPiece : public Piece {
public:
    struct WorldSpecificSettings {
        std::string Name;
        std::vector<TrackSegmentKnot> Knots;
    };

    // Every enabled track piece (Snap reorders it in place).
    static std::vector<TrackPiece*>& Pieces();
    static inline float SnapDistance = 2.5f;

    std::shared_ptr<Topology::Curve3D> Curve;
    std::shared_ptr<TrackSegmentSet> SegmentSet;
    bool StickyOverride = false;
    bool shouldRebuild = true;
    bool rebuildOnEnable = false;
    int WorldIndex = 0;
    std::vector<WorldSpecificSettings> WorldSettings;
    std::vector<TrackSegmentKnot> tempKnots;
    std::array<eng::Vector3, 2> Nodes{eng::Vector3(0.0f), eng::Vector3(0.0f)};
    std::array<eng::Ref<TrackPiece>, 2> Neighbors;
    int SegmentCount = 0;
    float MeshLength = 0.0f;
    eng::Ref<eng::MeshFilter> meshFilter;
    eng::Ref<eng::MeshCollider> meshCollider;
    eng::Ref<eng::MeshRenderer> meshRenderer;
    std::shared_ptr<eng::Mesh> filterMesh;
    std::shared_ptr<eng::Mesh> colliderMesh;
    std::vector<eng::Ref<eng::SceneObject>> fixtures;

    // The knot list of the current world (tempKnots, logged, when the world has no entry).
    const std::vector<TrackSegmentKnot>& Knots() const;
    TrackSegmentKnot FirstSegmentKnot() const;
    TrackSegmentKnot LastSegmentKnot() const;
    void Init();
    void Rebuild() override;
    // SegmentCount + 2 knots: the neighbours' at both ends, or None caps.
    std::vector<TrackSegmentKnot> GetKnots() const;
    // Frame at distance x along the mesh, in this piece's local space, continued onto the neighbours.
    eng::Matrix4x4 EvaluateUpFrame(double x) const;
    eng::Vector3 GetWorldNode(int index) const;

    // Links and snapping.
    eng::Vector3 GetSnapVector(const TrackPiece* other, bool start) const;
    void SnapToPiece(const TrackPiece& other, bool start);
    void SetNeighbor(TrackPiece* other, bool start);
    void Snap() override;
    void Disconnect() override;

    // Bends positions (and normals, when given) of a merged segment mesh along the piece.
    void BendVertices(std::vector<eng::Vector3>& positions, std::vector<eng::Vector3>* normals) const;
    // Triangles of the collider mesh (0 without one).
    int ColliderTriangleCount() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The matrices that carry a neighbour's frames into this piece's space, computed once per bend.
    struct FrameSource {
        const TrackPiece* self = nullptr;
        const TrackPiece* prev = nullptr;
        const TrackPiece* next = nullptr;
        eng::Matrix4x4 prevToLocal{1.0f}, nextToLocal{1.0f};
        eng::Matrix4x4 Frame(double x) const;
    };
    FrameSource MakeFrameSource() const;
    int BuiltSegmentCount() const;
    void BuildRenderMesh(const std::vector<TrackSegmentKnot>& A, const FrameSource& src);
    void BuildColliderMesh(const std::vector<TrackSegmentKnot>& A, const FrameSource& src);
    void BuildFixtures(const std::vector<TrackSegmentKnot>& A, const FrameSource& src);
    int KnotOf(float x, float t, int S) const;
};
