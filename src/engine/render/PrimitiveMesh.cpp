/*
 * Generates plane, cube, sphere and cylinder meshes and installs one, with a new material, on the
 * component's object. Build is static and depends only on its arguments: it collects vertices and
 * indices in a Builder, then moves them into a Mesh. Awake calls it and creates the filter or
 * renderer if the object lacks them. Start then launches the texture scroll, which works on the
 * material Awake assigned or whatever has replaced it since.
 */
#include "engine/render/PrimitiveMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/mesh/Material.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshRenderer.h"

namespace eng {

namespace {
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> tris;
    // The four arrays of the builder stay in step because a vertex enters only here; the returned
    // index is what the triangles refer to.
    int Add(Vector3 p, Vector3 nn, Vector2 t) {
        v.push_back(p);
        n.push_back(nn);
        uv.push_back(t);
        return static_cast<int>(v.size()) - 1;
    }
    // Clockwise seen from the side the normal points to, as left-handed meshes wind.
    void Quad(int a, int b, int c, int d) { tris.insert(tris.end(), {a, b, c, a, c, d}); }
};
}  // namespace

std::shared_ptr<Mesh> PrimitiveMesh::Build(Shape shape, const Vector3& size, int segments, float waveHeight) {
    Builder b;
    // Fewer than 3 slices would enclose no volume, and the upper limit bounds the vertex count.
    // The cube ignores this value.
    int seg = std::clamp(segments, 3, 128);
    switch (shape) {
        case Shape::Plane: {
            for (int z = 0; z <= seg; ++z) {
                for (int x = 0; x <= seg; ++x) {
                    float u = static_cast<float>(x) / seg, w = static_cast<float>(z) / seg;
                    float px = (u - 0.5f) * size.x, pz = (w - 0.5f) * size.z;
                    // The swell's wavelength along x is a quarter of the width but at least 1
                    // unit: a width of 40 gives 10, so four waves. Along z the 0.7 factor
                    // stretches it to about 14.3.
                    float k = 2.0f * Mathf::PI / std::max(1.0f, size.x * 0.25f);
                    float y = waveHeight * std::sin(px * k) * std::cos(pz * k * 0.7f);
                    // The normal of the height field y(x, z).
                    float dx = waveHeight * k * std::cos(px * k) * std::cos(pz * k * 0.7f);
                    float dz = -waveHeight * k * 0.7f * std::sin(px * k) * std::sin(pz * k * 0.7f);
                    // The texture repeats once per 10 units whatever the cell count, so a 40-unit
                    // plane runs from 0 to 4 in u.
                    b.Add({px, y, pz}, Vec::Normalize(Vector3(-dx, 1.0f, -dz)), {u * size.x * 0.1f, w * size.z * 0.1f});
                }
            }
            for (int z = 0; z < seg; ++z)
                for (int x = 0; x < seg; ++x) {
                    // A row holds seg + 1 vertices. With seg = 3, cell x = 1, z = 2 starts at 9
                    // and uses 9, 13, 14 and 10.
                    int i = z * (seg + 1) + x;
                    b.Quad(i, i + seg + 1, i + seg + 2, i + 1);
                }
            break;
        }
        case Shape::Cube: {
            const Vector3 h = size * 0.5f;
            const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
            for (const Vector3& nn : normals) {
                // The top and bottom faces need another up vector, since a cross product with a
                // parallel one would be zero and collapse the face.
                Vector3 up = std::fabs(nn.y) > 0.5f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
                Vector3 right = Vec::Cross(up, nn);
                Vector3 c = nn * h;
                Vector3 r = right * h, u = up * h;
                int a = b.Add(c - r - u, nn, {0, 0}), bb = b.Add(c - r + u, nn, {0, 1});
                int cc = b.Add(c + r + u, nn, {1, 1}), d = b.Add(c + r - u, nn, {1, 0});
                b.Quad(a, bb, cc, d);
            }
            break;
        }
        case Shape::Sphere: {
            // Half as many rings as slices, so the default 16 segments give 8 rings. Each ring
            // repeats its first position at the end, so that u can reach 1 at the seam instead of
            // running back to 0.
            int rings = std::max(3, seg / 2);
            for (int r = 0; r <= rings; ++r) {
                float phi = Mathf::PI * r / rings;
                for (int s = 0; s <= seg; ++s) {
                    float th = 2.0f * Mathf::PI * s / seg;
                    Vector3 nn{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
                    b.Add(nn * size * 0.5f, nn, {static_cast<float>(s) / seg, 1.0f - static_cast<float>(r) / rings});
                }
            }
            for (int r = 0; r < rings; ++r)
                for (int s = 0; s < seg; ++s) {
                    int i = r * (seg + 1) + s;
                    b.Quad(i, i + 1, i + seg + 2, i + seg + 1);
                }
            break;
        }
        case Shape::Cylinder: {
            Vector3 h = size * 0.5f;
            for (int s = 0; s <= seg; ++s) {
                float th = 2.0f * Mathf::PI * s / seg;
                Vector3 nn{std::cos(th), 0.0f, std::sin(th)};
                b.Add({nn.x * h.x, -h.y, nn.z * h.z}, nn, {static_cast<float>(s) / seg, 0});
                b.Add({nn.x * h.x, h.y, nn.z * h.z}, nn, {static_cast<float>(s) / seg, 1});
            }
            // The side vertices were added in pairs, bottom at 2s and top at 2s + 1.
            for (int s = 0; s < seg; ++s) b.Quad(2 * s, 2 * s + 2, 2 * s + 3, 2 * s + 1);
            // The caps get vertices of their own because their normals point along y, not outwards
            // like the side's.
            for (float side : {1.0f, -1.0f}) {
                int centre = b.Add({0, side * h.y, 0}, {0, side, 0}, {0.5f, 0.5f});
                int first = static_cast<int>(b.v.size());
                for (int s = 0; s <= seg; ++s) {
                    float th = 2.0f * Mathf::PI * s / seg;
                    b.Add({std::cos(th) * h.x, side * h.y, std::sin(th) * h.z}, {0, side, 0},
                          {0.5f + 0.5f * std::cos(th), 0.5f + 0.5f * std::sin(th)});
                }
                for (int s = 0; s < seg; ++s) {
                    // The order is reversed between the caps so that both wind clockwise seen from
                    // outside.
                    if (side > 0) b.tris.insert(b.tris.end(), {centre, first + s + 1, first + s});
                    else b.tris.insert(b.tris.end(), {centre, first + s, first + s + 1});
                }
            }
            break;
        }
    }
    auto mesh = std::make_shared<Mesh>("Primitive");
    mesh->SetVertices(std::move(b.v));
    mesh->SetNormals(std::move(b.n));
    mesh->SetUV(std::move(b.uv));
    mesh->SetTriangles(std::move(b.tris));
    mesh->RecalculateBounds();
    return mesh;
}

void PrimitiveMesh::Awake() {
    SceneObject* o = gameObject();
    auto* filter = o->GetComponent<MeshFilter>();
    if (!filter) filter = o->AddComponent<MeshFilter>();
    auto* renderer = o->GetComponent<MeshRenderer>();
    if (!renderer) renderer = o->AddComponent<MeshRenderer>();
    filter->SetSharedMesh(Build(shape, size, segments, waveHeight));
    // A material per object, so scrolling one object's texture does not move another's.
    auto mat = std::make_shared<Material>(o->name(), shader);
    mat->color = color;
    mat->mainTexture = texture;
    mat->SetTextureScale("_MainTex", textureScale);
    renderer->SetSharedMaterial(mat);
}

void PrimitiveMesh::Start() {
    // Checked once: a speed that is zero here and set later starts no scrolling.
    if (scrollSpeed.x != 0.0f || scrollSpeed.y != 0.0f) StartRoutine(Scroll());
}

Routine PrimitiveMesh::Scroll() {
    for (;;) {
        // The wait must come first in the loop: the continue below returns to it, and without a
        // wait on that path the loop would spin forever within one frame.
        co_await NextFrame{};
        auto* r = GetComponent<MeshRenderer>();
        if (!r || !r->sharedMaterial()) continue;
        // The renderer is fetched anew each frame, so a replaced material scrolls on from its own
        // offset. Negative speeds wrap as well: -0.1 has floor -1 and becomes 0.9.
        Vector2 off = r->sharedMaterial()->GetTextureOffset("_MainTex") + scrollSpeed * Time::deltaTime();
        // Kept in [0, 1) so that float precision never runs out on a long session.
        off -= Vector2(std::floor(off.x), std::floor(off.y));
        r->sharedMaterial()->SetTextureOffset("_MainTex", off);
    }
}

ENG_REFLECT {
    Reflection::Enum<PrimitiveMesh::Shape>(
        "PrimitiveMesh.Shape", rttr::value("Plane", PrimitiveMesh::Shape::Plane),
        rttr::value("Cube", PrimitiveMesh::Shape::Cube), rttr::value("Sphere", PrimitiveMesh::Shape::Sphere),
        rttr::value("Cylinder", PrimitiveMesh::Shape::Cylinder));
    Reflect<PrimitiveMesh>("PrimitiveMesh")
        .Field("shape", &PrimitiveMesh::shape)
        .Field("size", &PrimitiveMesh::size)
        .Field("segments", &PrimitiveMesh::segments)
        .Field("color", &PrimitiveMesh::color)
        .Field("shader", &PrimitiveMesh::shader)
        .Field("texture", &PrimitiveMesh::texture)
        .Field("textureScale", &PrimitiveMesh::textureScale)
        .Field("scrollSpeed", &PrimitiveMesh::scrollSpeed)
        .Field("waveHeight", &PrimitiveMesh::waveHeight);
}

}  // namespace eng
