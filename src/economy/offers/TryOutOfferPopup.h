#pragma once
// The offer after a try-out race: keep the item just tried, for diamonds at a discount or, for an
// item sold in the store, by store purchase. A panel of the selection screen, shown once per try-out.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace eng {
class Text;
class Image;
}  // namespace eng
namespace MGGUI {
class MGEffectsGroup;
}

class TryOutOfferPopup : public eng::Component {
public:
    struct ButtonContainer {
        eng::Ref<eng::SceneObject> objectContainer;
        eng::Ref<eng::Text> textButtonDiamonds, textButtonDiamondsCrossedOut;
    };

    std::vector<eng::Ref<MGGUI::MGEffectsGroup>> inEffects, outEffects;
    eng::Ref<eng::SceneObject> onsaleBannerParentObj;
    ButtonContainer buttonContainerGoldDiamondBuySkin;
    eng::Ref<eng::SceneObject> buyIAPParentObj;
    eng::Ref<eng::Text> iapPriceText, messageText;
    eng::Ref<eng::Image> characterImage, rideImage;

    std::string latestTryingOutIdentifier;
    bool wasTryingCharacter = false, wasTryingRide = false;
    float discount = 0.5f;
    int cachedDiamondCost = 0;
    std::string iap;
    std::function<void()> onPurchaseSuccessCallback;
    std::function<void(int)> notEnoughDiamondsCallback;

    bool IsShowing() const { return isShowing_; }
    // The price to pay: the full price less the discount, in single precision, a half to the even side.
    static int DiscountedPrice(int fullPrice, float discount);

    void Show(std::function<void()> onPurchaseSuccess, std::function<void(int)> notEnoughDiamonds);
    void Hide();
    // The end of the hide effects: the popup's object goes inactive.
    void OnHideFinished();
    void UpdateValues();
    void OnPurchaseWithDiamondsClick();
    void OnPurchaseIAPClick();
    void OnPurchaseCallback(const std::optional<std::string>& word);
    void OnPurchaseSuccess();

    void Awake() override;

private:
    eng::Routine ShowRoutine();
    void LoadImage(const eng::Ref<eng::Image>& target, const std::string& path, bool neon);
    bool isShowing_ = false;
};
