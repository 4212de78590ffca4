/*
 * Stores shader parameters by name and works out the texture offset to draw at a given time. Two
 * names are special: "_Color" and "_MainTex" are routed to the public fields color and
 * mainTexture, so they have no map entry of their own; other names live in the map for their type.
 * Setters bump version_, whereas assigning a public field directly does not.
 */
#include "engine/mesh/Material.h"

#include <cmath>

namespace eng {

// The maps are copied by value, so later writes to either material leave the other alone. The
// copy's version_ starts afresh at 1.
std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(name + " (Instance)", shader);
    m->color = color;
    m->mainTexture = mainTexture;
    m->renderQueue = renderQueue;
    m->floats_ = floats_;
    m->vectors_ = vectors_;
    m->textures_ = textures_;
    m->textureST_ = textureST_;
    m->textureScroll_ = textureScroll_;
    return m;
}

// Texture scale, offset and scroll entries do not count as properties here.
bool Material::HasProperty(const std::string& p) const {
    return p == "_Color" || p == "_MainTex" || floats_.count(p) || vectors_.count(p) || textures_.count(p);
}

float Material::GetFloat(const std::string& p, float fallback) const {
    auto it = floats_.find(p);
    return it == floats_.end() ? fallback : it->second;
}
void Material::SetFloat(const std::string& p, float v) {
    floats_[p] = v;
    ++version_;
}
// For "_Color" the fallback is unused, because the field has a value at all times.
Vector4 Material::GetVector(const std::string& p, const Vector4& fallback) const {
    if (p == "_Color") return color;
    auto it = vectors_.find(p);
    return it == vectors_.end() ? fallback : it->second;
}
void Material::SetVector(const std::string& p, const Vector4& v) {
    if (p == "_Color")
        color = v;
    else
        vectors_[p] = v;
    ++version_;
}
Color Material::GetColor(const std::string& p) const { return GetVector(p, Color(1.0f)); }
void Material::SetColor(const std::string& p, const Color& c) { SetVector(p, c); }

std::string Material::GetTexture(const std::string& p) const {
    if (p == "_MainTex") return mainTexture;
    auto it = textures_.find(p);
    return it == textures_.end() ? std::string() : it->second;
}
void Material::SetTexture(const std::string& p, const std::string& path) {
    if (p == "_MainTex")
        mainTexture = path;
    else
        textures_[p] = path;
    ++version_;
}

Vector2 Material::GetTextureOffset(const std::string& p) const {
    auto it = textureST_.find(p);
    return it == textureST_.end() ? Vector2(0.0f) : Vector2(it->second.z, it->second.w);
}
void Material::SetTextureOffset(const std::string& p, const Vector2& o) {
    // Scale and offset share one Vector4. A new entry starts at scale 1 and offset 0, and an
    // existing one keeps its scale, so the two setters can be called in either order.
    auto it = textureST_.try_emplace(p, Vector4(1.0f, 1.0f, 0.0f, 0.0f)).first;
    it->second.z = o.x;
    it->second.w = o.y;
    ++version_;
}
Vector2 Material::GetTextureScale(const std::string& p) const {
    auto it = textureST_.find(p);
    return it == textureST_.end() ? Vector2(1.0f) : Vector2(it->second.x, it->second.y);
}
void Material::SetTextureScale(const std::string& p, const Vector2& s) {
    auto it = textureST_.try_emplace(p, Vector4(1.0f, 1.0f, 0.0f, 0.0f)).first;
    it->second.x = s.x;
    it->second.y = s.y;
    ++version_;
}

Vector2 Material::GetTextureScroll(const std::string& p) const {
    auto it = textureScroll_.find(p);
    return it == textureScroll_.end() ? Vector2(0.0f) : it->second;
}

void Material::SetTextureScroll(const std::string& p, const Vector2& perSecond) {
    textureScroll_[p] = perSecond;
    ++version_;
}

Vector2 Material::DrawnTextureOffset(const std::string& p, double time) const {
    Vector2 off = GetTextureOffset(p);
    auto it = textureScroll_.find(p);
    if (it == textureScroll_.end()) return off;
    // Computed in double so that a large time keeps its fraction. Offset 0.25 with scroll 0.5 at
    // time 3 gives 1.75, drawn as 0.75; floor also wraps negatives upwards, so -0.25 becomes 0.75.
    // A texture without a scroll entry returned above with its offset unwrapped.
    double u = static_cast<double>(off.x) + static_cast<double>(it->second.x) * time;
    double v = static_cast<double>(off.y) + static_cast<double>(it->second.y) * time;
    return Vector2(static_cast<float>(u - std::floor(u)), static_cast<float>(v - std::floor(v)));
}

}  // namespace eng
