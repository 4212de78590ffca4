/*
 * Turns the JSON text of a material asset into a Material and registers that conversion with the
 * resource system. FromJson fills a fresh material key by key; optional keys that are absent leave
 * the defaults in place. The small readers at the top check shape and size before a value is used,
 * and a value they refuse ends the load through one shared failure path.
 */
#include "engine/mesh/MaterialLoader.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"

namespace eng::MaterialLoader {

namespace {
constexpr const char* kSrc = "MaterialLoader";

// out must have room for maxN values. On failure it may already hold some of them, so callers use
// it only after true.
bool Floats(const nlohmann::json& j, float* out, size_t minN, size_t maxN) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number() || !std::isfinite(j[i].get<double>())) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

bool ReadColor(const nlohmann::json& j, Color& out) {
    if (j.is_string()) return detail::ReadColorHex(j.get<std::string>(), out);
    // Alpha is preset to 1, so a three-number colour is opaque: [1, 0, 0] reads as (1, 0, 0, 1).
    float v[4] = {0, 0, 0, 1};
    if (!Floats(j, v, 3, 4)) return false;
    out = Color(v[0], v[1], v[2], v[3]);
    return true;
}
}  // namespace

std::shared_ptr<Material> FromJson(std::string_view text, std::string_view where) {
    // With exceptions switched off, a syntax error comes back as a discarded value, tested next.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Errorf(kSrc, "{}: not a JSON object", where);
        return nullptr;
    }
    // Returns a typed null pointer, so each check can log the key and leave in one statement. The
    // half-filled material is held only by m and is released on that return.
    auto fail = [&](const char* what) {
        Log::Errorf(kSrc, "{}: bad \"{}\"", where, what);
        return std::shared_ptr<Material>();
    };
    auto m = std::make_shared<Material>(j.value("name", std::string(where)), j.value("shader", std::string("Standard")));
    if (auto it = j.find("color"); it != j.end() && !ReadColor(*it, m->color)) return fail("color");
    if (auto it = j.find("mainTexture"); it != j.end()) {
        if (!it->is_string()) return fail("mainTexture");
        m->mainTexture = it->get<std::string>();
    }
    // Shared by the three pairs below; each read demands exactly two numbers, so nothing carries
    // over from the previous key.
    float v[2];
    if (auto it = j.find("textureScale"); it != j.end()) {
        if (!Floats(*it, v, 2, 2)) return fail("textureScale");
        m->SetTextureScale("_MainTex", Vector2(v[0], v[1]));
    }
    if (auto it = j.find("textureOffset"); it != j.end()) {
        if (!Floats(*it, v, 2, 2)) return fail("textureOffset");
        m->SetTextureOffset("_MainTex", Vector2(v[0], v[1]));
    }
    if (auto it = j.find("textureScroll"); it != j.end()) {
        if (!Floats(*it, v, 2, 2)) return fail("textureScroll");
        m->SetTextureScroll("_MainTex", Vector2(v[0], v[1]));
    }
    if (auto it = j.find("renderQueue"); it != j.end()) {
        if (!it->is_number_integer()) return fail("renderQueue");
        m->renderQueue = it->get<int>();
    }
    if (auto it = j.find("floats"); it != j.end()) {
        if (!it->is_object()) return fail("floats");
        for (auto f = it->begin(); f != it->end(); ++f) {
            if (!f->is_number() || !std::isfinite(f->get<double>())) return fail("floats");
            m->SetFloat(f.key(), f->get<float>());
        }
    }
    // Read after "color" and written through SetColor, so a "_Color" entry here replaces the
    // top-level colour.
    if (auto it = j.find("colors"); it != j.end()) {
        if (!it->is_object()) return fail("colors");
        for (auto c = it->begin(); c != it->end(); ++c) {
            Color col;
            if (!ReadColor(*c, col)) return fail("colors");
            m->SetColor(c.key(), col);
        }
    }
    return m;
}

}  // namespace eng::MaterialLoader

// The asset's path is passed as `where`; it labels log messages and names a material that has no
// "name".
ENG_REFLECT {
    eng::Resources::RegisterLoader<eng::Material>(
        "Material", {".material.json"},
        [](const eng::AssetSource& s) { return eng::MaterialLoader::FromJson(s.bytes, s.path); });
}
