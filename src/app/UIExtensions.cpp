/*
 * Switches graphics between their ordinary material and a neon one, and registers the loader that
 * builds the asset holding the neon one from JSON. The image overloads lead into Apply, which
 * remembers the ordinary material of the first graphic it is given and reuses it for later ones.
 * Neon is looked up through Instance() on each call, so an asset loaded later is picked up by the
 * next call.
 */
#include "app/UIExtensions.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"

void UIExtensions::Apply(eng::Graphic* graphic, bool neon) {
    if (!graphic) return;
    // Must come before either SetMaterial, or the replacement would be remembered as the ordinary
    // material. The test is on the optional, not the pointer, so a remembered null is not captured
    // again.
    if (!original_) original_ = graphic->material();
    if (neon) {
        std::shared_ptr<UIExtensions> asset = Instance();
        static bool warned = false;  // once: store lists ask for every cell
        if (!asset && !warned) {
            warned = true;
            eng::Log::Warn("UIExtensions", "No UIExtensions asset is loaded; neon images keep the default material");
        }
        graphic->SetMaterial(asset ? asset->neonMaterial : nullptr);
    } else {
        graphic->SetMaterial(*original_);
    }
}

void UIExtensions::UpdateMaterialOnImage(eng::Image* image, bool neon) { Apply(image, neon); }
void UIExtensions::UpdateMaterialOnImage(eng::RawImage* image, bool neon) { Apply(image, neon); }

namespace {
std::shared_ptr<eng::UiMaterial> ReadMaterial(const nlohmann::json& j, const std::string& where) {
    if (!j.is_object()) return nullptr;
    auto m = std::make_shared<eng::UiMaterial>();
    m->name = j.value("name", std::string("Neon"));
    m->shader = j.value("shader", m->shader);
    // With three entries the fourth component keeps the value a new UiMaterial has, as does the
    // component of an entry that is not a number.
    if (auto c = j.find("color"); c != j.end() && c->is_array() && (c->size() == 3 || c->size() == 4)) {
        for (size_t i = 0; i < c->size(); ++i)
            if ((*c)[i].is_number()) m->color[static_cast<int>(i)] = (*c)[i].get<float>();
    }
    if (auto t = j.find("texture"); t != j.end() && t->is_string()) {
        m->texture = eng::Resources::Load<eng::Texture2D>(t->get<std::string>());
        if (!m->texture) eng::Log::Warnf("UIExtensions", "{}: missing texture '{}'", where, t->get<std::string>());
    }
    if (auto f = j.find("floats"); f != j.end() && f->is_object())
        for (auto it = f->begin(); it != f->end(); ++it)
            if (it->is_number()) m->floats[it.key()] = it->get<float>();
    return m;
}
}  // namespace

ENG_REFLECT {
    eng::Resources::RegisterLoader<UIExtensions>(
        "UIExtensions", {".uiextensions.json"}, [](const eng::AssetSource& s) -> std::shared_ptr<UIExtensions> {
            // The false argument turns parse exceptions off; malformed text comes back as a
            // discarded value, which the next check reports.
            nlohmann::json j = nlohmann::json::parse(s.bytes, nullptr, false);
            if (j.is_discarded() || !j.is_object()) {
                eng::Log::Errorf("UIExtensions", "{}: not a JSON object", s.path);
                return nullptr;
            }
            auto asset = std::make_shared<UIExtensions>();
            // Without this key the asset still loads, with a null neon material.
            if (auto m = j.find("neonMaterial"); m != j.end()) asset->neonMaterial = ReadMaterial(*m, s.path);
            return asset;
        });
}
