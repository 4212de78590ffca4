/*
 * Keeps process-wide tables of property ids and of global floats, colours and textures, the values
 * being stored by name. The setters that take an id turn it back into its name first, so both
 * forms reach the same entry. A value stays until it is overwritten or ClearGlobals runs.
 */
#include "engine/render/Shader.h"

#include <utility>
#include <vector>

#include "engine/ui/Texture2D.h"

namespace eng {

namespace {
// `ids` and `names` are two directions of one mapping and must grow together: id n is found at
// names[n - 1].
struct Globals {
    std::map<std::string, int, std::less<>> ids;
    std::vector<std::string> names;
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, Color, std::less<>> colors;
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures;
};
// Built on the first call, so code running during static initialisation can use the tables too.
Globals& G() {
    static Globals g;
    return g;
}

// Set every frame by the race: a name already there is found by its view, without building a string.
template <typename Map, typename V>
void Put(Map& map, std::string_view name, V&& v) {
    if (auto it = map.find(name); it != map.end()) it->second = std::forward<V>(v);
    else map.emplace(std::string(name), std::forward<V>(v));
}
}  // namespace

int Shader::PropertyToID(std::string_view name) {
    auto& g = G();
    auto it = g.ids.find(name);
    if (it != g.ids.end()) return it->second;
    // Ids start at 1, so 0 never names a property; the third new name gets id 3 and sits at
    // names[2].
    int id = static_cast<int>(g.names.size()) + 1;
    g.ids.emplace(std::string(name), id);
    g.names.emplace_back(name);
    return id;
}

std::string Shader::NameOfID(int id) {
    auto& g = G();
    return id >= 1 && id <= static_cast<int>(g.names.size()) ? g.names[static_cast<size_t>(id - 1)] : std::string();
}

void Shader::SetGlobalFloat(std::string_view name, float v) { Put(G().floats, name, v); }
void Shader::SetGlobalColor(std::string_view name, const Color& c) { Put(G().colors, name, c); }
void Shader::SetGlobalTexture(std::string_view name, std::shared_ptr<Texture2D> t) {
    Put(G().textures, name, std::move(t));
}

float Shader::GetGlobalFloat(std::string_view name, float fallback) {
    auto it = G().floats.find(name);
    return it == G().floats.end() ? fallback : it->second;
}

Color Shader::GetGlobalColor(std::string_view name, const Color& fallback) {
    auto it = G().colors.find(name);
    return it == G().colors.end() ? fallback : it->second;
}

bool Shader::HasGlobalColor(std::string_view name) { return G().colors.find(name) != G().colors.end(); }

// Null can mean that the name was not set or that a null texture was stored under it.
std::shared_ptr<Texture2D> Shader::GetGlobalTexture(std::string_view name) {
    auto it = G().textures.find(name);
    return it == G().textures.end() ? nullptr : it->second;
}

// The ids and names are kept, so an id a caller has stored still leads to the same name
// afterwards.
void Shader::ClearGlobals() {
    G().floats.clear();
    G().colors.clear();
    G().textures.clear();
}

}  // namespace eng
