#pragma once
// Material assets: "<path>.material.json" files. Input is untrusted: a malformed file is rejected
// with a logged error and a null result.
//
// {"name": "Water", "shader": "Standard", "color": [r, g, b, a] or "#RRGGBB(AA)", "mainTexture": "Textures/x",
//  "textureScale": [x, y], "textureOffset": [x, y], "textureScroll": [x, y] (per second), "renderQueue": 2000,
//  "floats": {"_Prop": 1.0}, "colors": {"_EmissionColor": [r, g, b, a]}}

#include <memory>
#include <string_view>

#include "engine/mesh/Material.h"

namespace eng::MaterialLoader {
std::shared_ptr<Material> FromJson(std::string_view text, std::string_view where);
}
