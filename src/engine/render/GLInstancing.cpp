#include "engine/render/GLInstancing.h"

namespace eng {

namespace GLInstancing {

std::string InstancedVertex(const std::string& source) {
    // Only the declarations change, so each copy's vertex is worked out by the same operations as a single
    // draw's.
    std::string out = source;
    const std::pair<const char*, std::string> swaps[] = {
        {"uniform mat4 uModel;", "layout(location = " + std::to_string(kModelLocation) + ") in mat4 uModel;"},
        {"uniform mat3 uNormalMat;", "layout(location = " + std::to_string(kNormalLocation) + ") in mat3 uNormalMat;"},
    };
    for (const auto& [from, to] : swaps) {
        size_t at = out.find(from);
        if (at == std::string::npos || out.find(from, at + 1) != std::string::npos) return {};
        out.replace(at, std::char_traits<char>::length(from), to);
    }
    return out;
}

}  // namespace GLInstancing

}  // namespace eng
