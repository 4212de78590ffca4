// Rebuilding a track piece: the render mesh, the collider mesh and the fixtures, bent along the curve.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "tracks/TrackHooks.h"
#include "tracks/TrackPiece.h"

using eng::Vector2;
using eng::Vector3;
using eng::Vector4;

// Lays straight segments end to end, then bends the result along the curve into a render mesh, a
// collider mesh and placed fixtures. Rebuild runs Init, collects the knots and frame source, and
// passes both to the three builders. Segments are shifted back by half a length, so the first one
// straddles the joint with the previous piece. A linked next piece builds the segment over the
// shared joint, so this one builds SegmentCount; without it, one more closes the end. With 4
// segments of 10, that is -5 to 35 or -5 to 45.
int TrackPiece::BuiltSegmentCount() const { return Neighbors[1] ? SegmentCount : SegmentCount + 1; }

int TrackPiece::KnotOf(float x, float t, int S) const {
    float L = SegmentSet->SegmentLength;
    // Recovers the segment from a vertex's straight x and its fraction t along that segment.
    // Segment 2 of length 10 starts at 15, so x = 23 with t = 0.8 gives 2.3 + 0.5 - 0.8 = 2. It
    // works only before bending.
    float k = std::nearbyint(x / L + 0.5f - t);
    if (!std::isfinite(k)) k = 0.0f;
    // Clamped as a float first, because converting an out-of-range float to int is undefined. The
    // upper limit S - 1 keeps knot k + 1 inside the array.
    return std::clamp(static_cast<int>(std::clamp(k, -1.0f, static_cast<float>(S))), 0, S - 1);
}

void TrackPiece::Rebuild() {
    // Returning here leaves the previous meshes and fixtures as they were.
    if (!Curve || !SegmentSet || !shouldRebuild) return;
    // Must come first: GetKnots sizes its array by SegmentCount, and Frame divides by MeshLength.
    Init();
    std::vector<TrackSegmentKnot> A = GetKnots();
    FrameSource src = MakeFrameSource();
    BuildRenderMesh(A, src);
    BuildColliderMesh(A, src);
    BuildFixtures(A, src);
}

namespace {
eng::Matrix4x4 SegmentOffset(int j, float L) {
    eng::Matrix4x4 m(1.0f);
    // Column 3 holds the translation: with L = 10, segment 0 starts at -5 and segment 3 at 25.
    m[3] = Vector4((static_cast<float>(j) - 0.5f) * L, 0.0f, 0.0f, 1.0f);
    return m;
}
}  // namespace

void TrackPiece::BuildRenderMesh(const std::vector<TrackSegmentKnot>& A, const FrameSource& src) {
    if (!filterMesh) filterMesh = std::make_shared<eng::Mesh>("Track Mesh");
    const int S = BuiltSegmentCount();
    const float L = SegmentSet->SegmentLength;
    std::vector<eng::CombineInstance> perMaterial;
    std::vector<std::shared_ptr<eng::Material>> used;
    // Merges the segments material by material, so each material ends up with one submesh however
    // many segments there are.
    for (size_t m = 0; m < SegmentSet->Materials.size(); ++m) {
        std::vector<eng::CombineInstance> parts;
        for (int j = 0; j < S; ++j) {
            const TrackSegment* seg = SegmentSet->GetSegment(A[static_cast<size_t>(j)].Type, A[static_cast<size_t>(j) + 1].Type);
            if (!seg) continue;
            auto mesh = seg->GetMesh(static_cast<int>(m));
            if (!mesh || mesh->vertexCount() == 0) continue;
            parts.push_back({mesh, 0, SegmentOffset(j, L)});
        }
        // A material without geometry is skipped in both lists, which keeps perMaterial and used
        // in step.
        if (parts.empty()) continue;
        auto temp = std::make_shared<eng::Mesh>();
        if (!temp->CombineMeshes(parts, true, true)) continue;
        perMaterial.push_back({temp, 0, eng::Matrix4x4(1.0f)});
        used.push_back(SegmentSet->Materials[m]);
    }
    // Clears what is displayed but keeps filterMesh for the next rebuild.
    if (perMaterial.empty()) {
        if (meshFilter) meshFilter->SetSharedMesh(nullptr);
        if (meshRenderer) meshRenderer->SetSharedMaterials({});
        return;
    }
    filterMesh->Clear();
    filterMesh->CombineMeshes(perMaterial, false, false);
    std::vector<Vector3> pos = filterMesh->vertices();
    std::vector<Vector3> nrm = filterMesh->normals();
    std::vector<Vector2> uv2 = filterMesh->uv2();
    uv2.resize(pos.size(), Vector2(0.0f));
    std::vector<eng::Color> col(pos.size());
    // Runs before the bending loop because KnotOf needs the straight x. Colour comes from the
    // segment's first knot alone, while speed is blended: 10 and 20 at t = 0.25 give 12.5. The
    // blended speed replaces the fraction in uv2.x.
    for (size_t i = 0; i < pos.size(); ++i) {
        float t = uv2[i].x;
        int k = KnotOf(pos[i].x, t, S);
        col[i] = A[static_cast<size_t>(k)].Color;
        uv2[i].x = eng::Mathf::Lerp(A[static_cast<size_t>(k)].Speed, A[static_cast<size_t>(k) + 1].Speed, t);
    }
    bool withNormals = nrm.size() == pos.size();
    for (size_t i = 0; i < pos.size(); ++i) {
        Vector3 v = pos[i];
        eng::Matrix4x4 M = src.Frame(static_cast<double>(v.x));
        Vector3 T(M[0]), N(M[1]), B(M[2]), P(M[3]);
        pos[i] = P + v.y * N + v.z * B;
        // Normals are turned by the same frame, but only if there is one for each vertex.
        if (withNormals) {
            Vector3 n = nrm[i];
            nrm[i] = n.x * T + n.y * N + n.z * B;
        }
    }
    std::vector<Vector4> tan = filterMesh->tangents();
    filterMesh->SetVertices(std::move(pos));
    if (withNormals) filterMesh->SetNormals(std::move(nrm));
    filterMesh->SetUV2(std::move(uv2));
    filterMesh->SetColors(std::move(col));
    filterMesh->SetTangents(std::move(tan));
    filterMesh->RecalculateBounds();
    if (meshFilter) meshFilter->SetSharedMesh(filterMesh);
    if (meshRenderer) meshRenderer->SetSharedMaterials(std::move(used));
}

void TrackPiece::BuildColliderMesh(const std::vector<TrackSegmentKnot>& A, const FrameSource& src) {
    if (!colliderMesh) colliderMesh = std::make_shared<eng::Mesh>("Collider Mesh");
    const int S = BuiltSegmentCount();
    const float L = SegmentSet->SegmentLength;
    std::vector<eng::CombineInstance> parts;
    for (int j = 0; j < S; ++j) {
        const TrackSegment* seg = SegmentSet->GetSegment(A[static_cast<size_t>(j)].Type, A[static_cast<size_t>(j) + 1].Type);
        if (!seg || !seg->ColliderMesh || seg->ColliderMesh->vertexCount() == 0) continue;
        parts.push_back({seg->ColliderMesh, 0, SegmentOffset(j, L)});
    }
    if (parts.empty()) {
        // With no collider geometry the component lets go of its mesh, so the old shape does not
        // stay in use.
        if (meshCollider) meshCollider->SetSharedMesh(nullptr);
        return;
    }
    colliderMesh->Clear();
    colliderMesh->CombineMeshes(parts, true, true);
    std::vector<Vector3> pos = colliderMesh->vertices();
    std::vector<Vector3> nrm = colliderMesh->normals();
    // Vertices without a normal get straight up, which the bend then tilts along with the track.
    nrm.resize(pos.size(), Vector3(0.0f, 1.0f, 0.0f));
    std::vector<Vector2> authored = colliderMesh->uv();
    authored.resize(pos.size(), Vector2(0.0f));
    // Read here because SetUV2 below overwrites the fractions.
    std::vector<Vector2> frac = colliderMesh->uv2();
    frac.resize(pos.size(), Vector2(0.0f));
    const auto& colors = colliderMesh->colors();
    std::vector<Vector2> uv0(pos.size()), uv1(pos.size());
    std::vector<Vector4> tan(pos.size());
    for (size_t i = 0; i < pos.size(); ++i) {
        Vector3 v = pos[i];
        float t = frac[i].x;
        int k = KnotOf(v.x, t, S);
        // The first UV channel carries data: the negated sideways position from before the bend,
        // and the acceleration blended between the two knots.
        uv0[i] = Vector2(-v.z, eng::Mathf::Lerp(A[static_cast<size_t>(k)].Acceleration,
                                                A[static_cast<size_t>(k) + 1].Acceleration, t));
        uv1[i] = authored[i];
        // The override forces the authored x to 1 for the whole piece; y is kept.
        if (StickyOverride) uv1[i].x = 1.0f;
        eng::Matrix4x4 M = src.Frame(static_cast<double>(v.x));
        Vector3 T(M[0]), N(M[1]), B(M[2]), P(M[3]);
        pos[i] = P + v.y * N + v.z * B;
        Vector3 n = nrm[i];
        nrm[i] = n.x * T + n.y * N + n.z * B;
        float red = i < colors.size() ? colors[i].r : 1.0f;
        // The tangent stores the track direction at this vertex, reversed where the red channel is
        // 0.5 or less. Vertices without a colour count as red 1 and point forward.
        tan[i] = red > 0.5f ? Vector4(T, 0.0f) : Vector4(-T, 0.0f);
    }
    colliderMesh->SetVertices(std::move(pos));
    colliderMesh->SetNormals(std::move(nrm));
    colliderMesh->SetTangents(std::move(tan));
    colliderMesh->SetUV(std::move(uv0));
    colliderMesh->SetUV2(std::move(uv1));
    colliderMesh->RecalculateBounds();
    if (meshCollider) meshCollider->SetSharedMesh(colliderMesh);
}

void TrackPiece::BuildFixtures(const std::vector<TrackSegmentKnot>& A, const FrameSource& src) {
    eng::Engine* engine = eng::Engine::Get();
    // Old fixtures go first, even if none are created below; otherwise each rebuild would add
    // another set.
    for (auto& f : fixtures)
        if (f && engine) engine->Destroy(f.Get());
    fixtures.clear();
    const TrackHooks& hooks = TrackHooks::Get();
    if (!hooks.levelManagerExists()) return;
    const bool editor = hooks.isLevelEditor();
    const int S = BuiltSegmentCount();
    const float L = SegmentSet->SegmentLength;
    for (int j = 0; j < S; ++j) {
        const TrackSegment* seg = SegmentSet->GetSegment(A[static_cast<size_t>(j)].Type, A[static_cast<size_t>(j) + 1].Type);
        if (!seg) continue;
        for (const SegmentFixture& f : seg->Fixtures) {
            if (!f.asset || (f.InEditorOnly && !editor)) continue;
            // Parented to this piece, so local poses are in the same space as the frames.
            eng::SceneObject* o = eng::Templates::Instantiate(*f.asset, transform(), false);
            if (!o) continue;
            eng::Transform* t = o->transform();
            Vector3 fp = t->localPosition();
            eng::Quaternion r = t->localRotation();
            // Adds the segment's start to the authored x: x = 3 in segment 2 of length 10 gives
            // 18. The authored y and z become offsets along N and B, as for mesh vertices.
            eng::Matrix4x4 M = src.Frame(static_cast<double>(fp.x + (static_cast<float>(j) - 0.5f) * L));
            Vector3 N(M[1]), B(M[2]), P(M[3]);
            t->SetLocalPosition(P + fp.y * N + fp.z * B);
            // Combines the authored rotation with the track's orientation, in which forward
            // follows B and up follows N.
            t->SetLocalRotation(r * eng::Quat::LookRotation(B, N));
            fixtures.emplace_back(o);
        }
    }
}
