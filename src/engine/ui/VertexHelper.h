#pragma once
// Builds a graphic's mesh in its local space; mesh modifiers (outlines, shadows, skews) edit it.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/UiTypes.h"

namespace eng {

struct UIVertex {
    Vector3 position{0.0f};
    Color32 color;
    Vector2 uv0{0.0f};
    Vector2 uv1{0.0f};
    static UIVertex Make(Vector3 p, Color32 c, Vector2 uv) {
        UIVertex v;
        v.position = p;
        v.color = c;
        v.uv0 = uv;
        return v;
    }
};

class VertexHelper {
public:
    void Clear() {
        verts_.clear();
        indices_.clear();
    }
    int currentVertCount() const { return static_cast<int>(verts_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }
    void AddVert(const UIVertex& v) { verts_.push_back(v); }
    void AddVert(Vector3 p, Color32 c, Vector2 uv) { verts_.push_back(UIVertex::Make(p, c, uv)); }
    void AddTriangle(int a, int b, int c) {
        indices_.push_back(static_cast<uint32_t>(a));
        indices_.push_back(static_cast<uint32_t>(b));
        indices_.push_back(static_cast<uint32_t>(c));
    }
    // Four corners in order (bl, tl, tr, br) as two triangles.
    void AddUIVertexQuad(const UIVertex quad[4]);
    void PopulateUIVertex(UIVertex& v, int i) const { v = verts_[static_cast<size_t>(i)]; }
    void SetUIVertex(const UIVertex& v, int i) { verts_[static_cast<size_t>(i)] = v; }
    // The mesh as a triangle list (three vertices per triangle), and back.
    void GetUIVertexStream(std::vector<UIVertex>& out) const;
    void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);

    const std::vector<UIVertex>& vertices() const { return verts_; }
    const std::vector<uint32_t>& indices() const { return indices_; }

private:
    std::vector<UIVertex> verts_;
    std::vector<uint32_t> indices_;
};

// A component that edits the mesh of the graphic on its object each time that mesh is rebuilt.
class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

// Base of mesh effects placed by designers; changing an effect's settings should call SetGraphicDirty.
class BaseMeshEffect : public Component, public IMeshModifier {
public:
    void SetGraphicDirty();
    void OnEnable() override { SetGraphicDirty(); }
    void OnDisable() override { SetGraphicDirty(); }
};

}  // namespace eng
