/*
 * Fills a prize display from a reward: the diamond amount goes straight into the text, while the
 * first listed extra prize is looked up in the data sheet and its large picture is requested.
 * SetHeaderPrize hides the pictures first and LoadInto shows one again from the loader's callback,
 * so without a matching character or ride the amount stands alone.
 */
#include "online/screens/DailyPrizeObject.h"

#include "app/Constants.h"
#include "app/ResourceLoader.h"
#include "app/UIExtensions.h"
#include "data/DataCharacterModel.h"
#include "data/DataReward.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "race/GameController.h"

// Without a comma, find gives npos and substr takes the whole text. Only spaces are trimmed: "
// RI_b ,CH_a" is cut to " RI_b ", b is 1 and e is 4, which leaves "RI_b". An empty or all-space
// text gives an empty string.
std::string FirstPrizeIdentifier(const std::string& otherPrizes) {
    std::string id = otherPrizes.substr(0, otherPrizes.find(','));
    size_t b = id.find_first_not_of(' '), e = id.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : id.substr(b, e - b + 1);
}

namespace {
// Loads the picture on later frames; the image shows once a sprite arrived.
void LoadInto(eng::Image* image, const std::string& path, MaterialOverrideType material) {
    ResourceLoader* loader = ResourceLoader::Instance();
    if (!image || path.empty() || !loader) return;
    eng::Ref<eng::Image> target(image);
    loader->LoadSprite(path, [target, material](const std::shared_ptr<eng::Sprite>& sprite) {
        // Looked up again once the load ends, since the image may be gone by then.
        eng::Image* img = target.Get();
        if (!img || !sprite) return;
        UIExtensions::UpdateMaterialOnImage(img, material);
        img->SetSprite(sprite);
        img->gameObject()->SetActive(true);
    });
}
}  // namespace

void DailyPrizeObject::SetHeaderPrize(const DataReward* reward) {
    if (!reward) return;
    if (eng::Text* t = prizeText.Get()) t->SetText(std::to_string(reward->diamondAmount));
    std::string kind = reward->GetOtherPrizeType();
    std::string id = FirstPrizeIdentifier(reward->otherPrizes);
    auto sheet = GameController::DataSheet();
    if (eng::Image* img = prizeImageCharacter.Get()) {
        // Hidden before the lookup, because a display filled earlier may still show a character
        // while the new reward holds a ride.
        img->gameObject()->SetActive(false);
        const DataCharacter* c = kind == Constants::C_CHARACTER && sheet && sheet->Characters
                                     ? sheet->Characters->GetCharacterByIdentifier(id)
                                     : nullptr;
        if (c) LoadInto(img, c->GetLargeImagePath().value_or(""), c->materialOverride);
    }
    if (eng::Image* img = prizeImageRide.Get()) {
        img->gameObject()->SetActive(false);
        const DataRide* r =
            kind == Constants::C_RIDE && sheet && sheet->Rides ? sheet->Rides->GetRideByIdentifier(id) : nullptr;
        if (r) LoadInto(img, r->GetLargeImagePath().value_or(""), r->materialOverride);
    }
}

ENG_REFLECT {
    eng::Reflect<DailyPrizeObject>("DailyPrizeObject")
        .Field("prizeText", &DailyPrizeObject::prizeText)
        .Field("prizeImageCharacter", &DailyPrizeObject::prizeImageCharacter)
        .Field("prizeImageRide", &DailyPrizeObject::prizeImageRide);
}
