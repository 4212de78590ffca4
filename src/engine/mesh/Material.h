#pragma once
// A material: a named shader with a colour, a main texture and named parameters. The renderer reads it;
// gameplay code writes parameters ("_GhostFade", "_TintColor", texture offsets) by name.
//
// Shared as std::shared_ptr<Material>. A renderer's `materials` are its own copies once written through
// MeshRenderer::GetMaterials (instanced), its `sharedMaterials` are the assets themselves.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Material : public Object {
public:
    Material() = default;
    explicit Material(std::string n, std::string shaderName = "Standard")
        : name(std::move(n)), shader(std::move(shaderName)) {}
    // A copy with its own parameters (what writing a renderer's material does).
    std::shared_ptr<Material> Clone() const;

    std::string name;
    std::string shader = "Standard";
    Color color{1.0f};
    // Resource path of the main texture ("" = none).
    std::string mainTexture;
    int renderQueue = 2000;

    bool HasProperty(const std::string& prop) const;
    float GetFloat(const std::string& prop, float fallback = 0.0f) const;
    void SetFloat(const std::string& prop, float v);
    Vector4 GetVector(const std::string& prop, const Vector4& fallback = Vector4(0.0f)) const;
    void SetVector(const std::string& prop, const Vector4& v);
    // "_Color" maps to `color`.
    Color GetColor(const std::string& prop) const;
    void SetColor(const std::string& prop, const Color& c);
    std::string GetTexture(const std::string& prop) const;
    // "_MainTex" maps to `mainTexture`.
    void SetTexture(const std::string& prop, const std::string& resourcePath);
    // Texture offset and scale per texture property ("_MainTex", "_Normal").
    Vector2 GetTextureOffset(const std::string& prop) const;
    void SetTextureOffset(const std::string& prop, const Vector2& offset);
    Vector2 GetTextureScale(const std::string& prop) const;
    void SetTextureScale(const std::string& prop, const Vector2& scale);
    // A texture that flows (water): its offset moves by this many texture widths per second of game
    // time, on top of the set offset.
    Vector2 GetTextureScroll(const std::string& prop) const;
    void SetTextureScroll(const std::string& prop, const Vector2& perSecond);
    // The offset drawn at `time`: the set offset plus the scroll, kept in [0, 1) so that a long
    // session never runs out of float precision.
    Vector2 DrawnTextureOffset(const std::string& prop, double time) const;

    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, Vector4>& vectors() const { return vectors_; }
    const std::map<std::string, std::string>& textures() const { return textures_; }
    // Bumped by every parameter write (GPU-side caches compare it).
    uint64_t version() const { return version_; }

private:
    std::map<std::string, float> floats_;
    std::map<std::string, Vector4> vectors_;  // colours too
    std::map<std::string, std::string> textures_;
    std::map<std::string, Vector4> textureST_;  // xy scale, zw offset
    std::map<std::string, Vector2> textureScroll_;
    uint64_t version_ = 1;
};

}  // namespace eng
