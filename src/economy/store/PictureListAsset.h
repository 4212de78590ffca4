#pragma once
// What the picture-list assets share (the pack pictures, the powerup pictures): a JSON object holding
// one list of entries, each naming its pictures by resource path.

#include <functional>
#include <memory>
#include <string>

#include "engine/data/JsonTree.h"

namespace eng {
struct AssetSource;
class Sprite;
}  // namespace eng

namespace PictureListAsset {

// Calls `each` with every entry of the list `listKey` and a name for messages ("path: list[i]").
// False (logged) when the text is no JSON object; a missing list is logged and visits nothing.
bool ForEachEntry(const eng::AssetSource& s, const char* source, const char* listKey,
                  const std::function<void(const eng::Json::Tree& entry, const std::string& where)>& each);
// The picture the entry names under `key`; none when unset, and none (logged) when it is no path.
std::shared_ptr<eng::Sprite> LoadPicture(const eng::Json::Tree& entry, const char* key, const std::string& where,
                                         const char* source);

}  // namespace PictureListAsset
