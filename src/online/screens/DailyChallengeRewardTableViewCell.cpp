/*
 * Fills one row of the prize table from a DailyChallengeRewardCellData: a background by row
 * parity, the rank range, up to three amounts and an optional picture of a character or ride.
 * SetData switches each prize container on or off according to its value, so a cell can be filled
 * again with another row without keeping prizes of the previous one.
 */
#include "online/screens/DailyChallengeRewardTableViewCell.h"

#include "app/VLResources.h"
#include "data/DataCharacterModel.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "race/GameController.h"

std::string RankRangeText(int32_t minimumRank, int32_t maximumRank) {
    // A maximum of -1 marks an open range, so it is tested before the bounds are compared: 51 and
    // -1 give "51 +".
    if (maximumRank == -1) return eng::Str::Format("{0} +", minimumRank);
    if (minimumRank == maximumRank) return std::to_string(minimumRank);
    return eng::Str::Format("{0} - {1}", minimumRank, maximumRank);
}

namespace {
void ShowAmount(const DailyChallengeRewardTableViewCell::PrizeContainer& c, int32_t amount) {
    eng::SceneObject* parent = c.ParentObject.Get();
    if (!parent) return;
    // Both 0 and the row's default of -1 mean that this prize is not paid, so the whole container
    // is hidden, not just its number.
    bool shown = amount != 0 && amount != -1;
    parent->SetActive(shown);
    if (shown && c.ValueText) c.ValueText->SetText(std::to_string(amount));
}

std::string SmallImagePath(const std::string& id) {
    auto sheet = GameController::DataSheet();
    if (!sheet) return "";
    // rfind with start position 0 can match only at the beginning, which makes this a prefix test.
    // An id with another prefix, or one whose table is absent, yields an empty path.
    if (id.rfind("CH_", 0) == 0 && sheet->Characters) return sheet->Characters->GetSmallImagePath(id);
    if (id.rfind("RI_", 0) == 0 && sheet->Rides) return sheet->Rides->GetSmallImagePath(id);
    return "";
}
}  // namespace

void DailyChallengeRewardTableViewCell::SetData(int index, const DailyChallengeRewardCellData& data) {
    // Parity follows the zero-based index: row 0 gets the even color, row 1 the odd one.
    if (eng::Image* bg = backgroundImage.Get()) bg->SetColor(index % 2 == 1 ? oddBackgroundColor : evenBackgroundColor);
    if (eng::Text* t = rankText.Get()) t->SetText(RankRangeText(data.MinimumRank, data.MaximumRank));
    ShowAmount(diamondPrize, data.DiamondAmount);
    ShowAmount(goldPrize, data.GoldAmount);
    ShowAmount(xpPrize, data.XPAmount);
    if (eng::SceneObject* parent = otherPrize.ParentObject.Get()) {
        parent->SetActive(!data.Other.empty());
        if (eng::Image* img = otherPrize.MainImage.Get()) {
            std::string path = SmallImagePath(data.Other);
            // The sprite is assigned even when it is null, which clears the picture of the row
            // shown before. Load returns the sprite directly, so no late callback can reach a cell
            // that has since moved on to another row.
            std::shared_ptr<eng::Sprite> sprite =
                path.empty() ? nullptr : VLResources::Load<eng::Sprite>(ResourceType::IP_SPECIFIC, path);
            img->SetSprite(sprite);
        }
    }
}

ENG_REFLECT {
    using C = DailyChallengeRewardTableViewCell;
    eng::Reflect<C::PrizeContainer>("DailyChallengeRewardTableViewCell.PrizeContainer")
        .Field("ParentObject", &C::PrizeContainer::ParentObject)
        .Field("MainImage", &C::PrizeContainer::MainImage)
        .Field("ValueText", &C::PrizeContainer::ValueText);
    eng::Reflect<C>("DailyChallengeRewardTableViewCell")
        .Field("cellIdentifier", &C::cellIdentifier)
        .Field("backgroundImage", &C::backgroundImage)
        .Field("evenBackgroundColor", &C::evenBackgroundColor)
        .Field("oddBackgroundColor", &C::oddBackgroundColor)
        .Field("rankText", &C::rankText)
        .Field("diamondPrize", &C::diamondPrize)
        .Field("goldPrize", &C::goldPrize)
        .Field("xpPrize", &C::xpPrize)
        .Field("otherPrize", &C::otherPrize);
}
