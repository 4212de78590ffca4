/*
 * Reads a JSON list of picture groups into a PackIcons asset and picks a pack's thumbnail or
 * banner from it. The loader registered at the end runs ReadAsset on the file, and GetInstance
 * fetches the result through the resource cache. Both sprite getters share Find, while the
 * material helper works from the data sheet and needs no asset.
 */
#include "economy/store/PackIcons.h"

#include <nlohmann/json.hpp>

#include "app/UIExtensions.h"
#include "app/VLResources.h"
#include "data/DataStoreModels.h"
#include "data/ParsedDataSheet.h"
#include "economy/store/PictureListAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/data/JsonTree.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"

namespace {

constexpr const char* kSource = "PackIcons";

// Without a profile the selection counts as Male.
Sex SelectedGender() {
    PlayerData* p = ProfileLinks::Profile();
    return p ? p->CharacterSkinSelections.GetSelectedGender() : Sex::Male;
}

std::shared_ptr<PackIcons> ReadAsset(const eng::AssetSource& s) {
    auto asset = std::make_shared<PackIcons>();
    bool read = PictureListAsset::ForEachEntry(s, kSource, "Sprites", [&](const eng::Json::Tree& g, const std::string& where) {
        // An entry without a whole-number pack id is logged and skipped; the others still load.
        if (!g.is_object() || !g.contains("packId") || !g["packId"].is_number_integer()) {
            eng::Log::Errorf(kSource, "{} has no pack id", where);
            return;
        }
        PackSpriteGroup group;
        group.packId = g["packId"].get<int>();
        // A missing or unreadable gender keeps the group with its default, Female.
        if (auto gender = g.find("gender"); gender != g.end()) {
            if (gender->is_string() && (*gender == "Male" || *gender == "Female"))
                group.gender = *gender == "Male" ? Sex::Male : Sex::Female;
            else if (gender->is_number_integer() && (*gender == 0 || *gender == 1))
                group.gender = static_cast<Sex>(gender->get<int>());
            else
                eng::Log::Errorf(kSource, "{} names no gender", where);
        }
        group.thumb = PictureListAsset::LoadPicture(g, "thumb", where, kSource);
        group.banner = PictureListAsset::LoadPicture(g, "banner", where, kSource);
        asset->Sprites.push_back(std::move(group));
    });
    // Null if the file is not a JSON object; a file without the list gives an asset with no
    // groups.
    return read ? asset : nullptr;
}

}  // namespace

PackIcons* PackIcons::GetInstance() {
    // The resource cache holds the asset for the run.
    return VLResources::Load<PackIcons>(ResourceType::IP_SPECIFIC, kResourcePath).get();
}

const PackSpriteGroup* PackIcons::Find(const DataIAPPack& pack) const {
    // File order decides between several matches. With groups 7 Female and 7 Male, a
    // gender-specific pack 7 gets the selected one, and any other pack 7 gets the first, as the
    // gender is not compared.
    Sex gender = pack.genderSpecificReward ? SelectedGender() : Sex::Female;
    for (const PackSpriteGroup& g : Sprites)
        if (g.packId == pack.id && (!pack.genderSpecificReward || g.gender == gender)) return &g;
    return nullptr;
}

std::shared_ptr<eng::Sprite> PackIcons::GetSpriteThumbByPack(const DataIAPPack& pack) const {
    const PackSpriteGroup* g = Find(pack);
    if (!g) {
        eng::Log::Error(kSource, fmt::format("Unable to find a packicon for the pack {0}", pack.iap));
        return nullptr;
    }
    // Can still be null, without a log line here, when the group has no thumbnail.
    return g->thumb;
}

std::shared_ptr<eng::Sprite> PackIcons::GetSpriteBannerByPackId(const DataIAPPack& pack) const {
    const PackSpriteGroup* g = Find(pack);
    return g ? g->banner : nullptr;
}

eng::Image* PackIcons::UpdateMaterialOfImageWithPack(eng::Image* image, const DataIAPPack& pack) {
    // Without a sheet or pack list the material is None, which is still passed on to the image.
    auto sheet = ProfileLinks::Sheet();
    MaterialOverrideType material =
        sheet && sheet->IAPPacks ? sheet->IAPPacks->GetMaterialOverride(pack.id) : MaterialOverrideType::None;
    UIExtensions::UpdateMaterialOnImage(image, material);
    return image;
}

ENG_REFLECT {
    eng::Resources::RegisterLoader<PackIcons>("PackIcons", {".packicons.json"}, ReadAsset);
}
