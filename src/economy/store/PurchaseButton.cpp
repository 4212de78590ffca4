/*
 * Pushes texts and visibility into the scene objects a shop button refers to. Each reference is
 * tested first, so a button without an old-price label still works.
 */
#include "economy/store/PurchaseButton.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

void PurchaseButton::SetTexts(const std::string& currentPriceText, const std::string& oldPriceText) {
    if (eng::Text* t = textCurrentPrice.Get()) t->SetText(currentPriceText);
    if (eng::Text* t = textOldPrice.Get()) t->SetText(oldPriceText);
}

void PurchaseButton::SetShown(bool shown) {
    if (eng::SceneObject* o = button.Get()) o->SetActive(shown);
}

// Registered under the cell's name, matching the PurchaseButton alias inside StoreTableViewCell.
ENG_REFLECT {
    eng::Reflect<PurchaseButton>("StoreTableViewCell.PurchaseButton")
        .Field("button", &PurchaseButton::button)
        .Field("textCurrentPrice", &PurchaseButton::textCurrentPrice)
        .Field("textOldPrice", &PurchaseButton::textOldPrice);
}
