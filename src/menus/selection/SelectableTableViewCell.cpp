/*
 * Draws one list cell from the row its handler gives it and reports taps back to that handler.
 * SetData stores both, then a refresh sets the marks and after them the picture; the list can ask
 * for the same refresh later. Pack pictures are set at once, while character and ride pictures
 * arrive through a load callback, by which time the cell may hold another row. The pending path,
 * shared with that callback, decides whether the result still counts. The cell owns neither
 * handler nor row, so both must outlive its use of them.
 */
#include "menus/selection/SelectableTableViewCell.h"

#include "app/ResourceLoader.h"
#include "app/UIExtensions.h"
#include "data/DataReward.h"
#include "data/DataSelectable.h"
#include "data/DataStoreModels.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "economy/store/PackIcons.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Texture2D.h"
#include "menus/selection/CellLockIcons.h"
#include "menus/selection/SelectableTableViewHandler.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"

namespace {

void Show(const eng::Ref<eng::SceneObject>& o, bool on) {
    if (eng::SceneObject* p = o.Get()) p->SetActive(on);
}
bool IsCharacter(const DataSelectable* s) { return dynamic_cast<const DataCharacter*>(s) != nullptr; }
bool IsRide(const DataSelectable* s) { return dynamic_cast<const DataRide*>(s) != nullptr; }
// Null both for a missing image and for one whose transform is not a RectTransform.
eng::RectTransform* RectOf(eng::Image* i) { return i ? dynamic_cast<eng::RectTransform*>(i->transform()) : nullptr; }

}  // namespace

// Both pointers have to be stored before the refresh, which asks the owner whether the new row is
// unlocked and selected.
void SelectableTableViewCell::SetData(SelectableTableViewHandler* owner, const DataSelectable* selectable) {
    owner_ = owner;
    cachedData_ = selectable;
    RefreshCellView();
}

void SelectableTableViewCell::RefreshCellView() {
    if (!cachedData_) return;
    UpdateValues();
    // A pack row is recognised by exclusion: it is neither a character nor a ride.
    UpdateBackgroundImage(!IsCharacter(cachedData_) && !IsRide(cachedData_));
}

void SelectableTableViewCell::UpdateValues() {
    const DataSelectable* row = cachedData_;
    auto sheet = GameController::DataSheet();
    bool packCell = !IsCharacter(row) && !IsRide(row);
    // For a character or ride, -1 in cellPackIndex means no pack; a pack cell uses the same field
    // as its own pack id.
    bool hasPack = !packCell && row->cellPackIndex != -1;
    bool unlocked = !packCell && owner_ && owner_->IsUnlocked(row->identifier);

    bool exclusive = false;
    // This default is not shown by itself, since exclusive stays false until a pack is found.
    std::string ribbonKey = "exclusive_text";
    const DataIAPPack* pack = nullptr;
    if ((hasPack || packCell) && sheet && sheet->IAPPacks) pack = sheet->IAPPacks->GetById(row->cellPackIndex);
    if (pack) {
        ribbonKey = pack->ribbonTextKey;
        // An empty ribbon key means no ribbon. A character or ride must also be among the pack's
        // rewards, so one that merely points at the pack is not marked. The sheet needs no new
        // check, because pack came from it.
        exclusive = !ribbonKey.empty();
        if (exclusive && hasPack)
            exclusive = sheet->Rewards && sheet->Rewards->RewardIsInRewardKey(pack->packRewardKey, row->identifier);
    }
    if (eng::Text* t = textExclusive.Get()) {
        bool on = exclusive && !unlocked;
        t->gameObject()->SetActive(on);
        if (on) t->SetText(MGLocalization::GetTranslation(ribbonKey));
    }

    if (packCell) {
        Show(imageSelectedIndicator, false);
        if (pack) {
            ::PlayerData* p = GameController::PlayerData();
            // The offer counts as running while its key is on cooldown. The highlight needs a
            // running offer, but the banner also accepts an old price: a pack with an old price
            // and no offer gets the banner without the highlight.
            bool onOffer = !pack->limitedOfferKey.empty() && p && p->CooldownTimes.IsOnCooldown(pack->limitedOfferKey);
            Show(highlightEffectsContainer, onOffer && pack->highlightCell);
            Show(onSaleBanner, onOffer || !pack->iapOldPrice.empty());
        }
    } else {
        Show(highlightEffectsContainer, row->highlightEffect);
        Show(imageAmountBanner, false);
        Show(imageSelectedIndicator, owner_ && owner_->IsSelected(row->identifier));
        // An exclusive row hides its level lock, as SetValues looks up no row for it.
        if (CellLockIcons* lock = lockIcons.Get())
            lock->SetValues(IsCharacter(row) ? IdentifierType::Character : IdentifierType::Ride, row->identifier,
                            exclusive);
    }
}

void SelectableTableViewCell::UpdateBackgroundImage(bool isPackCell) {
    eng::Image* image = mainImage.Get();
    if (!image) return;
    const DataSelectable* row = cachedData_;
    bool unlocked = !isPackCell && owner_ && owner_->IsUnlocked(row->identifier);
    // Hidden first, so that a reused cell shows the spinner and not the earlier row's picture
    // while the new one loads.
    image->gameObject()->SetActive(false);
    Show(loadingspinnerObject, true);
    UpdateImageAlpha(isPackCell, unlocked);
    auto sheet = GameController::DataSheet();
    // Emptying the pending path makes a load still running for an earlier row fail its comparison,
    // because loads start only with a non-empty path.
    if (isPackCell) {
        *pendingPath_ = "";
        const DataIAPPack* pack = sheet && sheet->IAPPacks ? sheet->IAPPacks->GetById(row->cellPackIndex) : nullptr;
        PackIcons* icons = PackIcons::GetInstance();
        if (!pack || !icons) return;
        std::shared_ptr<eng::Sprite> thumb = icons->GetSpriteThumbByPack(*pack);
        if (thumb) image->SetSprite(thumb);
        UIExtensions::UpdateMaterialOnImage(image, sheet->IAPPacks->GetMaterialOverride(row->cellPackIndex));
        image->gameObject()->SetActive(true);
        Show(loadingspinnerObject, false);
        return;
    }
    std::string path = row->GetLargeImagePath().value_or("");
    *pendingPath_ = path;
    if (path.empty()) return;
    const DataRide* ride = dynamic_cast<const DataRide*>(row);
    bool rideWithOverride = ride && !ride->characterIconOverride.empty();
    MaterialOverrideType material = row->materialOverride;
    // The callback gets its own references and copies of the row's values, so it does not read
    // members of a cell that may be gone. The ride pointer is only tested for null there.
    eng::Ref<eng::Image> target = mainImage;
    eng::Ref<eng::SceneObject> spinner = loadingspinnerObject;
    ResourceLoader* loader = ResourceLoader::Instance();
    if (!loader) return;
    loader->LoadSprite(
        path, [pending = pendingPath_, path, target, spinner, ride, rideWithOverride, material,
               self = eng::Ref<SelectableTableViewCell>(this)](const std::shared_ptr<eng::Sprite>& sprite) {
            eng::Image* img = target.Get();
            // The cell was reused for another row meanwhile, or it is gone.
            SelectableTableViewCell* cell = self.Get();
            if (*pending != path || !sprite || !img || !cell) return;
            if (ride && sprite->texture()) {
                float w = static_cast<float>(sprite->texture()->width());
                float h = static_cast<float>(sprite->texture()->height());
                if (eng::RectTransform* rt = RectOf(img)) {
                    // A ride image takes the size of its texture, except that an icon override
                    // fixes the width: a 512 by 300 texture gives 512 by 300 without an override
                    // and 256 by 300 with one.
                    rt->SetSizeDelta({rideWithOverride ? 256.0f : w, h});
                    // The fixed override width is not recorded, so OnDisable does not carry it
                    // over to the next row.
                    if (!rideWithOverride) cell->originalSizeDelta = rt->sizeDelta();
                }
            }
            img->SetSprite(sprite);
            UIExtensions::UpdateMaterialOnImage(img, material);
            img->gameObject()->SetActive(true);
            if (eng::SceneObject* s = spinner.Get()) s->SetActive(false);
        });
}

void SelectableTableViewCell::UpdateImageAlpha(bool isPackCell, bool unlocked) {
    eng::Image* image = mainImage.Get();
    if (!image) return;
    eng::Color c = image->color();
    // Only alpha changes, to 1 or 0.5; the image keeps its colour.
    c.a = (isPackCell || unlocked) ? 1.0f : kLockedAlpha;
    image->SetColor(c);
}

void SelectableTableViewCell::OnCellClicked() {
    float now = eng::Time::realtimeSinceStartup();
    // With the default 0.2 seconds and a tap accepted at 10.0, one at 10.1 is dropped, even on
    // another cell. A dropped tap does not move the time stamp, so one at 10.25 passes.
    if (now - lastClickTimeStamp < minClickInterval) return;
    lastClickTimeStamp = now;
    if (owner_ && cachedData_) owner_->OnCellClicked(cachedData_);
}

// Records the size that OnDisable puts back; a ride picture loaded later may replace it.
void SelectableTableViewCell::OnEnable() {
    if (eng::RectTransform* rt = RectOf(mainImage.Get())) originalSizeDelta = rt->sizeDelta();
}

// Undoes the size given by a ride picture and hides the image, so that the cell does not reappear
// with the old picture.
void SelectableTableViewCell::OnDisable() {
    eng::Image* image = mainImage.Get();
    if (!image) return;
    if (eng::RectTransform* rt = RectOf(image)) rt->SetSizeDelta(originalSizeDelta);
    image->gameObject()->SetActive(false);
}

ENG_REFLECT {
    using C = SelectableTableViewCell;
    eng::Reflect<C>("SelectableTableViewCell")
        .Field("cellIdentifier", &C::cellIdentifier)
        .Field("lockIcons", &C::lockIcons)
        .Field("highlightEffectsContainer", &C::highlightEffectsContainer)
        .Field("textExclusive", &C::textExclusive)
        .Field("mainImage", &C::mainImage)
        .Field("imageSelectedIndicator", &C::imageSelectedIndicator)
        .Field("onSaleBanner", &C::onSaleBanner)
        .Field("imageAmountBanner", &C::imageAmountBanner)
        .Field("loadingspinnerObject", &C::loadingspinnerObject)
        .Field("minClickInterval", &C::minClickInterval)
        .Method("OnCellClicked", &C::OnCellClicked);
}
