/*
 * Reads a collection of pictures in three sizes from a data asset and hands them out by
 * identifier. The loader registered at the end fills the asset's public vector through ReadAsset,
 * and the three getters share one linear search over that vector, differing just in the size they
 * return.
 */
#include "economy/offers/SpriteCollectionSO.h"

#include "economy/store/PictureListAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/data/JsonTree.h"
#include "engine/ui/Sprite.h"

namespace {

constexpr const char* kSource = "SpriteCollectionSO";

// An entry that is not an object is logged and left out while the entries after it can still load.
// Null comes back when the walk over the entries itself reports failure.
std::shared_ptr<SpriteCollectionSO> ReadAsset(const eng::AssetSource& s) {
    auto asset = std::make_shared<SpriteCollectionSO>();
    bool read = PictureListAsset::ForEachEntry(s, kSource, "SpriteCollection", [&](const eng::Json::Tree& g,
                                                                                  const std::string& where) {
        if (!g.is_object()) {
            eng::Log::Errorf(kSource, "{} is not an object", where);
            return;
        }
        SpriteGroup group;
        // A missing or non-text identifier leaves the name empty, yet the group is kept.
        if (auto id = g.find("identifier"); id != g.end() && id->is_string()) group.identifier = id->get<std::string>();
        group.small = PictureListAsset::LoadPicture(g, "small", where, kSource);
        group.medium = PictureListAsset::LoadPicture(g, "medium", where, kSource);
        group.large = PictureListAsset::LoadPicture(g, "large", where, kSource);
        asset->SpriteCollection.push_back(std::move(group));
    });
    return read ? asset : nullptr;
}

}  // namespace

// The scan follows the vector's order, so of two groups with one identifier the earlier wins. The
// pointer aims into the vector and holds only while that stays unchanged.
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
