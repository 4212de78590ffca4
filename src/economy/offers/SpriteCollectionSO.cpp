#include "economy/offers/SpriteCollectionSO.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/data/JsonTree.h"
#include "engine/ui/Sprite.h"

namespace {

constexpr const char* kSource = "SpriteCollectionSO";

std::shared_ptr<eng::Sprite> Picture(const eng::Json::Tree& group, const char* key, const std::string& where) {
    auto it = group.find(key);
    if (it == group.end() || it->is_null()) return nullptr;
    if (!it->is_string()) {
        eng::Log::Errorf(kSource, "{}: \"{}\" is not a resource path", where, key);
        return nullptr;
    }
    return eng::Resources::Load<eng::Sprite>(it->get<std::string>());
}

std::shared_ptr<SpriteCollectionSO> ReadAsset(const eng::AssetSource& s) {
    eng::Json::Tree j;
    std::string error;
    if (!eng::Json::Parse(s.bytes, j, &error) || !j.is_object()) {
        eng::Log::Errorf(kSource, "{}: not a JSON object {}", s.path, error);
        return nullptr;
    }
    auto asset = std::make_shared<SpriteCollectionSO>();
    auto list = j.find("SpriteCollection");
    if (list == j.end() || !list->is_array()) {
        eng::Log::Errorf(kSource, "{}: no \"SpriteCollection\" list", s.path);
        return asset;
    }
    size_t index = 0;
    for (const auto& g : *list) {
        std::string where = s.path + ": SpriteCollection[" + std::to_string(index++) + "]";
        if (!g.is_object()) {
            eng::Log::Errorf(kSource, "{} is not an object", where);
            continue;
        }
        SpriteGroup group;
        if (auto id = g.find("identifier"); id != g.end() && id->is_string()) group.identifier = id->get<std::string>();
        group.small = Picture(g, "small", where);
        group.medium = Picture(g, "medium", where);
        group.large = Picture(g, "large", where);
        asset->SpriteCollection.push_back(std::move(group));
    }
    return asset;
}

}  // namespace

const SpriteGroup* SpriteCollectionSO::Find(std::string_view identifier) const {
    for (const SpriteGroup& g : SpriteCollection)
        if (g.identifier == identifier) return &g;
    return nullptr;
}

std::shared_ptr<eng::Sprite> SpriteCollectionSO::GetSpriteSmallByIdentifer(std::string_view identifier) const {
    const SpriteGroup* g = Find(identifier);
    return g ? g->small : nullptr;
}

std::shared_ptr<eng::Sprite> SpriteCollectionSO::GetSpriteMediumByIdentifier(std::string_view identifier) const {
    const SpriteGroup* g = Find(identifier);
    return g ? g->medium : nullptr;
}

std::shared_ptr<eng::Sprite> SpriteCollectionSO::GetSpriteLargeByIdentifier(std::string_view identifier) const {
    const SpriteGroup* g = Find(identifier);
    return g ? g->large : nullptr;
}

ENG_REFLECT {
    eng::Resources::RegisterLoader<SpriteCollectionSO>("SpriteCollectionSO", {".sprites.json"}, ReadAsset);
}
