#pragma once
// The pictures of the money-bought packs: a thumbnail and a banner per pack, and per gender where a
// pack's contents differ by the selected character's gender. A data asset of the edition-specific
// resources, "GUI/PackIcons" (a ".packicons.json" file: {"Sprites": [{"packId", "gender" ("Female" or
// "Male"), "thumb", "banner" (picture resource paths)}]}).

#include <memory>
#include <vector>

#include "data/DataEnums.h"
#include "engine/core/Object.h"

namespace eng {
class Image;
class Sprite;
}  // namespace eng
struct DataIAPPack;

struct PackSpriteGroup {
    int packId = 0;
    Sex gender = Sex::Female;
    std::shared_ptr<eng::Sprite> thumb;
    std::shared_ptr<eng::Sprite> banner;
};

class PackIcons {
public:
    static constexpr const char* kResourcePath = "GUI/PackIcons";

    std::vector<PackSpriteGroup> Sprites;

    // The asset, loaded from the edition-specific resources; null when missing.
    static PackIcons* GetInstance();
    // The first group of the pack (and, for a gender-specific reward, of the selected character's
    // gender); the thumbnail logs when none matches, the banner does not.
    std::shared_ptr<eng::Sprite> GetSpriteThumbByPack(const DataIAPPack& pack) const;
    std::shared_ptr<eng::Sprite> GetSpriteBannerByPackId(const DataIAPPack& pack) const;
    // Gives the image the pack's material (neon for neon packs) and returns it.
    static eng::Image* UpdateMaterialOfImageWithPack(eng::Image* image, const DataIAPPack& pack);

private:
    const PackSpriteGroup* Find(const DataIAPPack& pack) const;
};
