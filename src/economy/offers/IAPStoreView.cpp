#include "economy/offers/IAPStoreView.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"

bool IAPStoreView::IsShowing() const {
    eng::SceneObject* p = panel.Get();
    return p && p->activeSelf();
}

void IAPStoreView::ShowPurchaseButton(const std::string& product, const std::string& location, bool closeOnClick,
                                      std::function<void()> onClose) {
    iap = product;
    originLocation = location;
    closeOnButtonClicked = closeOnClick;
    onClosed = std::move(onClose);
    if (eng::Text* t = productText.Get()) t->SetText(product);
    if (eng::SceneObject* p = panel.Get()) p->SetActive(true);
}

void IAPStoreView::Hide() {
    if (eng::SceneObject* p = panel.Get()) p->SetActive(false);
    auto callback = std::move(onClosed);
    onClosed = nullptr;
    if (callback) callback();
}

ENG_REFLECT {
    eng::Reflect<IAPStoreView>("IAPStoreView")
        .Field("panel", &IAPStoreView::panel)
        .Field("productText", &IAPStoreView::productText)
        .Method("Hide", &IAPStoreView::Hide);
}
