#pragma once
// Pictures by identifier in three sizes: a data asset (".sprites.json": {"SpriteCollection":
// [{"identifier", "small", "medium", "large" (picture resource paths)}]}), as the powerup screen
// takes its powerup pictures from one.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Sprite;
}

struct SpriteGroup {
    std::string identifier;
    std::shared_ptr<eng::Sprite> small, medium, large;
};

class SpriteCollectionSO {
public:
    std::vector<SpriteGroup> SpriteCollection;

    // The picture of the first group with that identifier; null when none matches.
    std::shared_ptr<eng::Sprite> GetSpriteSmallByIdentifer(std::string_view identifier) const;
    std::shared_ptr<eng::Sprite> GetSpriteMediumByIdentifier(std::string_view identifier) const;
    std::shared_ptr<eng::Sprite> GetSpriteLargeByIdentifier(std::string_view identifier) const;

private:
    const SpriteGroup* Find(std::string_view identifier) const;
};
