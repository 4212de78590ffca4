// Loaders that let scene files and Resources::Load name textures and sprites by resource path.

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Texture2D.h"

namespace eng {

namespace {
const std::vector<std::string> kImageExtensions = {".png", ".jpg", ".jpeg", ".tga", ".bmp"};

std::shared_ptr<Texture2D> DecodeSource(const AssetSource& s) {
    auto name = std::filesystem::path(s.path).filename().string();
    return Texture2D::FromImageBytes(s.bytes.data(), s.bytes.size(), name);
}
}  // namespace

ENG_REFLECT {
    Resources::RegisterLoader<Texture2D>("Texture2D", kImageExtensions, DecodeSource);
    Resources::RegisterLoader<Sprite>("Sprite", kImageExtensions, [](const AssetSource& s) -> std::shared_ptr<Sprite> {
        auto tex = DecodeSource(s);
        if (!tex) return nullptr;
        // A nine-slice border lives beside the image: "<image>.border" holding "left bottom right top".
        Vector4 border(0.0f);
        std::ifstream in(s.filePath + ".border");
        if (in) {
            float l = 0, b = 0, r = 0, t = 0;
            if (in >> l >> b >> r >> t) border = Vector4(l, b, r, t);
            else Log::Warnf("Sprite", "'{}.border' should hold four numbers", s.filePath);
        }
        auto sp = Sprite::Create(tex, Rect(0, 0, float(tex->width()), float(tex->height())), {0.5f, 0.5f}, 100.0f, border);
        sp->SetName(tex->name());
        return sp;
    });
}

}  // namespace eng
