#pragma once
// The bar of limited-time offers at the bottom of the main menu and the level selection: two pack
// offers and the diamond offer, each while its cooldown key runs, or else one fallback pack chosen
// by the selected character's gender. Its buttons open the pack popup or the store item popup.

#include <climits>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class IAPPackView;
class IAPStoreView;

class LimitedTimeOfferView : public eng::Component {
public:
    static constexpr const char* kLocation = "Bottom Limited Offer Buttons";
    static constexpr int kNoFallback = INT_MIN;

    bool showPackOffer1 = true, showPackOffer2 = true, showStore = true;
    eng::Ref<IAPPackView> packButtonView1, packButtonView2;
    eng::Ref<IAPStoreView> storeButtonView;
    eng::Ref<IAPPackView> fallbackPackbuttonView;
    eng::Ref<IAPPackView> packItemPopup;
    eng::Ref<IAPStoreView> storeItemPopup;

    int packId1 = -1, packId2 = -1;
    int packIdFallback = kNoFallback;
    std::string iapToShow;

    void ShowButtons();
    void Hide();
    bool IsShowing() const;

    void OnOpenPack1PopupClicked() { OpenPackPopup(packId1); }
    void OnOpenPack2PopupClicked() { OpenPackPopup(packId2); }
    void OnOpenFallbackPackPopupClicked() { OpenPackPopup(packIdFallback); }
    void OnOpenStorePopupClicked();

    void Start() override;
    void OnEnable() override;

private:
    void OpenPackPopup(int packId);
    // One pack offer of the routine: false when its pack is missing and the routine must end.
    bool ShowPackOffer(bool enabled, const char* key, int packId, const char* missing, IAPPackView* button,
                       bool& running);
    eng::Routine ShowRoutine();
    eng::RoutineHandle showRoutine_;
};
