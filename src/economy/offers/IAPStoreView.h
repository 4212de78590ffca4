#pragma once
// The single store offer popup (least form): shows one product of the store and closes.

#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace eng {
class Text;
}

class IAPStoreView : public eng::Component {
public:
    eng::Ref<eng::SceneObject> panel;
    eng::Ref<eng::Text> productText;

    std::string iap, originLocation;
    bool closeOnButtonClicked = true;

    bool IsShowing() const;
    void ShowPurchaseButton(const std::string& product, const std::string& location, bool closeOnClick,
                            std::function<void()> onClose);
    // Hides the offer and runs its close callback.
    void Hide();

private:
    std::function<void()> onClosed;
};
