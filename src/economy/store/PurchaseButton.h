#pragma once
// A purchase button of the shop views: the button's own object, its current-price label and its
// crossed-out old-price label.

#include <string>

#include "engine/core/Object.h"

namespace eng {
class SceneObject;
class Text;
}  // namespace eng

struct PurchaseButton {
    eng::Ref<eng::SceneObject> button;
    eng::Ref<eng::Text> textCurrentPrice, textOldPrice;

    // Sets whichever of the two labels exist.
    void SetTexts(const std::string& currentPriceText, const std::string& oldPriceText);
    void SetShown(bool shown);
};
