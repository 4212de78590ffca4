/*
 * Looks an identifier up in the ride or character table, takes the verdict and icon path from
 * there, sets the two thumbs and then loads the icon's sprite. The image stays disabled from the
 * moment a new icon is requested until its sprite arrives. The pending path is overwritten by each
 * update that has an image, and a finished load compares itself against it.
 */
#include "menus/selection/SelectionRecommendedDisplay.h"

#include "app/ResourceLoader.h"
#include "app/UIExtensions.h"
#include "data/DataCharacterModel.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"

void SelectionRecommendedDisplay::UpdateDisplay(SelectionType selectionType, LevelSelectionType levelType,
                                                const std::string& identifier, bool, bool disableThumbs) {
    auto sheet = GameController::DataSheet();
    ::PlayerData* p = GameController::PlayerData();
    int level = p ? p->selectedLevelIndex : 0;
    bool recommended = false;
    const DataSelectable* row = nullptr;
    if (sheet && selectionType == SelectionType::Ride && sheet->Rides) {
        recommended = sheet->Rides->CheckRecommendedStats(identifier, level, true);
        if (eng::Image* img = selectedImage.Get())
            UIExtensions::UpdateMaterialOnImage(img, sheet->Rides->GetOverrideMaterialForIdentfier(identifier));
        row = sheet->Rides->GetRideByIdentifier(identifier);
    } else if (sheet && selectionType == SelectionType::Character && sheet->Characters) {
        recommended = sheet->Characters->CheckRecommendedStats(identifier, level, true);
        if (eng::Image* img = selectedImage.Get())
            UIExtensions::UpdateMaterialOnImage(img, sheet->Characters->GetOverrideMaterialForIdentfier(identifier));
        row = sheet->Characters->GetCharacterByIdentifier(identifier);
    }
    recommended_ = recommended;
    std::string icon = row ? row->GetSmallImagePath().value_or("") : "";

    bool up = false, down = false;
    // Under Normal, Endless and DailyChallenge the thumb follows the verdict, so a failed check
    // shows thumbs-down. Any other context shows thumbs-up whatever the verdict, and disableThumbs
    // leaves both hidden.
    if (!disableThumbs) {
        if (levelType == LevelSelectionType::Normal || levelType == LevelSelectionType::Endless ||
            levelType == LevelSelectionType::DailyChallenge) {
            up = recommended;
            down = !recommended;
        } else {
            up = true;
        }
    }
    if (eng::SceneObject* o = objectThumbsUp.Get()) o->SetActive(up);
    if (eng::SceneObject* o = objectThumbsDown.Get()) o->SetActive(down);

    eng::Image* img = selectedImage.Get();
    if (!img) return;
    // Cleared before the early returns below, so an item without an icon does not keep the
    // previous item's picture.
    img->SetEnabled(false);
    img->SetSprite(nullptr);
    *pendingIcon_ = icon;
    if (icon.empty()) return;
    eng::Ref<eng::Image> target = selectedImage;
    ResourceLoader* loader = ResourceLoader::Instance();
    if (!loader) return;
    // The callback holds the pending string and the image reference by value instead of this, so
    // it does not depend on the component outliving the load. If A and then B are requested, A's
    // sprite finds B pending and is dropped.
    loader->LoadSprite(icon, [pending = pendingIcon_, target, icon](const std::shared_ptr<eng::Sprite>& sprite) {
        eng::Image* i = target.Get();
        // A later update asked for another icon meanwhile.
        if (!i || !sprite || *pending != icon) return;
        i->SetSprite(sprite);
        i->SetEnabled(true);
    });
}

ENG_REFLECT {
    using D = SelectionRecommendedDisplay;
    eng::Reflect<D>("SelectionRecommendedDisplay")
        .Field("selectedImage", &D::selectedImage)
        .Field("objectThumbsUp", &D::objectThumbsUp)
        .Field("objectThumbsDown", &D::objectThumbsDown);
}
