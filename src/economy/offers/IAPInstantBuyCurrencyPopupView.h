#pragma once
// The not-enough-currency popup (least form): tells how many diamonds a purchase needs and closes;
// its close callback lets the screen that opened it go on.

#include <functional>

#include "engine/core/Component.h"

namespace eng {
class Text;
}

class IAPInstantBuyCurrencyPopupView : public eng::Component {
public:
    eng::Ref<eng::SceneObject> panel;
    eng::Ref<eng::Text> messageText;

    bool IsShowing() const;
    void ShowBuyDiamondsPopup(int costOfProduct, std::function<void()> onPopupClosed);
    // Hides the popup and runs its close callback.
    void Hide();
    int shownCost() const { return cost; }

private:
    std::function<void()> onClosed;
    int cost = 0;
};
