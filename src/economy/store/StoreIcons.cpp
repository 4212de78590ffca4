/*
 * Loads the store's picture list from JSON and looks pictures up by an index given as text.
 * ReadAsset is registered as the loader for ".storeicons.json" and fills the list through
 * LoadPicture. A picture that fails to load becomes an empty slot, so the rest of the asset stays
 * usable.
 */
#include "economy/store/StoreIcons.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/data/JsonTree.h"
#include "engine/data/NumberParse.h"
#include "engine/ui/Sprite.h"

namespace {

constexpr const char* kSource = "StoreIcons";

// Null is a deliberate gap and stays silent; a wrong type or a failed load is logged. All three
// give no sprite.
std::shared_ptr<eng::Sprite> LoadPicture(const eng::Json::Tree& value, const std::string& where) {
    if (value.is_null()) return nullptr;
    if (!value.is_string()) {
        eng::Log::Errorf(kSource, "{} is not a resource path", where);
        return nullptr;
    }
    auto sprite = eng::Resources::Load<eng::Sprite>(value.get<std::string>());
    if (!sprite) eng::Log::Errorf(kSource, "{}: missing picture '{}'", where, value.get<std::string>());
    return sprite;
}

std::shared_ptr<StoreIcons> ReadAsset(const eng::AssetSource& s) {
    eng::Json::Tree j;
    std::string error;
    if (!eng::Json::Parse(s.bytes, j, &error) || !j.is_object()) {
        eng::Log::Errorf(kSource, "{}: not a JSON object {}", s.path, error);
        return nullptr;
    }
    auto asset = std::make_shared<StoreIcons>();
    if (auto list = j.find("Sprites"); list != j.end() && list->is_array()) {
        size_t index = 0;
        // Empty results are pushed too, because position is the key: in ["a", null, "b"] the text
        // "2" must still reach "b".
        for (const auto& entry : *list)
            asset->Sprites.push_back(LoadPicture(entry, s.path + ": Sprites[" + std::to_string(index++) + "]"));
    } else {
        eng::Log::Errorf(kSource, "{}: no \"Sprites\" list", s.path);
    }
    if (auto noads = j.find("NoadsSprite"); noads != j.end()) asset->NoadsSprite = LoadPicture(*noads, s.path);
    return asset;
}

}  // namespace

std::shared_ptr<eng::Sprite> StoreIcons::GetIconSpriteByImagePath(const std::string& productImagePath) const {
    int32_t index = 0;
    if (!eng::Str::TryParseInt(productImagePath, index)) return nullptr;
    // The sign is tested before the cast; -1 as size_t would be a huge number.
    if (index < 0 || static_cast<size_t>(index) >= Sprites.size()) return nullptr;
    return Sprites[static_cast<size_t>(index)];
}

ENG_REFLECT {
    eng::Resources::RegisterLoader<StoreIcons>("StoreIcons", {".storeicons.json"}, ReadAsset);
}
