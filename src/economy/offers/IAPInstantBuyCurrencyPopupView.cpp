#include "economy/offers/IAPInstantBuyCurrencyPopupView.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"

bool IAPInstantBuyCurrencyPopupView::IsShowing() const {
    eng::SceneObject* p = panel.Get();
    return p && p->activeSelf();
}

void IAPInstantBuyCurrencyPopupView::ShowBuyDiamondsPopup(int costOfProduct, std::function<void()> onPopupClosed) {
    cost = costOfProduct;
    onClosed = std::move(onPopupClosed);
    if (eng::Text* t = messageText.Get()) {
        ::PlayerData* p = GameController::PlayerData();
        int have = p ? p->Currencies.currencyData.diamondAmount : 0;
        t->SetText("You need " + std::to_string(costOfProduct) + " diamonds and have " + std::to_string(have) + ".");
    }
    if (eng::SceneObject* p = panel.Get()) p->SetActive(true);
}

void IAPInstantBuyCurrencyPopupView::Hide() {
    if (eng::SceneObject* p = panel.Get()) p->SetActive(false);
    auto callback = std::move(onClosed);
    onClosed = nullptr;
    if (callback) callback();
}

ENG_REFLECT {
    eng::Reflect<IAPInstantBuyCurrencyPopupView>("IAPInstantBuyCurrencyPopupView")
        .Field("panel", &IAPInstantBuyCurrencyPopupView::panel)
        .Field("messageText", &IAPInstantBuyCurrencyPopupView::messageText)
        .Method("Hide", &IAPInstantBuyCurrencyPopupView::Hide);
}
