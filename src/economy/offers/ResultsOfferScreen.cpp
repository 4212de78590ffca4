#include "economy/offers/ResultsOfferScreen.h"

#include "engine/core/Reflection.h"
#include "race/GameController.h"
#include "services/VLEvents.h"

void ResultsSpecialOfferViewController::OnNextButtonClick() {
    if (GameController* gc = GameController::Instance()) gc->NavigateToMainMenuFromGame();
}

void ResultsSpecialOfferViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    VLEvents::SetCurrentScreen("Special Offer");
}

ENG_REFLECT {
    eng::Reflect<ResultsSpecialOfferViewController>("ResultsSpecialOfferViewController")
        .Base<MGGUI::MGViewController>()
        .Method("OnNextButtonClick", &ResultsSpecialOfferViewController::OnNextButtonClick);
}
