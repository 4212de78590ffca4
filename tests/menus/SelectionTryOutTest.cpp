// The selection screen's preview stage and try-outs on the menus' bench: fixed partners, the
// recommended try-out offer of the start button and the offer to keep a tried item after its race.

#include "MenuTestEnv.h"
#include "app/ResourceLoader.h"
#include "data/DataManager.h"
#include "data/DataSettingsModel.h"
#include "data/DataCharacterModel.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "economy/offers/TryOutOfferPopup.h"
#include "economy/offers/TryOutRecommandedRideOrCharacterPopup.h"
#include "menus/selection/SelectionStartController.h"
#include "menus/selection/SelectionViewController.h"
#include "race/GameController.h"
#include "race/tutorial/Tutorial.h"

namespace {

using menutest::MenuTest;

// Tries items out from the selection screen and reads the outcome back from the profile. SetUp
// selects the free ride and character, gives 100 diamonds, replaces the sheet's settings, and
// builds a scene with the screen as navigation root and both popups inactive. The tests call the
// screen's or a popup's handlers and then compare the try-out identifiers, the selected skins and
// the diamonds. normalFreeStartCounter rises by one when a start goes through, which tells a start
// that was held from one that was made.
class SelectionTryOut : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Profile().RideSkinSelections.SelectSkin("RI_FREE");
        Profile().CharacterSkinSelections.SelectSkin("CH_FREE");
        Profile().Currencies.currencyData.diamondAmount = 100;
        // Replaced before the scene is built, so that its components find these values from their
        // first frame. The cost of 10 is what the paying test sees taken: 100 becomes 90.
        DataManager::DataSheet()->Settings = std::make_shared<DataSettingsModel>(std::vector<DataSetting>{
            {"tryout_attempts_per_day", "2"}, {"tryoutpopup_diamonds_cost", "10"},
            {"tryoutpopup_diamonds_cost_no_internet", "15"}, {"forced_recommended_tryout_for_free", "true"}});
        // The stage's loader: the bench has no rider resources, so nothing arrives on it.
        ASSERT_NE(ResourceLoader::Instance(), nullptr);
        Build(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
          { "name": "Nav", "components": [ { "type": "MGNavigationController", "rootViewController": "Canvas/Selection" } ] },
          { "name": "Selection", "components": [ { "type": "CanvasGroup" },
              { "type": "SelectionViewController", "selectionStartController": "Canvas/Selection/Start",
                "tryOutOfferPopup": "Canvas/Offer", "tryOutRecommandedRideOrCharacterPopup": "Canvas/Recommended" } ],
            "children": [ { "name": "Start", "components": [ { "type": "SelectionStartController",
                "greenStartButton": "Canvas/Selection/Start/Green", "redStartButton": "Canvas/Selection/Start/Red",
                "goldStartButton": "Canvas/Selection/Start/Gold" } ],
              "children": [ { "name": "Green" }, { "name": "Red" }, { "name": "Gold" } ] } ] },
          { "name": "Offer", "active": false, "components": [ { "type": "TryOutOfferPopup" } ] },
          { "name": "Recommended", "active": false, "components": [ { "type": "TryOutRecommandedRideOrCharacterPopup",
                "buyUsingDiamondsButton": "Canvas/Recommended/Diamonds", "buyUsingVideoAdButton": "Canvas/Recommended/Video",
                "buyForFreeButton": "Canvas/Recommended/Free" } ],
            "children": [ { "name": "Diamonds" }, { "name": "Video" }, { "name": "Free" } ] } ] } ] })");
        Frames(3);
        screen = At<SelectionViewController>("Canvas/Selection");
        start = At<SelectionStartController>("Canvas/Selection/Start");
        offer = At<TryOutOfferPopup>("Canvas/Offer");
        recommended = At<TryOutRecommandedRideOrCharacterPopup>("Canvas/Recommended");
        ASSERT_TRUE(screen && start && offer && recommended);
        screen->SetSelectedLevelType(LevelSelectionType::Endless);
    }
    void TearDown() override {
        // The step is static and would outlive the test that sets it to 13. At -1 no tutorial is
        // active.
        Tutorial::CurrentStep = -1;
        MenuTest::TearDown();
    }
    // The lookup is dereferenced at once, so the identifier must be one of the sheet's rides.
    // Character hands the pointer on instead.
    const DataRide& Ride(const char* id) { return *GameController::DataSheet()->Rides->GetRideByIdentifier(id); }
    const DataCharacter* Character(const char* id) {
        return GameController::DataSheet()->Characters->GetCharacterByIdentifier(id);
    }
    SelectionViewController* screen = nullptr;
    SelectionStartController* start = nullptr;
    TryOutOfferPopup* offer = nullptr;
    TryOutRecommandedRideOrCharacterPopup* recommended = nullptr;
};

TEST_F(SelectionTryOut, AFixedPartnerIsPreviewedAndOnlyAnOwnedItemSelectsIt) {
    screen->SetSelectionType(SelectionType::Character);
    // CH_B goes only with RI_B: viewing it locked previews the ride and leaves the profile's.
    screen->DidSelect(Character("CH_B"), true);
    // The stage and the profile are separate: RI_B is on the stage here while RI_FREE stays
    // selected.
    EXPECT_EQ(screen->currentViewingRideSkinIdentifier, "RI_B");
    EXPECT_EQ(screen->currentViewingCharacterSkinIdentifier, "CH_B");
    EXPECT_EQ(Profile().RideSkinSelections.GetSelectedIdentifier(), "RI_FREE");
    // A free character after it brings the first available ride back, into the profile too.
    screen->DidSelect(Character("CH_FREE"), true);
    // The ride that comes back is RI_A, the first available one, and not the RI_FREE that the
    // profile held until now.
    EXPECT_EQ(screen->currentViewingRideSkinIdentifier, "RI_A");
    EXPECT_EQ(Profile().RideSkinSelections.GetSelectedIdentifier(), "RI_A");
    // Owned, CH_B takes its ride into the profile.
    Profile().CharacterUnlocks.UnlockCharacter("CH_B", "Item Bought", "Character Selection");
    // The same call as the first one, with ownership as the difference, so the change in the
    // profile comes from the unlock.
    screen->DidSelect(Character("CH_B"), true);
    EXPECT_EQ(Profile().RideSkinSelections.GetSelectedIdentifier(), "RI_B");
}

TEST_F(SelectionTryOut, TheIdentifierOnTheStageIsNotPutOnAgainWhateverTheKind) {
    screen->UpdatePreviewSkin("RI_A", SelectionType::Ride);
    ASSERT_EQ(screen->currentViewingSkinIdentifier, "RI_A");
    // A value that no update would write. Had the second call done its work, the marker could have
    // been replaced, or the character's field filled with RI_A.
    screen->currentViewingRideSkinIdentifier = "marker";
    // The identifier is compared without its kind, so RI_A as a character counts as already on the
    // stage and the call changes nothing.
    screen->UpdatePreviewSkin("RI_A", SelectionType::Character);
    EXPECT_EQ(screen->currentViewingRideSkinIdentifier, "marker");
    EXPECT_EQ(screen->currentViewingCharacterSkinIdentifier, "");
}

TEST_F(SelectionTryOut, TheRecommendedOfferHoldsTheStartAndItsCloseStartsWithTheSelection) {
    // True means that the offer has taken over the start, which then waits for the player's
    // answer.
    ASSERT_TRUE(screen->ShowTryOutRecommendedRide(Ride("RI_A"), false));
    Frames(2);
    EXPECT_TRUE(recommended->IsShowing());
    EXPECT_EQ(Profile().normalFreeStartCounter, 0) << "the offer holds the start";
    // Closing is an answer too: the start goes on with RI_FREE and no try-out is recorded.
    recommended->OnClosedButtonClicked();
    EXPECT_FALSE(recommended->IsShowing());
    EXPECT_EQ(Profile().normalFreeStartCounter, 1);
    EXPECT_EQ(Profile().RideSkinSelections.GetSelectedIdentifier(), "RI_FREE");
    EXPECT_FALSE(Profile().TryOuts.CurrentTryingOutIdentifier.has_value());
}

TEST_F(SelectionTryOut, PayingTheOfferTriesTheRideOutAndStarts) {
    ASSERT_TRUE(screen->ShowTryOutRecommendedRide(Ride("RI_A"), false));
    recommended->OnTryOutWithDiamondsClicked();
    EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, 90);
    EXPECT_EQ(Profile().TryOuts.CurrentTryingOutIdentifier.value_or(""), "RI_A");
    // The ride selected before is kept beside the tried one, because the try-out overwrites the
    // selection itself: RI_FREE is remembered while RI_A is selected.
    EXPECT_EQ(Profile().TryOuts.BeforeTryingOutIdentifier.value_or(""), "RI_FREE");
    EXPECT_EQ(Profile().RideSkinSelections.GetSelectedIdentifier(), "RI_A");
    EXPECT_EQ(Profile().normalFreeStartCounter, 1);
}

TEST_F(SelectionTryOut, ACharacterOfferTriesTheCharacterOut) {
    ASSERT_TRUE(screen->ShowTryOutRecommendedCharacter(*Character("CH_A"), "CH_FREE", false));
    // The popup serves both kinds, and this flag tells it that the identifier is a character's.
    EXPECT_FALSE(recommended->hasRideIdentifier);
    recommended->OnTryOutButtonClicked();
    // Rides and characters share this one field: it held RI_A in the ride test and holds CH_A
    // here. The skin selection that changed shows which kind was tried.
    EXPECT_EQ(Profile().TryOuts.CurrentTryingOutIdentifier.value_or(""), "CH_A");
    EXPECT_EQ(Profile().CharacterSkinSelections.GetSelectedIdentifier(), "CH_A");
    EXPECT_EQ(Profile().normalFreeStartCounter, 1);
}

TEST_F(SelectionTryOut, WithTheTutorialActiveNoOfferShowsAndTheStartGoesOn) {
    Tutorial::CurrentStep = 13;
    // False means that no offer holds the start, so the caller need not wait for an answer.
    EXPECT_FALSE(screen->ShowTryOutRecommendedRide(Ride("RI_A"), false));
    EXPECT_FALSE(recommended->gameObject()->activeSelf());
    EXPECT_FALSE(Profile().TryOuts.CurrentTryingOutIdentifier.has_value());
}

TEST_F(SelectionTryOut, TheScreensOwnTryOutRacesTheViewedRideOnceWithALevelChosen) {
    screen->SetSelectionType(SelectionType::Ride);
    screen->DidSelect(&Ride("RI_A"), true);
    ASSERT_EQ(screen->currentViewingSkinIdentifier, "RI_A");
    // Begins without a chosen level, so that the index of at least 1 below must come from the
    // try-out itself.
    Profile().selectedLevelIndex = 0;
    screen->OnTryOutButtonClick(true);
    EXPECT_EQ(Profile().TryOuts.CurrentTryingOutIdentifier.value_or(""), "RI_A");
    EXPECT_EQ(Profile().RideSkinSelections.GetSelectedIdentifier(), "RI_A");
    EXPECT_GE(Profile().selectedLevelIndex, 1);
    EXPECT_EQ(Profile().normalFreeStartCounter, 1);
    // A ride tried before is not tried again.
    Profile().TryOuts.FinishCurrentTryOut();
    // The start controller's block is lifted by hand, so that the refusal below comes from the
    // ride having been tried and not from blocked buttons.
    start->ignoreButtons = false;
    screen->OnTryOutButtonClick(true);
    EXPECT_FALSE(Profile().TryOuts.CurrentTryingOutIdentifier.has_value());
    // Still 1 from the first try-out: the refused one made no start either.
    EXPECT_EQ(Profile().normalFreeStartCounter, 1);
}

TEST_F(SelectionTryOut, TheOfferAfterATryOutShowsOnceOnTopAndHoldsTheButtons) {
    screen->SetSelectionType(SelectionType::Ride);
    // Set by hand in place of playing a try-out to its end, as CheckTryOutBuy goes by this
    // identifier.
    Profile().TryOuts.LatestTryingOutIdentifier = "RI_A";
    ASSERT_TRUE(screen->CheckTryOutBuy());
    Frames(2);
    EXPECT_TRUE(offer->IsShowing());
    EXPECT_TRUE(screen->ignoreButtonsTryOut);
    EXPECT_FALSE(screen->CheckTryOutBuy()) << "once per try-out";
    // While the offer is open, Back closes it and gives the screen's buttons free again.
    screen->Back();
    EXPECT_FALSE(offer->IsShowing());
    EXPECT_FALSE(screen->ignoreButtonsTryOut);
    // An identifier of neither kind is not offered.
    Profile().TryOuts.LatestTryingOutIdentifier = "PACK_5";
    EXPECT_FALSE(screen->CheckTryOutBuy());
}

}  // namespace
