/*
 * Keeps a program-wide list of billboard sources and turns single billboards into triangles in
 * vertex and index arrays the caller passes in. One alpha formula shapes both the texture and the
 * octagon: DotCornerCut scans the same texels MakeDotTexture writes, so a change to the formula or
 * the size moves the cut with it. AppendQuadInView runs AppendQuad first and rolls its output back
 * when the view can't show it.
 */
#include "engine/render/Billboards.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ClipPlanes.h"
#include "engine/ui/Texture2D.h"
#include "engine/ui/UiDrawList.h"

namespace eng::Billboards {

namespace {
// Holds plain pointers and owns nothing, so a source must be unregistered before it is destroyed.
std::vector<BillboardSource*>& List() {
    static std::vector<BillboardSource*> list;
    return list;
}

constexpr int kDotSize = 32;

// Maps the texel's centre to -1..1 on both axes; alpha falls to 0 at radius 1, eased by a
// smoothstep. Texel (0, 0) lies about 1.37 from the middle, so it clamps to 0.
float DotAlpha(int x, int y) {
    float dx = (x + 0.5f) / kDotSize * 2.0f - 1.0f, dy = (y + 0.5f) / kDotSize * 2.0f - 1.0f;
    float a = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
    return a * a * (3.0f - 2.0f * a);
}
}  // namespace

void Register(BillboardSource* s) {
    auto& l = List();
    if (std::find(l.begin(), l.end(), s) == l.end()) l.push_back(s);
}

void Unregister(BillboardSource* s) {
    auto& l = List();
    l.erase(std::remove(l.begin(), l.end(), s), l.end());
}

const std::vector<BillboardSource*>& sources() { return List(); }

std::shared_ptr<Texture2D> MakeDotTexture() {
    auto t = std::make_shared<Texture2D>(kDotSize, kDotSize, "Default-Particle");
    for (int y = 0; y < kDotSize; ++y)
        for (int x = 0; x < kDotSize; ++x) t->SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, DotAlpha(x, y)));
    t->Apply();
    return t;
}

float DotCornerCut() {
    // A bilinear sample reads the texels whose centres lie within one texel of it, so texel (x, y) can
    // show only where u + v > (x + y - 1) / size: the nearest visible texel to the corner bounds the cut.
    // The dot is symmetric, so the corner at (0, 0) stands for all four.
    static const float cut = [] {
        int nearest = 2 * kDotSize;
        for (int y = 0; y < kDotSize; ++y)
            for (int x = 0; x < kDotSize; ++x)
                if (DotAlpha(x, y) > 0.0f) nearest = std::min(nearest, x + y);
        // Texel (4, 5) has some alpha at radius 0.973, while (4, 4) at 1.016 has none: nearest is
        // 9 and the cut is (9 - 1) / 32 = 0.25.
        return std::max(0.0f, static_cast<float>(nearest - 1) / kDotSize);
    }();
    return cut;
}

void AppendQuad(const Billboard& q, const Vector3& right, const Vector3& up, std::vector<UiDrawVertex>& verts,
                std::vector<std::uint32_t>& indices) {
    float rad = q.rotation * Mathf::Deg2Rad, cs = std::cos(rad), sn = std::sin(rad);
    Vector3 r = (right * cs + up * sn) * (q.size * 0.5f), u = (up * cs - right * sn) * (q.size * 0.5f);
    // The same cut on the quad's -1..1 axes: k = 0.25 gives a = -0.5, which keeps positions and
    // texture coordinates in step.
    const float k = DotCornerCut(), a = 2.0f * k - 1.0f;
    // Taken before the corners are added, so that the indices stay right when many quads share the
    // arrays.
    auto base = static_cast<std::uint32_t>(verts.size());
    // Round from the bottom edge; the outline's straight sides lie on the quad's own edges.
    verts.push_back({q.position + r * a - u, {k, 0.0f}, q.color});
    verts.push_back({q.position - r * a - u, {1.0f - k, 0.0f}, q.color});
    verts.push_back({q.position + r + u * a, {1.0f, k}, q.color});
    verts.push_back({q.position + r - u * a, {1.0f, 1.0f - k}, q.color});
    verts.push_back({q.position - r * a + u, {1.0f - k, 1.0f}, q.color});
    verts.push_back({q.position + r * a + u, {k, 1.0f}, q.color});
    verts.push_back({q.position - r - u * a, {0.0f, 1.0f - k}, q.color});
    verts.push_back({q.position - r + u * a, {0.0f, k}, q.color});
    for (std::uint32_t t = 1; t + 1 < 8; ++t) {
        indices.push_back(base);
        indices.push_back(base + t);
        indices.push_back(base + t + 1);
    }
}

bool AppendQuadInView(const Billboard& q, const Vector3& right, const Vector3& up, const Matrix4x4& viewProj,
                      std::vector<UiDrawVertex>& verts, std::vector<std::uint32_t>& indices) {
    const size_t firstVertex = verts.size(), firstIndex = indices.size();
    AppendQuad(q, right, up, verts, indices);
    ClipPlanes planes;
    for (size_t i = firstVertex; i < verts.size(); ++i) planes.Add(viewProj * Vector4(verts[i].position, 1.0f));
    // All eight corners must be beyond the same plane; a quad that surrounds the view has corners
    // beyond different ones and stays.
    if (planes.AllBeyondOne()) {
        verts.resize(firstVertex);
        indices.resize(firstIndex);
        return false;
    }
    return true;
}

}  // namespace eng::Billboards
