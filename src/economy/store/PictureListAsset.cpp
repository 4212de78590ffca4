/*
 * Shared reading for JSON assets that list pictures. ForEachEntry hands each list element to the
 * caller's function with a text telling its place, and LoadPicture turns one field of such an
 * element into a sprite, logging under the caller's name.
 */
#include "economy/store/PictureListAsset.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Sprite.h"

namespace PictureListAsset {

bool ForEachEntry(const eng::AssetSource& s, const char* source, const char* listKey,
                  const std::function<void(const eng::Json::Tree& entry, const std::string& where)>& each) {
    eng::Json::Tree j;
    std::string error;
    if (!eng::Json::Parse(s.bytes, j, &error) || !j.is_object()) {
        eng::Log::Errorf(source, "{}: not a JSON object {}", s.path, error);
        return false;
    }
    auto list = j.find(listKey);
    if (list == j.end() || !list->is_array()) {
        eng::Log::Errorf(source, "{}: no \"{}\" list", s.path, listKey);
        // A missing list is logged but counts as read, so the caller keeps an empty asset.
        return true;
    }
    size_t index = 0;
    for (const auto& entry : *list) each(entry, s.path + ": " + listKey + "[" + std::to_string(index++) + "]");
    return true;
}

std::shared_ptr<eng::Sprite> LoadPicture(const eng::Json::Tree& entry, const char* key, const std::string& where,
                                         const char* source) {
    auto it = entry.find(key);
    // A picture may be left out, so this is not logged.
    if (it == entry.end() || it->is_null()) return nullptr;
    if (!it->is_string()) {
        eng::Log::Errorf(source, "{}: \"{}\" is not a resource path", where, key);
        return nullptr;
    }
    return eng::Resources::Load<eng::Sprite>(it->get<std::string>());
}

}  // namespace PictureListAsset
