#pragma once
// The store's pictures: the store item with id n shows Sprites[n - 1]. A data asset
// ("IPSpecific/GUI/StoreIcons", a ".storeicons.json" file: {"Sprites": [picture path or null, ...],
// "NoadsSprite": picture path}).

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Sprite;
}

class StoreIcons {
public:
    static constexpr const char* kResourcePath = "IPSpecific/GUI/StoreIcons";

    std::vector<std::shared_ptr<eng::Sprite>> Sprites;
    std::shared_ptr<eng::Sprite> NoadsSprite;

    // The sprite at the index the text reads as; none for a text that is no integer or an index
    // outside the array.
    std::shared_ptr<eng::Sprite> GetIconSpriteByImagePath(const std::string& productImagePath) const;
};
