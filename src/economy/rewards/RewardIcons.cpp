// RewardManager's reward icons and the display rule every reward screen shows an item by.

#include <typeindex>

#include "app/Constants.h"
#include "data/DataStoreModels.h"
#include "data/ParsedDataSheet.h"
#include "economy/rewards/RewardManager.h"
#include "economy/store/PackIcons.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/data/NumberParse.h"
#include "engine/ui/Sprite.h"
#include "profile/ProfileLinks.h"

namespace {

// Loaded at once; a missing picture is no error here (each screen logs its own line).
std::shared_ptr<eng::Sprite> LoadIcon(const std::string& path) {
    const std::vector<std::string>* extensions = eng::Resources::ExtensionsOf(std::type_index(typeid(eng::Sprite)));
    // Checks for the file under the extensions registered for sprites first, so a missing icon
    // yields null without a load being tried.
    if (!extensions || !eng::Resources::Exists(path, *extensions)) return nullptr;
    return eng::Resources::Load<eng::Sprite>(path);
}

}  // namespace

// Packs take their picture from PackIcons by numeric id and bypass the size and the caches here.
// Other types are looked up in the cache of their size and loaded on a miss. Null means no icon,
// and callers have to handle it.
std::shared_ptr<eng::Sprite> RewardManager::GetSprite(SpriteSize spriteSize, const std::string& key,
                                                      const std::string& param) {
    if (key == Constants::C_PACK) {
        int32_t packId = 0;
        PackIcons* icons = PackIcons::GetInstance();
        auto sheet = ProfileLinks::Sheet();
        if (!icons || !eng::Str::TryParseInt(param, packId) || !sheet || !sheet->IAPPacks) return nullptr;
        const DataIAPPack* pack = sheet->IAPPacks->GetById(packId);
        return pack ? icons->GetSpriteThumbByPack(*pack) : nullptr;
    }
    std::unordered_map<std::string, std::shared_ptr<eng::Sprite>>* cache = nullptr;
    if (spriteSize == SpriteSize::Small)
        cache = &smallRewardSprites;
    else if (spriteSize == SpriteSize::Large)
        cache = &largeRewardSprites;
    if (!cache) {
        eng::Log::Error("RewardManager", "Unknown sprite size!");
        return nullptr;
    }
    // Characters and rides have a picture per param, so the param joins the key; without it the
    // first one loaded would show for all of them. Other types share one cached icon per type,
    // whatever the param.
    std::string cacheKey = key == Constants::C_CHARACTER || key == Constants::C_RIDE ? key + param : key;
    if (auto it = cache->find(cacheKey); it != cache->end()) return it->second;
    std::shared_ptr<eng::Sprite> sprite = LoadIcon(DataReward::GetRewardIconPathByType(spriteSize, key, param));
    // A miss is not cached, so the next request looks for the file again.
    if (sprite) cache->emplace(cacheKey, sprite);
    return sprite;
}

// A value of "50" gives the type, since a number says how many; a value that is no number names
// the item and is returned itself.
std::string RewardManager::IconParameter(const SingleReward& item) {
    int32_t amount = 0;
    if (item.rewardType == Constants::C_PRIZEWHEEL || eng::Str::TryParseInt(item.rewardValue, amount))
        return item.rewardType;
    return item.rewardValue;
}

std::string RewardManager::AmountText(const SingleReward& item) {
    int32_t amount = 0;
    // The parse is still needed after the comparison: a value that is no number but equals the
    // type's own name passes the comparison, and must not print as 0.
    if (item.rewardType == Constants::C_PRIZEWHEEL || IconParameter(item) != item.rewardType ||
        !eng::Str::TryParseInt(item.rewardValue, amount))
        return "";
    return std::to_string(amount);
}
