/*
 * Gives a track piece its measurements and the moving frame that bends straight segment meshes
 * along its curve. Init derives the end nodes, the whole number of segments and the mesh length;
 * GetKnots and the frame code depend on those values, for this piece and for its linked
 * neighbours. A FrameSource captures the neighbours' transforms so that distances before the start
 * or past the end continue onto their curves. Enabled pieces also sit in a shared registry that
 * snapping searches.
 */
#include "tracks/TrackPiece.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "tracks/MatrixExtension.h"

// Created on first call, so it does not depend on static initialization order. It holds plain
// pointers without ownership; OnDisable and OnDestroy must remove them before a piece goes away.
std::vector<TrackPiece*>& TrackPiece::Pieces() {
    static std::vector<TrackPiece*> list;
    return list;
}

const std::vector<TrackSegmentKnot>& TrackPiece::Knots() const {
    int count = static_cast<int>(WorldSettings.size());
    // A world index past the list falls back to the last entry: index 5 with 3 entries uses entry
    // 2. An empty list or a negative index reaches the error and tempKnots.
    int index = WorldIndex < count ? WorldIndex : count - 1;
    if (index >= 0 && index < count) return WorldSettings[static_cast<size_t>(index)].Knots;
    eng::Log::Errorf("TrackPiece",
                     "Please make sure the WorldSettings list is filled for trackpiece {0} , it tries to look for index {1}",
                     gameObject() ? gameObject()->name() : std::string(), index);
    return tempKnots;
}

namespace {
// An empty knot list has nothing to index: the authoring tool's default knot stands in.
const TrackSegmentKnot& KnotAt(const std::vector<TrackSegmentKnot>& k, long i) {
    static const TrackSegmentKnot fallback = *TrackSegmentKnot::Default();
    if (k.empty()) return fallback;
    long n = static_cast<long>(k.size());
    // Wraps in both directions, since % alone keeps the sign: with 4 knots, 5 gives knot 1 and -1
    // gives knot 3.
    return k[static_cast<size_t>(((i % n) + n) % n)];
}
}  // namespace

TrackSegmentKnot TrackPiece::FirstSegmentKnot() const { return KnotAt(Knots(), 0); }

// The index wraps as well: with SegmentCount 4, a list of 5 knots ends on knot 4, but a list of 4
// ends on knot 0 again.
TrackSegmentKnot TrackPiece::LastSegmentKnot() const { return KnotAt(Knots(), SegmentCount); }

void TrackPiece::Init() {
    if (!Curve || !SegmentSet) return;
    // A negative x scale mirrors the piece, so the curve's two ends trade places as nodes 0 and 1.
    if (transform() && transform()->localScale().x < 0.0f) {
        Nodes[0] = Curve->EvaluateED(1.0);
        Nodes[1] = Curve->EvaluateED(0.0);
    } else {
        Nodes[0] = Curve->EvaluateED(0.0);
        Nodes[1] = Curve->EvaluateED(1.0);
    }
    float ratio = static_cast<float>(Curve->Length) / SegmentSet->SegmentLength;
    // Rounds to whole segments: a curve of 27 with segments of 10 gets 3 segments and a MeshLength
    // of 30. Frame divides by MeshLength, so those 30 units still cover the curve exactly once. A
    // zero segment length makes the ratio non-finite and counts as one segment.
    float rounded = std::isfinite(ratio) ? std::nearbyint(ratio) : 1.0f;
    SegmentCount = std::max(1, static_cast<int>(std::min(rounded, 4096.0f)));
    MeshLength = static_cast<float>(SegmentCount) * SegmentSet->SegmentLength;
}

std::vector<TrackSegmentKnot> TrackPiece::GetKnots() const {
    const auto& K = Knots();
    int SC = SegmentCount;
    std::vector<TrackSegmentKnot> A(static_cast<size_t>(SC) + 2);
    // Segment j lies between knots j and j + 1. Slots 1 to SegmentCount are this piece's own; the
    // two outer slots are replaced below.
    for (int i = 0; i < SC + 2; ++i) A[static_cast<size_t>(i)] = KnotAt(K, i);
    if (TrackPiece* p = Neighbors[0].Get()) {
        // Uses the neighbour's SegmentCount, so that piece must have run Init.
        A[0] = p->LastSegmentKnot();
    } else {
        A[0] = FirstSegmentKnot();
        // Only the type changes, so colour, speed and acceleration still carry through to the cap.
        A[0].Type = KnotType::None;
    }
    if (TrackPiece* n = Neighbors[1].Get()) {
        A[static_cast<size_t>(SC) + 1] = n->FirstSegmentKnot();
    } else {
        A[static_cast<size_t>(SC) + 1] = LastSegmentKnot();
        A[static_cast<size_t>(SC) + 1].Type = KnotType::None;
    }
    return A;
}

TrackPiece::FrameSource TrackPiece::MakeFrameSource() const {
    FrameSource s;
    s.self = this;
    s.prev = Neighbors[0].Get();
    s.next = Neighbors[1].Get();
    // Goes from the neighbour's space through world space into this one. The result is a snapshot
    // and goes stale once either piece moves.
    eng::Matrix4x4 toLocal = transform()->worldToLocalMatrix();
    if (s.prev) s.prevToLocal = toLocal * s.prev->transform()->localToWorldMatrix();
    if (s.next) s.nextToLocal = toLocal * s.next->transform()->localToWorldMatrix();
    return s;
}

eng::Matrix4x4 TrackPiece::FrameSource::Frame(double x) const {
    if (x < 0.0 && prev) {
        if (!prev->Curve) {
            eng::Log::Error("TrackPiece", "Trackpiece has no Curve");
            return self->Curve->EvaluateUpFrameED(x / self->MeshLength);
        }
        // Measures back from the neighbour's end: x = -5 on a neighbour 20 long gives 0.75.
        return prevToLocal * prev->Curve->EvaluateUpFrameED(x / prev->MeshLength + 1.0);
    }
    if (x <= self->MeshLength || !next) return self->Curve->EvaluateUpFrameED(x / self->MeshLength);
    if (!next->Curve) {
        eng::Log::Error("TrackPiece", "Trackpiece has no Curve");
        return self->Curve->EvaluateUpFrameED(x / self->MeshLength);
    }
    // Measures on from this piece's end: x = 105 on a piece 100 long, with a neighbour 50 long,
    // gives 0.1.
    return nextToLocal * next->Curve->EvaluateUpFrameED((x - self->MeshLength) / next->MeshLength);
}

eng::Matrix4x4 TrackPiece::EvaluateUpFrame(double x) const {
    if (!Curve || MeshLength <= 0.0f) return eng::Matrix4x4(1.0f);
    return MakeFrameSource().Frame(x);
}

eng::Vector3 TrackPiece::GetWorldNode(int index) const {
    return eng::Mat::MultiplyPoint3x4(transform()->localToWorldMatrix(), Nodes[static_cast<size_t>(index == 0 ? 0 : 1)]);
}

void TrackPiece::BendVertices(std::vector<eng::Vector3>& positions, std::vector<eng::Vector3>* normals) const {
    if (!Curve || MeshLength <= 0.0f) return;
    FrameSource src = MakeFrameSource();
    bool withNormals = normals && normals->size() == positions.size();
    for (size_t i = 0; i < positions.size(); ++i) {
        eng::Vector3 v = positions[i];
        // The vertex's x only selects the frame, whose origin already lies that far along; y and z
        // then offset it along the frame's N and B. Adding x along T would count the distance
        // twice.
        eng::Matrix4x4 M = src.Frame(static_cast<double>(v.x));
        eng::Vector3 T(M[0]), N(M[1]), B(M[2]), P(M[3]);
        positions[i] = P + v.y * N + v.z * B;
        if (withNormals) {
            eng::Vector3 n = (*normals)[i];
            (*normals)[i] = n.x * T + n.y * N + n.z * B;
        }
    }
}

int TrackPiece::ColliderTriangleCount() const { return colliderMesh ? colliderMesh->triangleCount() : 0; }

void TrackPiece::Awake() {
    if (!meshFilter) meshFilter = GetComponent<eng::MeshFilter>();
    if (!meshCollider) meshCollider = GetComponent<eng::MeshCollider>();
    if (!meshRenderer) meshRenderer = GetComponent<eng::MeshRenderer>();
    // Makes the nodes and segment count available even if Rebuild is never called.
    Init();
}

void TrackPiece::OnEnable() {
    Piece::OnEnable();
    Pieces().push_back(this);
    if (rebuildOnEnable) Rebuild();
}

void TrackPiece::OnDisable() {
    Piece::OnDisable();
    std::erase(Pieces(), this);
}

void TrackPiece::OnDestroy() {
    Piece::OnDestroy();
    // Finds nothing if OnDisable already removed the entry; otherwise it prevents a dangling
    // pointer in the registry.
    std::erase(Pieces(), this);
}

ENG_REFLECT {
    eng::Reflection::Enum<KnotType>("KnotType", rttr::value("None", KnotType::None), rttr::value("Open", KnotType::Open),
                                    rttr::value("Closed", KnotType::Closed),
                                    rttr::value("Invisible", KnotType::Invisible));
    eng::Reflect<TrackSegmentKnot>("TrackSegmentKnot")
        .Field("Type", &TrackSegmentKnot::Type)
        .Field("Color", &TrackSegmentKnot::Color)
        .Field("Speed", &TrackSegmentKnot::Speed)
        .Field("Acceleration", &TrackSegmentKnot::Acceleration);
    eng::Reflect<TrackPiece::WorldSpecificSettings>("TrackPiece.WorldSpecificSettings")
        .Field("Name", &TrackPiece::WorldSpecificSettings::Name)
        .Field("Knots", &TrackPiece::WorldSpecificSettings::Knots);
    eng::Reflect<TrackPiece>("TrackPiece")
        .Base<Piece>()
        .Field("Curve", &TrackPiece::Curve)
        .Field("SegmentSet", &TrackPiece::SegmentSet)
        .Field("StickyOverride", &TrackPiece::StickyOverride)
        .Field("shouldRebuild", &TrackPiece::shouldRebuild)
        .Field("rebuildOnEnable", &TrackPiece::rebuildOnEnable)
        .Field("WorldIndex", &TrackPiece::WorldIndex)
        .Field("WorldSettings", &TrackPiece::WorldSettings)
        .Field("tempKnots", &TrackPiece::tempKnots);
}
